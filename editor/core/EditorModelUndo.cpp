// Undo record keeping: the records a change leaves before it changes anything.
#include "editor/core/EditorModel.h"

namespace editor {

std::unique_ptr<TUndoRecord> TEditorModel::NewRecord(uint8_t kind)
{
    auto record = std::make_unique<TUndoRecord>();
    record->Kind = kind;
    record->Action = kind == 0 ? uaCaret : uaNone;
    record->WasModified = Modified;
    if (BlockBegin.Line) {
        record->BlockBeginLine = NumberOf(BlockBegin.Line);
        record->BlockBeginColumn = BlockBegin.Column;
    }
    if (BlockEnd.Line) {
        record->BlockEndLine = NumberOf(BlockEnd.Line);
        record->BlockEndColumn = BlockEnd.Column;
    }
    record->CaretPos = CaretPos;
    return record;
}

void TEditorModel::SaveCaret(TUndoList& list)
{
    AddRecord(list, NewRecord(0));
}

void TEditorModel::SaveCaretOnce()
{
    if (UndoList.IsEmpty() || LastAction() != uaCaret)
        SaveCaret(UndoList);
}

int TEditorModel::SaveLines(LineNode* from, LineNode* to)
{
    Flush();
    const int count = Distance(from, to);
    if (count <= 0)
        return 0;
    auto record = NewRecord(1);
    record->LineBefore = NumberOf(from) - 1;
    record->LineAfter = NumberOf(to) + 1;
    record->Saved.Reserve(count);
    for (LineNode* node = from;; node = NextLine(node)) {
        auto* copy = new LineNode(node->CopyText());
        // Undone, the copy stands for the line as it was read, as the line did.
        if (AsReadOf(node)) {
            copy->m_flags |= LineNode::AsRead;
            m_asRead->Copy(node, copy, PrintAsRead(node));
        }
        record->Saved.Append(copy);
        if (node == to)
            break;
    }
    AddRecord(UndoList, std::move(record));
    return count;
}

int TEditorModel::SaveRemovedLines(TUndoList& list, LineNode* from, LineNode* to)
{
    Flush();
    const int count = ClearFlags(from, to);
    auto record = NewRecord(1);
    if (count > 0) {
        record->LineBefore = NumberOf(from) - 1;
        record->Saved = m_lines.Remove(from, to);
    } else {
        record->LineBefore = NumberOf(to);
    }
    AddRecord(list, std::move(record));
    return count;
}

void TEditorModel::SetLineAfter(TUndoList& list, int number)
{
    if (TUndoRecord* record = list.Newest())
        record->LineAfter = number;
}

void TEditorModel::SetAction(int code)
{
    if (TUndoRecord* record = UndoList.Newest())
        record->Action = code;
}

int TEditorModel::LastAction() const
{
    const TUndoRecord* record = UndoList.Newest();
    return record ? record->Action : uaNone;
}

void TEditorModel::AddRecord(TUndoList& list, std::unique_ptr<TUndoRecord> record)
{
    // Every change of the text leaves a record (undone, one in the redo list): the text may
    // differ from its file now, whatever Modified says after an undo past a save.
    if (record->Kind != 0)
        m_fileHoldsText = false;
    list.Add(std::move(record), UndoLimit);
}

void TEditorModel::FreeUndoRecord(TUndoRecord& record)
{
    if (!record.Saved.IsEmpty())
        ForgetNodes(record.Saved.Nodes());
}

} // namespace editor
