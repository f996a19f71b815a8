// The power tool as the session's end sees it: its three countdowns of ten seconds, each a
// line of ten blanks and a dot a second (on the platform's clock, so that QOR_FAST_CLOCK
// shortens them), then the power-off, through the system-actions service.
#include "platform/os/Clock.h"
#include "platform/os/SystemActions.h"

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace

int main()
{
    Say("NUV0059I: Enabling power management.\r\n");
    for (int countdown = 0; countdown < 3; ++countdown) {
        Say("          ");
        for (int second = 0; second < 10; ++second) {
            os2::DosSleep(1000);
            Say(".");
        }
        Say("\r\n");
    }
    QString error;
    if (!os2::PerformSystemAction(os2::SystemAction::PowerOff, QStringLiteral("power tool stand-in"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
