#pragma once
// The editor window's three keystroke maps: tables of key codes, with the flag of a waiting
// prefix key added, to the commands they run. The window runs a command by its id
// (TEditor2::RunCommand); a command the window does not offer leaves its key unbound.

#include "platform/pm/KeyCodes.h"

#include <span>

namespace editor {

enum class TEditorCommand : int {
    None,
    Prefix,    // Arg: the prefix value that waits for the second key
    TypeBlank, // one blank to the typed-character input
    // Caret movement
    CursorLeft, CursorRight, CursorUp, CursorDown, CursorPageUp, CursorPageDown, ScrollUp, ScrollDown,
    CursorWordLeft, CursorWordRight, CursorHome, CursorEnd, CursorTextBegin, CursorTextEnd,
    CursorWindowTop, CursorWindowBottom,
    // Selection
    SelectLeft, SelectRight, SelectUp, SelectDown, SelectPageUp, SelectPageDown, SelectHome, SelectEnd,
    SelectWordLeft, SelectWordRight, SelectWindowTop, SelectWindowBottom, SelectTextBegin, SelectTextEnd,
    SelectAll, Deselect,
    // Block ends at the caret, and the block's state
    SetBlockBeginAt, SetBlockEndAt, MarkLineAt, MarkWordAt, GotoBlockBegin, GotoBlockEnd,
    HideOrShowBlock,
    SetBlockMode, // Arg: 0 stream blocks, 1 column blocks
    ToggleInsertMode,
    // Bookmarks; Arg: the bookmark's number
    SetBookmark, GotoBookmark, ClearBookmark, ClearAllBookmarks,
    // File
    Save,
    // Line and word editing, macros
    Backspace, TabRight, BackTab, NewLine, DeleteChar, SplitLine, DeleteCaretLine, DeleteToLineEnd,
    DeleteWordRight, DeleteWordLeft, UpperCaseWord, LowerCaseWord, ToggleCaseChar,
    ToggleMacroRecording, PlayMacro,
    // Block and clipboard
    CopyToClipboard, CutToClipboard, PasteFromClipboard, DeleteBlock, CopyBlock, MoveBlock,
    IndentBlock, UnindentBlock, UpperCaseBlock, LowerCaseBlock, ReadBlock, WriteBlock,
    // Undo and search
    Undo, Redo, FindDialog, ReplaceDialog, RepeatSearch, IncrementalStep,
};

struct TKeyBinding {
    pm::TKeyCode Code = 0;
    TEditorCommand Command = TEditorCommand::None;
    int Arg = 0;
    bool ColumnBlocksFirst = false; // switch to column blocks, then run the command
};

// PendingPrefix after Ctrl+K, Ctrl+Q, Ctrl+O and Ctrl+U. Each holds the Ctrl flag, so that
// the second key matches as if Ctrl were held with it.
inline constexpr pm::TKeyCode kpCtrlK = 0x2200;
inline constexpr pm::TKeyCode kpCtrlQ = 0x4200;
inline constexpr pm::TKeyCode kpCtrlO = 0x8200;
inline constexpr pm::TKeyCode kpCtrlU = 0x10200;

// The bare Ctrl and Shift keys: pressed between a prefix and its second key they keep it.
inline constexpr pm::TKeyCode kbBareCtrl = pm::kbVirtual + pm::VK_CTRL + pm::kbCtrl;    // 0x30A
inline constexpr pm::TKeyCode kbBareShift = pm::kbVirtual + pm::VK_SHIFT + pm::kbShift; // 0x509

// The bindings of map 0, 1 or 2 (empty for any other number).
std::span<const TKeyBinding> KeyMapTable(int map);
// The binding of a code (prefix flags included) in a map, nil when it has none.
const TKeyBinding* FindKeyBinding(int map, pm::TKeyCode code);
// The command's name as the window's operations are called.
const char* CommandName(TEditorCommand command);

} // namespace editor
