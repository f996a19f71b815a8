/*
 * Keeps the text as a chain of line nodes and edits the caret's line in a fixed buffer,
 * LineBuffer. m_bufferNode names the node whose text lives there; while it is loaded, that node's
 * stored text is empty. LoadLineBuffer, StoreLineBuffer and Flush move text between the buffer and
 * the nodes, so any code that reads nodes directly or removes lines flushes first. Bookmarks 0 to
 * 9 are kept twice: on the node as number + 1, and in m_bookmarkLines. ForgetNodes clears every
 * kept pointer to nodes that have left the chain. The public line operations flush, record undo,
 * edit, fix the caret and redraw.
 */
#include "editor/core/EditorModel.h"

#include <algorithm>
#include <cstring>

namespace editor {

// Shrinking blanks the dropped characters. This keeps every buffer position past Length a space,
// which InsertText relies on when it pads by raising Length alone.
void TLineBuffer::SetLength(int length)
{
    length = std::clamp(length, 0, MaxLineLength);
    if (length < Length)
        std::fill(Chars + length, Chars + Length, u' ');
    Length = length;
}

// For "ab  " (Length 4) the result is 2.
int TLineBuffer::TrimmedLength() const
{
    int n = Length;
    while (n > 0 && Chars[n - 1] == u' ')
        --n;
    return n;
}

// The text is never empty to begin with: one empty line serves as the caret line, the top line and
// the buffer's node.
TEditorModel::TEditorModel()
{
    auto* line = new LineNode;
    m_lines.InsertAfter(nullptr, line);
    CaretLine = line;
    TopLine = line;
    m_bufferNode = line;
    UndoList.SetFreeHandler([this](TUndoRecord& record) { FreeUndoRecord(record); });
    RedoList.SetFreeHandler([this](TUndoRecord& record) { FreeUndoRecord(record); });
    m_colourer.Prepare(*this);
}

TEditorModel::~TEditorModel()
{
    // The records go with the window; nothing is left to forget.
    UndoList.SetFreeHandler(nullptr);
    RedoList.SetFreeHandler(nullptr);
    UndoList.Clear();
    RedoList.Clear();
    m_lines.Clear(); // before the arenas its lines may live in
}

void TEditorModel::SetKeystrokeMap(int value)
{
    KeystrokeMap = value;
    BlockVisible = true;
    RedrawRows(0, 0);
}

void TEditorModel::SetTabSize(int value)
{
    if (value >= 1 && value <= 254)
        TabSize = value;
}

void TEditorModel::SetWordWrap(bool value)
{
    if (value == WordWrap)
        return;
    WordWrap = value;
    RedrawRows(0, 0);
}

// The lock nests. Only the EndUpdate that brings it back to 0 redraws and updates the scroll bars,
// and an EndUpdate without a matching BeginUpdate is ignored.
void TEditorModel::BeginUpdate()
{
    ++UpdateLock;
}

void TEditorModel::EndUpdate()
{
    if (UpdateLock <= 0)
        return;
    if (--UpdateLock == 0) {
        RedrawRows(0, 0);
        UpdateScrollBars();
    }
}

// ---- Lines ---------------------------------------------------------------------------

LineNode* TEditorModel::Advance(LineNode* node, int count) const
{
    if (!node)
        return nullptr;
    if (count > 64 || count < -64) {
        const int target = std::clamp(NumberOf(node) + count, 1, LineCount());
        return LineNodeOf(target);
    }
    for (; count > 0; --count) {
        LineNode* next = NextLine(node);
        if (!next)
            break;
        node = next;
    }
    for (; count < 0; ++count) {
        LineNode* prev = PrevLine(node);
        if (!prev)
            break;
        node = prev;
    }
    return node;
}

int TEditorModel::Distance(const LineNode* from, const LineNode* to) const
{
    const int a = NumberOf(from);
    const int b = NumberOf(to);
    if (a == 0 || b == 0)
        return 0;
    return b >= a ? b - a + 1 : -(a - b + 1);
}

// The buffer's node is read from LineBuffer, because its stored text is empty while it is loaded.
LineView TEditorModel::TextOf(const LineNode* node) const
{
    if (!node)
        return LineView();
    if (node == m_bufferNode)
        return LineBuffer.View();
    return node->StoredText();
}

void TEditorModel::SetLineText(LineNode* node, QStringView text, bool trim)
{
    if (!node)
        return;
    // The text is cut to MaxLineLength first. With trim set, trailing spaces are dropped from what
    // is kept.
    int n = std::min(int(text.size()), MaxLineLength);
    if (trim)
        while (n > 0 && text[n - 1] == u' ')
            --n;
    if (node == m_bufferNode) {
        // The whole buffer is blanked, not just the tail, to keep the spaces-past-Length rule.
        std::fill(std::begin(LineBuffer.Chars), std::end(LineBuffer.Chars), u' ');
        std::copy_n(text.utf16(), n, LineBuffer.Chars); // an empty view may have no data
        LineBuffer.Length = n;
    } else {
        SetNodeText(node, LineText::FromChars(text.utf16(), n));
    }
    SetModified(true);
}

LineNode* TEditorModel::InsertLineAfter(LineNode* after, QStringView text)
{
    auto* node = new LineNode(LineText::FromString(text));
    m_lines.InsertAfter(after, node);
    SetModified(true);
    return node;
}

// Refuses the only remaining line and nodes not in the chain, returning null for them. Otherwise
// it returns the line in front of the one removed. The buffer is released without storing, since
// its text goes with the line. Bookmarks come off before removal, and ForgetNodes clears the
// block, found and caret pointers afterwards.
LineNode* TEditorModel::DeleteLine(LineNode* node)
{
    if (!node || LineCount() <= 1 || !m_lines.Contains(node))
        return nullptr;
    LineNode* prev = PrevLine(node);
    if (node == m_bufferNode) {
        m_bufferNode = nullptr;
        LineBufferLoaded = false;
    }
    ClearFlags(node, node);
    LineChain gone = m_lines.Remove(node, node);
    ForgetNodes(gone.Nodes());
    SetModified(true);
    return prev;
}

// An empty or backward range detaches nothing. Flush runs first so the buffer's text is back in
// its node before the node leaves.
LineChain TEditorModel::DetachLines(LineNode* from, LineNode* to)
{
    if (Distance(from, to) <= 0)
        return LineChain();
    Flush();
    ClearFlags(from, to);
    return m_lines.Remove(from, to);
}

void TEditorModel::AttachLines(LineNode* after, LineChain&& chain)
{
    // Lines leave the text only with their bookmarks taken off (ClearFlags), so they come
    // back without any: no pass over a million lines' nodes to clear them again.
    m_lines.InsertAfter(after, std::move(chain));
}

int TEditorModel::ClearFlags(const LineNode* from, const LineNode* to)
{
    const int distance = Distance(from, to);
    if (distance <= 0)
        return 0;
    const int first = NumberOf(from);
    const int last = first + distance - 1;
    for (int b = 0; b < 10; ++b) {
        const int n = NumberOf(m_bookmarkLines[size_t(b)]);
        if (n >= first && n <= last)
            RemoveBookmark(b);
    }
    return distance;
}

LineNode* TEditorModel::LineWithBookmark(int number) const
{
    return number >= 0 && number <= 9 ? m_bookmarkLines[size_t(number)] : nullptr;
}

// m_bookmark holds the number plus one, so 0 means none. No bookmark and a null node both give -1.
int TEditorModel::BookmarkOfLine(const LineNode* node) const
{
    return node ? node->m_bookmark - 1 : -1;
}

// A number sits on one line and a line carries one number, so both old pairings are undone first.
// Setting 5 on a line holding 2 removes bookmark 2 and takes 5 off its previous line.
void TEditorModel::SetLineBookmark(LineNode* node, int number)
{
    if (!node || number < 0 || number > 9)
        return;
    RemoveBookmark(number);
    if (node->m_bookmark)
        RemoveBookmark(node->m_bookmark - 1);
    node->m_bookmark = uint8_t(number + 1);
    m_bookmarkLines[size_t(number)] = node;
}

void TEditorModel::RemoveBookmark(int number)
{
    if (number < 0 || number > 9)
        return;
    if (LineNode* line = m_bookmarkLines[size_t(number)])
        line->m_bookmark = 0;
    m_bookmarkLines[size_t(number)] = nullptr;
}

void TEditorModel::RemoveAllBookmarks()
{
    for (int b = 0; b < 10; ++b)
        RemoveBookmark(b);
}

void TEditorModel::ForgetNodes(const std::vector<LineNode*>& nodes)
{
    // A node counts as removed only when it is in the list and no longer attached. Nodes already
    // inserted again keep their pointers.
    auto dead = [&nodes](const LineNode* p) {
        return p && !p->IsAttached() && std::find(nodes.begin(), nodes.end(), p) != nodes.end();
    };
    for (TNodePos* pos : {&BlockBegin, &BlockEnd, &FoundBegin, &FoundEnd})
        if (dead(pos->Line))
            pos->Line = nullptr;
    for (LineNode*& line : m_bookmarkLines)
        if (dead(line))
            line = nullptr;
    if (dead(m_bufferNode)) {
        m_bufferNode = nullptr;
        LineBufferLoaded = false;
    }
    if (dead(CaretLine) || dead(TopLine)) {
        // A caller lost track of the caret: keep its numbers, take the nodes that have them.
        if (LineCount() == 0) {
            CaretLine = TopLine = nullptr;
            return;
        }
        CaretPos.Line = std::clamp(CaretPos.Line, 1, LineCount());
        CaretScreenPos.Row = std::clamp(CaretScreenPos.Row, 1, CaretPos.Line);
        CaretLine = LineNodeOf(CaretPos.Line);
        TopLine = LineNodeOf(CaretPos.Line - CaretScreenPos.Row + 1);
    }
}

// ---- Caret-line buffer -------------------------------------------------------------------

void TEditorModel::LoadLineBuffer()
{
    LineBufferLoaded = true;
    if (m_bufferNode == CaretLine)
        return;
    if (m_bufferNode) // the buffer still holds another line: it goes home first
        SetNodeText(m_bufferNode, LineText::FromChars(LineBuffer.Chars, LineBuffer.TrimmedLength()));
    std::fill(std::begin(LineBuffer.Chars), std::end(LineBuffer.Chars), u' ');
    const LineView view = CaretLine->StoredText();
    view.CopyTo(LineBuffer.Chars);
    LineBuffer.Length = view.Size();
    // The node's own text is emptied, so the buffer holds the only copy until it is stored.
    SetNodeText(CaretLine, LineText());
    m_bufferNode = CaretLine;
}

// Trailing spaces are dropped when the line goes back to its node.
void TEditorModel::StoreLineBuffer()
{
    LineBufferLoaded = false;
    if (!m_bufferNode)
        return;
    SetNodeText(m_bufferNode, LineText::FromChars(LineBuffer.Chars, LineBuffer.TrimmedLength()));
    m_bufferNode = nullptr;
}

void TEditorModel::Flush()
{
    if (LineBufferLoaded)
        StoreLineBuffer();
}

// Writes as much as fits. A column outside 1..MaxLineLength writes nothing and returns false. With
// column MaxLineLength - 1 and four characters, two are written and the result is false. Length
// grows only when writing past the end; each UTF-16 unit is 2 bytes.
bool TEditorModel::OverwriteText(int column, QStringView s)
{
    LoadLineBuffer();
    if (s.isEmpty())
        return true;
    if (column < 1 || column > MaxLineLength)
        return false;
    bool fits = true;
    int n = int(s.size());
    if (column + n - 1 > MaxLineLength) {
        n = MaxLineLength - column + 1;
        fits = false;
    }
    std::memcpy(LineBuffer.Chars + column - 1, s.utf16(), size_t(n) * 2);
    LineBuffer.Length = std::max(LineBuffer.Length, column + n - 1);
    SetModified(true);
    return fits;
}

bool TEditorModel::OverwriteTyped(int column, char16_t c)
{
    LoadLineBuffer();
    const LineView line = LineBuffer.View();
    const QChar typed(c);
    // A low surrogate typed after a high one is inserted, not written over the next column, so the
    // two stay together.
    if (typed.isLowSurrogate() && QChar::isHighSurrogate(line.Column(column - 1)))
        return InsertText(column, QStringView(&typed, 1));
    // When PairStartsAt holds at the column, the unit after it is deleted and block ends on this
    // line after it move back one. The typed character then replaces the whole pair.
    if (PairStartsAt(line, column)) {
        DeleteText(column + 1, 1);
        ShiftBlockEnds(CaretLine, column + 1, -1);
    }
    return OverwriteText(column, QStringView(&typed, 1));
}

bool TEditorModel::InsertText(int column, QStringView s)
{
    LoadLineBuffer();
    if (s.isEmpty())
        return true;
    const int n = int(s.size());
    // The line keeps its text when the insert does not fit, including padding up to a column past
    // the end.
    if (column < 1 || std::max(LineBuffer.Length, column - 1) + n > MaxLineLength)
        return false; // a full line refuses; nothing of it is lost
    // Inserting past the end pads with blanks already in the buffer. With Length 3, inserting "xy"
    // at column 6 raises Length to 5, then to 7.
    if (column - 1 > LineBuffer.Length)
        LineBuffer.Length = column - 1;
    char16_t* at = LineBuffer.Chars + column - 1;
    std::memmove(at + n, at, size_t(LineBuffer.Length - (column - 1)) * 2);
    std::memcpy(at, s.utf16(), size_t(n) * 2);
    LineBuffer.Length += n;
    SetModified(true);
    return true;
}

bool TEditorModel::DeleteText(int column, int count)
{
    LoadLineBuffer();
    // A column outside the line or a count of 0 or less is a successful no-op.
    if (count <= 0 || column < 1 || column > LineBuffer.Length)
        return true;
    // The count is cut at the line end. With Length 10, DeleteText(8, 5) removes 3 characters and
    // leaves Length 7.
    const int n = std::min(count, LineBuffer.Length - column + 1);
    char16_t* at = LineBuffer.Chars + column - 1;
    std::memmove(at, at + n, size_t(LineBuffer.Length - (column - 1) - n) * 2);
    std::fill(LineBuffer.Chars + LineBuffer.Length - n, LineBuffer.Chars + LineBuffer.Length, u' ');
    LineBuffer.Length -= n;
    SetModified(true);
    return true;
}

QString TEditorModel::TextPart(const LineNode* node, int column, int count) const
{
    if (!node)
        return QString();
    column = std::max(column, 1);
    const LineView view = TextOf(node);
    // A negative count means up to the end of the line, and a column below 1 is taken as 1.
    if (count < 0)
        count = view.Size() - column + 1;
    count = std::clamp(count, 0, MaxLineLength - column + 1);
    QString part(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        part[i] = QChar(view.Column(column + i));
    return part;
}

// ---- Public line operations ------------------------------------------------------------------

QString TEditorModel::GetLineText(int index) const
{
    return LineTextOf(LineNodeOf(index));
}

// Returns -1 when read-only, when the line does not exist or when the text is too long. Otherwise
// the old line is saved for undo before it is overwritten, and the redo list is emptied because a
// new edit has been made.
int TEditorModel::ReplaceLine(int index, QStringView text)
{
    LineNode* node = LineNodeOf(index);
    if (GetReadOnly() || !node || text.size() > MaxLineLength)
        return -1;
    Flush();
    BeforeEdit();
    SaveLines(node, node);
    SetAction(uaReplaceLine);
    SetLineText(node, text);
    ClampBlockColumns();
    RedoList.Clear();
    SetModified(true);
    RedrawRows(0, 0);
    return index;
}

int TEditorModel::InsertLine(int index, QStringView text)
{
    if (GetReadOnly() || text.size() > MaxLineLength)
        return -1;
    BeforeEdit();
    Flush();
    index = std::clamp(index, 1, LineCount() + 1);
    LineNode* before = LineNodeOf(index - 1);
    if (before)
        SaveLines(before, before);
    else
        SaveRemovedLines(UndoList, nullptr, nullptr);
    LineNode* node = InsertLineAfter(before);
    SetLineText(node, text);

    if (index <= CaretPos.Line) {
        const int top = FirstVisibleLine();
        if (index >= top) { // the new line shows in the window
            if (index == top)
                TopLine = node;
            if (CaretScreenPos.Row < VisibleRowsAtLeast1()) {
                ++CaretScreenPos.Row;
                ++CaretPos.Line;
            } else {
                // The caret keeps its row and so moves to the line in front of its old one,
                // whose number is the caret's old number.
                CaretLine = PrevLine(CaretLine);
                if (!(EditOptions & eoPersistentBlock))
                    ClearBlock();
            }
        } else {
            ++CaretPos.Line;
        }
    }
    MarkBlockLines();
    UpdateScrollBars();
    if (node == FirstLine())
        LineNeedsFullRedraw(node);
    else
        LinesChanged(before, node);
    // Undo is given the number of the line after the new one, which tells it where the insertion
    // ended.
    SetLineAfter(UndoList, NumberOf(NextLine(node)));
    SetAction(uaInsertLine);
    RedoList.Clear();
    RedrawRows(0, 0);
    return index;
}

// Finds the tab target from the nearest non-empty line at or above the node. With no such line,
// "!" stands in, so only tab stops apply.
int TEditorModel::SmartTabColumn(const LineNode* node, int column)
{
    Flush();
    if (TabSize == 0)
        return 1;
    const LineNode* ref = node;
    while (ref && TextOf(ref).IsEmpty())
        ref = PrevLine(ref);
    const QString text = ref ? LineTextOf(ref) : QStringLiteral("!");
    const int length = int(text.size());
    auto at = [&text](int k) { return text.at(k - 1); };
    if (column == 1 && at(1) != u' ')
        return 1;
    // Inside the reference line, the target is the start of the next word. For "  foo bar" at
    // column 4, k starts at 3, skips "foo" and the blank and returns 7. At column 1 it skips the
    // leading blanks and returns 3.
    if (column >= 1 && column <= length) {
        // Column 1 starts in front of the line, where nothing blank stands.
        int k = std::max(column - 1, 1);
        while (k <= length && at(k) != u' ')
            ++k;
        while (k <= length && at(k) == u' ')
            ++k;
        return std::min(k, MaxLineLength);
    }
    // Past the reference line, the next tab stop after the column is used. With TabSize 8, column
    // 10 gives 17 and column 2 gives 9.
    return std::min(((column - 2) / TabSize + 1) * TabSize + 1, MaxLineLength);
}

} // namespace editor
