// Line editing: breaking and joining lines, deleting lines, characters and line ends, and
// Backspace with its unindenting.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

namespace {

const QString LineTooLong = QStringLiteral("Line would be too long.");

// The column of a line's first character other than a blank; 0 for a blank line.
int FirstNonBlank(LineView text)
{
    for (int k = 1; k <= text.Size(); ++k)
        if (text.Column(k) != u' ')
            return k;
    return 0;
}

} // namespace

// ---- Shared steps -------------------------------------------------------------------------

bool TEditorModel::StartEdit()
{
    // Every editing command begins here, so a read-only window refuses each edit before anything
    // is saved for undo. The caret is moved off the middle of a pair before any text at it
    // changes.
    if (GetReadOnly())
        return false;
    BeforeEdit();
    KeepCaretOffPairMiddle();
    return true;
}

// When InsidePair reports the caret column, the caret steps one column left. The screen column
// drops too unless it is already 1. In that case UpdateLeftColumn has to scroll the view, and
// everything is redrawn.
void TEditorModel::KeepCaretOffPairMiddle()
{
    if (!CaretLine || !InsidePair(TextOf(CaretLine), CaretPos.Column))
        return;
    --CaretPos.Column;
    if (CaretScreenPos.Column > 1)
        --CaretScreenPos.Column;
    if (UpdateLeftColumn())
        RedrawRows(0, 0);
}

// Only stream blocks follow the text, and only ends after the column move. An end never goes left
// of the column. Example: column 5, delta -3: an end at 10 goes to 7, and an end at 6 goes to
// max(5, 3) = 5.
void TEditorModel::ShiftBlockEnds(const LineNode* line, int column, int delta)
{
    if (BlockMode != bmStream)
        return;
    for (TNodePos* end : {&BlockBegin, &BlockEnd})
        if (end->Line == line && end->Column > column)
            end->Column = std::max(column, end->Column + delta);
}

// Used when Backspace joins a line onto the previous one, with the previous line's length as
// shift. Example: an end at column 3 of the joined line, behind 10 characters, becomes column 13
// of the previous line.
void TEditorModel::MoveBlockEnds(const LineNode* from, LineNode* to, int shift)
{
    for (TNodePos* end : {&BlockBegin, &BlockEnd})
        if (end->Line == from) {
            end->Line = to;
            end->Column += shift;
        }
}

// Joins the next line to the caret line, which ends before the caret. False, after saying so,
// when the joined line could pass 255 characters.
bool TEditorModel::JoinNextLine(bool dropLeadingBlanks)
{
    LineNode* const line = CaretLine;
    LineNode* const next = NextLine(line);
    if (!next)
        return false;
    // The caret line is cut to c - 1 characters before the next line is put behind it.
    const int c = CaretPos.Column;
    // Also a joined line of exactly 255 characters is refused.
    if (c + LineLength(next) > MaxLineLength) {
        ShowError(LineTooLong);
        return false;
    }
    // Both lines are saved for undo before either changes. uaNone ends any run of deletes or
    // backspaces, so the join is an undo step of its own.
    SaveLines(line, next);
    SetAction(uaNone);
    const QString text = LineTextOf(next);
    int blanks = 0;
    if (dropLeadingBlanks)
        while (blanks < text.size() && text[blanks] == u' ')
            ++blanks;
    LoadLineBuffer();
    LineBuffer.SetLength(c - 1);
    InsertText(c, QStringView(text).mid(blanks));
    // Block ends on the next line move to the caret line, shifted by c - 1 less the dropped
    // blanks, never before c. Example: c = 6, two blanks dropped, end at 4: max(6, 4 + 5 - 2) = 7.
    for (TNodePos* end : {&BlockBegin, &BlockEnd})
        if (end->Line == next) {
            end->Line = line;
            end->Column = std::max(c, end->Column + c - 1 - blanks);
        }
    StoreLineBuffer();
    // The line goes only after the block ends have left it, so no end is left on a removed node.
    DeleteLine(next);
    ClampBlockColumns();
    SetLineAfter(UndoList, NumberOf(NextLine(line)));
    RedoList.Clear();
    UpdateScrollBars();
    RedrawRows(CaretScreenPos.Row, 0);
    return true;
}

