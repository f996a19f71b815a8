/*
 * Reads and writes word files and answers look-ups over them. Both reading paths share
 * WordFileOptions and ReadPairs, so a file on disk and bytes just written are parsed the same way.
 * TDictionaries keeps the main list and the user list as optional vectors, empty when not loaded.
 * FirstMatch scans the user list before the main one and also reports which list held the match,
 * so LookupWord can take its suggestions from that same list. AddUserWord rewrites the user file
 * whole, then re-parses the new contents to replace the user list.
 */
#include "small-programs/mereth/Dictionary.h"

#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/os/TextCodec.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

namespace mereth {

namespace {

os2::TextLineReader::Options WordFileOptions()
{
    os2::TextLineReader::Options options;
    options.lineEnd = os2::TextLineReader::LineEnd::CrLfIsOne;
    // Cutting a long line would shift every pair after it.
    options.longLine = os2::TextLineReader::LongLine::Keep;
    // Character 26 ends a line here, just as it does in IsLineEnd and OneLine below.
    options.ctrlZEndsLine = true;
    options.encoding = os2::TextLineReader::Encoding::Utf8OrIbm866;
    return options;
}

TWordList ReadPairs(os2::TextLineReader& reader)
{
    TWordList words;
    TWordPair pair;
    // Lines are taken two at a time: the lines "cat", "кот", "dog" give the pairs (cat, кот) and
    // (dog, ""). The clear is needed because pair is reused and could otherwise keep the previous
    // translation.
    while (reader.readLine(&pair.Headword)) {
        if (!reader.readLine(&pair.Translation))
            pair.Translation.clear();
        words.push_back(pair);
    }
    return words;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\x1A';
}

// A text as one line of a word file.
QString OneLine(const QString& text)
{
    QString line = text;
    // CR LF becomes one blank before lone CR and LF are replaced. So "a\r\nb" gives "a b" and not
    // "a  b", which would read as two senses.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line)
        if (c == u'\r' || c == u'\n' || c == QChar(0x1A))
            c = u' ';
    return line;
}

char16_t Folded(char16_t c)
{
    // Only ASCII letters are folded; Cyrillic and other letters must match case exactly.
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

TWordList ParseWordFile(const QByteArray& bytes)
{
    os2::TextLineReader reader(WordFileOptions());
    reader.setData(bytes);
    return ReadPairs(reader);
}

os2::APIRET ReadWordFile(const QString& os2Path, TWordList* words)
{
    os2::FileStatus status;
    // A missing file returns the query's code, such as ERROR_FILE_NOT_FOUND, which
    // LoadDictionaries treats as no dictionary.
    if (const os2::APIRET rc = os2::DosQueryPathInfo(os2Path, &status); rc != os2::NO_ERROR)
        return rc;
    os2::TextLineReader reader(WordFileOptions());
    if (!reader.open(os2Path))
        return os2::ERROR_READ_FAULT;
    *words = ReadPairs(reader);
    return os2::NO_ERROR;
}

bool HeadwordMatches(QStringView headword, QStringView query)
{
    // A query longer than the headword cannot be its beginning.
    if (query.isEmpty() || headword.size() < query.size())
        return false;
    for (qsizetype i = 0; i < query.size(); ++i)
        if (Folded(headword[i].unicode()) != Folded(query[i].unicode()))
            return false;
    return true;
}

QStringList SplitSenses(QString translation)
{
    QStringList lines;
    // For "a  b  c", the first cut at 1 gives "a " and leaves "b  c", the next gives "b ", and the
    // rest appends "c". The result is ["a ", "b ", "c"].
    for (qsizetype at = translation.indexOf(QLatin1String("  ")); at >= 0;
         at = translation.indexOf(QLatin1String("  "))) {
        lines << translation.left(at + 1);
        translation.remove(0, at + 2);
    }
    lines << translation;
    return lines;
}

TDictionaries::TDictionaries(const QString& programFolder) : m_folder(programFolder) {}

QStringList TDictionaries::LoadDictionaries()
{
    QStringList unreadable;
    const std::pair<const QString*, std::optional<TWordList>*> files[] = {
        {&MainFileName, &m_main},
        {&UserFileName, &m_user},
    };
    for (const auto& [name, words] : files) {
        // Reset first, so a file that is gone or unreadable since the last load leaves its
        // dictionary absent rather than stale.
        words->reset();
        TWordList read;
        const os2::APIRET rc = ReadWordFile(m_folder + *name, &read);
        if (rc == os2::NO_ERROR)
            *words = std::move(read);
        else if (rc != os2::ERROR_FILE_NOT_FOUND && rc != os2::ERROR_PATH_NOT_FOUND)
            unreadable << *name;
    }
    return unreadable;
}

void TDictionaries::FreeDictionaries()
{
    m_main.reset();
    m_user.reset();
}

const TWordPair* TDictionaries::FirstMatch(const QString& query, const TWordList** in) const
{
    // The user list is scanned first, so the user's own entry wins over a main-list headword with
    // the same beginning.
    for (const std::optional<TWordList>* words : {&m_user, &m_main}) {
        if (!words->has_value())
            continue;
        for (const TWordPair& pair : **words) {
            if (HeadwordMatches(pair.Headword, query)) {
                *in = &**words;
                return &pair;
            }
        }
    }
    return nullptr;
}

QString TDictionaries::LookupWord(const QString& query, QStringList& suggestions) const
{
    const TWordList* words = nullptr;
    const TWordPair* match = FirstMatch(query, &words);
    if (!match)
        return QString();
    // Turns the pointer back into an iterator of the same list. This works because FirstMatch
    // returns an element of the list it reports in `in`.
    const auto first = words->begin() + (match - words->data());
    // For a match at index 95 of 100, only 5 remain, so last is end and 5 headwords are suggested.
    // For a match at index 10, the 8 headwords from 10 to 17 are suggested.
    const auto last = words->end() - first > MaxSuggestions ? first + MaxSuggestions : words->end();
    for (auto it = first; it != last; ++it)
        suggestions << it->Headword;
    return match->Translation;
}

QString TDictionaries::LookupWordShort(const QString& query, QString& headword) const
{
    const TWordList* words = nullptr;
    const TWordPair* match = FirstMatch(query, &words);
    if (!match)
        return QString();
    headword = match->Headword;
    return match->Translation;
}

os2::APIRET TDictionaries::AddUserWord(const QString& english, const QString& translation)
{
    const QString path = m_folder + UserFileName;
    QByteArray contents;
    qsizetype lines = 0;
    os2::FileStatus status;
    const os2::APIRET found = os2::DosQueryPathInfo(path, &status);
    if (found == os2::NO_ERROR) {
        os2::TextLineReader reader(WordFileOptions());
        if (!reader.open(path))
            return os2::ERROR_READ_FAULT;
        contents = reader.data();
        QString line;
        // The line count shows whether the file ends inside a pair: an odd count means the last
        // headword has no translation line.
        while (reader.readLine(&line))
            ++lines;
    } else if (found != os2::ERROR_FILE_NOT_FOUND) {
        return found;
    }

    QString addition;
    // For a file ending "кот" with no line end, CR LF is added first so the new headword does not
    // join that line.
    if (!contents.isEmpty() && !IsLineEnd(contents.back()))
        addition += QLatin1String("\r\n");
    // For example, with the three lines "cat", "кот", "dog", an empty line is added so that the
    // new word lands on a headword line.
    if (lines % 2 != 0)
        addition += QLatin1String("\r\n"); // the last headword's empty translation
    addition += OneLine(english) + QLatin1String("\r\n") + OneLine(translation) + QLatin1String("\r\n");

    // The encoding of the addition follows the file's present bytes, so a code-page 866 file is
    // not mixed with UTF-8 text.
    const os2::TextEncoding encoding = os2::IsValidUtf8(contents) ? os2::TextEncoding::Utf8 : os2::TextEncoding::Ibm866;
    bool lossless = true;
    contents += os2::EncodeText(addition, encoding, &lossless);
    // A letter the file's code page lacks would be stored as "?".
    if (!lossless)
        return os2::ERROR_INVALID_DATA;
    // m_user is replaced only after the write has succeeded.
    if (const os2::APIRET rc = qor::ReplaceKeptFile(path, contents); rc != os2::NO_ERROR)
        return rc;
    // Parsing the written bytes, instead of appending the pair, makes memory match what a reload
    // would give. It also makes the user list present when it was absent before.
    m_user = ParseWordFile(contents);
    return os2::NO_ERROR;
}

} // namespace mereth
