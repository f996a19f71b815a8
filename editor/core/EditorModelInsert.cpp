// Bulk insertion at the caret and the deletion of the block's text.
#include "editor/core/EditorModel.h"

#include "platform/os/Paths.h"
#include "editor/core/TextImport.h"

#include <algorithm>

namespace editor {

void TEditorModel::InsertBuffer(QStringView text, bool select, TNodePos& endPos)
{
    endPos = TNodePos();
    if (text.isEmpty())
        return;
    LineSplitter splitter(TabSize, MaxLineLength - (CaretPos.Column - 1));
    splitter.Feed(text);
    splitter.Finish();
    InsertPieces(splitter.Pieces(), select, endPos, nullptr);
}

bool TEditorModel::InsertTextFile(const QString& os2Path, bool select, TNodePos& endPos, ImportedText* file)
{
    endPos = TNodePos();
    const QString host = os2::ToHostPath(os2Path);
    ImportedText imported;
    if (host.isEmpty() || !ImportTextFile(host, TabSize, MaxLineLength - (CaretPos.Column - 1), &imported))
        return false;
    InsertImported(imported, select, endPos);
    if (file) {
        file->encoding = imported.encoding;
        file->marked = imported.marked;
        file->lineEnd = imported.lineEnd;
        file->changes = imported.changes;
        file->size = imported.size;
        file->stamp = imported.stamp;
    }
    return true;
}

void TEditorModel::InsertImported(ImportedText& imported, bool select, TNodePos& endPos)
{
    endPos = TNodePos();
    if (imported.size <= 0)
        return;
    InsertPieces(imported.pieces, select, endPos, imported.arena.get());
    if (imported.arena) {
        // Nothing more is taken from it.
        imported.arena->Trim();
        m_arenas.push_back(std::move(imported.arena));
    }
}

void TEditorModel::InsertPieces(std::vector<LineText>& pieces, bool select, TNodePos& endPos, TextArena* arena)
{
    endPos = TNodePos();
    if (pieces.empty())
        return;
    if (BlockMode == bmColumn)
        select = false;
    LineNode* const remembered = CaretLine;
    if (select) {
        UnmarkBlockLines();
        BlockBegin = {CaretLine, CaretPos.Column};
    }

    // The caret line keeps what stands in front of the caret (padded up to it); what stands
    // behind goes to the end of the last inserted line.
    LoadLineBuffer();
    const int caretColumn = std::min(CaretPos.Column, MaxLineLength);
    QString tail;
    if (caretColumn <= LineBuffer.Length)
        tail = LineBuffer.View().Mid(caretColumn - 1, LineBuffer.Length - caretColumn + 1);
    LineBuffer.SetLength(caretColumn - 1);

    // The first piece continues the caret line as far as it has room; the rest of it, if the
    // caller split for a wider line, continues on a new line.
    LineChain added;
    added.Reserve(int(pieces.size()));
    {
        const LineView first = pieces.front().View();
        const int room = MaxLineLength - LineBuffer.Length;
        int take = std::min(first.Size(), room);
        // A character of two halves goes to the new line whole.
        if (take > 0 && take < first.Size() && QChar::isHighSurrogate(first.At(take - 1)))
            --take;
        for (int i = 0; i < take; ++i)
            LineBuffer.Chars[LineBuffer.Length + i] = first.At(i);
        LineBuffer.Length += take;
        if (take < first.Size())
            added.Append(new LineNode(LineText::FromString(first.ToString().mid(take))));
    }
    for (size_t i = 1; i < pieces.size(); ++i)
        added.Append(LineNode::Create(std::move(pieces[i]), arena));
    pieces.clear();

    LineNode* last = CaretLine;
    if (!added.IsEmpty()) {
        // Inserted lines keep their trailing blanks.
        SetNodeText(m_bufferNode, LineText::FromChars(LineBuffer.Chars, LineBuffer.Length));
        m_bufferNode = nullptr;
        LineBufferLoaded = false;
        last = added.Last();
        m_lines.InsertAfter(CaretLine, std::move(added));
        CaretLine = last;
        LoadLineBuffer();
    }
    endPos = {last, std::min(LineBuffer.Length + 1, MaxLineLength)};
    if (select)
        BlockEnd = endPos;

    LineNode* lastChanged = last;
    if (LineBuffer.Length + int(tail.size()) > MaxLineLength) {
        // The old rest of the line does not fit behind the insertion: it continues on the
        // next line rather than being cut off.
        StoreLineBuffer();
        lastChanged = InsertLineAfter(last);
        SetLineText(lastChanged, tail);
    } else {
        std::copy(tail.utf16(), tail.utf16() + tail.size(), LineBuffer.Chars + LineBuffer.Length);
        LineBuffer.Length += int(tail.size());
        StoreLineBuffer();
    }

    ClampBlockColumns();
    MarkBlockLines();
    BlockVisible = true;
    UpdateScrollBars();
    LinesChanged(remembered, lastChanged);
    CaretLine = remembered;
    SetModified(true);
}

bool TEditorModel::DeleteBlockText()
{
    if (!BlockValid())
        return false;
    Flush();
    OrderBlockEnds();
    KeepBlockOffPairMiddle();
    const TNodePos begin = BlockBegin;
    const TNodePos end = BlockEnd;
    StepToPos({NumberOf(begin.Line), begin.Column});

    if (BlockMode == bmStream) {
        const QString head = TextPart(begin.Line, 1, begin.Column - 1);
        const QString tail = end.Column <= LineLength(end.Line) ? TextPart(end.Line, end.Column, -1) : QString();
        LineNode* before = PrevLine(begin.Line);
        LineNode* after = NextLine(end.Line);
        SaveRemovedLines(UndoList, begin.Line, end.Line);
        QString joined = head + tail;
        while (!joined.isEmpty() && joined.back() == u' ')
            joined.chop(1);
        LineNode* line = InsertLineAfter(before);
        if (joined.size() <= MaxLineLength) {
            SetLineText(line, joined);
        } else {
            // Two long lines do not fit into one: the tail keeps a line of its own.
            SetLineText(line, head);
            SetLineText(InsertLineAfter(line), tail);
        }
        CaretLine = line;
        if (CaretScreenPos.Row == 1)
            TopLine = line;
        BlockBegin = {line, CaretPos.Column};
        BlockEnd = BlockBegin;
        MarkBlockLines();
        BlockVisible = true;
        UpdateScrollBars();
        if (!before)
            LineNeedsFullRedraw(line);
        else
            LinesChanged(before, line);
        SetLineAfter(UndoList, NumberOf(after));
    } else {
        SaveLines(begin.Line, end.Line);
        UnmarkBlockLines();
        const int from = std::min(begin.Column, end.Column);
        const int to = std::max(begin.Column, end.Column);
        for (LineNode* node = begin.Line; node; node = NextLine(node)) {
            if (LineLength(node) >= from) {
                QString text = LineTextOf(node);
                text.remove(from - 1, to - from);
                SetLineText(node, text);
            }
            if (node == end.Line)
                break;
        }
        CaretLine = begin.Line;
        BlockEnd = BlockBegin;
        MarkBlockLines();
        BlockVisible = true;
        LinesChanged(begin.Line, begin.Line);
    }
    SetAction(uaNone);
    return true;
}

} // namespace editor
