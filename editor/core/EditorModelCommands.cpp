// The commands that move the caret, extend or mark the block and use bookmarks. None of
// them changes the text; each caret movement leaves a caret record for Undo.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

// ---- Shared movements ------------------------------------------------------------------------

bool TEditorModel::CaretBeyondLineEnd()
{
    // The column just after the last character counts as beyond the end. Example: a line of length
    // 5 with the caret at column 6 gives true.
    return CaretPos.Column > LineLength(CaretLine);
}

bool TEditorModel::StepLeftOrWrap(bool wrap)
{
    // Both steps are called before their results are combined; writing up || StepEnd() would skip
    // StepEnd whenever StepUp scrolled.
    if (wrap && CaretPos.Column <= 1) {
        const bool up = StepUp();
        const bool end = StepEnd();
        return up || end;
    }
    return StepLeft();
}

bool TEditorModel::StepRightOrWrap(bool wrap)
{
    if (wrap && CaretBeyondLineEnd()) {
        const bool down = StepDown();
        const bool home = StepHome();
        return down || home;
    }
    return StepRight();
}

bool TEditorModel::StepSmartHome()
{
    // LineBuffer is loaded with the caret line before At reads from it.
    LoadLineBuffer();
    int target = 1;
    // With smart home, the target is the first non-blank column left of the caret. Example: in "
    // x = 1" a caret at column 9 goes to 5, and from column 5 or earlier no such column exists, so
    // the caret goes to 1.
    if (EditOptions & eoSmartHome)
        for (int k = 1; k < std::min(CaretPos.Column, MaxLineLength + 1); ++k)
            if (LineBuffer.At(k) > u' ') {
                target = k;
                break;
            }
    if (target == 1)
        return StepHome();
    // The view shows the line from column 1 whenever the target fits into the window.
    const int first = FirstVisibleColumn();
    CaretPos.Column = target;
    // A target that fits in the window is shown at its own column, so the view starts at column 1.
    CaretScreenPos.Column = std::min(target, VisibleColumnsAtLeast1());
    LeftColumn = FirstVisibleColumn();
    return FirstVisibleColumn() != first;
}

template <typename Move>
void TEditorModel::CaretCommand(bool guard, Move move, bool removedBlockRedraws, bool alwaysRedraw)
{
    // A guarded command does nothing at all: it leaves no caret record and no action.
    if (guard)
        return;
    SaveCaretOnce();
    const bool scrolled = move();
    // ClearBlock's result tells whether a block was actually removed, and removing one needs a
    // full redraw when removedBlockRedraws is set.
    const bool removed = !(EditOptions & eoPersistentBlock) && ClearBlock();
    if (alwaysRedraw || scrolled || (removed && removedBlockRedraws))
        RedrawRows(0, 0);
    else
        UpdateCaret();
    SetAction(uaCaret);
}

// ---- Plain caret commands ------------------------------------------------------------------------

void TEditorModel::CursorLeft()
{
    const bool wrap = EditOptions & eoCaretWrap;
    // With wrapping, column 1 of the first line has nowhere to go.
    CaretCommand(wrap && CaretPos.Column <= 1 && CaretPos.Line <= 1, [&] { return StepLeftOrWrap(wrap); }, true, false);
}

void TEditorModel::CursorRight()
{
    const bool wrap = EditOptions & eoCaretWrap;
    // With wrapping on, the end of the last line is a dead end. With a persistent block and no
    // wrapping, the last column is one too.
    const bool guard = (wrap && CaretBeyondLineEnd() && CaretLine == LastLine())
        || ((EditOptions & eoPersistentBlock) && CaretPos.Column >= MaxLineLength && !wrap);
    CaretCommand(guard, [&] { return StepRightOrWrap(wrap); }, true, false);
}

void TEditorModel::CursorUp()
{
    // A window without rows has no row for the caret to move to.
    CaretCommand(VisibleRows == 0, [this] { return StepUp(); }, true, false);
}

void TEditorModel::CursorDown()
{
    CaretCommand(VisibleRows == 0, [this] { return StepDown(); }, true, false);
}

void TEditorModel::CursorPageUp()
{
    // Page commands pass alwaysRedraw, because StepPageUp and StepPageDown always report a scroll
    // anyway.
    CaretCommand((EditOptions & eoPersistentBlock) && CaretPos.Line <= 1, [this] { return StepPageUp(); }, true, true);
}

