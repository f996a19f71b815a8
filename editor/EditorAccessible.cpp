/*
 * Maps the editor's line-based text to the flat character offsets that the accessibility text
 * interface works in, and sends a screen reader the events that follow its changes. TTextOffsets
 * sums per-block character counts, cached and set back to unknown by Forget or ForgetAll, then
 * walks lines inside one block. TEditorAccessible answers every reader query through the editor's
 * TTextOffsets. TEditorTextEvents collects TextChanged and CaretMoved calls into one queued Flush.
 * Flush compares the remembered lines with the current ones and sends insert, remove or update
 * events, then cursor and selection events.
 */
#include "editor/EditorAccessible.h"

#include "editor/EditorWindow.h"

#include "platform/pm/Accessibility.h"

#include <QMetaObject>

#include <algorithm>

namespace editor {

// ---- Offsets ----------------------------------------------------------------------------

int TTextOffsets::blockChars(int block)
{
    // The cache grows on demand with new blocks unknown (-1); a block past the text counts no
    // lines and gets 0.
    if (size_t(block) >= m_blockChars.size())
        m_blockChars.resize(size_t(block) + 1, -1);
    int& chars = m_blockChars[size_t(block)];
    // Counted once, then reused until Forget marks it unknown again. The last line's count
    // includes a line end the text lacks, but LineStart only sums blocks before a line's own block
    // and PosOf never sums the last block, so the extra 1 is never read.
    if (chars < 0) {
        chars = 0;
        const int first = block * BlockLines + 1;
        const int last = std::min(first + BlockLines - 1, m_text.LineCount());
        LineNode* node = m_text.LineNodeOf(first);
        for (int line = first; line <= last && node; ++line, node = m_text.NextLine(node))
            chars += m_text.LineLength(node) + 1;
    }
    return chars;
}

int TTextOffsets::LineStart(int line)
{
    line = std::clamp(line, 1, std::max(1, m_text.LineCount()));
    const int block = (line - 1) / BlockLines;
    int offset = 0;
    for (int b = 0; b < block; ++b)
        offset += blockChars(b);
    LineNode* node = m_text.LineNodeOf(block * BlockLines + 1);
    for (int l = block * BlockLines + 1; l < line && node; ++l, node = m_text.NextLine(node))
        offset += m_text.LineLength(node) + 1;
    return offset;
}

int TTextOffsets::OffsetOf(TTextPos pos)
{
    pos.Line = std::clamp(pos.Line, 1, std::max(1, m_text.LineCount()));
    const int length = m_text.LineLength(m_text.LineNodeOf(pos.Line));
    // A column past the line's end clamps to that end: on a line "abc", column 10 gives
    // LineStart+3, the offset of its line end.
    return LineStart(pos.Line) + std::clamp(pos.Column - 1, 0, length);
}

int TTextOffsets::Length()
{
    const int lines = m_text.LineCount();
    // Length has no line end after the last line: with lines "ab" and "cd" it is 3+2=5.
    return lines == 0 ? 0 : LineStart(lines) + m_text.LineLength(m_text.LastLine());
}

TTextPos TTextOffsets::PosOf(int offset)
{
    const int lines = m_text.LineCount();
    if (lines == 0 || offset <= 0)
        return {1, 1};
    int start = 0;
    int block = 0;
    const int blocks = (lines + BlockLines - 1) / BlockLines;
    // Whole blocks are skipped while the offset lies at or after their end; the last block is
    // never skipped, so it takes any offset beyond the text.
    while (block + 1 < blocks && start + blockChars(block) <= offset)
        start += blockChars(block++);
    int line = block * BlockLines + 1;
    LineNode* node = m_text.LineNodeOf(line);
    for (; node; ++line, node = m_text.NextLine(node)) {
        const int length = m_text.LineLength(node);
        if (offset <= start + length || line == lines)
            return {line, std::min(offset - start, length) + 1};
        start += length + 1;
    }
    return {lines, m_text.LineLength(m_text.LastLine()) + 1};
}

QString TTextOffsets::Text(int from, int to)
{
    QString text;
    if (to <= from)
        return text;
    // Each line gives up to `left` characters, and a '\n' counted in `left` joins it to the next.
    // Example with "ab","cd": Text(1,4) takes "b", "\n", then "c".
    const TTextPos pos = PosOf(from);
    int left = to - from;
    LineNode* node = m_text.LineNodeOf(pos.Line);
    int column = pos.Column - 1;
    for (; node && left > 0; node = m_text.NextLine(node), column = 0) {
        const QString line = m_text.LineTextOf(node);
        const QString part = line.mid(column, left);
        text += part;
        left -= int(part.size());
        if (left > 0 && m_text.NextLine(node)) {
            text += QLatin1Char('\n');
            --left;
        }
    }
    return text;
}

void TTextOffsets::Forget(int line, int lastLine, bool linesMoved)
{
    const size_t first = size_t(std::max(0, (line - 1) / BlockLines));
    const size_t last = linesMoved ? m_blockChars.size() : size_t(std::max(0, (lastLine - 1) / BlockLines)) + 1;
    for (size_t b = first; b < std::min(last, m_blockChars.size()); ++b)
        m_blockChars[b] = -1;
}

// ---- The interface ------------------------------------------------------------------------

namespace {

// The offsets of the shown block, start first; false when none is shown.
bool blockOffsets(TEditor2* editor, int* start, int* end)
{
    TTextPos begin;
    TTextPos finish;
    // A block counts only while it is valid and both its ends can be read.
    if (!editor->BlockValid() || !editor->GetBlockBeginPos(begin) || !editor->GetBlockEndPos(finish))
        return false;
    TTextOffsets& offsets = editor->TextEvents().Offsets();
    const int a = offsets.OffsetOf(begin);
    const int b = offsets.OffsetOf(finish);
    *start = std::min(a, b);
    *end = std::max(a, b);
    // The ends are ordered whichever way the block was marked; a block of zero width counts as
    // none.
    return *start != *end;
}

bool isWordChar(QChar c)
{
    // Letters, digits and the underscore make up a word.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

TEditorAccessible::TEditorAccessible(TEditor2* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

QAccessibleInterface* TEditorAccessible::Make(QObject* object)
{
    // Any object that is not a TEditor2 gets no interface from this factory.
    auto* editor = qobject_cast<TEditor2*>(object);
    return editor ? new TEditorAccessible(editor) : nullptr;
}

TEditor2* TEditorAccessible::Editor() const
{
    // The cast holds because Make only wraps a TEditor2.
    return static_cast<TEditor2*>(widget());
}

QAccessible::State TEditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Both flags follow the editor's ReadOnly.
    s.editable = !Editor()->ReadOnly;
    s.readOnly = Editor()->ReadOnly;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString TEditorAccessible::text(QAccessible::Text t) const
{
    // Named by the window it edits in, as the title bar reads it.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return widget()->windowTitle().isEmpty() ? widget()->window()->windowTitle() : widget()->windowTitle();
    return QAccessibleWidget::text(t);
}

void* TEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is this object itself, through its second base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Only selection 0 exists; any other index, or no block shown, leaves 0..0.
    if (selectionIndex == 0)
        blockOffsets(Editor(), startOffset, endOffset);
}

int TEditorAccessible::selectionCount() const
{
    int start = 0;
    int end = 0;
    return blockOffsets(Editor(), &start, &end) ? 1 : 0;
}

void TEditorAccessible::addSelection(int startOffset, int endOffset)
{
    // There is only one selection, so adding one replaces the block.
    setSelection(0, startOffset, endOffset);
}

void TEditorAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Editor()->HideBlock();
}

void TEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    TTextOffsets& offsets = Editor()->TextEvents().Offsets();
    // Offsets are clamped into the text by PosOf; start and end may come in either order, since
    // blockOffsets orders them on reading.
    Editor()->SetBlockBeginAt(offsets.PosOf(startOffset));
    Editor()->SetBlockEndAt(offsets.PosOf(endOffset));
    Editor()->ShowBlock();
}

int TEditorAccessible::cursorPosition() const
{
    return Editor()->TextEvents().Offsets().OffsetOf(Editor()->CaretPos);
}

void TEditorAccessible::setCursorPosition(int position)
{
    Editor()->GotoPos(Editor()->TextEvents().Offsets().PosOf(position));
}

QString TEditorAccessible::text(int startOffset, int endOffset) const
{
    return Editor()->TextEvents().Offsets().Text(startOffset, endOffset);
}

QString TEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    TTextOffsets& offsets = Editor()->TextEvents().Offsets();
    *startOffset = *endOffset = -1;
    const int length = offsets.Length();
    // The end of the text (offset == length) is valid; it has no character but can end a word or a
    // line.
    if (offset < 0 || offset > length)
        return QString();
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::WordBoundary
        && boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    // All three lie within one line: only that line is read.
    const TTextPos pos = offsets.PosOf(offset);
    const int lineStart = offsets.LineStart(pos.Line);
    const QString line = Editor()->LineTextOf(Editor()->LineNodeOf(pos.Line));
    const int at = pos.Column - 1;
    int from = 0;
    int to = int(line.size());
    if (boundaryType == QAccessible::CharBoundary) {
        if (offset == length)
            return QString();
        // A position past the line's characters gives its line end: on a line "ab", at 2 gives
        // "\n" at lineStart+2..+3.
        from = at;
        to = at + 1; // the line end itself when `at` is past the line's characters
    } else if (boundaryType == QAccessible::WordBoundary) {
        // The word and the blanks after it, or the run of other characters there.
        from = at;
        to = at;
        const bool word = at < line.size() && isWordChar(line.at(at));
        while (from > 0 && isWordChar(line.at(from - 1)) == word && (word || !line.at(from - 1).isSpace()))
            --from;
        while (to < line.size() && isWordChar(line.at(to)) == word && (word || !line.at(to).isSpace()))
            ++to;
        while (to < line.size() && line.at(to).isSpace())
            ++to;
        if (from == to && to < line.size())
            ++to;
    } else if (pos.Line < Editor()->LineCount()) {
        to = int(line.size()) + 1; // a line is read with its end
    }
    *startOffset = lineStart + from;
    *endOffset = lineStart + to;
    // A '\n' is added for each position past the line's characters (at most one); a range starting
    // there is only line end.
    return from < line.size() ? line.mid(from, to - from) + QString(std::max(0, to - int(line.size())), QLatin1Char('\n'))
                              : QString(to - from, QLatin1Char('\n'));
}

