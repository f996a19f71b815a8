#pragma once
// The two arranging commands of the desktop menu as rules on positions: aligning moves each
// icon onto a grid, grouping lays the icons out in columns from the top left. Positions are
// an icon's left and top edges, the top measured down from the desktop's top edge; s is the
// icon size of wex.cfg (the icons are s + 2 pixels square).

#include <QPoint>
#include <QRect>
#include <QVector>

namespace wex {

// One coordinate of an aligned icon. The grid's pitch is 2·s, the room an icon and its
// caption take in a grouped column; a coordinate goes to the nearest grid line, down when
// its remainder is less than s, up from s on. A coordinate that ends below s is raised to
// s, so no icon sticks to the screen's edge.
int AlignedCoordinate(int coordinate, int iconSize);

// The positions of icons 1 ... count, grouped on a screen H high: columns 2·s apart from
// left s on, icons 2·s apart; the column height c = H - 2·(H mod s) (a 16-bit value), and
// a new column starts when 2·s·i - k·c reaches c, at whatever top that gives.
QVector<QPoint> GroupedPositions(int count, int iconSize, int screenHeight);

// The place of a new icon on a desktop `area` where the icons and captions `taken` stand:
// the first place of the grouped layout (on a screen as high as `area`) whose room, 2·s
// square with the icon s/2 from its left edge, lies in `area` and meets none of `taken`;
// the first place of the layout when none is free.
QPoint FreePlace(const QVector<QRect>& taken, int iconSize, const QRect& area);

} // namespace wex
