#pragma once
// Keyword files and the colouring of one row by keywords, delimiter pairs and symbols.
//
// A keyword file: 3 header lines; keyword groups (a line of words separated by ",", then a
// colour line) up to an empty line and one more line; delimiter pairs (opening text ","
// closing text, split at the last ",", then a colour line) up to an empty line and one more
// line; symbol sets (up to 20 characters, then a colour line) up to an empty line or the end.
// A colour line holds the first integer after the text line, decimal or "$" hexadecimal.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineText.h"

#include <QString>

#include <array>
#include <vector>

namespace editor {

constexpr int SyntaxGroupCount = 100;
constexpr int SyntaxWordsPerGroup = 40;
constexpr int SyntaxPairCount = 20;
constexpr int SyntaxSymbolCount = 20;
constexpr int SyntaxSymbolLength = 20;

struct TSyntaxGroup {
    std::array<QString, SyntaxWordsPerGroup> Words; // an empty word is free
    int32_t Colour = 0;
};

struct TSyntaxPair {
    QString OpenText;
    QString CloseText;
    int32_t Colour = 0;
};

struct TSyntaxSymbol {
    QString Text; // up to 20 characters
    int32_t Colour = 0;
};

struct TSyntaxTables {
    std::array<TSyntaxGroup, SyntaxGroupCount> SyntaxGroups;
    std::array<TSyntaxPair, SyntaxPairCount> SyntaxPairs;
    std::array<TSyntaxSymbol, SyntaxSymbolCount> SyntaxSymbols;

    // Empties every word and text; the colours stay.
    void ClearSyntaxTexts();
    // Reads a keyword file (OS/2 path) into the emptied tables; false when it cannot be
    // opened (the tables are then left empty).
    bool ReadKeywordFile(const QString& os2Path);
    // Reads the text of a keyword file.
    void ReadKeywordText(const QByteArray& contents);
};

// The tables prepared for colouring rows quickly; build again after the tables change.
class SyntaxColourer {
public:
    void Prepare(const TSyntaxTables& tables);

    // Colours a line's text into cells 1..256 (foreground indexes only): keywords,
    // symbols, then pairs. `syntaxState` receives the pair being coloured, as the row's
    // scratch value.
    void ColourLine(const TSyntaxTables& tables, LineView text, TCell* cells, int& syntaxState) const;

private:
    struct Word {
        QString text;
        uint8_t index; // group + 6
    };
    std::vector<Word> m_words;                 // in table order
    std::array<uint8_t, 128> m_asciiSymbol {}; // symbol index of an ASCII character, 0 = none
    std::vector<std::pair<char16_t, uint8_t>> m_otherSymbols;
    int m_pairCount = 0;
};

} // namespace editor
