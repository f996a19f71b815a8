#pragma once
// What every control that draws itself shows and takes alike for the keyboard user: the
// dotted frame that shows where the keys act, and the keys that ask for a context menu.

class QColor;
class QKeyEvent;
class QPainter;
class QRect;

namespace pm {

// A dotted line of one pixel in `ink` along the inside edge of `frame`, drawn over what is
// there whatever the painter's mode; the painter is left as it was.
void DrawFocusFrame(QPainter& painter, const QRect& frame, const QColor& ink);

// Whether the key asks for a context menu, as peers have it: the menu key alone, or
// Shift+F10 (from the keypad or not).
bool OpensContextMenu(const QKeyEvent& key);

} // namespace pm
