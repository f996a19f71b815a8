/*
 * Works out, makes and undoes the cuts of a long line. LongLinePieces chooses the piece lengths,
 * CutLine stores the pieces at those lengths without their trailing blanks, and JoinPieces pads
 * stored pieces back to the same lengths. The lengths from the first are therefore what the other
 * two must be given to get the very line back.
 */
#include "editor/core/LongLines.h"

#include "editor/core/EditorTypes.h"

#include <algorithm>

namespace editor {

namespace {

constexpr int BreakAbove = 80;
constexpr int HeadLength = 70;

bool IsBreakChar(char16_t c)
{
    return c == u' ' || c == u';' || c == u',' || c == u'>';
}

} // namespace

int LongLinePieces(LineView line, uint8_t (&lengths)[MaxLinePieces])
{
    int start = 0;
    int rest = line.Size(); // the line as stored; a lower part without its trailing blanks
    int count = 0;
    // At most three cuts, the fourth piece taking the rest; the loop goes on while what is left,
    // less its trailing blanks, is over 80 characters.
    while (rest > BreakAbove && count < MaxLinePieces - 1) {
        // Behind the first break character from the 71st on; the last character at most.
        int cut = HeadLength;
        while (cut < rest - 1 && !IsBreakChar(line.At(start + cut)))
            ++cut;
        ++cut;
        // No break character before the rest's last one: 120 characters with none from index 70 on
        // give cut 120 and stay one piece.
        if (cut >= rest)
            break;
        lengths[count++] = uint8_t(cut);
        start += cut;
        // rest becomes the length from start to the last non-blank character.
        rest = start;
        for (int k = start; k < line.Size(); ++k)
            if (line.At(k) != u' ')
                rest = k + 1;
        rest -= start;
    }
    // The last piece's length keeps its trailing blanks.
    lengths[count++] = uint8_t(line.Size() - start);
    return count;
}

void CutLine(LineView line, const uint8_t* lengths, int count, std::vector<LineText>& out, TextArena* arena)
{
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const int length = std::min<int>(lengths[i], line.Size() - start);
        int n = length;
        while (n > 0 && line.At(start + n - 1) == u' ')
            --n;
        out.push_back(LineText::FromView(line.Sub(start, n), arena));
        start += length;
    }
}

LineText JoinPieces(const LineView* pieces, const uint8_t* lengths, int count)
{
    char16_t chars[MaxLineLength];
    int size = 0;
    for (int i = 0; i < count; ++i) {
        const int length = std::min<int>(lengths[i], MaxLineLength - size);
        const int n = std::min(pieces[i].Size(), length);
        for (int k = 0; k < n; ++k)
            chars[size + k] = pieces[i].At(k);
        // Blanks dropped when the piece was stored come back here.
        std::fill(chars + size + n, chars + size + length, u' ');
        size += length;
    }
    return LineText::FromChars(chars, size);
}

} // namespace editor
