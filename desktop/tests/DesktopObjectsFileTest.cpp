/*
 * Tests the desktop objects file: a header of comment lines, then each object as nine lines (type,
 * caption, icon, X, Y, file name, path, parameters, session type), each object preceded by a CR
 * LF. A TempDrive holds the file; each test writes or reads it through the file functions, then
 * checks the raw bytes on the drive. Records become line tables through LinesOfRecord and turn
 * back through RecordFromLines, so a round trip compares whole records. Appends are also tested
 * against a file replaced between the append's read and its write.
 */
#include "desktop/DesktopObject.h"
#include "desktop/DesktopObjectsFile.h"
#include "desktop/tests/DesktopProgsHeader.h"

#include "platform/os/TextCodec.h"
#include "platform/os/FileStamp.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/TempDrive.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wex;
using qor::testing::TempDrive;
using wex::testing::DesktopProgsHeader;

namespace {

// The same file named two ways: by the drive path the file functions take, and by the relative
// path TempDrive's read and write take.
const QString progs = QStringLiteral("C:\\qor\\QORConf\\desktop.progs");
const char* progsHost = "qor/QORConf/desktop.progs";

const TDesktopObjectRecord editor{"APP", "Editor", "bitmaps\\wex\\Exec.ico", 100, 50, "d:\\apps\\ed.exe", "d:\\apps\\",
                                  "", 0};
// A Cyrillic caption and a negative X check that text and signed numbers survive a round trip.
const TDesktopObjectRecord games{"FOLDER", "Игры", "C:\\Icons\\games.ico", -4, 10, "C:\\Games\\", "C:\\Games\\",
                                 "", 0};
// Session type -1 is written as its unsigned 16-bit form, 65535, as the last line of threeObjects
// shows.
const TDesktopObjectRecord shell{"APP", "Shell", "bitmaps\\wex\\Exec.ico", 300, 700, "cmd.exe", "", "/k dir", -1};

// The expected bytes for editor, games and shell in that order, with no line end after the last
// value. The Cyrillic piece is built as a QString and turned to UTF-8, so its bytes match what a
// UTF-8 write produces.
const QByteArray threeObjects = DesktopProgsHeader
                                + "\r\nAPP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n100\r\n50\r\nd:\\apps\\ed.exe\r\n"
                                  "d:\\apps\\\r\n\r\n0"
                                + QStringLiteral("\r\nFOLDER\r\nИгры\r\nC:\\Icons\\games.ico\r\n-4\r\n10\r\n"
                                                 "C:\\Games\\\r\nC:\\Games\\\r\n\r\n0")
                                      .toUtf8()
                                + "\r\nAPP\r\nShell\r\nbitmaps\\wex\\Exec.ico\r\n300\r\n700\r\ncmd.exe\r\n\r\n/k dir\r\n65535";

// Converts each parsed line table back to a record so that a whole file compares with one
// EXPECT_EQ.
QVector<TDesktopObjectRecord> recordsOf(const TDesktopObjectsFile& file)
{
    QVector<TDesktopObjectRecord> records;
    for (const TDesktopObjectLines& lines : file.objects)
        records << RecordFromLines(lines);
    return records;
}

} // namespace

// The line end stands before each object: the file ends with the last session type.
TEST(DesktopObjectsFile, WrittenByteForByteAndReadBackTheSame)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    struct Case {
        QVector<TDesktopObjectRecord> records;
        QByteArray bytes;
    };
    // An empty table must write the header alone; three records must write exactly threeObjects.
    for (const Case& c : {Case{{}, DesktopProgsHeader}, Case{{editor, games, shell}, threeObjects}}) {
        QVector<TDesktopObjectLines> table;
        for (const TDesktopObjectRecord& r : c.records)
            table << LinesOfRecord(r);
        ASSERT_EQ(WriteDesktopObjects(progs, table, os2::TextEncoding::Utf8), os2::NO_ERROR);
        EXPECT_EQ(drive.read(QString::fromLatin1(progsHost)), c.bytes);

        TDesktopObjectsFile file;
        ASSERT_EQ(ReadDesktopObjects(progs, &file), ReadResult::Read);
        EXPECT_EQ(recordsOf(file), c.records);
    }
}

