#pragma once
// What a program's first window waits for longest, read on a thread of its own while the
// program loads Qt's platform and builds that window: the system's font configuration.
// (Pictures need no such help: the suite's bitmaps and icons are read by their format's own
// reader, without loading every picture plugin.)
//
// A program's main calls `StartPreload` first, before it makes the application object:
// the reading looks at environment variables, so nothing may set one while it runs. The
// first font a form asks for (`pm::PmFont`, `pm::TitleBarWidth`) waits for it
// (`FinishFontPreload`), so that it is read once, never twice side by side; the application
// object's end waits for it too. Without the call nothing changes: Qt reads it when it
// first needs it.

namespace pm {

void StartPreload();
void FinishFontPreload();

} // namespace pm
