/*
 * Reads keyword files into fixed tables and colours one row from them. ReadSections walks the
 * file's three sections in order through KeywordFileReader, each entry being a text line followed
 * by a colour line. Prepare then builds from the tables a word list and symbol lookups, which
 * ColourLine uses together with the tables' pairs, so Prepare must run again after the tables
 * change. ColourLine writes foreground indexes in three passes, keywords, symbols and pairs, each
 * later pass overwriting cells of the ones before.
 */
#include "editor/core/SyntaxTables.h"

#include "platform/os/TextFile.h"

#include <algorithm>

namespace editor {

namespace {

// The lines of a keyword file with the colour reading of the original's text files: a
// number is looked for across blanks, tabs and line ends, and the rest of its line is skipped.
class KeywordFileReader {
public:
    explicit KeywordFileReader(os2::TextLineReader& reader) : m_reader(reader) {}

    bool ReadLine(QString* line) { return m_reader.readLine(line); }

    void SkipLines(int count)
    {
        QString dummy;
        for (int i = 0; i < count && m_reader.readLine(&dummy); ++i) {
        }
    }

    // Blank lines before the number are passed over, so an empty line right after a text line does
    // not end a section; only the first token is parsed, the rest of its line dropped, and no line
    // left gives colour 0.
    int32_t ReadColour()
    {
        QString line;
        while (m_reader.readLine(&line)) {
            qsizetype i = 0;
            while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
                ++i;
            if (i == line.size())
                continue;
            qsizetype end = i;
            while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
                ++end;
            return ParseNumber(QStringView(line).mid(i, end - i));
        }
        return 0;
    }

private:
    // One sign, then "$" for hexadecimal: "-$1F" gives -31; a second sign, an empty number or
    // other text gives 0, and the 64-bit value is narrowed to int32_t.
    static int32_t ParseNumber(QStringView token)
    {
        bool negative = false;
        if (!token.isEmpty() && (token[0] == u'-' || token[0] == u'+')) {
            negative = token[0] == u'-';
            token = token.mid(1);
        }
        int base = 10;
        if (token.startsWith(u'$')) {
            base = 16;
            token = token.mid(1);
        }
        bool ok = false;
        const qint64 value = token.toLongLong(&ok, base);
        if (!ok || token.isEmpty() || token[0] == u'+' || token[0] == u'-')
            return 0;
        return int32_t(negative ? -value : value);
    }

