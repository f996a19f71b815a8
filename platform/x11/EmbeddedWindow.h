#pragma once
// A window that another program placed inside one of the suite's windows, such as a nested
// X server drawing into it.

#include <QWindow>

namespace os2 {

// Gives the keyboard focus to the embedded window (the topmost child window of `window`),
// so that typing reaches that program wherever the pointer is. False when there is none,
// or without X.
bool FocusEmbeddedWindow(QWindow* window);

} // namespace os2
