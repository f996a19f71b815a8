// Selecting with the mouse and moving the view with the scroll bars, in window cells; the
// window turns pointer positions into cells and scroll-bar actions into scroll codes.
#include "editor/core/EditorModel.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

void TEditorModel::MouseDownAt(TScreenPos cell)
{
    if (MouseState == 0) // a click before the window has the focus does not move the caret
        return;
    MouseState = 2;
    if (FoundBegin.Line) {
        FoundBegin = TNodePos();
        RedrawRows(0, 0);
    }
    SaveCaretOnce();
    SetAction(uaCaret);
    Flush();
    cell.Column = std::clamp(cell.Column, 1, VisibleColumnsAtLeast1());
    cell.Row = std::clamp(cell.Row, 1, VisibleRowsAtLeast1());

    CaretPos.Column += cell.Column - CaretScreenPos.Column;
    CaretScreenPos.Column = cell.Column;
    if (CaretPos.Column > MaxLineLength) {
        CaretScreenPos.Column -= CaretPos.Column - MaxLineLength;
        CaretPos.Column = MaxLineLength;
    }
    int target = CaretPos.Line + (cell.Row - CaretScreenPos.Row);
    if (target > LineCount()) {
        // Below the last line: the last line, in its own row.
        cell.Row -= target - LineCount();
        target = LineCount();
    }
    CaretLine = Advance(CaretLine, target - CaretPos.Line);
    CaretPos.Line = target;
    CaretScreenPos.Row = cell.Row;
    LeftColumn = FirstVisibleColumn();

    const bool whole = AnchorBlock();
    MarkBlockLines();
    BlockVisible = true;
    if (whole)
        RedrawRows(0, 0);
    else
        UpdateCaret();
}

void TEditorModel::MouseDragTo(TScreenPos cell)
{
    if (MouseState != 2)
        return;
    // The caret may leave the line typed on since the button went down: a caret movement.
    SaveCaretOnce();
    SetAction(uaCaret);
    TNodePos old;
    CaretAnchorPos(old);
    const int oldRow = CaretScreenPos.Row;
    // A pointer outside the window moves the caret by at most half a window per message,
    // and so scrolls the view a little each time.
    bool scrolled = false;
    const int columns = cell.Column - CaretScreenPos.Column;
    if (columns != 0) {
        CaretStep = std::abs(columns);
        scrolled |= columns > 0 ? StepRight() : StepLeft();
    }
    const int rows = cell.Row - CaretScreenPos.Row;
    if (rows != 0) {
        CaretStep = std::abs(rows);
        scrolled |= rows > 0 ? StepDown() : StepUp();
    }
    LeftColumn = FirstVisibleColumn();

    UnmarkBlockLines();
    TNodePos here;
    CaretAnchorPos(here);
    if (BlockBegin == old)
        BlockBegin = here;
    else
        BlockEnd = here;
    OrderBlockEnds();
    OrderBlockColumns();
    MarkBlockLines();
    BlockVisible = true;

    if (scrolled) {
        RedrawRows(0, 0);
        return;
    }
    int from = std::min(oldRow, CaretScreenPos.Row);
    int to = std::max(oldRow, CaretScreenPos.Row);
    ColumnBlockRows(from, to);
    from = std::clamp(from, 1, VisibleRowsAtLeast1());
    to = std::clamp(to, from, VisibleRowsAtLeast1());
    RedrawRows(from, to);
}

void TEditorModel::MouseReleased()
{
    MouseState = 1;
    if (BlockMode == bmColumn)
        OrderBlockColumns();
}

void TEditorModel::MouseDoubleClicked()
{
    if (EditOptions & eoDoubleClickLine)
        MarkLineAt(CaretPos);
    else
        MarkWordAt(CaretPos);
    MouseState = 1;
}

void TEditorModel::ScrollView(bool horizontal, int code, int& pos)
{
    SaveCaretOnce();
    SetAction(uaCaret);
    switch (code) {
    case 0: ScrollUp(); break;
    case 1: ScrollDown(); break;
    case 2: CursorPageUp(); break;
    case 3: CursorPageDown(); break;
    case 4: case 5: case 6: case 7: case 8: case 10: {
        // The first visible column becomes Pos; the caret keeps its place in the window.
        const int first = std::clamp(pos, 1, MaxLineLength - CaretScreenPos.Column + 1);
        CaretPos.Column = CaretScreenPos.Column + first - 1;
        LeftColumn = FirstVisibleColumn();
        if (!(EditOptions & eoPersistentBlock))
            ClearBlock();
        RedrawRows(0, 0);
        break;
    }
    case 9: case 11: {
        Flush();
        const int top = FirstVisibleLine();
        if (pos == top)
            return;
        // The caret keeps its row; the view stops where the caret reaches an end of the text.
        const int n = pos > top ? std::min(pos - top, LineCount() - CaretPos.Line)
                                : -std::min(top - pos, top - 1);
        CaretLine = Advance(CaretLine, n);
        TopLine = Advance(TopLine, n);
        CaretPos.Line += n;
        if (!(EditOptions & eoPersistentBlock))
            ClearBlock();
        RedrawRows(0, 0);
        break;
    }
    default:
        break;
    }
    pos = horizontal ? FirstVisibleColumn() : FirstVisibleLine();
}

} // namespace editor
