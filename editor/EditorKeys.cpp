// The editor window's keyboard: typed characters with word wrap, key codes through the
// keystroke maps, and the commands the maps run.
#include "editor/EditorWindow.h"

#include <QKeyEvent>

#include <algorithm>

namespace editor {

using pm::TKeyCode;

// ---- Key events --------------------------------------------------------------------------

bool TEditor2::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The frame's menu shortcuts win over the maps, but once a prefix key waits, the
        // next key completes the two-key command (Ctrl+K, Ctrl+C is the block copy, not
        // the menu's Copy).
        if (PendingPrefix > 0) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Also Tab and Shift+Tab, before the focus moves on.
        if (KeyPressed(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // Tab belongs to the text: even where no map takes it, it never moves the focus
        // out of the window.
        if (const auto* key = static_cast<QKeyEvent*>(event);
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TEditor2::KeyPressed(const QKeyEvent* event)
{
    // A key that only types changes the lines around the caret alone, which a screen
    // reader is told exactly.
    struct TypingKey {
        TEditorTextEvents& events;
        ~TypingKey() { events.KeyEnds(); }
    } typing{m_textEvents};
    m_textEvents.KeyBegins(!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                           && !BlockValid() && PendingPrefix == 0);
    const pm::TKeyStroke stroke = pm::TranslateKey(event);
    // Shift+Space is a key of the maps; every other typed character goes to CharKey only.
    if (!stroke.character.isNull() && stroke.code != pm::kbSpace + pm::kbShift) {
        CharKey(stroke.character, stroke.repeat);
        // A character outside the Basic Multilingual Plane comes in two halves: both go in.
        const QString text = event->text();
        if (stroke.character.isHighSurrogate() && text.size() >= 2 && text.at(1).isLowSurrogate())
            CharKey(text.at(1), stroke.repeat);
        return true;
    }
    if (stroke.code == 0)
        return false;
    TKeyCode code = stroke.code;
    ScanKey(code, stroke.repeat);
    return code == 0;
}

void TEditor2::closeEvent(QCloseEvent* event)
{
    if (m_replacing > 0) {
        m_closePending = true;
        event->ignore();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QWidget* TEditor2::MinimizedWindow() const
{
    for (QWidget* w = const_cast<TEditor2*>(this); w; w = w->parentWidget()) {
        if (w->isMinimized())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void TEditor2::RecordMacroKey(int32_t value, int repeat)
{
    if (!MacroKeys)
        MacroKeys.emplace();
    MacroKeys->push_back(value);
    MacroKeys->push_back(repeat);
}

void TEditor2::PlayMacroKey(int32_t value, int repeat)
{
    if (value < 0) {
        CharKey(QChar(char16_t(-value)), repeat);
        return;
    }
    TKeyCode code = value;
    ScanKey(code, repeat);
}

void TEditor2::PlayMacro()
{
    if (MacroPlaying || MacroRecording || !MacroKeys)
        return;
    MacroPlaying = true;
    BeginUpdate();
    const std::vector<int32_t> keys = *MacroKeys;
    for (size_t i = 0; i + 1 < keys.size(); i += 2)
        PlayMacroKey(keys[i], keys[i + 1]);
    MacroPlaying = false;
    EndUpdate();
}

// ---- Typed characters ------------------------------------------------------------------------

void TEditor2::CharKey(QChar key, int repeat)
{
    const char16_t c = key.unicode() < u' ' ? u' ' : key.unicode();
    if (MinimizedWindow())
        return;
    CaretStep = 1;
    if (FoundBegin.Line) {
        FoundBegin = TNodePos();
        RedrawRows(0, 0);
    }
    if (PendingPrefix > 0) {
        // The second key of a two-key command, typed with or without Ctrl.
        TKeyCode code = pm::kbChar | pm::kbCtrl | (c < 0x100 ? c : 0);
        ScanKey(code, repeat);
        return;
    }
    if (MacroRecording)
        RecordMacroKey(-int32_t(c), repeat);
    if (SearchMode == 3) {
        if (IncrementalText.size() < MaxLineLength)
            IncrementalText += QChar(c);
        RunCommand(TEditorCommand::IncrementalStep);
        return;
    }
    if (GetReadOnly())
        return;
    BeforeEdit();
    bool whole = false;
    if (EditOptions & eoOverwriteBlock)
        whole = DeleteBlockText();
    KeepCaretOffPairMiddle();
    LoadLineBuffer();
    // A character of two halves goes in whole or not at all: its first half only where the
    // line has room for both, its second only right behind its first.
    if (QChar::isSurrogate(c)) {
        const LineView line = LineBuffer.View();
        const int column = CaretPos.Column;
        bool goesInWhole;
        if (QChar::isLowSurrogate(c))
            goesInWhole = QChar::isHighSurrogate(line.Column(column - 1));
        else if (InsertMode)
            goesInWhole = std::max(LineBuffer.Length, column - 1) + 2 <= MaxLineLength;
        else
            goesInWhole = PairStartsAt(line, column) || std::max(LineBuffer.Length, column) + 1 <= MaxLineLength;
        if (!goesInWhole) {
            Beep(1000, 10);
            if (whole) // the block it was typed over is gone
                RedrawRows(0, 0);
            return;
        }
    }

    // Word wrap: due when the line would reach past the wrap column. Without a column of its
    // own it is the window's width counted from column 1: a column that moved with the
    // horizontal scroll would move on ahead of the caret and never be reached.
    // A character of two halves wraps once, with its second half, and its two halves are one
    // step of undo: no undo takes back the second without the first.
    const int wrapColumn = WrapWidth();
    bool wrapDue = false;
    if (WordWrap && wrapColumn >= 1 && !QChar::isHighSurrogate(c)) {
        LineBuffer.SetLength(LineBuffer.TrimmedLength());
        const int length = LineBuffer.Length;
        int end = length;
        if (CaretPos.Column > length && c != u' ')
            end = CaretPos.Column;
        else if (InsertMode && length < MaxLineLength)
            end = length + 1;
        wrapDue = end > wrapColumn;
    }

    const int action = InsertMode ? uaInsertChar : uaOverwriteChar;
    if (LastAction() != action || (wrapDue && !QChar::isLowSurrogate(c))) {
        SaveLines(CaretLine, CaretLine);
        SetAction(action);
    }
    const QString text(QChar{c});
    bool fits;
    if (InsertMode) {
        const uint8_t flags = BlockMode == bmStream ? PositionFlags(CaretLine, CaretPos.Column) : 0;
        fits = InsertText(CaretPos.Column, text);
        // The block stays on its characters.
        if (fits && flags) {
            if (flags & bpBeforeBegin)
                ++BlockBegin.Column;
            if (flags & bpBeforeEnd)
                ++BlockEnd.Column;
            ClampBlockColumns();
        }
    } else {
        fits = OverwriteTyped(CaretPos.Column, c);
    }
    if (!fits)
        Beep(1000, 10);

    if (CaretPos.Column < MaxLineLength) {
        ++CaretPos.Column;
        if (CaretScreenPos.Column < VisibleColumns) {
            ++CaretScreenPos.Column;
        } else {
            CaretScreenPos.Column = std::max(VisibleColumns, 1);
            whole = true;
        }
    }

    if (wrapDue) {
        LoadLineBuffer();
        LineBuffer.SetLength(LineBuffer.TrimmedLength());
        const int length = LineBuffer.Length;
        if (length > wrapColumn) {
            // At the last blank up to the wrap column, else at the first blank behind it,
            // else at the wrap column itself.
            int breakAt = 0;
            for (int k = std::min(wrapColumn, length); k >= 1 && !breakAt; --k)
                if (LineBuffer.At(k) == u' ')
                    breakAt = k;
            for (int k = wrapColumn + 1; k <= length && !breakAt; ++k)
                if (LineBuffer.At(k) == u' ')
                    breakAt = k;
            if (!breakAt) {
                breakAt = wrapColumn;
                // Never between the two halves of a character.
                if (PairStartsAt(LineBuffer.View(), breakAt))
                    breakAt += breakAt > 1 ? -1 : 1;
            }
            int carry = CaretPos.Column - breakAt;
            QString wrapped = LineBuffer.View().Mid(breakAt, length - breakAt);
            while (!wrapped.isEmpty() && wrapped.front() == u' ') {
                wrapped.remove(0, 1);
                if (carry > 1)
                    --carry;
            }
            LineBuffer.SetLength(breakAt);
            StoreLineBuffer();

            SetAction(uaWrap);
            const int line = CaretPos.Line;
            LineNode* next = NextLine(CaretLine);
            if (next && LineLength(next) > 0 && wrapped.size() + LineLength(next) < wrapColumn)
                ReplaceLine(line + 1, wrapped + u' ' + LineTextOf(next));
            else
                InsertLine(line + 1, wrapped);
            SetAction(uaWrap);

            if (carry > 1 && c != u' ') {
                const int step = CaretStep;
                CaretStep = 1;
                StepDown();
                CaretStep = step;
                CaretPos.Column = carry;
                CaretScreenPos.Column = carry > VisibleColumns ? 1 : carry;
                LeftColumn = FirstVisibleColumn();
                SaveCaret(UndoList);
                SetAction(uaWrap);
            }
            whole = true;
        }
    }

    RedoList.Clear();
    if (whole) {
        LineNeedsFullRedraw(CaretLine);
        RedrawRows(0, 0);
    } else {
        RedrawCaretRow();
    }
}

// ---- Key codes -------------------------------------------------------------------------------

void TEditor2::ScanKey(TKeyCode& keyCode, int repeat)
{
    if (QWidget* minimized = MinimizedWindow()) {
        if (keyCode == pm::kbEnter || keyCode == pm::kbKeypadEnter)
            minimized->showNormal();
        keyCode = 0;
        return;
    }
    if (FoundBegin.Line) {
        FoundBegin = TNodePos();
        RedrawRows(0, 0);
    }
    if (MacroRecording)
        RecordMacroKey(keyCode, repeat);
    CaretStep = repeat;

    if (SearchMode == 3) {
        if (keyCode == kbBareShift || pm::VirtualKeyOf(keyCode) == pm::VK_ALTGRAF) {
            keyCode = 0;
            return;
        }
        if (keyCode == pm::kbBackspace) {
            IncrementalText.chop(1);
            if (!PositionStack.empty()) {
                // Back to where the caret was before the last step, and search again.
                const TTextPos pos = PositionStack.front();
                PositionStack.pop_front();
                StepToPos(pos);
                RunCommand(TEditorCommand::IncrementalStep);
                if (!PositionStack.empty())
                    PositionStack.pop_front();
            }
            RedrawRows(0, 0);
            keyCode = 0;
            return;
        }
        SearchMode = 0;
        SetSearchCaption(QString());
        IncrementalText.clear();
    }

    bool handled = false;
    switch (KeystrokeMap) {
    case 0: handled = HandleKeyMap0(keyCode, PendingPrefix); break;
    case 1: handled = HandleKeyMap1(keyCode, PendingPrefix); break;
    case 2: handled = HandleKeyMap2(keyCode, PendingPrefix); break;
    default: Beep(100, 100); break;
    }
    if (handled)
        keyCode = 0;
}

bool TEditor2::HandleKeyMap0(TKeyCode& key, int& prefix)
{
    return HandleKeyMap(0, key, prefix);
}

bool TEditor2::HandleKeyMap1(TKeyCode& key, int& prefix)
{
    return HandleKeyMap(1, key, prefix);
}

bool TEditor2::HandleKeyMap2(TKeyCode& key, int& prefix)
{
    return HandleKeyMap(2, key, prefix);
}

bool TEditor2::HandleKeyMap(int map, TKeyCode& key, int& prefix)
{
    const TKeyCode incoming = key;
    const TKeyCode code = key | prefix;
    key = code;
    // Ctrl or Shift pressed alone between a prefix and its second key keep the prefix.
    if (incoming != kbBareCtrl && incoming != kbBareShift)
        prefix = 0;
    const TKeyBinding* binding = FindKeyBinding(map, code);
    if (!binding)
        return false;
    if (binding->Command == TEditorCommand::Prefix) {
        prefix = binding->Arg;
        return true;
    }
    if (binding->ColumnBlocksFirst)
        SetBlockMode(bmColumn);
    return RunCommand(binding->Command, binding->Arg);
}

// ---- Commands by id ----------------------------------------------------------------------------

bool TEditor2::RunCommand(TEditorCommand command, int arg)
{
    using E = TEditorCommand;
    TTextPos pos;
    switch (command) {
    case E::TypeBlank: CharKey(QLatin1Char(' '), 1); break;
    case E::CursorLeft: CursorLeft(); break;
    case E::CursorRight: CursorRight(); break;
    case E::CursorUp: CursorUp(); break;
    case E::CursorDown: CursorDown(); break;
    case E::CursorPageUp: CursorPageUp(); break;
    case E::CursorPageDown: CursorPageDown(); break;
    case E::ScrollUp: ScrollUp(); break;
    case E::ScrollDown: ScrollDown(); break;
    case E::CursorWordLeft: CursorWordLeft(); break;
    case E::CursorWordRight: CursorWordRight(); break;
    case E::CursorHome: CursorHome(); break;
    case E::CursorEnd: CursorEnd(); break;
    case E::CursorTextBegin: CursorTextBegin(); break;
    case E::CursorTextEnd: CursorTextEnd(); break;
    case E::CursorWindowTop: CursorWindowTop(); break;
    case E::CursorWindowBottom: CursorWindowBottom(); break;
    case E::SelectLeft: SelectLeft(); break;
    case E::SelectRight: SelectRight(); break;
    case E::SelectUp: SelectUp(); break;
    case E::SelectDown: SelectDown(); break;
    case E::SelectPageUp: SelectPageUp(); break;
    case E::SelectPageDown: SelectPageDown(); break;
    case E::SelectHome: SelectHome(); break;
    case E::SelectEnd: SelectEnd(); break;
    case E::SelectWordLeft: SelectWordLeft(); break;
    case E::SelectWordRight: SelectWordRight(); break;
    case E::SelectWindowTop: SelectWindowTop(); break;
    case E::SelectWindowBottom: SelectWindowBottom(); break;
    case E::SelectTextBegin: SelectTextBegin(); break;
    case E::SelectTextEnd: SelectTextEnd(); break;
    case E::SelectAll: SelectAll(); break;
    case E::Deselect: Deselect(); break;
    case E::SetBlockBeginAt: SetBlockBeginAt(CaretPos); break;
    case E::SetBlockEndAt: SetBlockEndAt(CaretPos); break;
    case E::MarkLineAt: MarkLineAt(CaretPos); break;
    case E::MarkWordAt: MarkWordAt(CaretPos); break;
    case E::GotoBlockBegin:
        if (GetBlockBeginPos(pos))
            GotoPos(pos);
        break;
    case E::GotoBlockEnd:
        if (GetBlockEndPos(pos))
            GotoPos(pos);
        break;
    case E::HideOrShowBlock:
        if (BlockVisible)
            HideBlock();
        else
            ShowBlock();
        break;
    case E::SetBlockMode: SetBlockMode(arg); break;
    case E::ToggleInsertMode: ToggleInsertMode(); break;
    case E::SetBookmark: SetBookmark(arg, CaretPos); break;
    case E::GotoBookmark: GotoBookmark(arg); break;
    case E::ClearBookmark: ClearBookmark(arg); break;
    case E::ClearAllBookmarks: ClearAllBookmarks(); break;
    case E::Save: Save(); break;
    case E::Backspace: Backspace(); break;
    case E::TabRight: TabRight(); break;
    case E::BackTab: BackTab(); break;
    case E::NewLine: NewLine(); break;
    case E::DeleteChar: DeleteChar(); break;
    case E::SplitLine: SplitLine(); break;
    case E::DeleteCaretLine: DeleteCaretLine(); break;
    case E::DeleteToLineEnd: DeleteToLineEnd(); break;
    case E::DeleteWordRight: DeleteWordRight(); break;
    case E::DeleteWordLeft: DeleteWordLeft(); break;
    case E::UpperCaseWord: UpperCaseWord(); break;
    case E::LowerCaseWord: LowerCaseWord(); break;
    case E::ToggleCaseChar: ToggleCaseChar(); break;
    case E::ToggleMacroRecording: ToggleMacroRecording(); break;
    case E::PlayMacro: PlayMacro(); break;
    case E::CopyToClipboard: CopyToClipboard(); break;
    case E::CutToClipboard: CutToClipboard(); break;
    case E::PasteFromClipboard: PasteFromClipboard(); break;
    case E::DeleteBlock: DeleteBlock(); break;
    case E::CopyBlock: CopyBlock(); break;
    case E::MoveBlock: MoveBlock(); break;
    case E::IndentBlock: IndentBlock(); break;
    case E::UnindentBlock: UnindentBlock(); break;
    case E::UpperCaseBlock: UpperCaseBlock(); break;
    case E::LowerCaseBlock: LowerCaseBlock(); break;
    case E::ReadBlock: ReadBlock(); break;
    case E::WriteBlock: WriteBlock(); break;
    case E::Undo: Undo(); break;
    case E::Redo: Redo(); break;
    case E::FindDialog: FindDialog(); break;
    case E::ReplaceDialog: ReplaceDialog(); break;
    case E::RepeatSearch: RepeatSearch(); break;
    case E::IncrementalStep: IncrementalStep(); break;
    default:
        return false; // not offered by this window: the key stays unbound
    }
    return true;
}

} // namespace editor
