// A program still at work when its session ends: it takes SIGTERM and goes on, telling the
// session's end of its work, for the seconds its argument gives (on the platform's clock, so
// that QOR_FAST_CLOCK shortens them); then it ends with status 0.
#include "platform/os/Clock.h"
#include "platform/os/SessionEndProgress.h"

#include <csignal>
#include <cstdlib>

namespace {

extern "C" void noteSignal(int) {}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 40;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    for (int step = 0; step < seconds * 10; ++step) {
        os2::TellSessionEndOfProgress();
        os2::DosSleep(100);
    }
    return 0;
}