void TEditorModel::CursorPageDown()
{
    CaretCommand((EditOptions & eoPersistentBlock) && CaretLine == LastLine(), [this] { return StepPageDown(); },
                 true, true);
}

void TEditorModel::ScrollUp()
{
    if (VisibleRows == 0 || TopLine == FirstLine())
        return;
    SaveCaretOnce();
    LineNode* const line = CaretLine;
    StepScrollTowardsStart();
    // The block is kept when the caret stayed on its line, because only the view moved.
    if (!(EditOptions & eoPersistentBlock) && CaretLine != line)
        ClearBlock();
    RedrawRows(0, 0);
    SetAction(uaCaret);
}

void TEditorModel::ScrollDown()
{
    if (VisibleRows == 0 || CaretLine == LastLine())
        return;
    SaveCaretOnce();
    LineNode* const line = CaretLine;
    StepScrollTowardsEnd();
    if (!(EditOptions & eoPersistentBlock) && CaretLine != line)
        ClearBlock();
    RedrawRows(0, 0);
    SetAction(uaCaret);
}

void TEditorModel::CursorWordLeft()
{
    CaretCommand(false, [this] { return StepWordLeft(); }, true, false);
}

void TEditorModel::CursorWordRight()
{
    CaretCommand(false, [this] { return StepWordRight(); }, true, false);
}

void TEditorModel::CursorHome()
{
    CaretCommand((EditOptions & eoPersistentBlock) && CaretPos.Column == 1, [this] { return StepSmartHome(); }, true,
                 false);
}

void TEditorModel::CursorEnd()
{
    CaretCommand((EditOptions & eoPersistentBlock) && CaretPos.Column == LineLength(CaretLine) + 1,
                 [this] { return StepEnd(); }, true, false);
}

void TEditorModel::CursorTextBegin()
{
    GotoPos({1, 1});
}

void TEditorModel::CursorTextEnd()
{
    GotoPos({LineCount(), LineLength(LastLine()) + 1});
}

void TEditorModel::CursorWindowTop()
{
    // The line shown on the top row: caret line minus caret row plus one.
    GotoPos({CaretPos.Line - CaretScreenPos.Row + 1, CaretPos.Column});
}

void TEditorModel::CursorWindowBottom()
{
    GotoPos({CaretPos.Line + VisibleRows - CaretScreenPos.Row, CaretPos.Column});
}

// ---- Block ends, words, lines and the whole text ------------------------------------------------

bool TEditorModel::GetBlockBeginPos(TTextPos& pos) const
{
    // Without a block, the caret position is handed back and the result is false.
    if (!BlockBegin.Line) {
        pos = CaretPos;
        return false;
    }
    pos = {NumberOf(BlockBegin.Line), BlockBegin.Column};
    return true;
}

bool TEditorModel::GetBlockEndPos(TTextPos& pos) const
{
    if (!BlockEnd.Line) {
        pos = CaretPos;
        return false;
    }
    pos = {NumberOf(BlockEnd.Line), BlockEnd.Column};
    return true;
}

void TEditorModel::SetBlockBeginAt(TTextPos pos)
{
    // Out-of-range positions are clamped rather than refused, unlike SetBookmark.
    pos.Line = std::clamp(pos.Line, 1, LineCount());
    pos.Column = std::clamp(pos.Column, 1, MaxLineLength);
    SetBlockBegin(LineNodeOf(pos.Line), pos.Column);
    RedrawRows(0, 0);
}

void TEditorModel::SetBlockEndAt(TTextPos pos)
{
    pos.Line = std::clamp(pos.Line, 1, LineCount());
    pos.Column = std::clamp(pos.Column, 1, MaxLineLength);
    SetBlockEnd(LineNodeOf(pos.Line), pos.Column);
    RedrawRows(0, 0);
}

void TEditorModel::MarkWordAt(const TTextPos& pos)
{
    ClearBlock();
    LineNode* line = LineNodeOf(pos.Line);
    const LineView text = TextOf(line);
    if (line && !text.IsEmpty()) {
        // The walk to the left starts with the character before the column, so a column
        // just behind a word still finds that word.
        const int c = std::clamp(pos.Column, 1, text.Size());
        int begin = c;
        // Example: in "abc def" column 4 gives begin 1 and end 4, which marks "abc". Column 5
        // gives begin 5 and end 8, which marks "def". The block end is the column after the word.
        while (begin > 1 && IsWordChar(text.Column(begin - 1)))
            --begin;
        int end = begin;
        while (end <= text.Size() && IsWordChar(text.Column(end)))
            ++end;
        BlockBegin = {line, begin};
        BlockEnd = {line, end};
        MarkBlockLines();
        BlockVisible = true;
    }
    RedrawRows(0, 0);
}

