// The copier's job list: gathered from the case's entries, written byte for byte, and read
// back by the copier.
#include "file-manager/JobList.h"

#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

QByteArray Bytes(const QString& destination, const QStringList& entries)
{
    const TJobLines job = GatherJobLines(entries);
    EXPECT_TRUE(job.Complete()) << job.Unwritable.toStdString();
    return JobListBytes(destination, job.Lines);
}

void Link(const TempDrive& drive, const char* target, const char* at)
{
    ASSERT_EQ(symlink(target, QFile::encodeName(drive.host(QLatin1String(at))).constData()), 0) << at;
}

} // namespace

// A file and a folder of two levels: exactly seven lines, each ended by CR LF.
TEST(JobList, TheExampleOfSevenLines)
{
    TempDrive drive;
    drive.write(QStringLiteral("A/note.txt"), "n");
    drive.write(QStringLiteral("B/y.txt"), "y");
    drive.write(QStringLiteral("B/sub/z.txt"), "z");
    EXPECT_EQ(Bytes(QStringLiteral("D:\\T\\"), {QStringLiteral("C:\\A\\note.txt"), QStringLiteral("C:\\B")}),
              QByteArray("5\r\nD:\\T\\\r\nf C:\\A\\note.txt\r\nb C:\\B\r\nf y.txt\r\nd sub\r\nf sub\\z.txt\r\n"));
}

// Folders: files before subfolders at every level, each subfolder's content right after
// its own line; hidden files and files of every kind; an empty folder is one line.
TEST(JobList, FoldersAreListedDepthFirstWithEveryFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("T/top.txt"), "t");
    drive.write(QStringLiteral("T/.hidden"), "h");
    drive.write(QStringLiteral("T/one/a.txt"), "a");
    drive.write(QStringLiteral("T/one/two/b.txt"), "b");
    drive.write(QStringLiteral("T/one/two/three/c.txt"), "c");
    drive.mkdir(QStringLiteral("T/one/two/three/empty"));
    drive.write(QStringLiteral("T/one/z.txt"), "z");
    drive.mkdir(QStringLiteral("Empty"));
    drive.write(QStringLiteral("Über/ж.txt"), "ж");
    const QStringList entries{QStringLiteral("C:\\T"), QStringLiteral("C:\\Empty"), QStringLiteral("C:\\Über"),
                              QStringLiteral("C:\\gone.txt")};
    EXPECT_EQ(Bytes(QString(), entries),
              QByteArray("15\r\n\r\n"
                         "b C:\\T\r\nf .hidden\r\nf top.txt\r\n"
                         "d one\r\nf one\\a.txt\r\nf one\\z.txt\r\n"
                         "d one\\two\r\nf one\\two\\b.txt\r\n"
                         "d one\\two\\three\r\nf one\\two\\three\\c.txt\r\nd one\\two\\three\\empty\r\n"
                         "b C:\\Empty\r\n"
                         "b C:\\\xC3\x9C" "ber\r\nf \xD0\xB6.txt\r\n"
                         "f C:\\gone.txt\r\n"));
}

// Links are listed as files, wherever they lead: a link to an ancestor ends; what no
// search may open (a FIFO) is a file line too.
TEST(JobList, LinksAreFilesAndNeverEntered)
{
    TempDrive drive;
    drive.write(QStringLiteral("L/inner/f.txt"), "f");
    Link(drive, "..", "L/inner/up");
    Link(drive, "inner", "L/to-inner");
    drive.plantSpecialFiles(QStringLiteral("L/odd"));
    Link(drive, "L", "top-link");
    EXPECT_EQ(Bytes(QString(), {QStringLiteral("C:\\L"), QStringLiteral("C:\\top-link")}),
              QByteArray("12\r\n\r\nb C:\\L\r\nf to-inner\r\n"
                         "d inner\r\nf inner\\f.txt\r\nf inner\\up\r\n"
                         "d odd\r\nf odd\\fifo\r\nf odd\\to-fifo\r\nf odd\\to-folder\r\nf odd\\to-zero\r\n"
                         "d odd\\folder\r\n"
                         "f C:\\top-link\r\n"));
}