int TEditorAccessible::characterCount() const
{
    return Editor()->TextEvents().Offsets().Length();
}

QRect TEditorAccessible::characterRect(int offset) const
{
    TEditor2* editor = Editor();
    const TTextPos pos = editor->TextEvents().Offsets().PosOf(offset);
    // Screen cells count from 1 at the first visible line and column.
    const TScreenPos cell{pos.Line - editor->FirstVisibleLine() + 1, pos.Column - editor->FirstVisibleColumn() + 1};
    // Example: with an editor 400 high, a cell whose lower-left y is 384 and CharHeight 16 has its
    // top edge at 400-384-16 = 0.
    const pm::TPoint lowerLeft = editor->ScreenPosToPoint(cell);
    // System points count from the lower-left corner, y upwards.
    const QPoint topLeft(lowerLeft.x, editor->height() - lowerLeft.y - editor->CharHeight());
    return QRect(editor->mapToGlobal(topLeft), QSize(editor->CharWidth(), editor->CharHeight()));
}

int TEditorAccessible::offsetAtPoint(const QPoint& point) const
{
    TEditor2* editor = Editor();
    const QPoint local = editor->mapFromGlobal(point);
    // A point outside the editor has no offset (-1).
    if (!editor->rect().contains(local))
        return -1;
    // The y is flipped into system points, counting from 0 at the bottom row of pixels: local y 0
    // becomes height-1.
    const TScreenPos cell = editor->PointToScreenPos(local.x(), editor->height() - 1 - local.y());
    const TTextPos pos{cell.Row + editor->FirstVisibleLine() - 1, cell.Column + editor->FirstVisibleColumn() - 1};
    // Lines below the text and columns past a line's end are clamped by OffsetOf.
    return editor->TextEvents().Offsets().OffsetOf(pos);
}

