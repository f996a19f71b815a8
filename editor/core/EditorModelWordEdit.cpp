// Word and character editing: deleting words, letter case, tabs, text and files inserted at
// the caret, and the macro recorder.
#include "editor/core/EditorModel.h"

#include "platform/os/Paths.h"
#include "editor/core/TextImport.h"

#include <QChar>

#include <algorithm>

namespace editor {

// ---- Text inserted at the caret ------------------------------------------------------------

template <typename Insert>
void TEditorModel::InsertAtCaretWith(Insert insert)
{
    KeepCaretOffPairMiddle();
    // The caret line is saved first and the line after it is noted before the insert. The record
    // then spans every line the insert creates, up to that untouched line.
    SaveLines(CaretLine, CaretLine);
    LineNode* const after = NextLine(CaretLine);
    // With eoPersistentBlock the insert is told to select and the caret does not move; otherwise
    // the caret steps to the end position the insert reports.
    const bool select = EditOptions & eoPersistentBlock;
    TNodePos end;
    insert(select, end);
    SetLineAfter(UndoList, NumberOf(after));
    // uaNone keeps grouped undo from joining this record with the ones before it.
    SetAction(uaNone);
    if (!select && end.Line)
        StepToPos({NumberOf(end.Line), end.Column});
    RedoList.Clear();
    RedrawRows(0, 0);
}

void TEditorModel::InsertTextAtCaret(QStringView text)
{
    InsertAtCaretWith([this, text](bool select, TNodePos& end) { InsertBuffer(text, select, end); });
}

bool TEditorModel::InsertFile(const QString& name)
{
    if (GetReadOnly())
        return false;
    BeforeEdit();
    const QString host = os2::ToHostPath(name);
    ImportedText imported;
    // Lines are limited to the room left on the caret line: caret column 56 leaves 255 - 55 = 200.
    // A failed path conversion or import returns false, while an empty file returns true.
    if (host.isEmpty() || !ImportTextFile(host, TabSize, MaxLineLength - (CaretPos.Column - 1), &imported))
        return false;
    if (imported.size > 0) {
        if (EditOptions & eoOverwriteBlock)
            DeleteBlockText();
        InsertAtCaretWith([this, &imported](bool select, TNodePos& end) { InsertImported(imported, select, end); });
    }
    return true;
}

// ---- Letter case ------------------------------------------------------------------------------

void TEditorModel::ChangeWordCase(bool upper)
{
    if (!StartEdit())
        return;
    SaveLines(CaretLine, CaretLine);
    SetAction(uaNone);
    LoadLineBuffer();
    // Steps back to the start of the word at or before the caret, then converts forward to the
    // word's end. In "foo bar" with the caret on "a", columns 5 to 7 change.
    int k = std::min(CaretPos.Column, MaxLineLength);
    while (k > 1 && IsWordChar(LineBuffer.At(k - 1)))
        --k;
    bool changed = false;
    for (; k <= LineBuffer.Length && IsWordChar(LineBuffer.At(k)); ++k) {
        char16_t& c = LineBuffer.Chars[k - 1];
        const char16_t to = upper ? QChar(c).toUpper().unicode() : QChar(c).toLower().unicode();
        changed |= to != c;
        c = to;
    }
    // The undo record is left even when nothing changed; Modified is set only when some character
    // did change.
    if (changed)
        SetModified(true);
    RedoList.Clear();
    RedrawCaretRow();
}

void TEditorModel::UpperCaseWord()
{
    ChangeWordCase(true);
}

void TEditorModel::LowerCaseWord()
{
    ChangeWordCase(false);
}

void TEditorModel::ToggleCaseChar()
{
    if (!StartEdit())
        return;
    SaveLines(CaretLine, CaretLine);
    SetAction(uaNone);
    LoadLineBuffer();
    // Past the end of the text nothing changes and the caret stays. A character without case is
    // kept as it is but still stepped over.
    const bool onText = CaretPos.Column <= LineBuffer.Length;
    if (onText) {
        char16_t& c = LineBuffer.Chars[CaretPos.Column - 1];
        const QChar q(c);
        const char16_t to = q.isUpper() ? q.toLower().unicode() : q.isLower() ? q.toUpper().unicode() : c;
        if (to != c) {
            c = to;
            SetModified(true);
        }
    }
    RedoList.Clear();
    RedrawCaretRow();
    if (onText)
        CursorRight();
}

// ---- Deleting words ------------------------------------------------------------------------------

void TEditorModel::DeleteWordRight()
{
    if (!StartEdit())
        return;
    Flush();
    const int c = CaretPos.Column;
    if (c > LineLength(CaretLine)) {
        JoinNextLine(true);
        return;
    }
    SaveLines(CaretLine, CaretLine);
    SetAction(uaDeleteWord);
    LoadLineBuffer();
    const int length = LineBuffer.Length;
    int n = 0;
    // Takes the word from the caret, or one character if there is none, then the blanks after it.
    // In "foo  bar" at column 1, n is 3 plus 2 blanks, so 5.
    while (c + n <= length && IsWordChar(LineBuffer.At(c + n)))
        ++n;
    if (n == 0)
        n = PairStartsAt(LineBuffer.View(), c) ? 2 : 1; // a character of two halves goes whole
    while (c + n <= length && LineBuffer.At(c + n) == u' ')
        ++n;
    DeleteText(c, n);
    // Block ends on this line are shifted by -n from column c and then clamped.
    ShiftBlockEnds(CaretLine, c, -n);
    ClampBlockColumns();
    RedoList.Clear();
    RedrawCaretRow();
}

void TEditorModel::DeleteWordLeft()
{
    if (CaretPos.Column <= 1 || !StartEdit())
        return;
    SaveLines(CaretLine, CaretLine);
    SetAction(uaDeleteWord);
    LoadLineBuffer();
    // Skips the non-word characters left of the caret, then the word before them. For "foo bar  "
    // with the caret at 10 this stops at 5, so five characters go.
    const int c = std::min(CaretPos.Column, MaxLineLength + 1);
    int k = c;
    while (k > 1 && !IsWordChar(LineBuffer.At(k - 1)))
        --k;
    while (k > 1 && IsWordChar(LineBuffer.At(k - 1)))
        --k;
    RemoveBeforeCaret(k, CaretPos.Column - k);
}

// ---- Tabs -------------------------------------------------------------------------------------------

void TEditorModel::TabRight()
{
    if (!StartEdit())
        return;
    bool whole = (EditOptions & eoOverwriteBlock) && DeleteBlockText();
    const int c = CaretPos.Column;
    // Without smart tabs the target is the next tab stop: with TabSize 8, column 5 goes to 9 and
    // column 9 to 17. Either way the target is kept between the caret and MaxLineLength.
    int target = (EditOptions & eoSmartTab) ? SmartTabColumn(PrevLine(CaretLine), c + 1)
                                            : ((c - 1) / TabSize + 1) * TabSize + 1;
    target = std::clamp(target, c, MaxLineLength);
    SaveLines(CaretLine, CaretLine);
    SetAction(uaTab);
    const int n = target - c;
    if (n > 0) {
        // A line that has no room for the blanks keeps its text; the caret moves on.
        if (InsertText(c, QString(n, u' ')))
            ShiftBlockEnds(CaretLine, c, n);
        else
            Beep(1000, 10);
        ClampBlockColumns();
    }
    CaretPos.Column = target;
    CaretScreenPos.Column += n;
    // A caret past the right edge of the window is put three quarters across (61 of 80 columns),
    // or at the target if that is nearer, and the whole view is redrawn.
    if (CaretScreenPos.Column > VisibleColumns) {
        CaretScreenPos.Column = std::min((VisibleColumns / 4) * 3 + 1, target);
        whole = true;
    }
    LeftColumn = FirstVisibleColumn();
    RedoList.Clear();
    if (whole)
        RedrawRows(0, 0);
    else
        RedrawCaretRow();
}

void TEditorModel::BackTab()
{
    if (CaretPos.Column <= 1)
        return;
    SaveCaretOnce();
    // Only the caret moves, to the tab stop before it, and no text changes: with TabSize 8, column
    // 12 goes to 9.
    const bool scrolled = StepToPos({CaretPos.Line, ((CaretPos.Column - 1) / TabSize) * TabSize + 1});
    const bool removed = !(EditOptions & eoPersistentBlock) && ClearBlock();
    if (scrolled || removed)
        RedrawRows(0, 0);
    else
        UpdateCaret();
    SetAction(uaCaret);
}

// ---- Macros -------------------------------------------------------------------------------------------

void TEditorModel::ToggleMacroRecording()
{
    if (MacroPlaying)
        return;
    // Stopping keeps the recorded keys; starting empties them, creating the list the first time.
    if (MacroRecording) {
        MacroRecording = false;
        return;
    }
    if (!MacroKeys)
        MacroKeys.emplace();
    MacroKeys->clear();
    MacroRecording = true;
}

} // namespace editor
