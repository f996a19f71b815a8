#pragma once
// The dictionary's data: the main word list `en2rus.txt` and the user's own words
// `en2rus_user.txt`, both in the program folder, and the look-ups of the two windows.
//
// A word file is pairs of lines: an English headword, then its Russian translation, whose
// senses are divided by two blanks in a row. A line ends at CR, LF, CR LF (once) or
// character 26; a line is read whole, however long. The file is UTF-8 when it is valid
// UTF-8, else code page 866. A headword at the very end without its translation line gets
// an empty translation.
//
// Look-ups scan the user's words first, then the main list, in file order: a headword
// matches when the query stands at its beginning, only the letters A to Z folded to a to z.
// The suggestions are the matching headword and the (up to) seven headwords after it in the
// same file, whatever they begin with.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace mereth {

struct TWordPair {
    QString Headword;
    QString Translation;
    friend bool operator==(const TWordPair&, const TWordPair&) = default;
};
using TWordList = std::vector<TWordPair>;

inline constexpr int MaxSuggestions = 8;

// The pairs of a word file's bytes.
TWordList ParseWordFile(const QByteArray& bytes);
// Reads a word file (OS/2 path): NO_ERROR, ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND
// when there is none, another code when it is there but cannot be read.
os2::APIRET ReadWordFile(const QString& os2Path, TWordList* words);

// Whether `query` begins `headword`, the letters A to Z folded; an empty query never does.
bool HeadwordMatches(QStringView headword, QStringView query);

// The senses of a translation, one a line: each cut ends in the first of its two blanks,
// the second blank is dropped. An empty translation gives one empty line.
QStringList SplitSenses(QString translation);

class TDictionaries {
public:
    static inline const QString MainFileName = QStringLiteral("en2rus.txt");
    static inline const QString UserFileName = QStringLiteral("en2rus_user.txt");

    // The folder of both files, OS/2 form, ending with "\".
    explicit TDictionaries(const QString& programFolder);

    // Loads each file that is there. Returns the names of those that are there but could
    // not be read (their dictionary stays absent).
    QStringList LoadDictionaries();
    void FreeDictionaries();
    bool HasMainDictionary() const { return m_main.has_value(); }
    bool HasUserDictionary() const { return m_user.has_value(); }

    // The full look-up: the translation of the first match ("" without one), and its
    // suggestions appended to `suggestions`.
    QString LookupWord(const QString& query, QStringList& suggestions) const;
    // The first match only: its translation, and its headword in `headword`, which stays
    // as it was when nothing matches.
    QString LookupWordShort(const QString& query, QString& headword) const;

    // Appends a pair to the user's file and takes the file as written. A line break in
    // either text becomes a blank; a last line without its line end, or a headword without
    // its translation, is completed first so that the pairs stay paired. The file keeps its
    // code page. On failure the file and the words in memory stay as they were.
    os2::APIRET AddUserWord(const QString& english, const QString& translation);

private:
    const TWordPair* FirstMatch(const QString& query, const TWordList** in) const;

    QString m_folder;
    std::optional<TWordList> m_main;
    std::optional<TWordList> m_user;
};

} // namespace mereth