// Names that would write lines of their own, or a line that reads as another entry, stop
// the gathering and are named; a long path is written whole.
TEST(JobList, NamesThatWouldBreakTheListAreNamed)
{
    TempDrive drive;
    drive.write(QStringLiteral("N/ok.txt"), "o");
    drive.write(QStringLiteral("N/bad\nname"), "x");
    drive.write(QStringLiteral("D/c:/z.txt"), "z");
    drive.write(QStringLiteral("D/c:x"), "fine");
    const struct {
        QStringList entries;
        QString unwritable;
    } cases[] = {
        {{QStringLiteral("C:\\N")}, QStringLiteral("C:\\N\\bad\nname")},
        {{QStringLiteral("C:\\a\r\nf C:\\victim")}, QStringLiteral("C:\\a\r\nf C:\\victim")},
        {{QStringLiteral("C:\\D")}, QStringLiteral("C:\\D\\c:")},
        {{QStringLiteral("C:\\D\\c:x")}, QString()},
    };
    for (const auto& c : cases) {
        const TJobLines job = GatherJobLines(c.entries);
        EXPECT_EQ(job.Unwritable, c.unwritable) << c.entries.first().toStdString();
    }

    const QString deep = QStringLiteral("C:\\") + QString(120, u'a') + u'\\' + QString(120, u'b');
    drive.write(QString(120, u'a') + u'/' + QString(120, u'b') + QStringLiteral("/") + QString(100, u'c'), "c");
    const TJobLines job = GatherJobLines({deep});
    ASSERT_EQ(job.Lines.size(), 2);
    EXPECT_EQ(job.Lines[1], QStringLiteral("f ") + QString(100, u'c'));
    EXPECT_EQ(job.Lines[0].size(), 2 + deep.size());
}

// What the copier reads back, and the lists it refuses.
TEST(JobList, TheCopierReadsWhatWasWritten)
{
    const QByteArray example = "5\r\nD:\\T\\\r\nf C:\\A\\note.txt\r\nb C:\\B\r\nf y.txt\r\nd sub\r\nf sub\\z.txt\r\n";
    TJobList list;
    ASSERT_TRUE(ParseJobList(example, &list));
    EXPECT_EQ(list.Destination, QStringLiteral("D:\\T\\"));
    EXPECT_EQ(list.LineCount, 5);
    ASSERT_EQ(list.Entries.size(), 2);
    EXPECT_FALSE(list.Entries[0].Folder);
    EXPECT_EQ(list.Entries[0].Path, QStringLiteral("C:\\A\\note.txt"));
    EXPECT_TRUE(list.Entries[1].Folder);
    ASSERT_EQ(list.Entries[1].Content.size(), 3);
    EXPECT_FALSE(list.Entries[1].Content[0].Folder);
    EXPECT_TRUE(list.Entries[1].Content[1].Folder);
    EXPECT_EQ(list.Entries[1].Content[2].Relative, QStringLiteral("sub\\z.txt"));
    // Names of any script, after and before others.
    ASSERT_TRUE(ParseJobList("3\r\nD:\\\xD0\xA2\\\r\nb C:\\\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0\r\nf a.txt\r\n"
                             "d \xE6\x96\x87\\\xF0\x9F\x93\x84\r\n",
                             &list));
    EXPECT_EQ(list.Destination, QStringLiteral("D:\\Т\\"));
    ASSERT_EQ(list.Entries.size(), 1);
    EXPECT_EQ(list.Entries[0].Path, QStringLiteral("C:\\папка"));
    ASSERT_EQ(list.Entries[0].Content.size(), 2);
    EXPECT_EQ(list.Entries[0].Content[0].Relative, QStringLiteral("a.txt"));
    EXPECT_EQ(list.Entries[0].Content[1].Relative, QString::fromUtf8("\xE6\x96\x87\\\xF0\x9F\x93\x84"));
    ASSERT_TRUE(ParseJobList("0\r\n\r\n", &list));
    EXPECT_TRUE(list.Entries.isEmpty());
    // The content is read when asked, from the list's own bytes, in order, whatever becomes of
    // the buffer it was read from.
    for (const bool lent : {false, true}) {
        SCOPED_TRACE(lent ? "lent bytes" : "owned bytes");
        QByteArray buffer(example.constData(), example.size());
        QByteArray bytes = lent ? QByteArray::fromRawData(buffer.constData(), buffer.size()) : buffer;
        ASSERT_TRUE(ParseJobList(bytes, &list));
        buffer.fill('x');
        bytes.fill('x');
        bytes.clear();
        const TJobList copy = list;
        list = TJobList();
        QStringList lines;
        for (const TJobContent& line : copy.Entries[1].Content)
            lines.append((line.Folder ? QStringLiteral("d ") : QStringLiteral("f ")) + line.Relative);
        EXPECT_EQ(lines, QStringList({QStringLiteral("f y.txt"), QStringLiteral("d sub"), QStringLiteral("f sub\\z.txt")}));
    }

    const struct {
        QByteArray bytes;
        int badLine;
    } damaged[] = {
        {"", 1},
        {"2\r\n\r\nf C:\\a\r\n", 1},                  // the count does not match
        {" 1\r\n\r\nf C:\\a\r\n", 1},
        {"1\r\n\r\nf C:\\a", 3},                      // the last line has no end
        {"1\r\n\r\nf C:\\a\n", 3},                    // nor CR LF
        {"1\r\n\r\nf C:\\a\rb\r\n", 3},
        {"1\r\n\r\nx C:\\a\r\n", 3},
        {"1\r\n\r\nf a.txt\r\n", 3},                  // content without a folder entry
        {"2\r\n\r\nf C:\\a\r\nf b.txt\r\n", 4},       // nor after a file entry
        {"2\r\n\r\nb C:\\a\r\nf ..\\b.txt\r\n", 4},   // content outside the folder
        {"2\r\n\r\nb C:\\a\r\nd sub\\\r\n", 4},
        {"2\r\n\r\nb C:\\a\r\nd C:\\b\r\n", 4},
        {"1\r\n\r\nb sub\r\n", 3},
        {"1\r\n\r\nf C:\\\xFF\r\n", 3},               // no UTF-8
        {"2\r\n\r\nf a.txt\r\nf C:\\\xFF\r\n", 4},     // before what the lines say
        {"3\r\n\r\nb C:\\\xD0\xBF\r\nf \xD0\r\nf b\r\n", 4}, // a name cut inside a character
        {"2\r\n\r\nb C:\\\xD0\xBF\r\nf a\rb\r\n", 4},
    };
    for (const auto& d : damaged) {
        int badLine = -1;
        EXPECT_FALSE(ParseJobList(d.bytes, &list, &badLine)) << d.bytes.constData();
        EXPECT_EQ(badLine, d.badLine) << d.bytes.constData();
    }
}

