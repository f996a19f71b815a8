#pragma once
// The library keeps its own copy of the platform layer, so a test cannot reach the
// library's clock, session starter or current folder through its own copy. These hooks
// reach them; they answer only in a test process (QOR_TEST set).

#include <QString>

namespace os2 {
class Clock;
}

extern "C" {

struct QorPlatformHooks {
    // Installs a clock (not owned) in the library, or the system clock again with nullptr.
    void (*SetClock)(os2::Clock* clock);
    // While on, the library really starts programs instead of recording the starts.
    void (*SetRealSessions)(bool on);
    // The library's current drive and folder: "C:\DOCS".
    QString (*CurrentFolder)();
    void (*SetCurrentFolder)(const QString& folder);
};

// nullptr outside a test process.
const QorPlatformHooks* QORDLGS_PLATFORM_HOOKS();

} // extern "C"
