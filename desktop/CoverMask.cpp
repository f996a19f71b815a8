/*
 * Keeps one bit per pixel of the area, with each row padded to whole 64-bit words. Cover sets the
 * bits of a rectangle clipped to the area, and Hides checks that every bit of such a clipped
 * rectangle is set. Columns are offsets from the area's left edge, and row(y) finds a row's words.
 * An invalid area becomes empty and has no words, so Hides is then true for every place and Cover
 * does nothing.
 */
#include "desktop/CoverMask.h"

#include <algorithm>

namespace wex {

namespace {

// The bits of columns first ... last (counted from the area's left edge) that fall in word
// `index` of a row.
uint64_t bitsInWord(int index, int first, int last)
{
    // Example: first 10 and last 70 give bits 10 to 63 in word 0, and in word 1 low = 0 and high =
    // 6, so bits 0 to 6.
    const int low = std::max(first - index * 64, 0);
    const int high = std::min(last - index * 64, 63);
    const uint64_t fromLow = ~uint64_t(0) << low;
    const uint64_t toHigh = ~uint64_t(0) >> (63 - high);
    return fromLow & toHigh;
}

} // namespace

// A width of 130 gives (130 + 63) / 64 = 3 words per row.
TCoverMask::TCoverMask(const QRect& area)
    : m_area(area.isValid() ? area : QRect()),
      m_wordsPerRow(m_area.isEmpty() ? 0 : (ptrdiff_t(m_area.width()) + WordBits - 1) / WordBits),
      m_covered(size_t(m_wordsPerRow) * size_t(std::max(0, m_area.height())), 0)
{
}

bool TCoverMask::Hides(const QRect& place) const
{
    // Clipping keeps every y and word index that row() is given inside the vector.
    const QRect part = place & m_area;
    if (part.isEmpty())
        return true;
    const int first = part.left() - m_area.left();
    const int last = part.right() - m_area.left();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const Word* words = row(y);
        for (int i = first / WordBits; i <= last / WordBits; ++i) {
            const Word wanted = bitsInWord(i, first, last);
            // The first missing bit in any needed range ends the check.
            if ((words[i] & wanted) != wanted)
                return false;
        }
    }
    return true;
}

void TCoverMask::Cover(const QRect& place)
{
    const QRect part = place & m_area;
    if (part.isEmpty())
        return;
    const int first = part.left() - m_area.left();
    const int last = part.right() - m_area.left();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        Word* words = row(y);
        for (int i = first / WordBits; i <= last / WordBits; ++i)
            words[i] |= bitsInWord(i, first, last);
    }
}

} // namespace wex
