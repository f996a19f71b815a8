/*
 * Tests the address book's file format and the file layer under it. TAddressBook parses bytes of a
 * count line followed by records of four lines each, and AddressBookLines turns records back into
 * those lines. TRecordList holds the grid's rows and compares them by content. ReadTextLines,
 * ReadProgramFile and WriteTextLines move lines between files and memory, passing the encoding by
 * pointer so a write can reuse what a read found. The interface texts and ColumnWidths are checked
 * by value.
 */
#include "small-programs/galvim/AddressBookFile.h"
#include "small-programs/galvim/ColumnWidths.h"
#include "small-programs/galvim/InterfaceTexts.h"
#include "small-programs/galvim/ProgramFiles.h"
#include "small-programs/galvim/RecordList.h"

#include "platform/os/FileStamp.h"
#include "platform/testing/SavesKeepFiles.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

using namespace galvim;
using qor::testing::TempDrive;

namespace {

// Each literal is taken as UTF-8, so Cyrillic and emoji in the cases arrive as the same QString
// the reader would build.
QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out;
}

// A book of these lines, as a file in UTF-8 holds them.
TAddressBook Book(const QStringList& lines)
{
    // Lines are joined with CRLF but no final line end, and the encoding is given as UTF-8
    // explicitly.
    return TAddressBook(lines.join(QStringLiteral("\r\n")).toUtf8(), os2::TextEncoding::Utf8);
}

// Every line a file has.
constexpr qsizetype everyLine = std::numeric_limits<qsizetype>::max();

} // namespace

