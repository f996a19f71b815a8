#pragma once
// The shared vocabulary of the editor window: positions, option bits, undo action codes,
// colour cells and the word characters.

#include <cstdint>

namespace editor {

class LineNode;

// A line holds at most this many characters, and the caret never goes beyond this column.
constexpr int MaxLineLength = 255;

// Line and column, both from 1.
struct TTextPos {
    int Line = 1;
    int Column = 1;
    friend bool operator==(const TTextPos&, const TTextPos&) = default;
};

// Window row from 1 at the top and window column from 1 at the left.
struct TScreenPos {
    int Row = 1;
    int Column = 1;
    friend bool operator==(const TScreenPos&, const TScreenPos&) = default;
};

// A line of the text (nil: none) and a column.
struct TNodePos {
    LineNode* Line = nullptr;
    int Column = 0;
    friend bool operator==(const TNodePos&, const TNodePos&) = default;
};

// Bits of EditOptions.
enum EditOption : uint32_t {
    eoBackup = 0x1,
    eoBackupAppendsExtension = 0x2,
    eoAutoIndent = 0x4,
    eoUnindent = 0x8,
    eoGroupUndo = 0x10,
    eoCaretWrap = 0x20,
    eoPersistentBlock = 0x40,
    eoOverwriteBlock = 0x80,
    eoUnused100 = 0x100,
    eoDoubleClickLine = 0x200,
    eoSmartTab = 0x400,
    eoSmartHome = 0x800,
};
constexpr uint32_t DefaultEditOptions = 0x41C;

// Action codes stamped on undo records; adjacent records with one code form one group.
enum UndoAction : int {
    uaNone = 0,
    uaWrap = 1,
    uaCaret = 2,
    uaInsertChar = 3,
    uaOverwriteChar = 4,
    uaDeleteChar = 5,
    uaBackspace = 6,
    uaDeleteLine = 7,
    uaDeleteWord = 8,
    uaUnindentBlock = 9,
    uaIndentBlock = 10,
    uaSplitLine = 11,
    uaNewLine = 12,
    uaTab = 13,
    uaInsertLine = 14,
    uaReplaceLine = 16,
};

// Kinds of message box and the answers of AskUser, numbered as the class library's: kinds
// "Warning", "Error", "Information", "None", the program's title, "Critical Error"; a set of
// buttons has bit n for answer n.
enum TMessageKind : int {
    mkWarning = 0,
    mkError = 1,
    mkInformation = 2,
    mkNone = 3,
    mkApplication = 4,
    mkCritical = 5,
};
enum TAnswer : int { anYes = 0, anNo = 1, anOk = 2, anCancel = 3 };
constexpr uint32_t AnswerYesNoCancel = (1u << anYes) | (1u << anNo) | (1u << anCancel); // 11
constexpr uint32_t AnswerOk = 1u << anOk;                                                // 4

enum BlockModeValue : int { bmStream = 0, bmColumn = 1 };

// The line end a text is written with: the first one of the file it was read from; CR LF for
// a new text and a file without one.
enum class TLineEnd : uint8_t { CrLf, Lf, Cr };

// The characters of a line end.
inline const char* LineEndChars(TLineEnd end)
{
    return end == TLineEnd::Lf ? "\n" : end == TLineEnd::Cr ? "\r" : "\r\n";
}

// What reading a file changed of its text (the bits of TEditorModel::LoadChanges).
enum LoadChange : uint32_t {
    lcTabsExpanded = 0x1,     // tabs became blanks
    lcLongLinesSplit = 0x2,   // a line longer than 255 characters continues on new lines
    lcControlsReplaced = 0x4, // other characters below 32 became blanks
    lcLineEndsUnified = 0x8,  // not every line end was the first one
    lcBlanksDropped = 0x10,   // the blanks at the end of the last line were dropped
    lcLinesBroken = 0x20,     // lines longer than 80 characters were broken
};

// Position flags of a node position relative to the block.
enum BlockPositionFlag : uint8_t {
    bpBeforeBegin = 1,
    bpAtOrAfterBegin = 2,
    bpInnerLine = 4,
    bpBeforeEnd = 8,
    bpAtOrAfterEnd = 16,
};

// Colour indexes of a cell (foreground, background).
struct TCell {
    uint8_t Fore = 0;
    uint8_t Back = 1;
    friend bool operator==(const TCell&, const TCell&) = default;
};
constexpr int CellCount = 256; // cells of columns 1..256, index 0 unused

enum ColourIndex : int {
    ciText = 0,
    ciBackground = 1,
    ciBlockText = 2,
    ciBlockBack = 3,
    ciFoundText = 4,
    ciFoundBack = 5,
    ciMarginLine = 6,
};

// The editor's word characters: digits, ASCII letters, the underscore, and the umlauts and
// sharp s that the single-byte code page of the original placed at 0x81, 0x84, 0x8E, 0x94,
// 0x99, 0x9A and 0xE1.
constexpr bool IsWordChar(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')
        return true;
    switch (c) {
    case u'\u00FC': case u'\u00E4': case u'\u00C4': case u'\u00F6':
    case u'\u00D6': case u'\u00DC': case u'\u00DF':
        return true;
    default:
        return false;
    }
}

} // namespace editor
