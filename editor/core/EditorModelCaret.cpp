// Caret and view: the steps from which every caret command is built. The view is not stored:
// the top line and the first visible column follow from the caret's text and window
// positions. Each step answers whether the view moved.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

void TEditorModel::SetInsertMode(bool value)
{
    // Passing the current style back through SetCaretStyle reruns UpdateCaret with the new mode
    // already stored, so a mode change reaches the caret with no separate update call.
    InsertMode = value;
    SetCaretStyle(CaretStyle);
}

void TEditorModel::SetCaretStyle(int style)
{
    CaretStyle = style;
    UpdateCaret();
}

void TEditorModel::SetVisibleSize(int rows, int columns)
{
    VisibleRows = rows;
    VisibleColumns = columns;
    // A window too small for one cell leaves the caret alone.
    const bool rowLost = rows >= 1 && CaretScreenPos.Row > rows;
    const bool columnLost = columns >= 1 && CaretScreenPos.Column > columns;
    // The caret keeps its text position only while its screen cell still lies inside the window;
    // otherwise it moves to the nearest row or column that is still visible.
    if (rowLost || columnLost) {
        TTextPos target = CaretPos;
        if (rowLost)
            target.Line = CaretPos.Line - CaretScreenPos.Row + rows;
        if (columnLost)
            target.Column = CaretPos.Column - CaretScreenPos.Column + columns;
        // GotoPos runs with UpdateLock raised by one. Because it goes through GotoPos, a resize
        // can also record the caret for Undo and clear a block that is not persistent.
        ++UpdateLock;
        GotoPos(target);
        --UpdateLock;
    }
    UpdateCaret();
    UpdateScrollBars();
}

bool TEditorModel::UpdateLeftColumn()
{
    // LeftColumn is a cache of FirstVisibleColumn; the return value tells the caller whether the
    // view moved sideways.
    const int first = FirstVisibleColumn();
    const bool changed = first != LeftColumn;
    LeftColumn = first;
    return changed;
}

bool TEditorModel::StepLeft()
{
    if (CaretPos.Column <= 1)
        return false;
    // The step is CaretStep (at least 1), but never more than half the window plus one and never
    // past column 1. Example: caret at column 10, step 1, window 80 wide gives min(1, 41, 9) = 1,
    // so the target is column 9.
    int n = std::min({std::max(CaretStep, 1), VisibleColumns / 2 + 1, CaretPos.Column - 1});
    // If that column lies inside a pair, the caret goes one column further so it does not stop
    // there.
    if (InsidePair(TextOf(CaretLine), CaretPos.Column - n))
        ++n;
    CaretPos.Column -= n;
    CaretScreenPos.Column -= n;
    // The text column decides what is shown, so a screen column pushed left of the window is
    // pinned to 1 and the step reports that the view moved.
    if (CaretScreenPos.Column < 1) {
        CaretScreenPos.Column = 1;
        return true;
    }
    return false;
}

bool TEditorModel::StepRight()
{
    if (CaretPos.Column >= MaxLineLength)
        return false;
    int n = std::min({std::max(CaretStep, 1), VisibleColumns / 2 + 1, MaxLineLength - CaretPos.Column});
    // The bound is checked before the extra column is added, so stepping over a pair never carries
    // the caret past MaxLineLength.
    if (CaretPos.Column + n < MaxLineLength && InsidePair(TextOf(CaretLine), CaretPos.Column + n))
        ++n;
    CaretPos.Column += n;
    CaretScreenPos.Column += n;
    if (CaretScreenPos.Column > VisibleColumnsAtLeast1()) {
        CaretScreenPos.Column = VisibleColumnsAtLeast1();
        return true;
    }
    return false;
}

bool TEditorModel::StepDown()
{
    if (CaretLine == LastLine())
        return false;
    // Flush runs before CaretLine changes, as in every step that leaves the current line.
    Flush();
    // Bounded by the lines below the caret, so Advance never runs past the last line.
    const int n = std::min({std::max(CaretStep, 1), VisibleRows / 2 + 1, LineCount() - CaretPos.Line});
    CaretLine = Advance(CaretLine, n);
    CaretPos.Line += n;
    CaretScreenPos.Row += n;
    if (CaretScreenPos.Row > VisibleRowsAtLeast1()) {
        // The top line moves down by as many rows as the caret overshot, which keeps the caret on
        // the bottom row. Example: 25 rows, caret at row 24, step 3 gives row 27, so the excess is
        // 2 and TopLine advances by 2.
        const int excess = CaretScreenPos.Row - VisibleRowsAtLeast1();
        CaretScreenPos.Row = VisibleRowsAtLeast1();
        TopLine = Advance(TopLine, excess);
        return true;
    }
    return false;
}

