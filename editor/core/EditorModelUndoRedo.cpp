// Undo and redo: a record's saved lines go back into the text in place of the lines now
// there, which in turn become a record of the other list. Lines move, they are not copied,
// so taking back the deletion of a million lines costs no more than relinking them.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

void TEditorModel::KeepCaretInText()
{
    // After relinking, the caret's and the view's nodes follow their numbers again.
    if (LineCount() == 0)
        InsertLineAfter(nullptr);
    CaretPos.Line = std::clamp(CaretPos.Line, 1, LineCount());
    CaretScreenPos.Row = std::clamp(CaretScreenPos.Row, 1, CaretPos.Line);
    CaretLine = LineNodeOf(CaretPos.Line);
    TopLine = LineNodeOf(CaretPos.Line - CaretScreenPos.Row + 1);
    for (TNodePos* found : {&FoundBegin, &FoundEnd})
        if (found->Line && !found->Line->IsAttached())
            *found = TNodePos();
}

void TEditorModel::RestoreNewest(TUndoList& from, TUndoList& to)
{
    std::unique_ptr<TUndoRecord> r = from.TakeNewest();
    Flush();
    if (r->Kind == 1) {
        LineNode* const first = LineNodeOf(r->LineBefore + 1);
        LineNode* const last = r->LineAfter == 0 ? LastLine() : LineNodeOf(r->LineAfter - 1);
        LineNode* const prev = first ? PrevLine(first) : LastLine();
        LineNode* const next = last ? NextLine(last) : FirstLine();
        // An empty range (Last in front of First) gives a record without lines.
        SaveRemovedLines(to, first, last);
        if (r->SavedCount() > 0)
            AttachLines(prev, std::move(r->Saved));
        LinesChanged(next, prev);
        SetLineAfter(to, NumberOf(next));
        r->Kind = 0;
    } else if (r->Kind == ukLineTexts) {
        auto inverse = NewRecord(ukLineTexts);
        SwapLineTexts(r->Texts);
        inverse->Texts = std::move(r->Texts);
        AddRecord(to, std::move(inverse));
    } else if (r->Kind == ukJoinLines || r->Kind == ukBreakLines) {
        auto inverse = NewRecord(r->Kind == ukJoinLines ? ukBreakLines : ukJoinLines);
        ApplyLineBreaks(r->Breaks, r->Kind == ukJoinLines);
        inverse->Breaks = std::move(r->Breaks);
        AddRecord(to, std::move(inverse));
    } else {
        SaveCaret(to);
    }
    KeepCaretInText();

    UnmarkBlockLines();
    BlockBegin = {LineNodeOf(r->BlockBeginLine), r->BlockBeginColumn};
    BlockEnd = {LineNodeOf(r->BlockEndLine), r->BlockEndColumn};
    if (!BlockBegin.Line)
        BlockBegin = TNodePos();
    if (!BlockEnd.Line)
        BlockEnd = TNodePos();
    SetModified(r->WasModified);
    StepToPos(r->CaretPos);
}

void TEditorModel::SwapLineTexts(std::vector<TSavedText>& texts)
{
    Flush();
    LineNode* node = nullptr;
    int number = 0;
    for (TSavedText& saved : texts) {
        // In the order of their lines: each is a short step from the one before.
        node = node ? Advance(node, saved.Line - number) : LineNodeOf(saved.Line);
        number = saved.Line;
        if (!node || NumberOf(node) != number)
            break;
        saved.Text = ExchangeNodeText(node, std::move(saved.Text));
    }
    if (!texts.empty())
        LinesChanged(LineNodeOf(texts.front().Line), LineNodeOf(texts.back().Line));
}

void TEditorModel::Undo()
{
    if (GetReadOnly())
        return;
    if (UndoList.IsEmpty()) {
        StateChanged();
        return;
    }
    UnmarkBlockLines();
    while (!UndoList.IsEmpty()) {
        BeforeEdit(); // every record taken back counts towards the next automatic save
        const int action = UndoList.Newest()->Action;
        RestoreNewest(UndoList, RedoList);
        if (action == uaWrap)
            continue; // a line break of word wrap goes with the record below it
        if (!(EditOptions & eoGroupUndo))
            break;
        if (action == uaNone || UndoList.IsEmpty() || UndoList.Newest()->Action != action)
            break;
    }
    MarkBlockLines();
    RedrawRows(0, 0);
    UpdateScrollBars();
}

void TEditorModel::Redo()
{
    if (GetReadOnly())
        return;
    if (RedoList.IsEmpty()) {
        StateChanged();
        return;
    }
    UnmarkBlockLines();
    BeforeEdit();
    RestoreNewest(RedoList, UndoList);
    MarkBlockLines();
    RedrawRows(0, 0);
    UpdateScrollBars();
}

} // namespace editor
