// The session's end, for qor-session:
//   QOR_SESSION_END_MARK=ID sessionend leave [--except PID]... [--not-asked PID]... [--ask ACTION]
//                                            [--end-after-asking] [--power-tool FILE]
// The session's mark comes by the environment, which only the user can read, never by the
// command line, which every user can.
// With --ask (ACTION: logout, poweroff, reboot or turnoff) it first asks each program of the
// session to close, as its close button does; a user's Cancel ends it with status 1 and leaves
// everything as it was (with --end-after-asking the programs are ended all the same). Then every
// process with the session's mark gets SIGTERM and is waited for, each up to its own limit;
// then the action is performed. --except: processes left alone (the session itself, its window
// manager); --not-asked: ended, but not asked (Sarnel, which has nothing to save). Status 0:
// the session's programs have ended; 1: a user cancelled; 2: wrong arguments.
//
// While it runs, its window on the session's screen tells what it does and waits for. SIGUSR1
// (another request to end) while it asks makes that window ask whether to end at once;
// SIGTERM, SIGHUP or SIGINT (a logout) stops the asking: the programs are ended, and no power
// action follows. QOR_SESSION_END_PIDFDS=no makes it see the programs' ends as it does where
// the system has no pidfds.
#include "small-programs/sarnel/session/CloseRequests.h"
#include "small-programs/sarnel/session/LeavingWindow.h"
#include "small-programs/sarnel/session/PowerAction.h"
#include "small-programs/sarnel/session/ProgramsEnd.h"
#include "small-programs/sarnel/session/SessionProcesses.h"

#include "platform/pm/PmFonts.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: QOR_SESSION_END_MARK=ID sessionend leave [--except PID]... [--not-asked PID]... "
                         "[--ask logout|poweroff|reboot|turnoff] [--end-after-asking] [--power-tool FILE]\n");
    return 2;
}

bool ParsePid(const char* text, std::set<pid_t>* into)
{
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || pid <= 1)
        return false;
    into->insert(pid_t(pid));
    return true;
}

int signalPipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool HasDisplay()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

struct Options {
    QByteArray mark;
    std::set<pid_t> except, notAsked;
    QString action; // "" when nothing is asked
    bool endAfterAsking = false;
    QString powerTool;
};

// The end, one phase after the other.
class Leaving : public QObject, private Options {
public:
    // shown: with a window on the session's screen.
    Leaving(const Options& options, bool shown) : Options(options)
    {
        if (shown)
            window = std::make_unique<sarnel::TLeavingWindow>();
    }

    void Start()
    {
        limits = sarnel::LeaveLimitsFromEnvironment();
        // For the tests of a system without pidfds, this program's alone.
        limits.pidfds = qgetenv("QOR_SESSION_END_PIDFDS") != "no";
        tell(qor::Translate(QStringLiteral("sessionEndStarting"), QStringLiteral("The session ends.")));
        if (action.isEmpty()) {
            endPrograms(QString());
            return;
        }
        std::set<pid_t> left = except;
        left.insert(notAsked.begin(), notAsked.end());
        asker = std::make_unique<sarnel::TCloseRequests>(sarnel::MarkedProcesses(mark, left), limits, &times);
        connect(asker.get(), &sarnel::TCloseRequests::status, this, &Leaving::tell);
        connect(asker.get(), &sarnel::TCloseRequests::finished, this, [this](sarnel::CloseOutcome outcome) {
            if (outcome == sarnel::CloseOutcome::Cancelled && !endAfterAsking) {
                QCoreApplication::exit(1);
                return;
            }
            endPrograms(outcome == sarnel::CloseOutcome::Cancelled ? QString() : action);
        });
        if (window) {
            connect(window.get(), &sarnel::TLeavingWindow::answered, this, [this](bool endNow) {
                if (endNow && asker)
                    stopAsking(action);
            });
            window->Follow(asker.get());
        }
        if (!asker->Start())
            endPrograms(action); // no display: nobody can be asked
    }

    void Signalled(int signal)
    {
        if (!asker || asking == false)
            return;
        if (signal == SIGUSR1) {
            if (window && !window->Asking())
                window->AskEndNow(asker->Asked());
            return;
        }
        std::fprintf(stderr, "sessionend: the session is ended at once\n");
        stopAsking(QString());
    }

private:
    void tell(const QString& text)
    {
        if (window)
            window->Tell(text);
    }

    void stopAsking(const QString& then)
    {
        asker->Stop();
        endPrograms(then);
    }

    void endPrograms(const QString& then)
    {
        if (!asking)
            return;
        asking = false;
        if (window && window->Asking())
            window->Tell(QString());
        performed = then;
        ending = std::make_unique<sarnel::TProgramsEnd>(mark, except, limits, &times);
        connect(ending.get(), &sarnel::TProgramsEnd::status, this, &Leaving::tell);
        connect(ending.get(), &sarnel::TProgramsEnd::finished, this, &Leaving::perform);
        ending->Start();
    }

    void perform()
    {
        power = std::make_unique<sarnel::TPowerAction>(performed.isEmpty() ? QStringLiteral("logout") : performed, powerTool);
        connect(power.get(), &sarnel::TPowerAction::status, this, &Leaving::tell);
        if (window)
            window->Follow(power.get());
        connect(power.get(), &sarnel::TPowerAction::finished, this, [] { QCoreApplication::exit(0); });
        power->Start();
    }

    std::unique_ptr<sarnel::TLeavingWindow> window;
    sarnel::TLeaveLimits limits;
    sarnel::SignalTimes times;
    std::unique_ptr<sarnel::TCloseRequests> asker;
    std::unique_ptr<sarnel::TProgramsEnd> ending;
    std::unique_ptr<sarnel::TPowerAction> power;
    bool asking = true;
    QString performed;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "leave") != 0)
        return usage();
    Options options;
    for (int i = 2; i < argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(option, "--end-after-asking") == 0) {
            options.endAfterAsking = true;
            continue;
        }
        if (!value)
            return usage();
        ++i;
        if (std::strcmp(option, "--except") == 0 && ParsePid(value, &options.except))
            continue;
        else if (std::strcmp(option, "--not-asked") == 0 && ParsePid(value, &options.notAsked))
            continue;
        else if (std::strcmp(option, "--ask") == 0
                 && (!std::strcmp(value, "logout") || !std::strcmp(value, "poweroff") || !std::strcmp(value, "reboot")
                     || !std::strcmp(value, "turnoff")))
            options.action = QString::fromLatin1(value);
        else if (std::strcmp(option, "--power-tool") == 0)
            options.powerTool = QString::fromLocal8Bit(value);
        else
            return usage();
    }
    options.mark = qgetenv("QOR_SESSION_END_MARK");
    // What it starts (the power tool) carries no mark.
    qunsetenv("QOR_SESSION_END_MARK");
    if (options.mark.isEmpty())
        return usage();

    // Without the session's display (a logout that took it already) the end goes on unseen.
    const bool shown = HasDisplay();
    if (!shown)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pm::UseSystemFont();

    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    Leaving leaving(options, shown);
    QSocketNotifier wake(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, [&] {
        char bytes[16];
        ssize_t n;
        while ((n = read(signalPipe[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t k = 0; k < n; ++k)
                leaving.Signalled(bytes[k]);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGUSR1, SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);

    leaving.Start();
    return app.exec();
}
