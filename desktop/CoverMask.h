#pragma once
// What the desktop's icons cover of an area of the window, for painting only what shows.
// Each icon paints its whole place, so an icon or a caption that the icons above it cover
// wholly cannot be seen: going from the topmost object down, the desktop asks whether a
// place is hidden and, for each icon it paints, marks the icon's place covered.

#include <QRect>

#include <cstddef>
#include <cstdint>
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
    // One bit a pixel, each row in whole words: a mask of the whole screen is a few pages
    // of fresh memory rather than one a byte.
    using Word = uint64_t;
    static constexpr int WordBits = 64;

    Word* row(int y) { return m_covered.data() + ptrdiff_t(y - m_area.top()) * m_wordsPerRow; }
    const Word* row(int y) const { return m_covered.data() + ptrdiff_t(y - m_area.top()) * m_wordsPerRow; }

    QRect m_area;
    ptrdiff_t m_wordsPerRow = 0;
    std::vector<Word> m_covered;
};

} // namespace wex
