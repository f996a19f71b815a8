/*
 * Tests the dictionary look-ups, the parsing of word files and the adding of user words, with
 * fixture files copied into a private program folder. Each look-up case loads a fresh
 * TDictionaries from the folder as it stands, so the files put just before Load decide what is
 * found. LookupWord returns a translation and appends suggestions to the list it is given, while
 * LookupWordShort returns the same translation and sets the headword found. Additions are checked
 * byte for byte on the file and by an immediate look-up. Failed additions are checked by the file
 * and the lists left unchanged.
 */
#include "small-programs/mereth/Dictionary.h"

#include "small-programs/mereth/tests/MerethTestSupport.h"

#include "platform/os/TextCodec.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>

using namespace mereth;
using mereth_testing::Fixture;
using mereth_testing::ProgramFolder;
using mereth_testing::Utf8;

namespace {

class DictionaryTest : public mereth_testing::ProgramFolderTest {
protected:
    // The dictionaries of the program folder as the program loads them.
    TDictionaries& Load()
    {
        // A new object on each call reads the files present at that moment. The earlier object is
        // deleted when the pointer is replaced.
        dictionaries = std::make_unique<TDictionaries>(ProgramFolder);
        // An empty list means no word file failed to load; a file that is simply absent is not
        // reported, as the test without word files shows.
        EXPECT_EQ(dictionaries->LoadDictionaries(), QStringList());
        return *dictionaries;
    }

    std::unique_ptr<TDictionaries> dictionaries;
};

} // namespace