// ---- Breaking and joining lines ------------------------------------------------------------------

void TEditorModel::SplitLine()
{
    if (!StartEdit())
        return;
    SaveLines(CaretLine, CaretLine);
    SetAction(uaSplitLine);
    LoadLineBuffer();
    // The caret stays where it is; what stands behind it goes to a new line below.
    const int c = CaretPos.Column;
    QString tail;
    if (c <= LineBuffer.Length) {
        tail = LineBuffer.View().Mid(c - 1, LineBuffer.Length - c + 1);
        LineBuffer.SetLength(c - 1);
    }
    LineNode* const line = CaretLine;
    StoreLineBuffer();
    LineNode* const added = InsertLineAfter(line);
    SetLineText(added, tail);
    // Stream block ends behind the caret move to the new line. Example: c = 5, an end at column 8
    // becomes column 4 there.
    if (BlockMode == bmStream) {
        for (TNodePos* end : {&BlockBegin, &BlockEnd})
            if (end->Line == line && end->Column > c) {
                end->Line = added;
                end->Column -= c - 1;
            }
        ClampBlockColumns();
    }
    bool whole = tail.isEmpty() && StepEnd();
    RedoList.Clear();
    // On the last visible row, the view scrolls one line so that the new line shows.
    if (CaretScreenPos.Row >= VisibleRows && CaretScreenPos.Row > 1) {
        // The new line shows below the caret.
        TopLine = NextLine(TopLine);
        --CaretScreenPos.Row;
        whole = true;
    }
    if (whole)
        RedrawRows(0, 0);
    else
        RedrawRows(CaretScreenPos.Row, 0);
    UpdateScrollBars();
    SetLineAfter(UndoList, NumberOf(NextLine(added)));
}

void TEditorModel::NewLine()
{
    if (!StartEdit())
        return;
    // With overwrite blocks, a marked block is deleted first, and the whole view is redrawn.
    bool whole = (EditOptions & eoOverwriteBlock) && DeleteBlockText();
    SaveLines(CaretLine, CaretLine);
    SetAction(uaNewLine);
    LoadLineBuffer();
    const int c = CaretPos.Column;
    const int firstColumn = FirstVisibleColumn();
    QString tail;
    if (c <= LineBuffer.Length) {
        tail = LineBuffer.View().Mid(c - 1, LineBuffer.Length - c + 1);
        LineBuffer.SetLength(c - 1);
    }
    LineNode* const old = CaretLine;
    StoreLineBuffer();
    LineNode* const added = InsertLineAfter(old);

    // With auto-indent, the new line starts with indent - 1 blanks, then the tail. Indent is the
    // old line's first non-blank column, or the caret column when the old line is blank once cut.
    // Example: "    foo" + "bar" cut at 8 gives "    bar".
    int indent = 1;
    int column = 1;
    if (EditOptions & eoAutoIndent) {
        const bool oldHasText = !TextOf(old).IsEmpty();
        indent = oldHasText ? FirstNonBlank(TextOf(old)) : c;
        SetLineText(added, QString(indent - 1, u' ') + tail);
        column = SmartTabColumn(oldHasText ? old : added, 1);
    } else {
        SetLineText(added, tail);
    }
    // Block ends behind the caret lose the c - 1 columns left on the old line and gain the
    // indentation. Example: c = 8, indent 5, an end at 10 becomes 10 - 7 + 4 = 7.
    if (BlockMode == bmStream) {
        for (TNodePos* end : {&BlockBegin, &BlockEnd})
            if (end->Line == old && end->Column > c) {
                end->Line = added;
                end->Column += -(c - 1) + (indent - 1);
            }
        ClampBlockColumns();
    }

    const int oldRow = CaretScreenPos.Row;
    CaretLine = added;
    ++CaretPos.Line;
    CaretPos.Column = column;
    CaretScreenPos.Column = std::min(column, VisibleColumnsAtLeast1());
    // At the bottom row the view scrolls instead of the caret moving down.
    if (CaretScreenPos.Row >= VisibleRowsAtLeast1()) {
        TopLine = NextLine(TopLine);
        whole = true;
    } else {
        ++CaretScreenPos.Row;
    }
    // A change of the first visible column shifts every row, so all of them are redrawn.
    whole |= FirstVisibleColumn() != firstColumn;
    LeftColumn = FirstVisibleColumn();
    RedoList.Clear();
    if (whole)
        RedrawRows(0, 0);
    else
        RedrawRows(oldRow, 0);
    UpdateScrollBars();
    SetLineAfter(UndoList, NumberOf(NextLine(added)));
}

