#pragma once
// The pieces of the editor's text search that need no window: the option bits, the
// upper-casing the search compares with, and the last occurrence of a text in a line.

#include <QString>
#include <QStringView>

namespace editor {

// Bits of SearchOptions.
enum TSearchOption : int {
    soMatchCase = 0x1,  // letter case must match
    soWholeWords = 0x2, // only occurrences that stand as whole words
};

// SearchMode: what the last search command was.
enum TSearchMode : int {
    smNone = 0,
    smFind = 1,
    smReplace = 2,
    smIncremental = 3,
};

// Parts of a line outside the searched range are overwritten with this in the working copy,
// so that they can never match.
inline constexpr char16_t SearchMask = u'\x01';

// Every character upper-cased on its own, so that columns stay where they are (a letter
// whose capital would take two characters stays as it is).
QString SearchUpper(QStringView text);

// The position (from 1) of the last occurrence of Sub in S, 0 when there is none.
int LastPos(QStringView sub, QStringView s);

} // namespace editor
