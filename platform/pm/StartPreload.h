#pragma once
// What a program's first window waits for, read on threads of their own while the program
// loads Qt's platform and builds that window: the system's font configuration, from the
// call on; the picture format plugins (the first picture read loads them all), from the
// moment the application object is made.
//
// A program's main calls `StartPreload` first, before it makes the application object:
// the reading looks at environment variables, so nothing may set one while it runs. The
// first font a form asks for (`pm::PmFont`) waits for the font configuration
// (`FinishFontPreload`), so that it is read once, never twice side by side; the application
// object's end waits for both. Without the call nothing changes: Qt reads both when it
// first needs them.

namespace pm {

void StartPreload();
void FinishFontPreload();

} // namespace pm