void TEditorModel::MarkLineAt(const TTextPos& pos)
{
    ClearBlock();
    if (LineNode* line = LineNodeOf(pos.Line)) {
        BlockBegin = {line, 1};
        LineNode* next = NextLine(line);
        // A stream block ends at column 1 of the next line, so it takes the line break with it. A
        // column block, or the last line, ends just after the last character.
        if (next && BlockMode != bmColumn)
            BlockEnd = {next, 1};
        else
            BlockEnd = {line, LineLength(line) + 1};
        ClampBlockColumns();
        MarkBlockLines();
        BlockVisible = true;
    }
    RedrawRows(0, 0);
}

void TEditorModel::SelectAll()
{
    int column = LineLength(LastLine()) + 1;
    // A column block is as wide as the longest line, so every line lies whole inside it.
    if (BlockMode == bmColumn) {
        int longest = 0;
        for (LineNode* node = FirstLine(); node; node = NextLine(node))
            longest = std::max(longest, LineLength(node));
        column = longest + 1;
    }
    UnmarkBlockLines();
    BlockBegin = {FirstLine(), 1};
    BlockEnd = {LastLine(), column};
    ClampBlockColumns();
    MarkBlockLines();
    BlockVisible = true;
    RedrawRows(0, 0);
}

void TEditorModel::Deselect()
{
    ClearBlock();
    RedrawRows(0, 0);
}

void TEditorModel::HideBlock()
{
    // Only visibility changes; the block ends stay, so ShowBlock brings back the same block.
    BlockVisible = false;
    RedrawRows(0, 0);
    StateChanged();
}

void TEditorModel::ShowBlock()
{
    BlockVisible = true;
    RedrawRows(0, 0);
    StateChanged();
}

void TEditorModel::ToggleInsertMode()
{
    SetInsertMode(!InsertMode);
}

// ---- Selection ----------------------------------------------------------------------------------------

template <typename Move>
void TEditorModel::SelectCommand(bool towardsStart, Move move, TRowRange range)
{
    SaveCaretOnce();
    SetAction(uaCaret);
    const int oldRow = CaretScreenPos.Row;
    // AnchorBlock's result asks for a full redraw, and a step that scrolls asks for one too.
    bool whole = AnchorBlock();

    // The end that stands at the caret moves with it.
    TNodePos here;
    CaretAnchorPos(here);
    TNodePos* first = towardsStart ? &BlockBegin : &BlockEnd;
    TNodePos* second = towardsStart ? &BlockEnd : &BlockBegin;
    // Only the block end that stands at the caret follows it. If neither end is at the caret, the
    // movement is not run at all.
    TNodePos* moving = *first == here ? first : *second == here ? second : nullptr;
    bool moved = false;
    if (moving) {
        const TTextPos before = CaretPos;
        if (move())
            whole = true;
        moved = !(CaretPos == before);
        CaretAnchorPos(*moving);
    }

    // The ends are ordered again after the move, since the moving end may have crossed the fixed
    // one.
    OrderBlockEnds();
    OrderBlockColumns();
    MarkBlockLines();
    BlockVisible = true;

    // Without a full redraw, only the rows between the old and the new caret row are drawn. A
    // widened range lets ColumnBlockRows grow them first. Both ends are clamped to the window.
    int from = std::min(oldRow, CaretScreenPos.Row);
    int to = std::max(oldRow, CaretScreenPos.Row);
    if (whole || range == TRowRange::Always || (range == TRowRange::PageIfMoved && moved)) {
        RedrawRows(0, 0);
        return;
    }
    if (range == TRowRange::Widened)
        ColumnBlockRows(from, to);
    from = std::clamp(from, 1, std::max(VisibleRows, 1));
    to = std::clamp(to, from, std::max(VisibleRows, 1));
    RedrawRows(from, to);
}