void TEditorModel::DeleteCaretLine()
{
    if (!StartEdit())
        return;
    LineNode* const line = CaretLine;
    LineNode* const next = NextLine(line);
    const int firstColumn = FirstVisibleColumn();
    // The last line is emptied, not removed, so the text always keeps a line. Other lines are
    // removed whole, and found marks on them are cleared.
    if (next) {
        if (TopLine == line)
            TopLine = next;
        SaveRemovedLines(UndoList, line, line);
        SetLineAfter(UndoList, NumberOf(next));
        CaretLine = next;
        for (TNodePos* found : {&FoundBegin, &FoundEnd})
            if (found->Line == line)
                *found = TNodePos();
        UpdateScrollBars();
    } else {
        SaveLines(line, line);
        SetLineText(line, QString());
    }
    SetAction(uaDeleteLine);
    // Block ends on the line move to the next line, if there is one. In stream mode they also go
    // to column 1.
    for (TNodePos* end : {&BlockBegin, &BlockEnd})
        if (end->Line == line) {
            if (next)
                end->Line = next;
            if (BlockMode == bmStream)
                end->Column = 1;
        }
    MarkBlockLines();
    CaretPos.Column = 1;
    CaretScreenPos.Column = 1;
    LeftColumn = 1;
    SetModified(true);
    RedoList.Clear();
    if (firstColumn != 1)
        RedrawRows(0, 0);
    else
        RedrawRows(CaretScreenPos.Row, 0);
}

// ---- Deleting ----------------------------------------------------------------------------------------

void TEditorModel::DeleteToLineEnd()
{
    if (!StartEdit())
        return;
    SaveLines(CaretLine, CaretLine);
    SetAction(uaNone);
    LoadLineBuffer();
    const int c = CaretPos.Column;
    if (c <= LineBuffer.Length) {
        LineBuffer.SetLength(c - 1);
        SetModified(true);
    }
    // A delta of -MaxLineLength, with the clamp in ShiftBlockEnds, pulls every block end behind
    // the caret back to the caret.
    ShiftBlockEnds(CaretLine, c, -MaxLineLength);
    ClampBlockColumns();
    RedoList.Clear();
    RedrawCaretRow();
}

void TEditorModel::DeleteChar()
{
    // With overwrite blocks, a marked block is deleted instead of a character.
    if ((EditOptions & eoOverwriteBlock) && BlockValid()) {
        DeleteBlock();
        return;
    }
    if (!StartEdit())
        return;
    Flush();
    const int c = CaretPos.Column;
    // At or past the line end, Delete joins the next line at the caret, keeping its leading
    // blanks.
    if (c > LineLength(CaretLine)) {
        JoinNextLine(false);
        return;
    }
    // A run of deletes is one undo step.
    if (LastAction() != uaDeleteChar)
        SaveLines(CaretLine, CaretLine);
    SetAction(uaDeleteChar);
    // A pair starting at the caret is deleted whole, two units at once.
    const int count = PairStartsAt(TextOf(CaretLine), c) ? 2 : 1;
    DeleteText(c, count);
    ShiftBlockEnds(CaretLine, c, -count);
    ClampBlockColumns();
    RedoList.Clear();
    RedrawCaretRow();
}