    os2::TextLineReader& m_reader;
};

void ReadSections(os2::TextLineReader& lines, TSyntaxTables& tables)
{
    KeywordFileReader reader(lines);
    QString line;
    // The three header lines.
    reader.SkipLines(3);

    for (int g = 0; reader.ReadLine(&line);) {
        if (line.isEmpty())
            break;
        const int32_t colour = reader.ReadColour();
        // A group past the 100th still has its colour line read, so the sections that follow stay
        // in step.
        if (g >= SyntaxGroupCount)
            continue;
        TSyntaxGroup& group = tables.SyntaxGroups[size_t(g++)];
        group.Colour = colour;
        const QStringList words = line.split(u',');
        // Words past the 40th are dropped; an empty word between commas is stored and ends the
        // group's words for Prepare.
        for (int w = 0; w < SyntaxWordsPerGroup && w < words.size(); ++w)
            group.Words[size_t(w)] = words[w];
    }

    // The line after the empty one that closes a section.
    reader.SkipLines(1);
    for (int p = 0; reader.ReadLine(&line);) {
        if (line.isEmpty())
            break;
        const int32_t colour = reader.ReadColour();
        const qsizetype comma = line.lastIndexOf(u',');
        if (p >= SyntaxPairCount || comma < 0)
            continue; // a line without a comma names no pair
        TSyntaxPair& pair = tables.SyntaxPairs[size_t(p++)];
        pair.Colour = colour;
        pair.OpenText = line.left(comma);
        pair.CloseText = line.mid(comma + 1);
    }

    reader.SkipLines(1);
    for (int s = 0; reader.ReadLine(&line);) {
        if (line.isEmpty())
            break;
        const int32_t colour = reader.ReadColour();
        if (s >= SyntaxSymbolCount)
            continue;
        TSyntaxSymbol& symbol = tables.SyntaxSymbols[size_t(s++)];
        symbol.Colour = colour;
        symbol.Text = os2::LimitChars(line, SyntaxSymbolLength);
    }
}

// Shared by a file on disk and a text in memory, so both are read alike.
os2::TextLineReader::Options KeywordFileOptions()
{
    os2::TextLineReader::Options options;
    options.lineEnd = os2::TextLineReader::LineEnd::CrLfIsOne;
    options.longLine = os2::TextLineReader::LongLine::Cut;
    options.limit = MaxLineLength;
    return options;
}

} // namespace

void TSyntaxTables::ClearSyntaxTexts()
{
    for (TSyntaxGroup& group : SyntaxGroups)
        for (QString& word : group.Words)
            word.clear();
    for (TSyntaxPair& pair : SyntaxPairs) {
        pair.OpenText.clear();
        pair.CloseText.clear();
    }
    for (TSyntaxSymbol& symbol : SyntaxSymbols)
        symbol.Text.clear();
}

// Entries the file does not reach keep what they held; nothing is cleared here.
bool TSyntaxTables::ReadKeywordFile(const QString& os2Path)
{
    os2::TextLineReader reader(KeywordFileOptions());
    if (!reader.open(os2Path))
        return false;
    ReadSections(reader, *this);
    return true;
}

void TSyntaxTables::ReadKeywordText(const QByteArray& contents)
{
    os2::TextLineReader reader(KeywordFileOptions());
    reader.setData(contents);
    ReadSections(reader, *this);
}

void SyntaxColourer::Prepare(const TSyntaxTables& tables)
{
    m_words.clear();
    // Groups are taken up to the first whose first word is empty, a group's words up to its first
    // empty one; index g + 7, so the first group (g 0) gets 7.
    for (int g = 0; g < SyntaxGroupCount && !tables.SyntaxGroups[size_t(g)].Words[0].isEmpty(); ++g) {
        for (const QString& word : tables.SyntaxGroups[size_t(g)].Words) {
            if (word.isEmpty())
                break;
            m_words.push_back({word, uint8_t(g + 1 + 6)});
        }
    }
    m_asciiSymbol.fill(0);
    m_otherSymbols.clear();
    // Set s gets index s + 151; a character in several sets keeps the last set's index, in the
    // ASCII table and in the list for other characters alike.
    for (int s = 0; s < SyntaxSymbolCount && !tables.SyntaxSymbols[size_t(s)].Text.isEmpty(); ++s) {
        const uint8_t index = uint8_t(s + 1 + 150);
        for (QChar c : tables.SyntaxSymbols[size_t(s)].Text) {
            if (c.unicode() < 128) {
                m_asciiSymbol[c.unicode()] = index;
            } else {
                auto it = std::find_if(m_otherSymbols.begin(), m_otherSymbols.end(),
                                       [c](const auto& e) { return e.first == c.unicode(); });
                if (it != m_otherSymbols.end())
                    it->second = index;
                else
                    m_otherSymbols.emplace_back(c.unicode(), index);
            }
        }
    }
    // Pairs in use: those before the first empty opening text.
    m_pairCount = 0;
    while (m_pairCount < SyntaxPairCount && !tables.SyntaxPairs[size_t(m_pairCount)].OpenText.isEmpty())
        ++m_pairCount;
}

void SyntaxColourer::ColourLine(const TSyntaxTables& tables, LineView view, TCell* cells, int& syntaxState) const
{
    // Columns from 1; row[0] unused. Only A to Z are lowered.
    char16_t row[MaxLineLength + 2];
    const int L = view.Size();
    view.CopyTo(row + 1);
    // Only the row is lowered, so a keyword or pair text holding A to Z in upper case never
    // matches.
    for (int k = 1; k <= L; ++k)
        if (row[k] >= u'A' && row[k] <= u'Z')
            row[k] = char16_t(row[k] + 32);

    // Cells outside 1..CellCount are left alone.
    auto setFore = [cells](int k, uint8_t index) {
        if (k >= 1 && k <= CellCount)
            cells[k].Fore = index;
    };
    auto textAt = [&row, L](int k, const QString& s) {
        const int n = int(s.size());
        if (k < 1 || k + n - 1 > L)
            return false;
        return std::equal(s.utf16(), s.utf16() + n, row + k);
    };

    // Keywords: each word scans the row from the left; a match continues the scan behind it.
    // Candidate positions are found through chains of equal first characters.
    uint8_t head[128];
    uint8_t next[MaxLineLength + 2];
    std::fill(std::begin(head), std::end(head), uint8_t(0));
    // Built from the right, so the chain from head[c] visits the columns holding c in ascending
    // order, 0 ending it; a column fits a byte as a line holds at most 255 characters.
    for (int k = L; k >= 1; --k) {
        if (row[k] < 128) {
            next[k] = head[row[k]];
            head[row[k]] = uint8_t(k);
        }
    }
    for (const Word& word : m_words) {
        const int n = int(word.text.size());
        if (n > L)
            continue;
        const char16_t first = word.text.at(0).unicode();
        // resume keeps one word's matches from overlapping; a match also needs no IsWordChar
        // character right before or after it, and a later word overwrites cells an earlier one
        // coloured.
        int resume = 1;
        auto tryAt = [&](int k) {
            if (k < resume || k > L - n + 1 || !textAt(k, word.text))
                return;
            if (k > 1 && IsWordChar(row[k - 1]))
                return;
            if (k + n - 1 < L && IsWordChar(row[k + n]))
                return;
            for (int i = k; i < k + n; ++i)
                setFore(i, word.index);
            resume = k + n;
        };
        if (first < 128) {
            for (int k = head[first]; k != 0; k = next[k])
                tryAt(k);
        } else {
            // A first character from 128 on has no chain, so the row is scanned.
            for (int k = 1; k <= L - n + 1; ++k)
                if (row[k] == first)
                    tryAt(k);
        }
    }

    // SyntaxSymbols: the last set that holds a character colours it.
    for (int k = 1; k <= L; ++k) {
        uint8_t index = 0;
        if (row[k] < 128) {
            index = m_asciiSymbol[row[k]];
        } else {
            // The last entry for a character counts, though Prepare keeps one per character.
            for (const auto& e : m_otherSymbols)
                if (e.first == row[k])
                    index = e.second;
        }
        if (index)
            setFore(k, index);
    }

    // SyntaxPairs: from an opening text through the first closing text behind it, or to the end of
    // the line.
    for (int k = 1; k <= L;) {
        // Pairs are tried in table order at each column; the first whose opening text matches
        // there is coloured.
        for (int j = 0; j < m_pairCount; ++j) {
            const TSyntaxPair& pair = tables.SyntaxPairs[size_t(j)];
            const int a = int(pair.OpenText.size());
            const int c = int(pair.CloseText.size());
            if (k > L - a)
                break;
            if (!textAt(k, pair.OpenText))
                continue;
            // The first pair gets index 101 and sets syntaxState to 1.
            const uint8_t index = uint8_t(j + 1 + 100);
            syntaxState = j + 1;
            setFore(k, index);
            ++k;
            // After the opening text's first column, each column is coloured until the closing
            // text starts or fewer than its length remain; the closing text's own columns take the
            // colour too.
            while (!textAt(k, pair.CloseText) && k <= L - c) {
                setFore(k, index);
                ++k;
            }
            for (int i = k; i < k + c; ++i)
                setFore(i, index);
            k += c;
            if (textAt(k, pair.CloseText)) {
                syntaxState = 0;
                break;
            }
        }
        ++k;
    }
}

} // namespace editor
