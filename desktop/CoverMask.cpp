#include "desktop/CoverMask.h"

#include <algorithm>

namespace wex {

TCoverMask::TCoverMask(const QRect& area)
    : m_area(area.isValid() ? area : QRect()),
      m_covered(size_t(std::max(0, m_area.width())) * size_t(std::max(0, m_area.height())), 0)
{
}

bool TCoverMask::Hides(const QRect& place) const
{
    const QRect part = place & m_area;
    if (part.isEmpty())
        return true;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uint8_t* first = pixel(part.left(), y);
        const uint8_t* end = first + part.width();
        if (std::find(first, end, uint8_t(0)) != end)
            return false;
    }
    return true;
}

void TCoverMask::Cover(const QRect& place)
{
    const QRect part = place & m_area;
    if (part.isEmpty())
        return;
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::fill_n(pixel(part.left(), y), part.width(), uint8_t(1));
}

} // namespace wex