// The columns Backspace takes back in a line's indentation: back to the indentation of the
// nearest line above that is indented less than the caret.
int TEditorModel::UnindentCount() const
{
    // Example: caret at 9, and above it lines whose first non-blank is 9, then 5: the result is 4,
    // back to column 5. With no such line, the result is c - 1, back to column 1.
    const int c = CaretPos.Column;
    for (const LineNode* node = PrevLine(CaretLine); node; node = PrevLine(node)) {
        const int first = FirstNonBlank(TextOf(node));
        if (first > 0 && first < c)
            return c - first;
    }
    return c - 1;
}

void TEditorModel::Backspace()
{
    if ((EditOptions & eoOverwriteBlock) && BlockValid()) {
        DeleteBlock();
        return;
    }
    if (!StartEdit())
        return;
    Flush();
    const int c = CaretPos.Column;
    // At column 1, Backspace joins the caret line onto the previous one. In the first line it does
    // nothing.
    if (c <= 1) {
        LineNode* const line = CaretLine;
        LineNode* const prev = PrevLine(line);
        if (!prev)
            return;
        SaveLines(prev, line);
        SetAction(uaNone);
        const int prevLength = LineLength(prev);
        if (prevLength + LineLength(line) > MaxLineLength) {
            ShowError(LineTooLong);
            return;
        }
        const QString joined = LineTextOf(prev) + LineTextOf(line);
        // Block ends are moved before the line is deleted, so none is left on the removed node.
        MoveBlockEnds(line, prev, prevLength);
        bool whole = false;
        if (CaretScreenPos.Row > 1) {
            --CaretScreenPos.Row;
        } else {
            TopLine = prev;
            whole = true;
        }
        CaretLine = prev;
        --CaretPos.Line;
        whole |= StepEnd();
        SetLineText(prev, joined);
        DeleteLine(line);
        ClampBlockColumns();
        SetLineAfter(UndoList, NumberOf(NextLine(prev)));
        RedoList.Clear();
        UpdateScrollBars();
        if (whole)
            RedrawRows(0, 0);
        else
            RedrawRows(CaretScreenPos.Row, 0);
        return;
    }

    // Counting is only done when the caret is within the leading blanks. That means the first
    // non-blank is at or behind the caret, or the line is blank. Then Backspace takes back a whole
    // indentation step instead.
    int count = PairStartsAt(TextOf(CaretLine), c - 2) ? 2 : 1;
    if (EditOptions & eoUnindent) {
        const int first = FirstNonBlank(TextOf(CaretLine));
        if (first == 0 || first >= c)
            count = UnindentCount();
    }
    // Consecutive backspaces share one undo step.
    if (LastAction() != uaBackspace)
        SaveLines(CaretLine, CaretLine);
    SetAction(uaBackspace);
    RemoveBeforeCaret(c - count, count);
}

// The screen column can fall below 1 when the removed columns were scrolled off to the left. It is
// then held at 1, the left column is recomputed, and the whole view is redrawn.
void TEditorModel::RemoveBeforeCaret(int from, int count)
{
    DeleteText(from, count);
    ShiftBlockEnds(CaretLine, from, -count);
    ClampBlockColumns();
    CaretPos.Column = from;
    CaretScreenPos.Column -= count;
    bool whole = false;
    if (CaretScreenPos.Column < 1) {
        CaretScreenPos.Column = 1;
        whole = true;
    }
    LeftColumn = FirstVisibleColumn();
    RedoList.Clear();
    if (whole)
        RedrawRows(0, 0);
    else
        RedrawCaretRow();
}

} // namespace editor