bool TEditorModel::StepUp()
{
    if (CaretPos.Line <= 1)
        return false;
    Flush();
    const int n = std::min({std::max(CaretStep, 1), VisibleRows / 2 + 1, CaretPos.Line - 1});
    CaretLine = Advance(CaretLine, -n);
    CaretPos.Line -= n;
    CaretScreenPos.Row -= n;
    if (CaretScreenPos.Row < 1) {
        // This mirrors StepDown: rows missing above the window pull the top line up by the same
        // count.
        const int shortfall = 1 - CaretScreenPos.Row;
        CaretScreenPos.Row = 1;
        TopLine = Advance(TopLine, -shortfall);
        return true;
    }
    return false;
}

bool TEditorModel::StepPageDown()
{
    if (CaretLine == LastLine())
        return false;
    Flush();
    // The caret and the top line move together, so the caret keeps its screen row. A window of 25
    // rows moves 24 lines and keeps one line of overlap. The loop stops early at the last line,
    // and the step always reports a scroll.
    for (int i = 0; i < VisibleRows - 1; ++i) {
        LineNode* next = NextLine(CaretLine);
        if (!next)
            break;
        CaretLine = next;
        TopLine = NextLine(TopLine);
        ++CaretPos.Line;
    }
    return true;
}

bool TEditorModel::StepPageUp()
{
    if (CaretPos.Line <= 1)
        return false;
    Flush();
    for (int i = 0; i < VisibleRows - 1; ++i) {
        // While there is a line above the view, both move up. Once the first line is on top, only
        // the caret moves, climbing screen rows instead.
        if (LineNode* prevTop = PrevLine(TopLine)) {
            TopLine = prevTop;
            CaretLine = PrevLine(CaretLine);
            --CaretPos.Line;
        } else if (LineNode* prev = PrevLine(CaretLine)) {
            CaretLine = prev;
            --CaretPos.Line;
            --CaretScreenPos.Row;
        } else {
            break;
        }
    }
    return true;
}

bool TEditorModel::StepScrollTowardsStart()
{
    LineNode* prevTop = PrevLine(TopLine);
    if (!prevTop)
        return false;
    Flush();
    TopLine = prevTop;
    // The text slides down one row under a fixed caret. On the bottom row the caret has to give up
    // its line to stay visible.
    if (CaretScreenPos.Row >= VisibleRowsAtLeast1()) {
        CaretLine = PrevLine(CaretLine);
        --CaretPos.Line;
    } else {
        ++CaretScreenPos.Row;
    }
    return true;
}

bool TEditorModel::StepScrollTowardsEnd()
{
    if (CaretLine == LastLine())
        return false;
    Flush();
    TopLine = NextLine(TopLine);
    // On the top row the caret moves to the next line; otherwise it keeps its line and rises one
    // row.
    if (CaretScreenPos.Row <= 1) {
        CaretLine = NextLine(CaretLine);
        ++CaretPos.Line;
    } else {
        --CaretScreenPos.Row;
    }
    return true;
}

bool TEditorModel::StepHome()
{
    if (CaretPos.Column == 1)
        return false;
    CaretPos.Column = 1;
    CaretScreenPos.Column = 1;
    return UpdateLeftColumn();
}

bool TEditorModel::StepEnd()
{
    Flush();
    const int length = LineLength(CaretLine);
    // The target is the column just after the last character, or MaxLineLength for a line that is
    // already full.
    const int target = length >= MaxLineLength ? MaxLineLength : length + 1;
    if (CaretPos.Column == target)
        return false;
    // The screen column shifts by the same distance as the text column.
    CaretScreenPos.Column += target - CaretPos.Column;
    CaretPos.Column = target;
    // Example: line length 5, caret at column 100 shown at screen column 10. The target is 6, and
    // 10 - 94 is below 1, so the view falls back to column 6 as if scrolled to the start.
    if (CaretScreenPos.Column < 1)
        CaretScreenPos.Column = target;
    CaretScreenPos.Column = std::min(CaretScreenPos.Column, VisibleColumnsAtLeast1());
    return UpdateLeftColumn();
}

void TEditorModel::ScrollRowDown(bool& scrolled)
{
    // The caret moves down a screen row until it reaches the bottom; after that the view scrolls
    // instead, and the caller learns this through the flag.
    if (CaretScreenPos.Row < VisibleRowsAtLeast1()) {
        ++CaretScreenPos.Row;
    } else {
        TopLine = NextLine(TopLine);
        scrolled = true;
    }
}

void TEditorModel::ScrollRowUp(bool& scrolled)
{
    if (CaretScreenPos.Row > 1) {
        --CaretScreenPos.Row;
    } else {
        TopLine = PrevLine(TopLine);
        scrolled = true;
    }
}

