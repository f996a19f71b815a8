// The block: its ends, their order and columns, and anchoring at the caret. Whether a line
// lies in the block follows from the ends, so marking costs nothing however long the block.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

bool TEditorModel::MarkBlockLines()
{
    // The mark is only a flag. It holds only while both ends have a line, so a half-set block is
    // never marked, and the caller gets the new state.
    m_blockMarked = BlockBegin.Line && BlockEnd.Line;
    return m_blockMarked;
}

bool TEditorModel::UnmarkBlockLines()
{
    m_blockMarked = false;
    // Clearing the flag still reports whether both ends were set, and ClearBlock passes this on as
    // whether there was a block to clear.
    return BlockBegin.Line && BlockEnd.Line;
}

bool TEditorModel::LineInBlock(const LineNode* node) const
{
    if (!m_blockMarked || !node || !BlockBegin.Line || !BlockEnd.Line)
        return false;
    const int n = NumberOf(node);
    const int first = NumberOf(BlockBegin.Line);
    const int last = NumberOf(BlockEnd.Line);
    return n > 0 && first > 0 && last > 0 && n >= first && n <= last;
}

void TEditorModel::ClampBlockColumns()
{
    // Only stream blocks are clamped; column blocks keep their columns even past a line's end. In
    // a stream block, an end at column 40 on a 10-character line becomes 11, one past the text.
    if (BlockMode != bmStream)
        return;
    for (TNodePos* end : {&BlockBegin, &BlockEnd})
        if (end->Line)
            end->Column = std::min({end->Column, LineLength(end->Line) + 1, MaxLineLength});
}

bool TEditorModel::OrderBlockColumns()
{
    // Only a block with both ends has columns to order: the column of a missing end means
    // nothing.
    if (BlockMode != bmColumn || !BlockBegin.Line || !BlockEnd.Line || BlockBegin.Column <= BlockEnd.Column)
        return false;
    // Only the columns swap, and the lines stay, so the begin column becomes the left edge
    // whichever line each end is on.
    std::swap(BlockBegin.Column, BlockEnd.Column);
    return true;
}

bool TEditorModel::OrderBlockEnds()
{
    if (!BlockBegin.Line || !BlockEnd.Line)
        return false;
    const int first = NumberOf(BlockBegin.Line);
    const int last = NumberOf(BlockEnd.Line);
    // Stream order swaps whole positions. Begin (7,4) with end (3,2) becomes begin (3,2) and end
    // (7,4). Equal lines are ordered by column.
    if (last < first || (last == first && BlockBegin.Column > BlockEnd.Column)) {
        std::swap(BlockBegin, BlockEnd);
        return true;
    }
    return false;
}

void TEditorModel::KeepBlockOffPairMiddle()
{
    if (BlockMode != bmStream)
        return;
    // Begin steps left and end steps right, so the block takes in a split pair whole.
    if (BlockBegin.Line && InsidePair(TextOf(BlockBegin.Line), BlockBegin.Column))
        --BlockBegin.Column;
    if (BlockEnd.Line && InsidePair(TextOf(BlockEnd.Line), BlockEnd.Column))
        ++BlockEnd.Column;
}

bool TEditorModel::BlockValid() const
{
    return BlockVisible && BlockBegin.Line && BlockEnd.Line && !(BlockBegin == BlockEnd)
           && (BlockMode != bmColumn || BlockBegin.Column != BlockEnd.Column);
}

bool TEditorModel::ClearBlock()
{
    const bool had = UnmarkBlockLines();
    BlockBegin = TNodePos();
    BlockEnd = TNodePos();
    return had;
}

void TEditorModel::SetBlockMode(int mode)
{
    BlockMode = mode;
    BlockVisible = true;
    ClampBlockColumns();
    RedrawRows(0, 0);
}

