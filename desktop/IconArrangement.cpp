/*
 * Position arithmetic on plain integers and Qt geometry. FreePlace builds on GroupedPositions: it
 * walks the grouped slots in order and takes the first one whose room is free.
 */
#include "desktop/IconArrangement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace wex {

int AlignedCoordinate(int coordinate, int iconSize)
{
    // wex.cfg may hold a negative size; the grid keeps a pitch all the same.
    const int s = std::max(std::abs(iconSize), 1);
    const int pitch = 2 * s;
    // C++ keeps the sign of the dividend, so -5 % 64 is -5; adding the pitch makes it 59.
    int remainder = coordinate % pitch;
    if (remainder < 0)
        remainder += pitch;
    const int below = coordinate - remainder;
    // With s = 32 (pitch 64), 100 has remainder 36 and goes up to 128. 20 has remainder 20 and
    // goes down to 0, which the next line raises to 32.
    const int aligned = remainder < s ? below : below + pitch;
    return aligned < iconSize ? iconSize : aligned;
}

QVector<QPoint> GroupedPositions(int count, int iconSize, int screenHeight)
{
    QVector<QPoint> positions;
    const int s = iconSize;
    // A zero size would divide by zero in `screenHeight % s`, so there are no positions.
    if (s == 0)
        return positions;
    // For H = 600 and s = 32: 600 % 32 = 24, so c = 600 - 48 = 552. For H = 768 the remainder is 0
    // and c = 768.
    const int c = int16_t(screenHeight - 2 * (screenHeight % s));
    int k = 0;
    for (int i = 1; i <= count; ++i) {
        // k grows by at most one per icon. With s = 32 and c = 768, icon 12 gives 768 - 0 = 768,
        // which starts column 1 at (96, 0).
        if (2 * s * i - k * c >= c)
            ++k;
        positions << QPoint(s + 2 * s * k, 2 * s * i - k * c);
    }
    return positions;
}

QPoint FreePlace(const QVector<QRect>& taken, int iconSize, const QRect& area)
{
    const int s = std::max(std::abs(iconSize), 1);
    // Every place the layout has on the screen, and a column more.
    const int count = (area.width() / (2 * s) + 2) * (area.height() / (2 * s) + 1);
    const QVector<QPoint> places = GroupedPositions(count, s, area.height());
    for (const QPoint& place : places) {
        // Each room is shifted by the area's top-left corner and starts s/2 left of the slot.
        const QRect room(area.left() + place.x() - s / 2, area.top() + place.y(), 2 * s, 2 * s);
        if (area.contains(room)
            && std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(room); }))
            return room.topLeft() + QPoint(s / 2, 0);
    }
    return area.topLeft() + (places.isEmpty() ? QPoint(s, 2 * s) : places.first());
}

} // namespace wex