bool TEditorModel::StepWordRight()
{
    const int first = FirstVisibleColumn();
    Flush();
    bool scrolled = false;
    bool stayed = true;
    // At or beyond the line end, a word step continues on a later line. From the last line it only
    // goes to the line end.
    if (CaretPos.Column > LineLength(CaretLine) || CaretPos.Column >= MaxLineLength) {
        if (!NextLine(CaretLine))
            return StepEnd();
        // Over empty lines to the next line with text, or to the last line.
        do {
            CaretLine = NextLine(CaretLine);
            ++CaretPos.Line;
            ScrollRowDown(scrolled);
        } while (LineLength(CaretLine) == 0 && NextLine(CaretLine));
        CaretPos.Column = 1;
        CaretScreenPos.Column = 1;
        stayed = false;
    }
    const LineView text = TextOf(CaretLine);
    const int limit = text.Size() + 1;
    int k = CaretPos.Column;
    // On a freshly entered line that starts with a word, the caret stays at column 1, which is
    // already a word start. Otherwise the loops skip the rest of the current word, then the gap.
    // Example: "foo  bar" with the caret at 2 goes to 4, then to 6, the 'b'.
    if (stayed || !IsWordChar(text.Column(1))) {
        while (k < limit && IsWordChar(text.Column(k)))
            ++k;
        while (k < limit && !IsWordChar(text.Column(k)))
            ++k;
    }
    const int distance = std::max(k - CaretPos.Column, 0);
    CaretPos.Column = std::min(CaretPos.Column + distance, MaxLineLength);
    CaretScreenPos.Column = std::min(CaretScreenPos.Column + distance, VisibleColumnsAtLeast1());
    LeftColumn = FirstVisibleColumn();
    return scrolled || FirstVisibleColumn() != first;
}

bool TEditorModel::StepWordLeft()
{
    const int first = FirstVisibleColumn();
    Flush();
    bool scrolled = false;
    // A caret past the line end first snaps back to the end, so the walk starts on real text.
    if (CaretPos.Column > LineLength(CaretLine) + 1)
        StepEnd();
    bool toLineAbove = CaretPos.Column <= 1;
    if (!toLineAbove) {
        const LineView text = TextOf(CaretLine);
        // The walk skips the gap left of the caret, then the word. The caret lands on that word's
        // first column. Example: "foo bar" with the caret at 8 stops at k = 4 (the space), so the
        // caret goes to 5.
        int k = CaretPos.Column - 1;
        while (k >= 1 && !IsWordChar(text.Column(k)))
            --k;
        // If there is no word before the caret on this line, the caret goes to the end of the
        // previous line that has text. On the first line it goes home instead.
        if (k < 1) {
            toLineAbove = true;
        } else {
            while (k >= 1 && IsWordChar(text.Column(k)))
                --k;
            const int distance = CaretPos.Column - (k + 1);
            CaretPos.Column -= distance;
            CaretScreenPos.Column -= distance;
            if (CaretScreenPos.Column < 1)
                CaretScreenPos.Column = 1;
        }
    }
    if (toLineAbove) {
        if (!PrevLine(CaretLine)) {
            StepHome();
        } else {
            do {
                CaretLine = PrevLine(CaretLine);
                --CaretPos.Line;
                ScrollRowUp(scrolled);
            } while (LineLength(CaretLine) == 0 && PrevLine(CaretLine));
            StepEnd();
        }
    }
    LeftColumn = FirstVisibleColumn();
    return scrolled || FirstVisibleColumn() != first;
}

bool TEditorModel::StepToPos(const TTextPos& pos)
{
    // Positions outside the text are refused here; GotoPos clamps them before calling this step.
    if (pos.Line < 1 || pos.Line > LineCount() || pos.Column < 1 || pos.Column > MaxLineLength)
        return false;
    Flush();
    bool moved = false;
    CaretScreenPos.Column += pos.Column - CaretPos.Column;
    // A column still inside the window keeps the view. Otherwise the caret is shown at its own
    // column when that fits from column 1, else at the right edge.
    if (CaretScreenPos.Column < 1 || CaretScreenPos.Column > VisibleColumns) {
        CaretScreenPos.Column = std::min(VisibleColumnsAtLeast1(), pos.Column);
        moved = true;
    }
    CaretPos.Column = pos.Column;
    CaretScreenPos.Row += pos.Line - CaretPos.Line;
    if (CaretScreenPos.Row < 1 || CaretScreenPos.Row > VisibleRows) {
        CaretScreenPos.Row = std::min(std::max(VisibleRows / 2, 1), pos.Line);
        moved = true;
    }
    CaretPos.Line = pos.Line;
    CaretLine = LineNodeOf(pos.Line);
    // The top line is derived from the caret line and row, not moved step by step.
    TopLine = LineNodeOf(pos.Line - CaretScreenPos.Row + 1);
    return moved;
}

void TEditorModel::GotoPos(TTextPos pos)
{
    pos.Line = std::clamp(pos.Line, 1, LineCount());
    pos.Column = std::clamp(pos.Column, 1, MaxLineLength);
    // The caret is recorded for Undo before it moves.
    SaveCaretOnce();
    const bool scrolled = StepToPos(pos);
    const bool blockRemoved = !(EditOptions & eoPersistentBlock) && ClearBlock();
    if (scrolled || blockRemoved)
        RedrawRows(0, 0);
    else
        UpdateCaret();
    SetAction(uaCaret);
}

} // namespace editor
