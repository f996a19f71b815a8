// The session's end, for qor-session:
//   sessionend close PID...         asks the programs of these processes to close, as their
//                                   close buttons do (status 0: all asked, 1: a user
//                                   cancelled the end, 2: no display to ask on)
//   sessionend perform poweroff|reboot
//                                   the power action asked for in the session, through the
//                                   system-actions service, once the session has ended
#include "small-programs/sarnel/session/CloseRequests.h"

#include "platform/os/SystemActions.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// How long a program that neither closes nor asks its user may take.
constexpr int kCloseLimitMs = 30000;

int usage()
{
    std::fprintf(stderr, "usage: sessionend close PID... | sessionend perform poweroff|reboot\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    if (std::strcmp(argv[1], "close") == 0) {
        std::vector<pid_t> programs;
        for (int i = 2; i < argc; ++i) {
            char* end = nullptr;
            const long pid = std::strtol(argv[i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || pid <= 1)
                return usage();
            programs.push_back(pid_t(pid));
        }
        switch (sarnel::AskProgramsToClose(programs, kCloseLimitMs)) {
        case sarnel::CloseOutcome::Closed: return 0;
        case sarnel::CloseOutcome::Cancelled: return 1;
        case sarnel::CloseOutcome::NoDisplay: return 2;
        }
        return 2;
    }
    if (std::strcmp(argv[1], "perform") == 0 && argc == 3) {
        QCoreApplication app(argc, argv);
        os2::SystemAction action;
        if (std::strcmp(argv[2], "poweroff") == 0)
            action = os2::SystemAction::PowerOff;
        else if (std::strcmp(argv[2], "reboot") == 0)
            action = os2::SystemAction::Reboot;
        else
            return usage();
        // The session has ended: the action is performed now, not handed to it again.
        unsetenv("QOR_SESSION_PID");
        QString error;
        if (!os2::PerformSystemAction(action, QStringLiteral("qor-session"), &error)) {
            std::fprintf(stderr, "sessionend: %s failed: %s\n", argv[2], qPrintable(error));
            return 1;
        }
        return 0;
    }
    return usage();
}
