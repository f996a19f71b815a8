/*
 * Tests for the menu file's pairs. ReadMenuPairs turns raw bytes into caption and command pairs,
 * taking lines two at a time. AppendMenuPair and ClearMenuPairs change a file on a TempDrive,
 * which maps "C:\" paths to a host folder. Each append case writes the starting bytes, appends one
 * pair, then checks the exact bytes on disk and that rereading gives the old pairs plus the new
 * one.
 */
#include "file-manager/QuickListFiles.h"

#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brenvik;
using qor::testing::TempDrive;

// Each case maps a file's bytes to the pairs expected. CR LF, a lone LF or a lone CR each end a
// line, and blanks are kept. An odd count of lines pairs the last line with itself, so the lines
// "a b c" give (a,b) and (c,c).
TEST(QuickListFiles, ReadingPairs)
{
    const struct {
        const char* what;
        QByteArray data;
        QVector<TMenuPair> pairs;
    } cases[] = {
        {"an empty file", "", {}},
        {"two pairs", "Editor\r\ne.exe\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n",
         {{"Editor", "e.exe"}, {"My tool", "C:\\APPS\\PROG.EXE"}}},
        {"lone LF, lone CR, no last line end", "a\nb\rc\r\nd", {{"a", "b"}, {"c", "d"}}},
        {"an odd last line repeats itself", "a\r\nb\r\nc\r\n", {{"a", "b"}, {"c", "c"}}},
        {"blanks kept", " a \r\n b \r\n", {{" a ", " b "}}},
        {"the old code page", "\x8f\xe0\xae\xa3\xe0\xa0\xac\xac\xa0\r\nx.exe\r\n", {{"Программа", "x.exe"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMenuPairs(c.data), c.pairs) << c.what;
    // A 300-character line comes back cut to its first 255 characters, and the next line still
    // becomes its command, so the cut does not shift the pairing.
    const QVector<TMenuPair> cut = ReadMenuPairs(QByteArray(300, 'c') + "\r\nx\r\n");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].Caption, QString(255, u'c'));
    EXPECT_EQ(cut[0].Command, QStringLiteral("x"));
}

// An addition goes to the end of the file as it is now, after the end its last line
// lacked, so that the pairs never shift; the file is replaced, never left half written.
TEST(QuickListFiles, AppendingKeepsThePairs)
{
    TempDrive drive;
    const QString path = QStringLiteral("C:\\quickrun.cfg");
    const TMenuPair mine{QStringLiteral("My tool"), QStringLiteral("C:\\APPS\\PROG.EXE")};
    // The "no file" case uses a null QByteArray so the loop can tell it from an empty file, which
    // is written with zero bytes.
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"no file", QByteArray(), "My tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"an empty file", "", "My tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"an ended last line", "a\r\nb\r\n", "a\r\nb\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"a last line without its end", "a\r\nb", "a\r\nb\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"a hand edit with LF only", "a\nb\n", "a\nb\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"the old code page stays", "\x8f\r\nx\r\n", "\x8f\r\nx\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"an odd last line", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\nc\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"an odd last line without its end", "c", "c\r\nc\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
        {"a byte-order mark alone reads as an empty line", "\xEF\xBB\xBF",
         "\xEF\xBB\xBF\r\n\r\nMy tool\r\nC:\\APPS\\PROG.EXE\r\n"},
    };
    // Removing the file first gives each case its own start. The reread check compares with
    // ReadMenuPairs of the starting bytes, so an odd last line, doubled on disk, still reads as
    // the same pairs.
    for (const auto& c : cases) {
        QFile::remove(drive.host(QStringLiteral("quickrun.cfg")));
        if (!c.before.isNull())
            drive.write(QStringLiteral("quickrun.cfg"), c.before);
        EXPECT_EQ(AppendMenuPair(path, mine), os2::NO_ERROR) << c.what;
        EXPECT_EQ(drive.read(QStringLiteral("quickrun.cfg")), c.after) << c.what;
        const QVector<TMenuPair> before = ReadMenuPairs(c.before);
        EXPECT_EQ(ReadMenuPairsFile(path), before + QVector<TMenuPair>{mine}) << c.what;
    }

    // A character the old code page lacks makes the whole file UTF-8.
    drive.write(QStringLiteral("quickrun.cfg"), "\x8f\r\nx\r\n");
    // The new caption has characters outside the old code page, so the whole file, the earlier
    // caption included, must read back as UTF-8.
    EXPECT_EQ(AppendMenuPair(path, {QStringLiteral("Ärger €"), QStringLiteral("y")}), os2::NO_ERROR);
    EXPECT_EQ(QString::fromUtf8(drive.read(QStringLiteral("quickrun.cfg"))),
              QStringLiteral("П\r\nx\r\nÄrger €\r\ny\r\n"));

    // A line end inside would shift every pair after it.
    drive.write(QStringLiteral("quickrun.cfg"), "a\r\nb\r\n");
    // A CR or LF in either the caption or the command is refused with ERROR_INVALID_PARAMETER, and
    // the file keeps its bytes.
    for (const TMenuPair& bad : {TMenuPair{"two\nlines", "x"}, TMenuPair{"x", "C:\\a\rb.exe"}})
        EXPECT_EQ(AppendMenuPair(path, bad), os2::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(drive.read(QStringLiteral("quickrun.cfg")), QByteArray("a\r\nb\r\n"));

    // What is no regular file is neither waited on nor replaced.
    qor::testing::FailIfStuck guard;
    // The guard is held while the append targets a FIFO, which a plain open for writing would
    // block on.
    drive.plantSpecialFiles(QStringLiteral("odd"));
    EXPECT_NE(AppendMenuPair(QStringLiteral("C:\\odd\\fifo"), mine), os2::NO_ERROR);

    // Clearing leaves the file in place with no bytes, rather than removing it.
    EXPECT_EQ(ClearMenuPairs(path), os2::NO_ERROR);
    EXPECT_TRUE(drive.exists(QStringLiteral("quickrun.cfg")));
    EXPECT_TRUE(drive.read(QStringLiteral("quickrun.cfg")).isEmpty());
}