void TEditorModel::SetBlockBegin(LineNode* node, int column)
{
    if (BlockEnd.Line) {
        const int n = NumberOf(node);
        const int last = NumberOf(BlockEnd.Line);
        // A begin placed after the current end drops that end, so the block restarts at the new
        // begin and stays unmarked until an end is set again.
        if (n > last || (node == BlockEnd.Line && column > BlockEnd.Column)) {
            UnmarkBlockLines();
            BlockEnd.Line = nullptr;
        }
    }
    BlockBegin = {node, column};
    ClampBlockColumns();
    MarkBlockLines();
    BlockVisible = true;
    // In column mode, a begin column right of the end column is swapped into place.
    OrderBlockColumns();
}

void TEditorModel::SetBlockEnd(LineNode* node, int column)
{
    if (BlockBegin.Line) {
        const int n = NumberOf(node);
        const int first = NumberOf(BlockBegin.Line);
        // A new end placed before the current begin drops the begin, mirroring SetBlockBegin.
        if (n < first || (node == BlockBegin.Line && column < BlockBegin.Column)) {
            UnmarkBlockLines();
            BlockBegin.Line = nullptr;
        }
    }
    BlockEnd = {node, column};
    ClampBlockColumns();
    MarkBlockLines();
    BlockVisible = true;
    OrderBlockColumns();
}

uint8_t TEditorModel::PositionFlags(const LineNode* node, int column) const
{
    if (!node)
        return 0;
    uint8_t flags = 0;
    if (node == BlockBegin.Line)
        flags |= column < BlockBegin.Column ? bpBeforeBegin : bpAtOrAfterBegin;
    if (node == BlockEnd.Line)
        flags |= column < BlockEnd.Column ? bpBeforeEnd : bpAtOrAfterEnd;
    // Only a line that holds neither end can be an inner line; an end line reports where the
    // column lies against that end.
    if (!flags && LineInBlock(node))
        flags = bpInnerLine;
    return flags;
}

void TEditorModel::CaretAnchorPos(TNodePos& pos)
{
    pos.Line = CaretLine;
    int column = CaretPos.Column;
    if (BlockMode != bmColumn) {
        // Outside column mode the anchor never lies past the text. With a trimmed size of 2 and
        // the caret at column 10, the anchor column is 3.
        column = std::min(column, TextOf(CaretLine).TrimmedSize() + 1);
        // A block never ends between the two halves of a character.
        if (InsidePair(TextOf(CaretLine), column))
            --column;
    }
    pos.Column = std::min(column, MaxLineLength);
}

bool TEditorModel::AnchorBlock()
{
    TNodePos p;
    CaretAnchorPos(p);
    UnmarkBlockLines();
    // The ends of a hidden block are not reused; a fresh anchor starts the block at the caret.
    if (!BlockVisible) {
        BlockBegin.Line = nullptr;
        BlockVisible = true;
    }
    if (!BlockBegin.Line || !BlockEnd.Line) {
        BlockBegin = p;
        BlockEnd = p;
        return false;
    }
    if (p == BlockBegin || p == BlockEnd)
        return false;
    // In a column block, anchoring at the opposite corner on an end's line swaps the columns.
    // Begin (3,5) and end (8,20) with the caret at (3,20) give begin column 20 and end column 5.
    // Any other caret collapses both ends to it.
    if (BlockMode == bmColumn) {
        if (p.Line == BlockBegin.Line && p.Column == BlockEnd.Column) {
            BlockEnd.Column = BlockBegin.Column;
            BlockBegin.Column = p.Column;
            return true;
        }
        if (p.Line == BlockEnd.Line && p.Column == BlockBegin.Column) {
            BlockBegin.Column = BlockEnd.Column;
            BlockEnd.Column = p.Column;
            return true;
        }
    }
    BlockBegin = p;
    BlockEnd = p;
    return true;
}

bool TEditorModel::ColumnBlockRows(int& firstRow, int& lastRow) const
{
    if (BlockMode != bmColumn || !BlockBegin.Line || !BlockEnd.Line || BlockBegin.Line == BlockEnd.Line)
        return false;
    for (const TNodePos* end : {&BlockBegin, &BlockEnd}) {
        const int row = CaretScreenPos.Row - (CaretPos.Line - NumberOf(end->Line));
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    return true;
}

} // namespace editor
