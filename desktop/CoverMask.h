#pragma once
// What the desktop's icons cover of an area of the window, for painting only what shows.
// Each icon paints its whole place, so an icon or a caption that the icons above it cover
// wholly cannot be seen: going from the topmost object down, the desktop asks whether a
// place is hidden and, for each icon it paints, marks the icon's place covered.

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace wex {

class TCoverMask {
public:
    explicit TCoverMask(const QRect& area);

    // Whether no pixel of `place` inside the area is left uncovered (a place that misses
    // the area is hidden).
    bool Hides(const QRect& place) const;
    // Marks the pixels of `place` inside the area covered.
    void Cover(const QRect& place);

private:
    const uint8_t* pixel(int x, int y) const
    {
        return m_covered.data() + ptrdiff_t(y - m_area.top()) * m_area.width() + (x - m_area.left());
    }
    uint8_t* pixel(int x, int y) { return const_cast<uint8_t*>(std::as_const(*this).pixel(x, y)); }

    QRect m_area;
    std::vector<uint8_t> m_covered; // one byte a pixel, row by row
};

} // namespace wex
