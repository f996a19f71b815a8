#pragma once
// The system's beep.

#include "platform/os/Os2Types.h"

namespace os2 {

// Sounds the display's bell; frequency (Hz) and duration (ms) are hints. Without a display
// nothing sounds. A test may install a hook that takes the place of the sound.
APIRET DosBeep(ULONG frequency, ULONG duration);
using BeepHook = void (*)(ULONG frequency, ULONG duration);
void SetBeepHook(BeepHook hook);

} // namespace os2