void TEditorModel::SelectLeft()
{
    const bool wrap = EditOptions & eoCaretWrap;
    if (wrap && CaretPos.Column <= 1 && CaretPos.Line <= 1)
        return;
    // A column block does not wrap, since its columns apply to every line alike.
    SelectCommand(true, [&] { return StepLeftOrWrap(wrap && BlockMode != bmColumn); }, TRowRange::Widened);
}

void TEditorModel::SelectRight()
{
    const bool wrap = EditOptions & eoCaretWrap;
    if (wrap && CaretBeyondLineEnd() && CaretLine == LastLine())
        return;
    SelectCommand(false, [&] { return StepRightOrWrap(wrap && BlockMode != bmColumn); }, TRowRange::Widened);
}

void TEditorModel::SelectUp()
{
    SelectCommand(true, [this] { return StepUp(); }, TRowRange::OldToNew);
}

void TEditorModel::SelectDown()
{
    SelectCommand(false, [this] { return StepDown(); }, TRowRange::OldToNew);
}

void TEditorModel::SelectPageUp()
{
    SelectCommand(true, [this] { return StepPageUp(); }, TRowRange::PageIfMoved);
}

void TEditorModel::SelectPageDown()
{
    SelectCommand(false, [this] { return StepPageDown(); }, TRowRange::PageIfMoved);
}

void TEditorModel::SelectHome()
{
    SelectCommand(true, [this] { return StepSmartHome(); }, TRowRange::Widened);
}

void TEditorModel::SelectEnd()
{
    SelectCommand(false, [this] { return StepEnd(); }, TRowRange::Widened);
}

void TEditorModel::SelectWordLeft()
{
    SelectCommand(true, [this] { return StepWordLeft(); }, TRowRange::Widened);
}

void TEditorModel::SelectWordRight()
{
    SelectCommand(false, [this] { return StepWordRight(); }, TRowRange::Widened);
}

void TEditorModel::SelectWindowTop()
{
    SelectCommand(true, [this] { return StepToPos({CaretPos.Line - CaretScreenPos.Row + 1, CaretPos.Column}); },
                  TRowRange::Always);
}

void TEditorModel::SelectWindowBottom()
{
    // Clamped to the last line, as the plain command does, rather than refused below it.
    SelectCommand(false, [this] {
        return StepToPos({std::min(CaretPos.Line + VisibleRows - CaretScreenPos.Row, LineCount()), CaretPos.Column});
    }, TRowRange::Always);
}

void TEditorModel::SelectTextBegin()
{
    SelectCommand(true, [this] { return StepToPos({1, 1}); }, TRowRange::Widened);
}

void TEditorModel::SelectTextEnd()
{
    SelectCommand(false, [this] {
        // The column is capped at MaxLineLength because StepToPos refuses larger columns, which
        // would leave a full last line unselectable.
        return StepToPos({LineCount(), std::min(LineLength(LastLine()) + 1, MaxLineLength)});
    }, TRowRange::Widened);
}

// ---- Bookmarks ------------------------------------------------------------------------------------------

bool TEditorModel::SetBookmark(int n, const TTextPos& pos)
{
    // Ten bookmarks, numbered 0 to 9.
    if (n < 0 || n > 9)
        return false;
    if (pos.Column < 1 || pos.Column > MaxLineLength || pos.Line < 1 || pos.Line > LineCount())
        return false;
    LineNode* line = LineNodeOf(pos.Line);
    if (!line)
        return false;
    // The bookmark's line is kept through SetLineBookmark, and its column in BookmarkColumns.
    SetLineBookmark(line, n);
    BookmarkColumns[size_t(n)] = pos.Column;
    RedrawRows(0, 0);
    return true;
}

bool TEditorModel::GotoBookmark(int n)
{
    if (n < 0 || n > 9)
        return false;
    LineNode* line = LineWithBookmark(n);
    if (!line)
        return false;
    // GotoPos clamps, so a stored column or line that no longer fits is brought into the text.
    GotoPos({NumberOf(line), BookmarkColumns[size_t(n)]});
    return true;
}

bool TEditorModel::ClearBookmark(int n)
{
    // Clearing a bookmark that is not set fails and does not redraw.
    if (n < 0 || n > 9 || !LineWithBookmark(n))
        return false;
    RemoveBookmark(n);
    RedrawRows(0, 0);
    return true;
}

bool TEditorModel::ClearAllBookmarks()
{
    RemoveAllBookmarks();
    RedrawRows(0, 0);
    return true;
}

} // namespace editor