// The rule: blanks and tabs around the text are dropped, one sign is allowed, a leading $ means
// hex in either case, and anything else gives 0. Results wrap to 16 bits: 40000 - 65536 = -25536,
// and $FFFF or 65535 give -1.
TEST(DesktopObjectsFile, NumberRule)
{
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"abc", 0},   {" 3 ", 3},    {"$A", 10},      {"$a", 10},  {"-5", -5},   {"+7", 7},     {"", 0},
        {"$", 0},     {"-", 0},      {"--5", 0},      {"- 5", 0},  {"12a", 0},   {"\t4\t", 4},  {"-$A", -10},
        {"$FFFF", -1}, {"40000", -25536}, {"65535", -1}, {"3.5", 0}, {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Worked example: 100 + (34 - 20) / 2 = 107. With a wider caption, 100 + (34 - 41) / 2 = 97, and
// the left edge may go negative (0 + (34 - 80) / 2 = -23).
TEST(DesktopObjectsFile, CaptionCentredUnderItsIcon)
{
    const struct {
        int iconLeft, iconWidth, captionWidth, left;
    } cases[] = {
        {100, 34, 20, 107},
        {100, 34, 41, 97}, // -7 halved toward zero
        {100, 34, 34, 100},
        {0, 34, 80, -23},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionLeft(c.iconLeft, c.iconWidth, c.captionWidth), c.left) << c.captionWidth;
    EXPECT_EQ(CaptionTop(10, 34), 49);
    // 34 is also the icon width used in the cases above.
    EXPECT_EQ(IconSide(32), 34);
}

TEST(DesktopObjectsFile, ReadingCutsLongLinesAndIgnoresBlankLinesAtTheEnd)
{
    const QByteArray longName(300, 'n');
    // The caption is 300 characters and must be cut to 255. The three CR LF pairs after the last
    // value must not start a second object.
    const TDesktopObjectsFile file = ParseDesktopObjects(DesktopProgsHeader + "\r\nAPP\r\n" + longName + "\r\nx.ico\r\n1\r\n2\r\n"
                                                         "prog\r\n\r\n\r\n0\r\n\r\n\r\n");
    ASSERT_EQ(file.objects.size(), 1);
    EXPECT_EQ(file.objects[0][dolCaption], QString(255, u'n'));
    EXPECT_EQ(file.objects[0][dolSessionType], QStringLiteral("0"));

    // Lines missing at the end read as empty.
    const TDesktopObjectsFile cut = ParseDesktopObjects(DesktopProgsHeader + "\r\nAPP\r\nHalf");
    ASSERT_EQ(cut.objects.size(), 1);
    EXPECT_EQ(cut.objects[0][dolCaption], QStringLiteral("Half"));
    // The empty session type converts to 0, as the empty case of NumberRule does.
    EXPECT_EQ(RecordFromLines(cut.objects[0]).SessionType, 0);
}

// A file written in the old code page stays in it.
TEST(DesktopObjectsFile, KeepsTheCodePageItWasWrittenIn)
{
    TempDrive drive;
    // The caption here is raw single-byte code-page text, not UTF-8, so reading has to detect the
    // encoding.
    const QByteArray cp866 = DesktopProgsHeader + "\r\nFOLDER\r\n\x88\xa3\xe0\xeb\r\nf.ico\r\n1\r\n2\r\nC:\\\r\nC:\\\r\n\r\n0";
    drive.write(QString::fromLatin1(progsHost), cp866);
    TDesktopObjectsFile file;
    ASSERT_EQ(ReadDesktopObjects(progs, &file), ReadResult::Read);
    EXPECT_EQ(file.encoding, os2::TextEncoding::Ibm866);
    EXPECT_EQ(file.objects[0][dolCaption], QStringLiteral("Игры"));
    // Writing back in the detected encoding must give the very same bytes.
    ASSERT_EQ(WriteDesktopObjects(progs, file.objects, file.encoding), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QString::fromLatin1(progsHost)), cp866);

    // An object the code page cannot hold turns the file to UTF-8 whole, never half.
    ASSERT_EQ(AppendDesktopObject(progs, LinesOfRecord({"APP", "日本", "e.ico", 5, 6, "e", "", "", 0})),
              os2::NO_ERROR);
    os2::TextEncoding encoding;
    // After the append the whole file decodes as UTF-8, with the earlier caption converted rather
    // than left in its old code page.
    const QString text = os2::DecodeText(drive.read(QString::fromLatin1(progsHost)), &encoding);
    EXPECT_EQ(encoding, os2::TextEncoding::Utf8);
    EXPECT_TRUE(text.contains(QStringLiteral("Игры"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nAPP\r\n日本\r\ne.ico\r\n5\r\n6\r\ne\r\n\r\n\r\n0")));
}

TEST(DesktopObjectsFile, AppendPutsExactlyOneLineEndBetweenObjects)
{
    const QByteArray added = "APP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n100\r\n50\r\nd:\\apps\\ed.exe\r\nd:\\apps\\\r\n\r\n0";
    const QByteArray one = DesktopProgsHeader + "\r\nFOLDER\r\nA\r\na.ico\r\n1\r\n2\r\nC:\\A\\\r\nC:\\A\\\r\n\r\n0";
    // How far a line end is added depends on the file's ending: a line end already there, CR LF or
    // a bare LF, is reused, and none is added. An empty or missing file first gets the header.
    const struct {
        const char* name;
        bool exists;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"as written", true, one, one + "\r\n" + added},
        {"hand edit ending in CR LF", true, one + "\r\n", one + "\r\n" + added},
        {"hand edit ending in LF", true, one + "\n", one + "\n" + added},
        {"only the comments", true, DesktopProgsHeader, DesktopProgsHeader + "\r\n" + added},
        {"empty file", true, "", DesktopProgsHeader + "\r\n" + added},
        {"no file", false, "", DesktopProgsHeader + "\r\n" + added},
    };
    for (const auto& c : cases) {
        TempDrive drive;
        drive.mkdir(QStringLiteral("qor/QORConf"));
        if (c.exists)
            drive.write(QString::fromLatin1(progsHost), c.before);
        ASSERT_EQ(AppendDesktopObject(progs, LinesOfRecord(editor)), os2::NO_ERROR) << c.name;
        EXPECT_EQ(drive.read(QString::fromLatin1(progsHost)), c.after) << c.name;
        TDesktopObjectsFile file;
        ReadDesktopObjects(progs, &file);
        // Whatever the file looked like before, the appended object reads back as the last record.
        EXPECT_EQ(RecordFromLines(file.objects.last()), editor) << c.name;
    }
}

// Another program writes the file (or makes it) between the append's read and the moment the
// longer file takes its place: the object is appended to what they wrote.
TEST(DesktopObjectsFile, AnAppendKeepsWhatAnotherProgramWroteMeanwhile)
{
    const QByteArray added = "APP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n100\r\n50\r\nd:\\apps\\ed.exe\r\nd:\\apps\\\r\n\r\n0";
    const QByteArray theirs = DesktopProgsHeader + "\r\nFOLDER\r\nT\r\nt.ico\r\n1\r\n2\r\nC:\\T\\\r\nC:\\T\\\r\n\r\n0";
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "file there" : "no file");
        TempDrive drive;
        drive.mkdir(QStringLiteral("qor/QORConf"));
        const QString host = drive.host(QString::fromLatin1(progsHost));
        if (existed)
            drive.write(QString::fromLatin1(progsHost), DesktopProgsHeader);
        int moments = 0;
        os2::FileStamp read;
        os2::FileStamp written;
        // The hook counts its runs. On the first run it swaps another program's file in by rename,
        // so the append has to notice and append to that content. The test expects exactly two
        // runs.
        ASSERT_EQ(AppendDesktopObject(progs, LinesOfRecord(editor), &read, &written,
                                      [&] {
                                          if (moments++ == 0) {
                                              ASSERT_TRUE(qor::testing::ReplaceByRename(host, theirs));
                                          }
                                      }),
                  os2::NO_ERROR);
        EXPECT_EQ(moments, 2);
        EXPECT_EQ(drive.read(QString::fromLatin1(progsHost)), theirs + "\r\n" + added);
        // The stamp reported as written must match the file now on disk.
        EXPECT_FALSE(os2::ChangedSince(written, os2::StampOfHostPath(host)));
    }
}

