// Breaking the long lines of a whole text, and joining them again, each in one pass over the
// lines: the line index is laid out once, not once a line.
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

bool TEditorModel::BreakLongLines()
{
    Flush();
    auto record = NewRecord(ukJoinLines);
    std::vector<LineNode*> order;
    order.reserve(size_t(LineCount()));
    std::vector<LineText> pieces;
    uint8_t lengths[MaxLinePieces];
    int number = 0;
    for (LineNode* node = FirstLine(); node; node = NextLine(node)) {
        ++number;
        order.push_back(node);
        const int count = LongLinePieces(node->StoredText(), lengths);
        if (count <= 1)
            continue;
        record->Breaks.Add(number, lengths, count);
        pieces.clear();
        CutLine(node->StoredText(), lengths, count, pieces);
        SetNodeText(node, std::move(pieces.front()));
        for (size_t i = 1; i < pieces.size(); ++i)
            order.push_back(new LineNode(std::move(pieces[i])));
    }
    if (record->Breaks.IsEmpty())
        return false;
    m_lines.Rebuild(order);
    AddRecord(UndoList, std::move(record));
    RedoList.Clear();
    LoadChanges |= lcLinesBroken;
    SetModified(true);
    ClampBlockColumns();
    LinesChanged(FirstLine(), LastLine());
    UpdateScrollBars();
    CaretPos.Line = NumberOf(CaretLine); // its node stays, its number moved
    StepToPos({1, 1});
    RedrawRows(0, 0);
    return true;
}

void TEditorModel::ApplyLineBreaks(const TLineBreaks& breaks, bool join)
{
    Flush();
    std::vector<LineNode*> order;
    order.reserve(size_t(LineCount()));
    std::vector<LineNode*> gone;
    std::vector<LineText> pieces;
    LineView views[MaxLinePieces];
    size_t k = 0;
    const uint8_t* lengths = breaks.Lengths.data();
    int whole = 0; // the number of the line in the text with the lines whole
    for (LineNode* node = FirstLine(); node;) {
        ++whole;
        if (k >= breaks.Lines.size() || breaks.Lines[k] != whole) {
            order.push_back(node);
            node = NextLine(node);
            continue;
        }
        const int count = breaks.Counts[k];
        order.push_back(node);
        if (join) {
            // The pieces follow one another; the first keeps its node.
            LineNode* piece = node;
            int n = 0;
            for (; n < count && piece; ++n, piece = NextLine(piece)) {
                views[n] = piece->StoredText();
                if (n > 0)
                    gone.push_back(piece);
            }
            SetNodeText(node, JoinPieces(views, lengths, n));
            node = piece;
        } else {
            pieces.clear();
            CutLine(node->StoredText(), lengths, count, pieces);
            SetNodeText(node, std::move(pieces.front()));
            for (size_t i = 1; i < pieces.size(); ++i)
                order.push_back(new LineNode(std::move(pieces[i])));
            node = NextLine(node);
        }
        lengths += count;
        ++k;
    }
    m_lines.Rebuild(order);
    ForgetNodes(gone);
    for (LineNode* node : gone)
        LineNode::Destroy(node);
    LinesChanged(FirstLine(), LastLine());
    if (join)
        LoadChanges &= ~lcLinesBroken;
    else
        LoadChanges |= lcLinesBroken;
}

} // namespace editor
