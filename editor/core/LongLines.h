#pragma once
// Breaking long lines when a file is opened: a line longer than 80 characters is cut behind
// the first blank, ";", "," or ">" from its 71st character on, the break character staying on
// the upper part; the lower part, without its trailing blanks, is examined again. A line
// without such a character behind its 70th stays whole.
//
// A cut is described by the lengths of the pieces, blanks at the cuts included, so that the
// pieces stored without their trailing blanks can be joined into the very line again.

#include "editor/core/LineText.h"

#include <cstdint>
#include <vector>

namespace editor {

// Cuts lie at least 71 characters apart: a line of 255 gives at most four pieces.
constexpr int MaxLinePieces = 4;

// The lengths of the pieces a line is broken into; their count, 1 when it stays whole.
int LongLinePieces(LineView line, uint8_t (&lengths)[MaxLinePieces]);

// The pieces of a line cut at these lengths, each without its trailing blanks, appended to
// `out` (in the arena when one is given).
void CutLine(LineView line, const uint8_t* lengths, int count, std::vector<LineText>& out,
             TextArena* arena = nullptr);

// The line the pieces were cut from: each piece padded with blanks to its length.
LineText JoinPieces(const LineView* pieces, const uint8_t* lengths, int count);

// Lines broken into pieces, in order: for each its number in the text with the lines whole,
// its count of pieces and their lengths. Kept flat, a few bytes a line, so that the breaks
// of a whole file stay small as an undo record.
struct TLineBreaks {
    std::vector<int32_t> Lines;
    std::vector<uint8_t> Counts;
    std::vector<uint8_t> Lengths;

    bool IsEmpty() const { return Lines.empty(); }
    void Add(int line, const uint8_t* lengths, int count)
    {
        Lines.push_back(line);
        Counts.push_back(uint8_t(count));
        Lengths.insert(Lengths.end(), lengths, lengths + count);
    }
};

} // namespace editor
