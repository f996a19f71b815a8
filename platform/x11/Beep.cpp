/*
 * Routes DosBeep either to an installed test hook or to the X bell. The hook is an atomic pointer,
 * so it can be set and read without a lock.
 */
#include "platform/x11/Beep.h"

#include "platform/x11/X11Connection.h"

#include <atomic>

namespace os2 {

namespace {
std::atomic<BeepHook> beepHook{nullptr};
} // namespace

APIRET DosBeep(ULONG frequency, ULONG duration)
{
    if (BeepHook hook = beepHook.load()) {
        hook(frequency, duration);
        return NO_ERROR;
    }
    if (xcb_connection_t* c = x11::Connection()) {
        xcb_bell(c, 0);
        xcb_flush(c);
    }
    return NO_ERROR;
}

void SetBeepHook(BeepHook hook)
{
    beepHook.store(hook);
}

} // namespace os2
