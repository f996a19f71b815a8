/*
 * Supplies test hooks that act on this library's own platform layer, forwarding to its os2 calls.
 * The table is handed out only when QOR_TEST is set and not empty.
 */
#include "PlatformHooks.h"

#include "Clock.h"
#include "Paths.h"
#include "Sessions.h"

#include <memory>

namespace {

std::unique_ptr<os2::ScopedRealSessions> realSessions;

void setClock(os2::Clock* clock)
{
    os2::SetClock(clock);
}

void setRealSessions(bool on)
{
    // Holding a ScopedRealSessions object is what turns real starts on; switching on twice keeps
    // the one object, and switching off destroys it.
    if (on && !realSessions)
        realSessions = std::make_unique<os2::ScopedRealSessions>();
    else if (!on)
        realSessions.reset();
}

QString currentFolder()
{
    return os2::CurrentFolder();
}

void setCurrentFolder(const QString& folder)
{
    const QString full = os2::FullPath(folder);
    if (const os2::ULONG drive = os2::DriveNumber(full))
        os2::DosSetDefaultDisk(drive);
    os2::DosSetCurrentDir(full);
}

const QorPlatformHooks hooks{&setClock, &setRealSessions, &currentFolder, &setCurrentFolder};

} // namespace

extern "C" const QorPlatformHooks* QORDLGS_PLATFORM_HOOKS()
{
    return qEnvironmentVariableIsEmpty("QOR_TEST") ? nullptr : &hooks;
}