TEST_F(DictionaryTest, LookUpFindsTheFirstHeadwordThatBeginsWithTheQuery)
{
    PutFixture("en2rus.txt", TDictionaries::MainFileName);
    const QStringList afterCat = {"cat", "catch", "cattle", "caught", "cause", "caution", "cave", "cavity"};
    const struct {
        bool user;
        const char* query;
        const char* translation;
        QStringList suggestions;
    } cases[] = {
        // The match, then the next seven headwords, whatever they begin with.
        {false, "CAT", "кот  кошка", afterCat},
        {false, "cAtc", "ловить  поймать  улов", {"catch", "cattle", "caught", "cause", "caution", "cave", "cavity", "dog"}},
        // Among the last three headwords: what is left of the file.
        {false, "ye", "жёлтый", {"yellow", "zebra", "zoo"}},
        {false, "zoo", "зоопарк", {"zoo"}},
        // Only A to Z are folded.
        {false, "Волга", "Volga (река)", {"Волга", "yard", "yellow", "zebra", "zoo"}},
        {false, "волга", "", {}},
        {false, "ВОЛГА", "", {}},
        {false, "", "", {}},
        {false, "cats", "", {}},
        // The user's words win, and only theirs are suggested.
        {true, "cat", "котик  котёнок", {"cat", "catfish"}},
        {true, "catc", "ловить  поймать  улов", {"catch", "cattle", "caught", "cause", "caution", "cave", "cavity", "dog"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The user file is put only for the user cases, and these come last in the table, so
        // earlier cases run without it.
        if (c.user)
            PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
        TDictionaries& words = Load();
        // The list starts with one item so that LookupWord is seen to append its suggestions
        // rather than replace the list.
        QStringList suggestions = {"kept"};
        EXPECT_EQ(words.LookupWord(Utf8(c.query), suggestions), Utf8(c.translation));
        EXPECT_EQ(suggestions, QStringList{"kept"} + c.suggestions);

        QString headword = QStringLiteral("before");
        EXPECT_EQ(words.LookupWordShort(Utf8(c.query), headword), Utf8(c.translation));
        // LookupWordShort leaves the headword as it was when nothing matches; otherwise it sets
        // the first suggestion, which is the headword that matched.
        EXPECT_EQ(headword, c.suggestions.isEmpty() ? QStringLiteral("before") : c.suggestions.first());
    }
}

TEST_F(DictionaryTest, WithoutWordFilesEveryLookUpIsEmpty)
{
    // Both files absent: loading still reports nothing, and neither list is present.
    TDictionaries& words = Load();
    EXPECT_FALSE(words.HasMainDictionary());
    EXPECT_FALSE(words.HasUserDictionary());
    for (const char* query : {"cat", "", "a"}) {
        QStringList suggestions;
        QString headword;
        EXPECT_EQ(words.LookupWord(Utf8(query), suggestions), QString());
        EXPECT_EQ(words.LookupWordShort(Utf8(query), headword), QString());
        EXPECT_TRUE(suggestions.isEmpty());
        EXPECT_TRUE(headword.isEmpty());
    }
}

TEST_F(DictionaryTest, LongLinesCharacterTwentySixAndCodePage866)
{
    const struct {
        const char* fixture;
        const char* query;
        QString translation;
    } cases[] = {
        // A line longer than 255 characters is read whole: the pairs after it keep their pairing.
        {"long_line.txt", "next", Utf8("следующий")},
        {"long_line.txt", "long", QString::fromUtf8(Fixture("long_line.txt").split('\n').value(1).chopped(1))},
        // Character 26 ends a line, also the file's last one.
        {"ctrlz.txt", "one", Utf8("один")},
        {"ctrlz.txt", "two", Utf8("два")},
        // Code page 866.
        {"cp866.txt", "CAT", Utf8("кот  кошка")},
        {"cp866.txt", "hedgehog", Utf8("ёж")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.query);
        // Each case replaces the main file and loads afresh, so the fixtures never mix.
        PutFixture(c.fixture, TDictionaries::MainFileName);
        QStringList suggestions;
        // The query of the fixture's second line must come back whole, 300 characters, and the
        // pairs after it must keep their order.
        EXPECT_EQ(Load().LookupWord(Utf8(c.query), suggestions), c.translation);
    }
    // This guards the long-line case: the expected translation must really be longer than 255
    // characters, or the case would prove nothing.
    EXPECT_EQ(cases[1].translation.size(), 300);
}

TEST_F(DictionaryTest, AHeadwordWithoutItsTranslationAtTheEndHasAnEmptyOne)
{
    // Lines pair up in order, headword then translation. An odd last line becomes a headword with
    // an empty translation, and an empty input gives no pairs.
    EXPECT_EQ(ParseWordFile("cat\r\nкот\r\nlast"), (TWordList{{"cat", Utf8("кот")}, {"last", ""}}));
    EXPECT_EQ(ParseWordFile(""), TWordList());
}

TEST_F(DictionaryTest, AWordFileThatCannotBeReadIsReportedAndLeftOut)
{
    // A folder in the main file's place cannot be read as a file. Loading names that file, leaves
    // the main list out and still loads the user file.
    drive.mkdir(QStringLiteral("prog/") + TDictionaries::MainFileName);
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    TDictionaries words(ProgramFolder);
    EXPECT_EQ(words.LoadDictionaries(), QStringList{TDictionaries::MainFileName});
    EXPECT_FALSE(words.HasMainDictionary());
    QStringList suggestions;
    // The user list alone still answers look-ups.
    EXPECT_EQ(words.LookupWord(QStringLiteral("catf"), suggestions), Utf8("сом"));
}

TEST(Senses, TwoBlanksDivideTheSenses)
{
    const struct {
        const char* translation;
        QStringList lines;
    } cases[] = {
        {"a  b  c", {"a ", "b ", "c"}},
        {"x   y", {"x ", " y"}},
        {"", {""}},
        {"one sense", {"one sense"}},
        {"a    b", {"a ", " ", "b"}},
        {"end  ", {"end ", ""}},
    };
    // Each pair of blanks, taken from the left, becomes a blank and a line end. So 'x   y' gives
    // 'x ' and ' y', 'a    b' gives 'a ', ' ' and 'b', and 'end  ' ends in an empty line; a text
    // without a pair stays one line.
    for (const auto& c : cases)
        EXPECT_EQ(SplitSenses(Utf8(c.translation)), c.lines) << c.translation;
}

TEST_F(DictionaryTest, AddedWordsAreAppendedAndFoundAtOnce)
{
    const QByteArray userFixture = Fixture("en2rus_user.txt");
    const struct {
        const char* name;
        std::optional<QByteArray> before;
        const char* english;
        const char* translation;
        QByteArray after;
    } cases[] = {
        {"new file", std::nullopt, "hedgehog", "ёж  ёжик", "hedgehog\r\n\xD1\x91\xD0\xB6  \xD1\x91\xD0\xB6\xD0\xB8\xD0\xBA\r\n"},
        {"existing file", userFixture, "hedgehog", "ёж", userFixture + "hedgehog\r\n\xD1\x91\xD0\xB6\r\n"},
        // Else the new headword would join the last translation.
        {"no final line end", "cat\r\nkitty", "hedgehog", "ёж", "cat\r\nkitty\r\nhedgehog\r\n\xD1\x91\xD0\xB6\r\n"},
        {"ends in character 26", "cat\r\nkitty\x1A", "hedgehog", "ёж", "cat\r\nkitty\x1Ahedgehog\r\n\xD1\x91\xD0\xB6\r\n"},
        // A headword without its translation gets an empty one, so the new pair stays a pair.
        {"a headword alone", "cat\r\nkitty\r\norphan\r\n", "hedgehog", "ёж",
         "cat\r\nkitty\r\norphan\r\n\r\nhedgehog\r\n\xD1\x91\xD0\xB6\r\n"},
        // The file keeps its code page.
        {"code page 866", "cat\r\n\xAA\xAE\xE2\r\n", "hedgehog", "ёж", "cat\r\n\xAA\xAE\xE2\r\nhedgehog\r\n\xF1\xA6\r\n"},
        {"line breaks", std::nullopt, "hedge\r\nhog", "ёж\nили\rёжик", "hedge hog\r\n\xD1\x91\xD0\xB6 \xD0\xB8\xD0\xBB\xD0\xB8 \xD1\x91\xD0\xB6\xD0\xB8\xD0\xBA\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from exactly the file it names, or from none.
        QFile::remove(drive.host(QStringLiteral("prog/") + TDictionaries::UserFileName));
        if (c.before)
            Put(TDictionaries::UserFileName, *c.before);
        TDictionaries& words = Load();
        // The word must be written and then known to the loaded lists without a reload.
        ASSERT_EQ(words.AddUserWord(Utf8(c.english), Utf8(c.translation)), os2::NO_ERROR);
        EXPECT_EQ(Read(TDictionaries::UserFileName), c.after);
        QStringList suggestions;
        // A CR LF inside the English text is stored as a blank, as the 'line breaks' case shows,
        // so the look-up uses the same replacement.
        const QString english = Utf8(c.english).replace(QLatin1String("\r\n"), QLatin1String(" "));
        // The expected translation is the last pair parsed from the expected file, so every case
        // checks the file and the memory against each other.
        EXPECT_EQ(words.LookupWord(english, suggestions), ParseWordFile(c.after).back().Translation);
        // The new headword is the first suggestion: it matched the whole query.
        EXPECT_EQ(suggestions.value(0), english);
    }
}

TEST_F(DictionaryTest, AnEmptyEnglishTextIsWrittenAndNeverFound)
{
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    TDictionaries& words = Load();
    // An empty English text is still written, as an empty line before its translation, and the
    // call succeeds.
    ASSERT_EQ(words.AddUserWord(QString(), Utf8("ничей")), os2::NO_ERROR);
    EXPECT_EQ(Read(TDictionaries::UserFileName), Fixture("en2rus_user.txt") + "\r\n\xD0\xBD\xD0\xB8\xD1\x87\xD0\xB5\xD0\xB9\r\n");
    QStringList suggestions;
    // An empty query finds nothing, not even the empty headword now stored.
    EXPECT_EQ(words.LookupWord(QString(), suggestions), QString());
    // The pairs before it are untouched: the suggestions run into the empty headword.
    EXPECT_EQ(words.LookupWord(QStringLiteral("catf"), suggestions), Utf8("сом"));
    EXPECT_EQ(suggestions, (QStringList{"catfish", ""}));
}

TEST_F(DictionaryTest, AFailedAdditionKeepsTheFileAndTheWordsInMemory)
{
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    TDictionaries& words = Load();
    {
        // The folder may not be written: no temporary file can be made beside the file.
        QFile::setPermissions(drive.root(), QFile::permissions(drive.root()) | QFile::ExeOther | QFile::ReadOther);
        QFile::setPermissions(drive.host(QStringLiteral("prog")),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // The addition is tried as an unprivileged user, since permission bits do not stop a
        // privileged one. The block's end restores the user before the folder is made writable
        // again.
        qor::testing::AsUnprivilegedUser user;
        EXPECT_EQ(words.AddUserWord(QStringLiteral("hedgehog"), Utf8("ёж")), os2::ERROR_ACCESS_DENIED);
    }
    // The owner gets write access back so the folder can be written and cleaned up after the test.
    QFile::setPermissions(drive.host(QStringLiteral("prog")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Read(TDictionaries::UserFileName), Fixture("en2rus_user.txt"));
    QStringList suggestions;
    EXPECT_EQ(words.LookupWord(QStringLiteral("catf"), suggestions), Utf8("сом"));
    // The refused word did not reach the lists in memory either.
    EXPECT_EQ(words.LookupWord(QStringLiteral("hedgehog"), suggestions), QString());

    // A letter the file's code page lacks would be stored as "?": nothing is written.
    Put(TDictionaries::UserFileName, "cat\r\n\xAA\xAE\xE2\r\n");
    TDictionaries& legacy = Load();
    // This file keeps code page 866, as in the addition case of that name. A letter outside that
    // code page makes the whole addition fail with ERROR_INVALID_DATA.
    EXPECT_EQ(legacy.AddUserWord(Utf8("café"), Utf8("кафе")), os2::ERROR_INVALID_DATA);
    EXPECT_EQ(Read(TDictionaries::UserFileName), QByteArray("cat\r\n\xAA\xAE\xE2\r\n"));
    // The list loaded from that file is untouched and still answers.
    EXPECT_EQ(legacy.LookupWord(QStringLiteral("cat"), suggestions), Utf8("кот"));
}

TEST(ShippedWordList, PairsOfNonEmptyLinesInUtf8InTheOrderOfTheHeadwords)
{
    // The word list shipped in the source tree is checked itself, not a fixture.
    QFile file(qor::testing::sourceDir() + QStringLiteral("/home/") + TDictionaries::MainFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(os2::IsValidUtf8(bytes));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Equal counts mean every line feed follows a carriage return, so all line ends are CR LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "CR LF line ends";
    // ParseWordFile pairs the lines just as loading does, so an extra or missing line would shift
    // every pair after it and show up as an empty headword or translation.
    const TWordList words = ParseWordFile(bytes);
    EXPECT_GE(words.size(), 300u);
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_FALSE(words[i].Headword.isEmpty()) << i;
        EXPECT_FALSE(words[i].Translation.isEmpty()) << words[i].Headword.toStdString();
        if (i > 0) {
            // QString's < compares UTF-16 code units, so the order is by code and not by a
            // language's rules. Being strict, it also rules out a repeated headword.
            EXPECT_LT(words[i - 1].Headword, words[i].Headword);
        }
    }
}
