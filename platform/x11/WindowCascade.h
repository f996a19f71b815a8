#pragma once
// Where a new main window of a program goes when the program already shows one: a title
// bar's height right of and below it, so that the earlier window stays in sight, and back to
// the work area's top-left corner where the new one would leave the work area. The program's
// windows are those the window manager lists (_NET_CLIENT_LIST) with the program's window
// class, normal windows only, minimised ones too (restored, they would be covered).
//
// On the offscreen platform, or without a window manager, every window keeps its place.

#include <QPoint>
#include <QRect>
#include <QVector>

namespace os2 {

// The rule: `wanted` is the outer frame the program would give the new window; `taken` the
// outer frames of its windows. A frame whose top-left corner lies less than `step` from the
// place in both directions takes it: the place moves by `step` right and down, past each such
// frame; where the new frame, with `step` below it, would leave `workArea` (a window manager
// may move a frame that ends closer to the bottom edge onto it), the place is the area's
// top-left corner, and steps from there once more. A place that nothing takes is kept, wherever it is.
QPoint CascadedPlace(const QRect& wanted, const QVector<QRect>& taken, int step, const QRect& workArea);

// The place of the outer frame for a new main window of this program (its window class, as
// Qt names it from the application's name), asked before the window is first shown: `wanted`
// itself while the program shows no window there. The step is the title bar's height of the
// program's framed windows.
QPoint PlaceBesideProgramWindows(const QRect& wanted);

} // namespace os2
