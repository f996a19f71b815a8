#pragma once
// The editor window as a screen reader reads it: editable text with the text interface
// (the text as one string with "\n" between lines, the caret's offset, the visible block as
// the selection, the text at an offset by character, word or line), and the events a reader
// follows as the user types, moves the caret and marks a block.
//
// Large texts stay cheap: an offset is found from the line index and the characters of
// blocks of lines, remembered until a change reaches them; the whole text is joined only
// when a reader asks for it. Every change is told as what went and what came at its offset:
// while a reader listens, the window keeps the lines as the reader was last told them. After
// a keystroke that only typed (no Ctrl or Alt, no block shown) only the lines around the
// caret are compared; after any other change (a block typed over or deleted, a paste, an
// undo) the whole text, its lines alike at both ends left out first.

#include "editor/core/EditorTypes.h"

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

#include <vector>

namespace editor {

class TEditor2;
class TEditorModel;

// Character offsets of a text read as one string, lines joined by "\n".
class TTextOffsets {
public:
    explicit TTextOffsets(const TEditorModel& text) : m_text(text) {}

    // The offset of the first character of a line (from 1).
    int LineStart(int line);
    // The offset of a position (a column past the line's end counts as its end).
    int OffsetOf(TTextPos pos);
    // The position of an offset, clamped to the text; the column from 1.
    TTextPos PosOf(int offset);
    int Length();
    // The text from one offset to another, built from the lines it spans.
    QString Text(int from, int to);

    // The lines from `line` on may have changed. Lines added or removed (`linesMoved`)
    // shift every block behind it; otherwise only the blocks of `line`..`lastLine` changed.
    void Forget(int line, int lastLine, bool linesMoved);
    void ForgetAll() { m_blockChars.clear(); }

    static constexpr int BlockLines = 512;

private:
    int blockChars(int block);

    const TEditorModel& m_text;
    std::vector<int> m_blockChars; // per block: its lines' characters and line ends; -1 unknown
};

class TEditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TEditorAccessible(TEditor2* editor);
    static QAccessibleInterface* Make(QObject* object);

    TEditor2* Editor() const;

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

// What the editor window tells a screen reader, kept beside the window: the state the
// reader was last told (caret offset, block, the lines around the caret) and the changes
// since, told once the window has handled what it was doing.
class TEditorTextEvents {
public:
    explicit TEditorTextEvents(TEditor2* editor);

    TTextOffsets& Offsets() { return m_offsets; }
    // A keystroke begins and ends; `typing` when it only types (no Ctrl or Alt, no block).
    void KeyBegins(bool typing) { m_typingKey = typing; }
    void KeyEnds() { m_typingKey = false; }
    // The text changed; the caret or the block moved.
    void TextChanged();
    void CaretMoved();
    // Tells the reader what changed since it was last told; called queued, and by tests.
    void Flush();

private:
    void schedule();
    void remember();
    QStringList linesAround(int line, int count) const;
    // Tells what changed among `oldCount` told lines from `firstLine`, which are `newCount`
    // lines now, and takes the new ones into the told text; false when nothing changed.
    bool tellChange(int firstLine, int oldCount, int newCount);

    TEditor2* m_editor;
    TTextOffsets m_offsets;
    bool m_typingKey = false;
    bool m_textChanged = false;
    bool m_onlyTyped = true;
    bool m_scheduled = false;
    bool m_known = false;
    int m_firstLine = 1;   // of the lines around the caret
    QStringList m_told;    // the text's lines as the reader was last told them
    int m_caret = -1;
    int m_selStart = -1;
    int m_selEnd = -1;
};

} // namespace editor
