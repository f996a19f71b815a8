/*
 * Builds the editor's three keystroke maps out of shared and map-specific binding arrays, and
 * answers lookups in them. Each map is one array joined in order: map 0 and map 2 put their own
 * keys first, then PrefixBlockKeys, then CommonKeys; map 1 has only its own keys and CommonKeys.
 * FindKeyBinding returns the first binding in a map whose code equals the searched code exactly,
 * so an array placed earlier in a map decides any code that two arrays share. CommandName maps a
 * command id to its name by the id's position in the enum.
 */
#include "editor/EditorKeyMaps.h"

#include <vector>

namespace editor {

namespace {

using namespace pm;
using E = TEditorCommand;

// Short aliases for the modifier flags, so that each row reads as a key OR-ed with its modifiers;
// since codes are plain bit unions, the order of the flags does not matter.
constexpr TKeyCode C = kbCtrl;
constexpr TKeyCode S = kbShift;
constexpr TKeyCode A = kbAlt;

// A non-character key: the virtual-key number with kbVirtual set, so it cannot equal a typed
// character's code built by Ctrl or CtrlShift.
constexpr TKeyCode V(TKeyCode vk)
{
    return kbVirtual | vk;
}
// Ctrl with a small letter or another character.
constexpr TKeyCode Ctrl(char c)
{
    // Matches the code CharKey forwards for a character pressed with Ctrl. When a prefix waits,
    // CharKey also sends kbChar | kbCtrl | c whether or not Ctrl was held.
    return kbChar | kbCtrl | TKeyCode(c);
}
// Ctrl and Shift with a capital letter or another character.
constexpr TKeyCode CtrlShift(char c)
{
    // Both flags are set, so this code never equals Ctrl(c) for the same character.
    return kbChar | kbCtrl | kbShift | TKeyCode(c);
}
// The second key of a prefix, typed alone or with Ctrl.
constexpr TKeyCode After(TKeyCode prefix, char c)
{
    // Each prefix value already holds the Ctrl flag. So HandleKeyMap, which ORs the waiting prefix
    // into CharKey's kbChar | kbCtrl | c, builds exactly this code. For example, Ctrl+K then b
    // becomes kpCtrlK | kbChar | 'b'.
    return prefix | kbChar | TKeyCode(c);
}

// Keys that do the same in all three maps.
const TKeyBinding CommonKeys[] = {
    {V(VK_BACKSPACE), E::Backspace},
    {V(VK_BACKSPACE) | S, E::Backspace},
    {V(VK_TAB), E::TabRight},
    {V(VK_TAB) | S, E::BackTab},     // Shift+Tab as the platform reports it
    {V(VK_BACKTAB) | S, E::BackTab}, // and as the system's back-tab key
    {V(VK_NEWLINE), E::NewLine},
    {V(VK_ENTER), E::NewLine},
    {V(VK_NEWLINE) | S, E::NewLine},
    {V(VK_ENTER) | S, E::NewLine},
    {V(VK_PAGEUP), E::CursorPageUp},
    {V(VK_PAGEDOWN), E::CursorPageDown},
    {V(VK_HOME), E::CursorHome},
    {V(VK_END), E::CursorEnd},
    {V(VK_LEFT), E::CursorLeft},
    {V(VK_RIGHT), E::CursorRight},
    {V(VK_UP), E::CursorUp},
    {V(VK_DOWN), E::CursorDown},
    {V(VK_INSERT), E::ToggleInsertMode},
    {V(VK_DELETE), E::DeleteChar},
    {V(VK_SPACE) | C, E::TypeBlank},
    {V(VK_SPACE) | S, E::TypeBlank},
    {V(VK_LEFT) | C, E::CursorWordLeft},
    {V(VK_RIGHT) | C, E::CursorWordRight},
    {V(VK_INSERT) | C, E::CopyToClipboard},
    {V(VK_DELETE) | C, E::DeleteBlock},
    {V(VK_PAGEUP) | S, E::SelectPageUp},
    {V(VK_PAGEDOWN) | S, E::SelectPageDown},
    {V(VK_HOME) | S, E::SelectHome},
    {V(VK_END) | S, E::SelectEnd},
    {V(VK_LEFT) | S, E::SelectLeft},
    {V(VK_RIGHT) | S, E::SelectRight},
    {V(VK_UP) | S, E::SelectUp},
    {V(VK_DOWN) | S, E::SelectDown},
    {V(VK_INSERT) | S, E::PasteFromClipboard},
    {V(VK_DELETE) | S, E::CutToClipboard},
    {V(VK_LEFT) | C | S, E::SelectWordLeft},
    {V(VK_RIGHT) | C | S, E::SelectWordRight},
    {V(VK_BACKSPACE) | A, E::Undo},
    {V(VK_BACKSPACE) | S | A, E::Redo},
    {V(VK_LEFT) | A, E::UnindentBlock},
    {V(VK_RIGHT) | A, E::IndentBlock},
    {Ctrl('k'), E::Prefix, kpCtrlK},
    {Ctrl('q'), E::Prefix, kpCtrlQ},
    {Ctrl('u'), E::Prefix, kpCtrlU},
    {Ctrl('y'), E::DeleteCaretLine},
    {CtrlShift('/'), E::SelectAll},
    {CtrlShift('\\'), E::Deselect},
    {CtrlShift('P'), E::PlayMacro},
    {CtrlShift('R'), E::ToggleMacroRecording},
    // The bookmark digits after Ctrl+K, Ctrl+Q and Ctrl+U, and Ctrl+U, U.
    {After(kpCtrlK, '0'), E::SetBookmark, 0}, {After(kpCtrlK, '1'), E::SetBookmark, 1},
    {After(kpCtrlK, '2'), E::SetBookmark, 2}, {After(kpCtrlK, '3'), E::SetBookmark, 3},
    {After(kpCtrlK, '4'), E::SetBookmark, 4}, {After(kpCtrlK, '5'), E::SetBookmark, 5},
    {After(kpCtrlK, '6'), E::SetBookmark, 6}, {After(kpCtrlK, '7'), E::SetBookmark, 7},
    {After(kpCtrlK, '8'), E::SetBookmark, 8}, {After(kpCtrlK, '9'), E::SetBookmark, 9},
    {After(kpCtrlQ, '0'), E::GotoBookmark, 0}, {After(kpCtrlQ, '1'), E::GotoBookmark, 1},
    {After(kpCtrlQ, '2'), E::GotoBookmark, 2}, {After(kpCtrlQ, '3'), E::GotoBookmark, 3},
    {After(kpCtrlQ, '4'), E::GotoBookmark, 4}, {After(kpCtrlQ, '5'), E::GotoBookmark, 5},
    {After(kpCtrlQ, '6'), E::GotoBookmark, 6}, {After(kpCtrlQ, '7'), E::GotoBookmark, 7},
    {After(kpCtrlQ, '8'), E::GotoBookmark, 8}, {After(kpCtrlQ, '9'), E::GotoBookmark, 9},
    {After(kpCtrlU, '0'), E::ClearBookmark, 0}, {After(kpCtrlU, '1'), E::ClearBookmark, 1},
    {After(kpCtrlU, '2'), E::ClearBookmark, 2}, {After(kpCtrlU, '3'), E::ClearBookmark, 3},
    {After(kpCtrlU, '4'), E::ClearBookmark, 4}, {After(kpCtrlU, '5'), E::ClearBookmark, 5},
    {After(kpCtrlU, '6'), E::ClearBookmark, 6}, {After(kpCtrlU, '7'), E::ClearBookmark, 7},
    {After(kpCtrlU, '8'), E::ClearBookmark, 8}, {After(kpCtrlU, '9'), E::ClearBookmark, 9},
    {After(kpCtrlU, 'u'), E::ClearAllBookmarks},
};

// Maps 0 and 2 share the block, caret and file commands after Ctrl+K, Ctrl+Q and Ctrl+O,
// the column-block variants of the selection keys and Ctrl+1 to Ctrl+9.
const TKeyBinding PrefixBlockKeys[] = {
    {Ctrl('o'), E::Prefix, kpCtrlO},
    {After(kpCtrlK, 'b'), E::SetBlockBeginAt},
    {After(kpCtrlK, 'k'), E::SetBlockEndAt},
    {After(kpCtrlK, 'l'), E::MarkLineAt},
    {After(kpCtrlK, 't'), E::MarkWordAt},
    {After(kpCtrlK, 'c'), E::CopyBlock},
    {After(kpCtrlK, 'v'), E::MoveBlock},
    {After(kpCtrlK, 'y'), E::DeleteBlock},
    {After(kpCtrlK, 'h'), E::HideOrShowBlock},
    {After(kpCtrlK, 'i'), E::IndentBlock},
    {After(kpCtrlK, 'u'), E::UnindentBlock},
    {After(kpCtrlK, 'n'), E::UpperCaseBlock},
    {After(kpCtrlK, 'o'), E::LowerCaseBlock},
    {After(kpCtrlK, 'f'), E::UpperCaseWord},
    {After(kpCtrlK, 'e'), E::LowerCaseWord},
    {After(kpCtrlK, 'r'), E::ReadBlock},
    {After(kpCtrlK, 'w'), E::WriteBlock},
    {After(kpCtrlK, 's'), E::Save},
    {After(kpCtrlQ, 'a'), E::ReplaceDialog},
    {After(kpCtrlQ, 'f'), E::FindDialog},
    {After(kpCtrlQ, 'i'), E::IncrementalStep},
    {After(kpCtrlQ, 'b'), E::GotoBlockBegin},
    {After(kpCtrlQ, 'k'), E::GotoBlockEnd},
    {After(kpCtrlQ, 'r'), E::CursorTextBegin},
    {After(kpCtrlQ, 'c'), E::CursorTextEnd},
    {After(kpCtrlQ, 'e'), E::CursorWindowTop},
    {After(kpCtrlQ, 'x'), E::CursorWindowBottom},
    {After(kpCtrlQ, 's'), E::CursorHome},
    {After(kpCtrlQ, 'd'), E::CursorEnd},
    {After(kpCtrlQ, 'y'), E::DeleteToLineEnd},
    {After(kpCtrlO, 'c'), E::SetBlockMode, 1},
    {After(kpCtrlO, 'k'), E::SetBlockMode, 0},
    {After(kpCtrlO, 'u'), E::ToggleCaseChar},
    {V(VK_PAGEUP) | S | A, E::SelectPageUp, 0, true},
    {V(VK_PAGEDOWN) | S | A, E::SelectPageDown, 0, true},
    {V(VK_HOME) | S | A, E::SelectHome, 0, true},
    {V(VK_END) | S | A, E::SelectEnd, 0, true},
    {V(VK_LEFT) | S | A, E::SelectLeft, 0, true},
    {V(VK_RIGHT) | S | A, E::SelectRight, 0, true},
    {V(VK_UP) | S | A, E::SelectUp, 0, true},
    {V(VK_DOWN) | S | A, E::SelectDown, 0, true},
    {V(VK_LEFT) | C | S | A, E::SelectWordLeft, 0, true},
    {V(VK_RIGHT) | C | S | A, E::SelectWordRight, 0, true},
    {Ctrl('1'), E::GotoBookmark, 1}, {Ctrl('2'), E::GotoBookmark, 2}, {Ctrl('3'), E::GotoBookmark, 3},
    {Ctrl('4'), E::GotoBookmark, 4}, {Ctrl('5'), E::GotoBookmark, 5}, {Ctrl('6'), E::GotoBookmark, 6},
    {Ctrl('7'), E::GotoBookmark, 7}, {Ctrl('8'), E::GotoBookmark, 8}, {Ctrl('9'), E::GotoBookmark, 9},
    {Ctrl('t'), E::DeleteWordRight},
    {Ctrl('n'), E::SplitLine},
    {Ctrl('i'), E::TabRight},
    {V(VK_BACKSPACE) | C, E::DeleteWordLeft},
};

// Map 0 moves the caret with Ctrl letters (Ctrl+S, D, E and X go left, right, up and down).
// Ctrl+PageUp and Ctrl+PageDown go to the text's ends, and Ctrl+Home and Ctrl+End to the window's
// top and bottom.
const TKeyBinding Map0Keys[] = {
    {V(VK_PAGEUP) | C, E::CursorTextBegin},
    {V(VK_PAGEDOWN) | C, E::CursorTextEnd},
    {V(VK_HOME) | C, E::CursorWindowTop},
    {V(VK_END) | C, E::CursorWindowBottom},
    {V(VK_UP) | C, E::UpperCaseBlock},
    {V(VK_DOWN) | C, E::LowerCaseBlock},
    {V(VK_PAGEUP) | C | S, E::SelectTextBegin},
    {V(VK_PAGEDOWN) | C | S, E::SelectTextEnd},
    {V(VK_HOME) | C | S, E::SelectWindowTop},
    {V(VK_END) | C | S, E::SelectWindowBottom},
    {V(VK_PAGEUP) | C | S | A, E::SelectTextBegin, 0, true},
    {V(VK_PAGEDOWN) | C | S | A, E::SelectTextEnd, 0, true},
    {V(VK_HOME) | C | S | A, E::SelectWindowTop, 0, true},
    {V(VK_END) | C | S | A, E::SelectWindowBottom, 0, true},
    {Ctrl('a'), E::CursorWordLeft},
    {Ctrl('c'), E::CursorPageDown},
    {Ctrl('d'), E::CursorRight},
    {Ctrl('e'), E::CursorUp},
    {Ctrl('f'), E::CursorWordRight},
    {Ctrl('g'), E::DeleteChar},
    {Ctrl('h'), E::Backspace},
    {Ctrl('l'), E::RepeatSearch},
    {Ctrl('r'), E::CursorPageUp},
    {Ctrl('s'), E::CursorLeft},
    {Ctrl('v'), E::ToggleInsertMode},
    {Ctrl('w'), E::ScrollUp},
    {Ctrl('x'), E::CursorDown},
    {Ctrl('z'), E::ScrollDown},
    {CtrlShift('S'), E::IncrementalStep},
};

// Map 1 gives the Ctrl letters to searching and leaves out PrefixBlockKeys. Ctrl+K, Ctrl+Q and
// Ctrl+U still start a prefix from CommonKeys, but only the bookmark digits and Ctrl+U, U follow
// them here. Ctrl+Home and Ctrl+End reach the text's ends, the reverse of map 0.
const TKeyBinding Map1Keys[] = {
    {V(VK_BACKSPACE) | C, E::DeleteCaretLine},
    {V(VK_PAGEUP) | C, E::CursorWindowTop},
    {V(VK_PAGEDOWN) | C, E::CursorWindowBottom},
    {V(VK_HOME) | C, E::CursorTextBegin},
    {V(VK_END) | C, E::CursorTextEnd},
    {V(VK_UP) | C, E::UpperCaseBlock},
    {V(VK_DOWN) | C, E::LowerCaseBlock},
    {V(VK_F1 + 6) | C, E::UnindentBlock}, // Ctrl+F7
    {V(VK_F1 + 7) | C, E::IndentBlock},   // Ctrl+F8
    {V(VK_PAGEUP) | C | S, E::SelectWindowTop},
    {V(VK_PAGEDOWN) | C | S, E::SelectWindowBottom},
    {V(VK_HOME) | C | S, E::SelectTextBegin},
    {V(VK_END) | C | S, E::SelectTextEnd},
    {Ctrl('e'), E::IncrementalStep},
    {Ctrl('f'), E::FindDialog},
    {Ctrl('i'), E::IncrementalStep},
    {Ctrl('n'), E::RepeatSearch},
    {Ctrl('r'), E::ReplaceDialog},
    {Ctrl('s'), E::FindDialog},
};

// Map 2 binds Ctrl+C, V, X and Z to the clipboard and undo, and keeps the two-key block commands
// from PrefixBlockKeys.
const TKeyBinding Map2Keys[] = {
    {V(VK_PAGEUP) | C, E::CursorWindowTop},
    {V(VK_PAGEDOWN) | C, E::CursorWindowBottom},
    {V(VK_HOME) | C, E::CursorTextBegin},
    {V(VK_END) | C, E::CursorTextEnd},
    {V(VK_UP) | C, E::ScrollUp},
    {V(VK_DOWN) | C, E::ScrollDown},
    {V(VK_PAGEUP) | C | S, E::SelectWindowTop},
    {V(VK_PAGEDOWN) | C | S, E::SelectWindowBottom},
    {V(VK_HOME) | C | S, E::SelectTextBegin},
    {V(VK_END) | C | S, E::SelectTextEnd},
    {V(VK_PAGEUP) | C | S | A, E::SelectWindowTop, 0, true},
    {V(VK_PAGEDOWN) | C | S | A, E::SelectWindowBottom, 0, true},
    {V(VK_HOME) | C | S | A, E::SelectTextBegin, 0, true},
    {V(VK_END) | C | S | A, E::SelectTextEnd, 0, true},
    {Ctrl('c'), E::CopyToClipboard},
    {Ctrl('e'), E::IncrementalStep},
    {Ctrl('f'), E::FindDialog},
    {Ctrl('r'), E::ReplaceDialog},
    {Ctrl('s'), E::Save},
    {Ctrl('v'), E::PasteFromClipboard},
    {Ctrl('x'), E::CutToClipboard},
    {Ctrl('z'), E::Undo},
    {CtrlShift('I'), E::IndentBlock},
    {CtrlShift('U'), E::UnindentBlock},
    {CtrlShift('Y'), E::DeleteToLineEnd},
    {CtrlShift('Z'), E::Redo},
};

// Copies the parts one after another in the order given. That order is the lookup precedence
// FindKeyBinding applies.
std::vector<TKeyBinding> Join(std::initializer_list<std::span<const TKeyBinding>> parts)
{
    // A fresh vector is built for each map, so a shared array such as CommonKeys is copied into
    // every map that lists it.
    std::vector<TKeyBinding> table;
    for (std::span<const TKeyBinding> part : parts)
        table.insert(table.end(), part.begin(), part.end());
    return table;
}

} // namespace

// The returned span points into function-static storage, so it stays valid after the call returns.
std::span<const TKeyBinding> KeyMapTable(int map)
{
    // Built once, on the first call, and never changed afterwards. The language makes this first
    // initialisation thread-safe.
    static const std::vector<TKeyBinding> tables[3] = {
        Join({Map0Keys, PrefixBlockKeys, CommonKeys}),
        Join({Map1Keys, CommonKeys}),
        Join({Map2Keys, PrefixBlockKeys, CommonKeys}),
    };
    // A map number outside 0 to 2 gets an empty span rather than an index past the array.
    if (map < 0 || map > 2)
        return {};
    return tables[map];
}

// A linear scan of at most one map's rows, with no sorting or index.
const TKeyBinding* FindKeyBinding(int map, pm::TKeyCode code)
{
    // An unknown map number yields an empty span, so the loop does not run and the result is
    // nullptr.
    for (const TKeyBinding& binding : KeyMapTable(map))
        if (binding.Code == code)
            return &binding;
    // Also the result for a prefix-plus-key combination the map does not list. In that case
    // HandleKeyMap returns false, and the prefix has already been cleared there.
    return nullptr;
}

const char* CommandName(TEditorCommand command)
{
    // The names are indexed by the enum's value, so they must stay in exactly the enum's order.
    static const char* const names[] = {
        "None", "Prefix", "TypeBlank",
        "CursorLeft", "CursorRight", "CursorUp", "CursorDown", "CursorPageUp", "CursorPageDown", "ScrollUp",
        "ScrollDown", "CursorWordLeft", "CursorWordRight", "CursorHome", "CursorEnd", "CursorTextBegin",
        "CursorTextEnd", "CursorWindowTop", "CursorWindowBottom",
        "SelectLeft", "SelectRight", "SelectUp", "SelectDown", "SelectPageUp", "SelectPageDown", "SelectHome",
        "SelectEnd", "SelectWordLeft", "SelectWordRight", "SelectWindowTop", "SelectWindowBottom",
        "SelectTextBegin", "SelectTextEnd", "SelectAll", "Deselect",
        "SetBlockBeginAt", "SetBlockEndAt", "MarkLineAt", "MarkWordAt", "GotoBlockBegin", "GotoBlockEnd",
        "HideOrShowBlock", "SetBlockMode", "ToggleInsertMode",
        "SetBookmark", "GotoBookmark", "ClearBookmark", "ClearAllBookmarks",
        "Save",
        "Backspace", "TabRight", "BackTab", "NewLine", "DeleteChar", "SplitLine", "DeleteCaretLine",
        "DeleteToLineEnd", "DeleteWordRight", "DeleteWordLeft", "UpperCaseWord", "LowerCaseWord",
        "ToggleCaseChar", "ToggleMacroRecording", "PlayMacro",
        "CopyToClipboard", "CutToClipboard", "PasteFromClipboard", "DeleteBlock", "CopyBlock", "MoveBlock",
        "IndentBlock", "UnindentBlock", "UpperCaseBlock", "LowerCaseBlock", "ReadBlock", "WriteBlock",
        "Undo", "Redo", "FindDialog", "ReplaceDialog", "RepeatSearch", "IncrementalStep",
    };
    // The build fails if the name count differs from the enum's count up to IncrementalStep. A
    // command inserted before IncrementalStep without a name therefore cannot compile.
    static_assert(std::size(names) == size_t(TEditorCommand::IncrementalStep) + 1);
    // The index is converted to unsigned, so a negative id cast into the enum becomes a huge index
    // and falls into the "?" case below.
    const auto index = size_t(command);
    // Any id outside the array, such as one cast from an int past IncrementalStep, gets "?"
    // instead of a read past the end.
    return index < std::size(names) ? names[index] : "?";
}

} // namespace editor