// An entry's rule for a name taken in the destination stands on the line after the entry's
// own, is written for the entries given one, and counts as no line of work.
TEST(JobList, EachEntrysRuleForATakenName)
{
    TempDrive drive;
    drive.write(QStringLiteral("A/a.txt"), "a");
    drive.write(QStringLiteral("A/b.txt"), "b");
    drive.write(QStringLiteral("F/in.txt"), "in");
    const TJobLines job = GatherJobLines({QStringLiteral("C:\\A\\a.txt"), QStringLiteral("C:\\F"), QStringLiteral("C:\\A\\b.txt")},
                                         {}, {TNameTaken::Replace, TNameTaken::KeepBoth, TNameTaken::AsTheJobSays});
    EXPECT_EQ(job.Lines, QStringList({QStringLiteral("f C:\\A\\a.txt"), QStringLiteral("r "), QStringLiteral("b C:\\F"),
                                      QStringLiteral("k "), QStringLiteral("f in.txt"), QStringLiteral("f C:\\A\\b.txt")}));
    TJobList list;
    ASSERT_TRUE(ParseJobList(JobListBytes(QStringLiteral("C:\\T\\"), job.Lines), &list));
    EXPECT_EQ(list.LineCount, 4);
    ASSERT_EQ(list.Entries.size(), 3);
    EXPECT_EQ(list.Entries[0].Taken, TNameTaken::Replace);
    EXPECT_EQ(list.Entries[1].Taken, TNameTaken::KeepBoth);
    EXPECT_EQ(list.Entries[2].Taken, TNameTaken::AsTheJobSays);
    ASSERT_EQ(list.Entries[1].Content.size(), 1);
    EXPECT_EQ(list.Entries[1].Content[0].Relative, QStringLiteral("in.txt"));

    const struct {
        QByteArray bytes;
        int badLine;
    } misplaced[] = {
        {"1\r\n\r\nr \r\n", 3},                                // before any entry
        {"3\r\n\r\nb C:\\a\r\nf x\r\nk \r\n", 5},              // after content
        {"3\r\n\r\nf C:\\a\r\nr \r\nk \r\n", 5},               // twice
        {"2\r\n\r\nf C:\\a\r\nr x\r\n", 4},                    // with a text
    };
    for (const auto& m : misplaced) {
        int badLine = -1;
        EXPECT_FALSE(ParseJobList(m.bytes, &list, &badLine)) << m.bytes.constData();
        EXPECT_EQ(badLine, m.badLine) << m.bytes.constData();
    }
}