void TEditorAccessible::scrollToSubstring(int startIndex, int /*endIndex*/)
{
    // The caret is moved to the start, letting GotoPos bring it into view; the end is not used.
    setCursorPosition(startIndex);
}

QString TEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

// ---- Events ---------------------------------------------------------------------------------

TEditorTextEvents::TEditorTextEvents(TEditor2* editor) : m_editor(editor), m_offsets(*editor)
{
    // The factory is registered once for the TEditor2 type, however many windows there are.
    pm::RegisterAccessibleOnce<TEditor2, &TEditorAccessible::Make>();
}

void TEditorTextEvents::TextChanged()
{
    // Changes accumulate until Flush. A single change made outside a typing key makes the whole
    // batch non-local.
    m_textChanged = true;
    if (!m_typingKey)
        m_onlyTyped = false;
    // No offset may outlive a change: a key that types changes nothing above the lines
    // around the caret, any other change may have reached any line.
    if (m_typingKey && m_known)
        m_offsets.Forget(std::min(m_firstLine, std::max(1, m_editor->CaretPos.Line - 1)), 0, true);
    else
        m_offsets.ForgetAll();
    // With no reader, nothing is kept: the next Flush with a reader listening starts from a full
    // snapshot taken by remember.
    if (!pm::ReaderListens()) {
        m_known = false;
        m_told.clear();
        return;
    }
    schedule();
}

