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
    int remainder = coordinate % pitch;
    if (remainder < 0)
        remainder += pitch;
    const int below = coordinate - remainder;
    const int aligned = remainder < s ? below : below + pitch;
    return aligned < iconSize ? iconSize : aligned;
}

QVector<QPoint> GroupedPositions(int count, int iconSize, int screenHeight)
{
    QVector<QPoint> positions;
    const int s = iconSize;
    if (s == 0)
        return positions;
    const int c = int16_t(screenHeight - 2 * (screenHeight % s));
    int k = 0;
    for (int i = 1; i <= count; ++i) {
        if (2 * s * i - k * c >= c)
            ++k;
        positions << QPoint(s + 2 * s * k, 2 * s * i - k * c);
    }
    return positions;
}

} // namespace wex