TEST(AddressBookFile, CountLineAndRecords)
{
    const TRecord ann{"Ann", "ann@example.org", "123", "friend"};
    const TRecord bob{"Bob", "bob@example.org", "456", ""};
    const TRecord cid{"Cid", "", "", "neighbour"};
    const QStringList annLines = Lines({"Ann", "    ann@example.org", "    123", "    friend"});
    const QStringList bobLines = Lines({"Bob", "    bob@example.org", "    456", "    "});
    const QStringList cidLines = Lines({"Cid", "    ", "    ", "    neighbour"});
    // Rows follow the count when it is a readable number, even past the records read ("count only"
    // gives 3 rows and none read). A count that is no number, negative or past 16 bits falls back
    // to the records read. Each field line loses its first four characters whatever they are, so
    // "12345" leaves "5". Two emoji are four UTF-16 units, so "z" is what survives.
    struct Case {
        const char* what;
        QStringList lines;
        int rows;
        QVector<TRecord> records;
    } cases[] = {
        {"blanks around the count", QStringList{" 2 "} + annLines + bobLines, 2, {ann, bob}},
        {"hexadecimal count", QStringList{"$2"} + annLines + bobLines, 2, {ann, bob}},
        {"count that is no number", QStringList{"abc"} + annLines + bobLines, 2, {ann, bob}},
        {"negative count", QStringList{"-3"} + annLines, 1, {ann}},
        {"count beyond 16 bits", QStringList{"40000"} + annLines + bobLines, 2, {ann, bob}},
        {"more records than counted", QStringList{"1"} + annLines + bobLines + cidLines, 3, {ann, bob, cid}},
        {"fewer records than counted", QStringList{"5"} + annLines + bobLines, 5, {ann, bob}},
        {"record cut short", Lines({"1", "Ann", "    ann@example.org"}), 1, {{"Ann", "ann@example.org", "", ""}}},
        {"short indent drops what is there", Lines({"1", "Ann", "  x", "\tab", "12345"}), 1, {{"Ann", "", "", "5"}}},
        {"four characters, not four bytes",
         Lines({"1", "Ann", "ääääx", "  ё y", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80z"}), 1, {{"Ann", "x", "y", "z"}}},
        {"count only", Lines({"3"}), 3, {}},
        {"empty file", {}, 0, {}},
    };
    // Rows, Records and Field must agree. The inner loop indexes c.records by book.size(), so each
    // case lists exactly the records read.
    for (const Case& c : cases) {
        const TAddressBook book = Book(c.lines);
        EXPECT_EQ(book.Rows(), c.rows) << c.what;
        EXPECT_EQ(book.Records(), c.records) << c.what;
        for (qsizetype record = 0; record < book.size(); ++record)
            for (int field = 0; field < 4; ++field)
                EXPECT_EQ(book.Field(record, field), c.records[record][field]) << c.what;
    }
}

// A book larger than the count of the older program could name is read whole: a save
// writes back every record it read.
TEST(AddressBookFile, EveryRecordOfALargeBookIsRead)
{
    // One record past the largest count the file format names. Each name is its index, so the last
    // one is checkable.
    const int records = MaxCountedRows + 1;
    QStringList lines{QString::number(records)};
    for (int record = 0; record < records; ++record)
        lines << QString::number(record) << QStringLiteral("    ") << QStringLiteral("    ") << QStringLiteral("    ");
    const TAddressBook book = Book(lines);
    EXPECT_EQ(book.Rows(), records);
    ASSERT_EQ(book.size(), records);
    EXPECT_EQ(book.Field(records - 1, 0), QString::number(records - 1));
    // Writing back reproduces the input exactly, so the count written is the true record total,
    // not a capped one.
    EXPECT_EQ(AddressBookLines(book.Records()), lines);
}

// The grid's records: a row read stays the book's until it is written to; a change is told
// by what the rows hold, so a field typed back as it was is no change; blank rows are shown
// but are no records, and the rows a count names beyond the records are.
TEST(RecordList, ChangesAreToldByWhatTheRowsHold)
{
    const TRecord ann{"Ann", "ann@example.org", "123", "friend"};
    const TRecord bob{"Bob", "", "456", ""};
    const QStringList lines =
        Lines({"3", "Ann", "    ann@example.org", "    123", "    friend", "Bob", "    ", "    456", "    "});
    // The count of 3 with two records read gives a third row holding an empty record.
    TRecordList list(Book(lines));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.Records(), (QVector<TRecord>{ann, bob, {}}));
    const TRecordList saved = list;
    // The same text read again is the same rows; a row fewer is not.
    TRecordList again(Book(lines));
    EXPECT_EQ(again, saved);
    // Removing the counted-but-missing row changes the list even though that row held nothing.
    again.Remove(2);
    EXPECT_NE(again, saved);
    EXPECT_EQ(again.Records(), (QVector<TRecord>{ann, bob}));

    // SetField reports false when the text equals what the cell already holds.
    EXPECT_FALSE(list.SetField(1, 0, QStringLiteral("Bob")));
    EXPECT_TRUE(list.SetField(1, 0, QStringLiteral("Bobby")));
    EXPECT_EQ(list.Field(1, 0), QStringLiteral("Bobby"));
    EXPECT_NE(list, saved);
    // The copy taken before the edit still holds the old text.
    EXPECT_EQ(saved.Field(1, 0), QStringLiteral("Bob"));
    // Typing the old text back counts as a change of the cell, yet the list equals the saved one
    // again.
    EXPECT_TRUE(list.SetField(1, 0, QStringLiteral("Bob")));
    EXPECT_EQ(list, saved);

    // Insert adds an empty record, which counts as a real row, unlike the blank rows made by
    // Resize.
    list.Insert(0);
    EXPECT_EQ(list.Records(), (QVector<TRecord>{{}, ann, bob, {}}));
    EXPECT_NE(list, saved);
    list.Remove(0);
    EXPECT_EQ(list, saved);

    // Blank rows: no records until a field gets a text, and never equal to an empty record.
    list.Resize(5);
    EXPECT_EQ(list.Records().size(), 3);
    EXPECT_FALSE(list.SetField(3, 2, QString()));
    // Row 4 becomes a record while blank row 3 before it is left out, so Records has four entries,
    // not five.
    EXPECT_TRUE(list.SetField(4, 2, QStringLiteral("789")));
    EXPECT_EQ(list.Records(), (QVector<TRecord>{ann, bob, {}, {"", "", "789", ""}}));
    TRecordList blank;
    blank.Resize(1);
    TRecordList empty;
    empty.Insert(0);
    // A blank row and an inserted empty record hold the same texts but are not equal.
    EXPECT_NE(blank, empty);
    EXPECT_TRUE(blank.Records().isEmpty());
    EXPECT_EQ(empty.Records(), QVector<TRecord>{TRecord()});
}

TEST(AddressBookFile, WritesTheCountAndFourLinesPerRecord)
{
    // Each CR, LF or CRLF becomes one space, so "e\r\n\r\nf" gives "e  f" with two spaces.
    const QVector<TRecord> records{{"Ann Lee", "ann@example.org", "+7 123", "friend"},
                                   {"two\r\nlines", "a\rb", "c\nd", "e\r\n\r\nf"}};
    EXPECT_EQ(AddressBookLines(records),
              Lines({"2", "Ann Lee", "    ann@example.org", "    +7 123", "    friend", "two lines", "    a b",
                     "    c d", "    e  f"}));
    // An empty list still writes its count line.
    EXPECT_EQ(AddressBookLines({}), QStringList{"0"});
}

TEST(AddressBookFile, LongFieldsAndEveryRecordSurviveASaveAndALoad)
{
    TempDrive drive;
    QVector<TRecord> records;
    // Name lines get these lengths and indented field lines four more, so 251 and 252 put field
    // lines at 255 and 256 characters.
    for (const int length : {251, 252, 255, 256, 1000})
        records.append({QString(length, u'n'), QString(length, u'm'), QString(length, u't'), QString(length, u'i')});
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\galvim.txt"), AddressBookLines(records), &encoding), os2::NO_ERROR);
    os2::TFileBytes text;
    // The bytes and the encoding found are handed straight to TAddressBook, as the program's load
    // does.
    ASSERT_TRUE(ReadProgramFile(QStringLiteral("C:\\galvim.txt"), &text, &encoding));
    const TAddressBook book(std::move(text), encoding);
    EXPECT_EQ(book.Rows(), records.size());
    EXPECT_EQ(book.Records(), records);
}

TEST(ProgramFiles, WritesBackInTheEncodingRead)
{
    TempDrive drive;
    // "Иван" and "друг" in code page 866, as an older address book wrote them.
    const QByteArray ibm866 = "1\r\n\x88\xa2\xa0\xad\r\n    \r\n    \r\n    \xa4\xe0\xe3\xa3\r\n";
    drive.write(QStringLiteral("old.txt"), ibm866);
    QStringList lines;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    // The encoding starts as UTF-8, and the read replaces it with the code page it found.
    ASSERT_TRUE(ReadTextLines(QStringLiteral("C:\\old.txt"), everyLine, &lines, &encoding));
    EXPECT_EQ(encoding, os2::TextEncoding::Ibm866);
    EXPECT_EQ(lines, Lines({"1", "Иван", "    ", "    ", "    друг"}));
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\old.txt"), lines, &encoding), os2::NO_ERROR);
    // The write gives back the same bytes, final CRLF included.
    EXPECT_EQ(drive.read(QStringLiteral("old.txt")), ibm866);

    // A character the code page lacks: the file turns to UTF-8 rather than lose it.
    lines[4] = QStringLiteral("    друг €");
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\old.txt"), lines, &encoding), os2::NO_ERROR);
    // The pointer now says UTF-8, so later writes of this file stay in UTF-8.
    EXPECT_EQ(encoding, os2::TextEncoding::Utf8);
    EXPECT_EQ(QString::fromUtf8(drive.read(QStringLiteral("old.txt"))),
              QStringLiteral("1\r\nИван\r\n    \r\n    \r\n    друг €\r\n"));

    // A byte-order mark stays.
    drive.write(QStringLiteral("bom.txt"), "\xef\xbb\xbf" "Ann\nBob");
    ASSERT_TRUE(ReadTextLines(QStringLiteral("C:\\bom.txt"), everyLine, &lines, &encoding));
    EXPECT_EQ(lines, Lines({"Ann", "Bob"}));
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\bom.txt"), lines, &encoding), os2::NO_ERROR);
    // The mark is kept, bare LFs become CRLF, and a final CRLF is added that the input lacked.
    EXPECT_EQ(drive.read(QStringLiteral("bom.txt")), QByteArray("\xef\xbb\xbf" "Ann\r\nBob\r\n"));
}

// A file larger than the program reads is never written: it could not be opened again.
TEST(ProgramFiles, AFileTooLargeToReadAgainIsNotWritten)
{
    TempDrive drive;
    drive.write(QStringLiteral("galvim.txt"), "1\r\nAnn\r\n");
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    // Many lines of one shared text: only the file would be large.
    QStringList lines{QStringLiteral("1")};
    // The lines amount to MaxProgramFileSize characters of text before the count line and line
    // ends are added.
    lines.append(QList<QString>(MaxProgramFileSize / (1 << 16), QString(1 << 16, u'x')));
    // The test expects an overflow error, not a short write.
    EXPECT_EQ(WriteTextLines(QStringLiteral("C:\\galvim.txt"), lines, &encoding), os2::ERROR_BUFFER_OVERFLOW);
    // The old content is untouched, so the refusal happens before the file is replaced.
    EXPECT_EQ(drive.read(QStringLiteral("galvim.txt")), QByteArray("1\r\nAnn\r\n"));
}

TEST(ProgramFiles, LineEnds)
{
    TempDrive drive;
    // LF and CR each end a line alone. A final line end adds no empty line, though empty lines
    // before it stay. With a limit of 3, only three lines come back out of a million line ends.
    struct Case { const char* what; QByteArray bytes; QStringList lines; qsizetype maxLines = everyLine; } cases[] = {
        {"CR LF", "a\r\nb\r\n", Lines({"a", "b"})},
        {"LF and CR alone", "a\nb\rc", Lines({"a", "b", "c"})},
        {"empty lines kept", "a\r\n\r\n\nb\r\n\r\n", Lines({"a", "", "", "b", ""})},
        {"nothing", "", {}},
        // A hostile file of many short lines is split only as far as it is read.
        {"lines past the last looked at", "1\r\na\r\n" + QByteArray(1000000, '\n'), Lines({"1", "a", ""}), 3},
    };
    for (const Case& c : cases) {
        drive.write(QStringLiteral("f.txt"), c.bytes);
        QStringList lines;
        os2::TextEncoding encoding;
        ASSERT_TRUE(ReadTextLines(QStringLiteral("C:\\f.txt"), c.maxLines, &lines, &encoding)) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(ProgramFiles, ReadsRegularFilesOnlyAndNeverWaits)
{
    TempDrive drive;
    // Opening this pipe for reading would block with no writer, so a reader that opened it would
    // hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(drive.host(QStringLiteral("fifo"))).constData(), 0600), 0);
    drive.mkdir(QStringLiteral("folder"));
    // QFile::link makes symbolic links here, so the reader must refuse what a link points to, not
    // just the link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), drive.host(QStringLiteral("zero"))));
    ASSERT_TRUE(QFile::link(drive.host(QStringLiteral("fifo")), drive.host(QStringLiteral("to-fifo"))));
    for (const char* name : {"C:\\fifo", "C:\\folder", "C:\\zero", "C:\\to-fifo", "C:\\missing", "Q:\\unmapped"}) {
        QStringList lines{"left over"};
        os2::TextEncoding encoding;
        // The missing file and the unmapped drive letter fail the same way as the special files.
        EXPECT_FALSE(ReadTextLines(QString::fromLatin1(name), everyLine, &lines, &encoding)) << name;
        // The output list is emptied on failure too, so stale lines never look like a read.
        EXPECT_TRUE(lines.isEmpty()) << name;
    }
}

TEST(InterfaceTexts, ThirteenLinesInOrder)
{
    const TInterfaceTexts design = DesignTexts();
    EXPECT_EQ(ParseInterfaceTexts(InterfaceTextLines(design)), design);
    // The written form is thirteen lines, and parsing them gives the same texts.
    EXPECT_EQ(InterfaceTextLines(design).size(), 13);
    EXPECT_EQ(design[tlCaption], QStringLiteral("Адресная Книга"));
    EXPECT_EQ(design[tlInfoHeader], QStringLiteral("доп. сведения"));
    EXPECT_EQ(SettingsDefaults()[tlCaption], QStringLiteral("Адресная книга / Adress Book"));
    EXPECT_EQ(SettingsDefaults()[tlPhoneHeader], QStringLiteral("Telephone"));

    // A short file leaves the rest empty; lines after the thirteenth are not texts.
    const TInterfaceTexts shortFile = ParseInterfaceTexts(Lines({"Caption", "Add"}));
    EXPECT_EQ(shortFile[tlCaption], QStringLiteral("Caption"));
    EXPECT_EQ(shortFile[tlAddHint], QStringLiteral("Add"));
    for (int i = tlDelHint; i < TextLineCount; ++i)
        EXPECT_TRUE(shortFile[i].isEmpty()) << i;
    QStringList longFile = InterfaceTextLines(design);
    longFile << QStringLiteral("extra");
    // Lines past the thirteenth are ignored.
    EXPECT_EQ(ParseInterfaceTexts(longFile), design);

    TInterfaceTexts broken = design;
    broken[tlListCaption] = QStringLiteral("two\r\nlines");
    // A line break inside a text becomes one space, as in record fields.
    EXPECT_EQ(InterfaceTextLines(broken)[tlListCaption], QStringLiteral("two lines"));
}

TEST(ColumnWidths, QuartersAndTheRest)
{
    // The first column is 20 wide and the fourth 60. The second and third each get a quarter, and
    // the last gets the rest, floored at 0. For 501: 501/4 = 125, and 501-20-250-60 = 171. For
    // 100: 100-20-50-60 = -10, which gives 0.
    struct Case { int width; std::array<int, 5> widths; } cases[] = {
        {500, {20, 125, 125, 60, 170}},
        {501, {20, 125, 125, 60, 171}},
        {503, {20, 125, 125, 60, 173}},
        {800, {20, 200, 200, 60, 320}},
        {100, {20, 25, 25, 60, 0}},
        {0, {20, 0, 0, 60, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnWidths(c.width), c.widths) << c.width;
}

TEST(ColumnWidths, TheTelephoneColumnTakesWhatItsTextsNeedUpToAThird)
{
    // The telephone column takes what its texts need, never less than 60 and at most a third of
    // the width. For 500 and 400: 500/3 = 166, leaving 500-20-250-166 = 64. For 100: a third is
    // 33, so the column stays at 60.
    struct Case { int width, phoneNeeds; std::array<int, 5> widths; } cases[] = {
        {500, 30, {20, 125, 125, 60, 170}},
        {500, 100, {20, 125, 125, 100, 130}},
        {500, 400, {20, 125, 125, 166, 64}},
        {100, 100, {20, 25, 25, 60, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnWidths(c.width, c.phoneNeeds), c.widths) << c.width << " " << c.phoneNeeds;
}

// The address book's save keeps what its file had beyond its text (an ACL, attributes,
// another member's ownership in a group folder, several names), as a peer editor does.
TEST(ProgramFiles, ASaveKeepsWhatTheFileHad)
{
    // The helper calls the lambda with the OS/2 path and the host path of each file it prepares.
    // It returns a reason when the host cannot run its checks.
    const QString why = qor::testing::ExpectSavesKeepWhatFilesHad([](const QString& os2Path, const QString& host) {
        os2::TextEncoding encoding = os2::TextEncoding::Utf8;
        // The last argument carries the stamp StampOfHostPath takes of the host file before the
        // write.
        return WriteTextLines(os2Path, Lines({"1", "Иван", "    ", "    ", "    друг"}), &encoding, nullptr,
                              {os2::StampOfHostPath(host), {}});
    });
    // An empty reason means the checks ran. Otherwise the test is skipped with that reason.
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}
