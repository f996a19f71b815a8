#pragma once
// One running copy of a program in the X session: the first copy holds a selection named for
// the program, owned by its window; a later copy finds that window and hands the job to it
// (raises it) rather than showing a second. The selection goes with the window, so a copy
// that ends or crashes frees the name at once.

#include <QtGlobal>
#include <qwindowdefs.h>

class QWindow;

namespace os2 {

// Claims `name` for `window` (its native window made). Returns 0 when this process now holds
// the name, or when there is no X connection (offscreen); otherwise the window that holds it.
WId ClaimSessionName(const char* name, QWindow* window);

} // namespace os2