// A file name with a line break would shift every later object by a line.
TEST(DesktopObjectsFile, LineBreaksNeverReachTheFile)
{
    TempDrive drive;
    drive.write(QString::fromLatin1(progsHost), DesktopProgsHeader);
    TDesktopObjectLines lines = LinesOfRecord(editor);
    lines[dolFileName] = QStringLiteral("d:\\apps\\two\nlines.exe");
    // LineWithLineBreak gives the index of the field holding a break, or -1 when there is none.
    EXPECT_EQ(LineWithLineBreak(lines), int(dolFileName));
    EXPECT_EQ(LineWithLineBreak(LinesOfRecord(editor)), -1);
    // The append refuses the object, and the file keeps its header alone.
    EXPECT_EQ(AppendDesktopObject(progs, lines), os2::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(drive.read(QString::fromLatin1(progsHost)), DesktopProgsHeader);

    // The writer of the whole table keeps each field on its line.
    lines[dolCaption] = QStringLiteral("a\r\nb");
    // Unlike the append, the whole-table writer accepts the object and turns each break into a
    // space. A CR LF pair counts as one break: "a\r\nb" becomes "a b".
    ASSERT_EQ(WriteDesktopObjects(progs, {lines}, os2::TextEncoding::Utf8), os2::NO_ERROR);
    TDesktopObjectsFile file;
    ReadDesktopObjects(progs, &file);
    ASSERT_EQ(file.objects.size(), 1);
    EXPECT_EQ(file.objects[0][dolCaption], QStringLiteral("a b"));
    EXPECT_EQ(file.objects[0][dolFileName], QStringLiteral("d:\\apps\\two lines.exe"));
    EXPECT_EQ(file.objects[0][dolSessionType], QStringLiteral("0"));
}

TEST(DesktopObjectsFile, WhatIsNoFileIsNeitherReadNorWrittenOver)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    TDesktopObjectsFile file;
    // A missing file reads as Missing with no objects, not as an error.
    EXPECT_EQ(ReadDesktopObjects(progs, &file), ReadResult::Missing);
    EXPECT_TRUE(file.objects.isEmpty());

    // A FIFO in its place is never opened: opening it would wait for a writer for ever.
    ASSERT_EQ(mkfifo(qPrintable(drive.host(QString::fromLatin1(progsHost))), 0600), 0);
    // Both the read and the append must refuse the FIFO without opening it, giving Unreadable and
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(ReadDesktopObjects(progs, &file), ReadResult::Unreadable);
    EXPECT_EQ(AppendDesktopObject(progs, LinesOfRecord(editor)), os2::ERROR_ACCESS_DENIED);
}