void TEditorTextEvents::CaretMoved()
{
    if (pm::ReaderListens())
        schedule();
}

void TEditorTextEvents::schedule()
{
    // At most one Flush is queued; Flush clears the flag first, so a change it causes can queue
    // another.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Queued, it runs after the current handling, so all changes of one keystroke are told
    // together. With the editor as context, it is dropped if the editor is destroyed.
    QMetaObject::invokeMethod(m_editor, [this] { Flush(); }, Qt::QueuedConnection);
}

QStringList TEditorTextEvents::linesAround(int line, int count) const
{
    QStringList lines;
    LineNode* node = m_editor->LineNodeOf(line);
    // Fewer than `count` lines come back when the text ends first.
    for (int i = 0; i < count && node; ++i, node = m_editor->NextLine(node))
        lines << m_editor->LineTextOf(node);
    return lines;
}

void TEditorTextEvents::remember()
{
    // The full snapshot is only taken after the state was lost; otherwise tellChange has already
    // brought m_told up to date.
    if (!m_known)
        m_told = linesAround(1, m_editor->LineCount());
    // The compared window starts one line above the caret.
    m_firstLine = std::max(1, m_editor->CaretPos.Line - 1);
    m_caret = m_offsets.OffsetOf(m_editor->CaretPos);
    // With no block shown, both ends are -1.
    if (!blockOffsets(m_editor, &m_selStart, &m_selEnd))
        m_selStart = m_selEnd = -1;
    m_known = true;
}

bool TEditorTextEvents::tellChange(int firstLine, int oldCount, int newCount)
{
    // Whole lines alike at both ends are left out before the characters are compared.
    const QStringList after = linesAround(firstLine, newCount);
    int first = 0;
    // Index firstLine-1+i of m_told is told line firstLine+i, compared with line i of `after`.
    while (first < oldCount && first < newCount && m_told.at(firstLine - 1 + first) == after.at(first))
        ++first;
    int last = 0;
    while (last < oldCount - first && last < newCount - first
           && m_told.at(firstLine - 1 + oldCount - 1 - last) == after.at(newCount - 1 - last))
        ++last;
    // Every line matched: nothing to tell and m_told stays as it is.
    if (first == oldCount && first == newCount)
        return false;
    // The lines between, with the line ends that join them to the lines kept: a line added or
    // removed at the text's end takes the line end before it.
    int from = firstLine - 1 + first;
    int oldLines = oldCount - first - last;
    int newLines = newCount - first - last;
    QString before = m_told.mid(from, oldLines).join(QLatin1Char('\n'));
    QString now = after.mid(first, newLines).join(QLatin1Char('\n'));
    int at = m_offsets.LineStart(from + 1);
    // Example, middle: told "a","b" becomes "a","x","b", which gives "x\n" at LineStart(2)=2.
    // Example, at the end: told "a" becomes "a","b", which gives "\nb" at offset 1, after "a".
    if (oldLines != newLines) {
        if (from + oldLines < int(m_told.size())) {
            if (oldLines > 0)
                before += QLatin1Char('\n');
            if (newLines > 0)
                now += QLatin1Char('\n');
        } else if (from > 0) {
            if (oldLines > 0)
                before.prepend(QLatin1Char('\n'));
            if (newLines > 0)
                now.prepend(QLatin1Char('\n'));
            at = m_offsets.LineStart(from) + int(m_told.at(from - 1).size());
        }
    }
    // The told text takes the new lines at once, so the next comparison starts from what this one
    // told.
    m_told = m_told.mid(0, from) + after.mid(first, newLines) + m_told.mid(from + oldLines);
    int prefix = 0;
    while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < before.size() - prefix && suffix < now.size() - prefix
           && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    at += prefix;
    const QString removed = before.mid(prefix, before.size() - prefix - suffix);
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent event(m_editor, at, removed, inserted);
        pm::TellReader(&event);
    } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(m_editor, at, removed);
        pm::TellReader(&event);
    } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(m_editor, at, inserted);
        pm::TellReader(&event);
    }
    // True even when the narrowed strings are alike, so the caller still sends a cursor event.
    return true;
}

void TEditorTextEvents::Flush()
{
    // Cleared before any work, so changes made while flushing queue a fresh Flush.
    m_scheduled = false;
    const bool changed = m_textChanged;
    const bool onlyTyped = m_onlyTyped;
    m_textChanged = false;
    // The next batch counts as only typed until a change outside a typing key says otherwise.
    m_onlyTyped = true;
    if (!pm::ReaderListens()) {
        m_known = false;
        m_told.clear();
        return;
    }
    bool told = false;
    // Without a remembered state there is nothing to compare against; remember below takes the
    // full snapshot.
    if (changed && m_known) {
        const int oldCount = int(m_told.size());
        const int added = m_editor->LineCount() - oldCount;
        // Up to three told lines from m_firstLine (caret line -1 to +1), fewer near the text's
        // end.
        const int around = std::min(3, oldCount - m_firstLine + 1);
        const bool local = onlyTyped && std::abs(added) <= 1 && around + added >= 1
                           && m_editor->CaretPos.Line >= m_firstLine
                           && m_editor->CaretPos.Line < m_firstLine + around + added;
        if (local) {
            // A key that only typed changed the lines around the caret alone.
            m_offsets.Forget(m_firstLine, m_firstLine + around, added != 0);
            told = tellChange(m_firstLine, around, around + added);
        } else {
            m_offsets.ForgetAll();
            told = tellChange(1, oldCount, m_editor->LineCount());
        }
    }
    // The last told caret and block are kept before remember overwrites them.
    const int caret = m_caret;
    const int selStart = m_selStart;
    const int selEnd = m_selEnd;
    remember();
    // A cursor event follows every told change, even when the caret's offset stayed the same.
    if (m_caret != caret || told) {
        QAccessibleTextCursorEvent event(m_editor, m_caret);
        pm::TellReader(&event);
    }
    // A selection event is sent when either end moved, including to -1,-1 when the block is
    // hidden.
    if (m_selStart != selStart || m_selEnd != selEnd) {
        QAccessibleTextSelectionEvent event(m_editor, m_selStart, m_selEnd);
        pm::TellReader(&event);
    }
}

} // namespace editor
