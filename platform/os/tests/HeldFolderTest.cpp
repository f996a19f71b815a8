#include "platform/os/HeldFolder.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::FatStick;
using qor::testing::HostFileStatus;
using qor::testing::TempDrive;

namespace {

void Link(const TempDrive& drive, const char* target, const QString& at)
{
    ASSERT_EQ(symlink(target, QFile::encodeName(drive.host(at)).constData()), 0) << at.toStdString();
}

} // namespace

// Every operation acts on an entry of the held folder itself: a link is removed as a link,
// never entered or followed; a name is the entry of exactly that name, never another case.
TEST(HeldFolder, ActsOnItsOwnEntriesOnly)
{
    TempDrive drive;
    drive.write(QStringLiteral("T/a.txt"), "a");
    drive.write(QStringLiteral("T/Case.TXT"), "c");
    drive.write(QStringLiteral("T/sub/x"), "x");
    drive.write(QStringLiteral("Out/o.txt"), "o");
    Link(drive, "../Out", QStringLiteral("T/to-out"));
    Link(drive, "../Out/o.txt", QStringLiteral("T/to-file"));
    HeldFolder folder;
    ASSERT_EQ(folder.Open(QStringLiteral("C:\\T"), false), NO_ERROR);
    EXPECT_EQ(folder.Path(), QStringLiteral("C:\\T"));

    HeldFolder child;
    const struct {
        const char* name;
        APIRET rc;
    } children[] = {
        {"sub", NO_ERROR}, {"SUB", ERROR_PATH_NOT_FOUND}, {"to-out", ERROR_PATH_NOT_FOUND}, {"a.txt", ERROR_PATH_NOT_FOUND},
        {"..", ERROR_INVALID_NAME}, {"sub\\x", ERROR_INVALID_NAME}, {"", ERROR_INVALID_NAME},
    };
    for (const auto& c : children)
        EXPECT_EQ(folder.OpenChild(QString::fromUtf8(c.name), &child), c.rc) << c.name;

    const struct {
        const char* what;
        APIRET (HeldFolder::*op)(const QString&) const;
        const char* name;
        APIRET rc;
    } cases[] = {
        {"a link to a file", &HeldFolder::DeleteFile, "to-file", NO_ERROR},
        {"a folder as a file", &HeldFolder::DeleteFile, "sub", ERROR_ACCESS_DENIED},
        {"another case", &HeldFolder::DeleteFile, "case.txt", ERROR_FILE_NOT_FOUND},
        {"its own case", &HeldFolder::DeleteFile, "Case.TXT", NO_ERROR},
        {"missing", &HeldFolder::DeleteFile, "missing", ERROR_FILE_NOT_FOUND},
        {"below", &HeldFolder::DeleteFile, "sub\\x", ERROR_INVALID_NAME},
        {"a link to a folder", &HeldFolder::DeleteFolder, "to-out", ERROR_PATH_NOT_FOUND},
        {"not empty", &HeldFolder::DeleteFolder, "sub", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases)
        EXPECT_EQ((folder.*c.op)(QString::fromUtf8(c.name)), c.rc) << c.what;
    EXPECT_FALSE(drive.exists(QStringLiteral("T/Case.TXT")));
    EXPECT_EQ(drive.read(QStringLiteral("Out/o.txt")), "o");
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("T/to-out"))).isSymLink());

    HeldFolder out;
    ASSERT_EQ(folder.OpenChild(QStringLiteral("sub"), &child), NO_ERROR);
    ASSERT_EQ(out.Open(QStringLiteral("C:\\Out"), false), NO_ERROR);
    EXPECT_EQ(folder.MoveTo(QStringLiteral("a.txt"), out, QStringLiteral("o.txt")), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(folder.MoveTo(QStringLiteral("A.txt"), out, QStringLiteral("A.txt")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(folder.MoveTo(QStringLiteral("a.txt"), out, QStringLiteral("A.txt")), NO_ERROR);
    EXPECT_EQ(folder.MoveTo(QStringLiteral("sub"), out, QStringLiteral("o.txt")), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.read(QStringLiteral("Out/A.txt")), "a");
    EXPECT_EQ(drive.read(QStringLiteral("Out/o.txt")), "o");
    EXPECT_EQ(out.FlushFileSystem(), NO_ERROR);
    EXPECT_EQ(HeldFolder().FlushFileSystem(), ERROR_WRITE_FAULT);
    // What the held folder is, and what it lies in, wherever the path went.
    EXPECT_TRUE(child.LiesWithin(folder.Id()));
    EXPECT_TRUE(folder.LiesWithin(folder.Id()));
    EXPECT_FALSE(folder.LiesWithin(child.Id()));
    EXPECT_FALSE(out.LiesWithin(folder.Id()));
}

// A folder held before someone swaps its name for a link stays the folder it was: what is
// done in it happens there, and a path through the new link no longer leads to its entries.
TEST(HeldFolder, KeepsTheFolderItChecked)
{
    TempDrive drive;
    drive.write(QStringLiteral("T/sub/x"), "x");
    drive.write(QStringLiteral("Out/x"), "outside");
    HeldFolder top;
    HeldFolder sub;
    ASSERT_EQ(top.Open(QStringLiteral("C:\\T"), false), NO_ERROR);
    ASSERT_EQ(top.OpenChild(QStringLiteral("sub"), &sub), NO_ERROR);
    EXPECT_TRUE(sub.LeadsTo(QStringLiteral("C:\\T\\sub\\x"), QStringLiteral("x")));

    ASSERT_TRUE(QDir().rename(drive.host(QStringLiteral("T/sub")), drive.host(QStringLiteral("Aside"))));
    Link(drive, "../Out", QStringLiteral("T/sub"));
    EXPECT_FALSE(sub.LeadsTo(QStringLiteral("C:\\T\\sub\\x"), QStringLiteral("x")));
    EXPECT_EQ(sub.Duplicate().DeleteFile(QStringLiteral("x")), NO_ERROR);
    EXPECT_FALSE(drive.exists(QStringLiteral("Aside/x")));
    EXPECT_EQ(drive.read(QStringLiteral("Out/x")), "outside");

    // Opened by a path whose last folder is a link: only when the caller allows it.
    HeldFolder through;
    EXPECT_EQ(through.Open(QStringLiteral("C:\\T\\sub"), false), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(through.Open(QStringLiteral("C:\\T\\sub"), true), NO_ERROR);
}

// A path a user typed finds a folder spelt in another case when none is spelt as typed; a
// path a listing gave names only the folders of exactly its names.
TEST(HeldFolder, OpensAListedPathByItsExactNames)
{
    TempDrive drive;
    drive.write(QStringLiteral("Data/Sub/x"), "x");
    HeldFolder folder;
    EXPECT_EQ(folder.Open(QStringLiteral("C:\\DATA\\sub"), false), NO_ERROR);
    EXPECT_EQ(folder.Look(QStringLiteral("x")).present, true);
    EXPECT_EQ(folder.Open(QStringLiteral("C:\\DATA\\sub"), false, HeldFolder::Spelling::Listed), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(folder.Open(QStringLiteral("C:\\Data\\sub"), false, HeldFolder::Spelling::Listed), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_EQ(folder.Open(QStringLiteral("C:\\Data\\Sub"), false, HeldFolder::Spelling::Listed), NO_ERROR);
    EXPECT_EQ(folder.Open(QStringLiteral("C:\\"), false, HeldFolder::Spelling::Listed), NO_ERROR);
}

// An entry is looked at once and copied as it was seen: a new copy takes its name only
// once it is whole, never over a name someone took meanwhile; a file is replaced only when
// asked to; a link is copied as a link; a FIFO is made anew, never opened, and never over a
// name that is taken; the source's own hard link is refused.
TEST(HeldFolder, CopiesEntriesAsLookedAt)
{
    const qor::testing::FailIfStuck guard(60);
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.write(QStringLiteral("S/Case.TXT"), "c");
    Link(drive, "a.txt", QStringLiteral("S/to-a"));
    ASSERT_EQ(mkfifo(QFile::encodeName(drive.host(QStringLiteral("S/fifo"))).constData(), 0600), 0);
    drive.write(QStringLiteral("D/old.txt"), "old");
    ASSERT_EQ(link(QFile::encodeName(drive.host(QStringLiteral("S/a.txt"))).constData(),
                   QFile::encodeName(drive.host(QStringLiteral("D/same.txt"))).constData()),
              0);
    HeldFolder from;
    HeldFolder to;
    ASSERT_EQ(from.Open(QStringLiteral("C:\\S"), false), NO_ERROR);
    ASSERT_EQ(to.Open(QStringLiteral("C:\\D"), false), NO_ERROR);

    const struct {
        const char* name;
        bool present;
        FileKind kind;
        QByteArray host;
    } looks[] = {
        {"a.txt", true, FileKind::Regular, "a.txt"}, {"case.txt", false, FileKind::Regular, "case.txt"},
        {"to-a", true, FileKind::Link, "to-a"},      {"fifo", true, FileKind::Other, "fifo"},
        {"gone", false, FileKind::Regular, "gone"},  {"..", false, FileKind::Regular, ""},
    };
    for (const auto& c : looks) {
        const HeldEntry entry = from.Look(QString::fromUtf8(c.name));
        EXPECT_EQ(entry.present, c.present) << c.name;
        EXPECT_EQ(entry.host, c.host) << c.name;
        if (c.present) {
            EXPECT_EQ(entry.kind, c.kind) << c.name;
        }
    }

    const struct {
        const char* what;
        const char* from;
        const char* to;
        ULONG options;
        APIRET rc;
        QByteArray there; // what the target holds then ("|" for a FIFO)
    } copies[] = {
        {"a new file", "a.txt", "new.txt", 0, NO_ERROR, "a"},
        {"onto a file, not asked to replace", "a.txt", "old.txt", 0, ERROR_ALREADY_EXISTS, "old"},
        {"onto a file, asked to", "Case.TXT", "old.txt", DCPY_EXISTING, NO_ERROR, "c"},
        {"onto its own hard link", "a.txt", "same.txt", DCPY_EXISTING, ERROR_ACCESS_DENIED, "a"},
        {"a FIFO", "fifo", "fifo", 0, NO_ERROR, "|"},
        {"a FIFO onto a file, not asked to replace", "fifo", "old.txt", 0, ERROR_ALREADY_EXISTS, "c"},
    };
    for (const auto& c : copies) {
        EXPECT_EQ(from.CopyEntry(from.Look(QString::fromUtf8(c.from)), to, to.Look(QString::fromUtf8(c.to)), c.options),
                  c.rc)
            << c.what;
        const QString there = QStringLiteral("D/") + QString::fromUtf8(c.to);
        if (c.there == "|") {
            EXPECT_TRUE(S_ISFIFO(HostFileStatus(drive.host(there)).st_mode)) << c.what;
        } else {
            EXPECT_EQ(drive.read(there), c.there) << c.what;
        }
    }
    EXPECT_EQ(from.CopyEntry(from.Look(QStringLiteral("to-a")), to, to.Look(QStringLiteral("to-a")), 0), NO_ERROR);
    EXPECT_EQ(QFile::symLinkTarget(drive.host(QStringLiteral("D/to-a"))), drive.host(QStringLiteral("D/a.txt")));

    const HeldEntry late = to.Look(QStringLiteral("late.txt"));
    drive.write(QStringLiteral("D/late.txt"), "theirs");
    EXPECT_EQ(from.CopyEntry(from.Look(QStringLiteral("a.txt")), to, late, 0), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.read(QStringLiteral("D/late.txt")), "theirs");
    // Nothing else is left in the folder: no part of a copy under any name.
    EXPECT_EQ(QDir(drive.host(QStringLiteral("D"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("fifo"), QStringLiteral("late.txt"), QStringLiteral("new.txt"),
                           QStringLiteral("old.txt"), QStringLiteral("same.txt"), QStringLiteral("to-a")}));
}

// A folder made like another is the user's alone while it is filled, and then has every
// permission bit of the folder it was made like (not less the umask; set-group-ID kept with
// its owner) and its times.
TEST(HeldFolder, MakesFoldersLikeAnother)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("S/closed"));
    drive.mkdir(QStringLiteral("S/open"));
    drive.mkdir(QStringLiteral("D"));
    const QByteArray closed = QFile::encodeName(drive.host(QStringLiteral("S/closed")));
    ASSERT_EQ(chmod(closed.constData(), 02500), 0);
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("S/open"))).constData(), 01777), 0);
    const timespec past[2] = {{1000000000, 5}, {1100000000, 7}};
    ASSERT_EQ(utimensat(AT_FDCWD, closed.constData(), past, 0), 0);
    const mode_t mask = umask(022);
    HeldFolder source;
    HeldFolder into;
    ASSERT_EQ(source.Open(QStringLiteral("C:\\S"), false), NO_ERROR);
    ASSERT_EQ(into.Open(QStringLiteral("C:\\D"), false), NO_ERROR);

    HeldFolder made;
    ASSERT_EQ(into.MakeFolder(QStringLiteral("closed"), source.Look(QStringLiteral("closed")), &made), NO_ERROR);
    EXPECT_EQ(into.MakeFolder(QStringLiteral("closed"), source.Look(QStringLiteral("closed")), &made),
              ERROR_ALREADY_EXISTS);
    ASSERT_EQ(into.OpenChild(QStringLiteral("closed"), &made), NO_ERROR);
    HeldFolder open;
    ASSERT_EQ(into.MakeFolder(QStringLiteral("open"), source.Look(QStringLiteral("open")), &open), NO_ERROR);
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("D/open"))).st_mode & 07777, 0700u);
    EXPECT_EQ(open.Finish(), 0u);
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("D/open"))).st_mode & 07777, 01777u);

    HeldFolder filled;
    ASSERT_EQ(into.MakeFolder(QStringLiteral("filled"), source.Look(QStringLiteral("closed")), &filled), NO_ERROR);
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("D/filled"))).st_mode & 07777, 0700u);
    EXPECT_EQ(filled.MakeFolder(QStringLiteral("inside"), source.Look(QStringLiteral("open")), &made), NO_ERROR);
    EXPECT_EQ(filled.Finish(), 0u);
    umask(mask);
    const struct stat done = HostFileStatus(drive.host(QStringLiteral("D/filled")));
    EXPECT_EQ(done.st_mode & 07777, 02500u);
    EXPECT_EQ(done.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(done.st_mtim.tv_nsec, 7);
    EXPECT_TRUE(drive.exists(QStringLiteral("D/filled/inside")));
}

// A copy in progress of a copier in another process-number space (a container, with this
// machine's name) is never taken for a dead copier's: its process cannot be seen from here.
TEST(HeldFolder, LeavesTheCopiesOfCopiersItCannotSee)
{
    QProcess other;
    other.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                                            QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"),
                                            QStringLiteral("copy-name")});
    if (!other.waitForFinished(30000) || other.exitCode() != 0)
        GTEST_SKIP() << "no process-number space of its own can be made here: "
                     << other.readAllStandardError().toStdString();
    const QByteArray theirs = other.readAllStandardOutput().trimmed();
    ASSERT_TRUE(theirs.startsWith(".qor-copy-")) << theirs.constData();
    // Its process number here is another process's, or none.
    const QList<QByteArray> parts = theirs.split('-');
    ASSERT_EQ(parts.size(), 7) << theirs.constData();
    EXPECT_NE(ProcessStart(parts.at(4).toLongLong()), parts.at(5).toULongLong());

    TempDrive drive;
    const QByteArray dead = CopyNameOf(999999999, 1);
    drive.write(QString::fromLatin1("D/" + theirs), "theirs");
    drive.write(QString::fromLatin1("D/" + dead), "dead");
    HeldFolder folder;
    ASSERT_EQ(folder.Open(QStringLiteral("C:\\D"), false), NO_ERROR);
    EXPECT_EQ(folder.RemoveDeadCopies(), 1);
    EXPECT_EQ(drive.read(QString::fromLatin1("D/" + theirs)), "theirs");
    EXPECT_FALSE(drive.exists(QString::fromLatin1("D/" + dead)));
}

// On a FAT stick through FUSE, which refuses the no-replace rename and links, an entry still
// gets a new name only where none is (an empty folder too), after a look; a folder that
// holds entries is not renamed (that file system loses them); none is put into itself; a new copy, named once whole before the stick is known and after,
// never takes a name someone took meanwhile.
TEST(HeldFolder, WithoutTheNoReplaceRenameNothingIsReplaced)
{
    TempDrive drive;
    const FatStick stick(drive.host(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    drive.write(QStringLiteral("stick/S/a.txt"), "a");
    drive.write(QStringLiteral("stick/S/b.txt"), "b");
    drive.write(QStringLiteral("stick/S/large.bin"), QByteArray(200 << 10, 'L'));
    drive.write(QStringLiteral("stick/S/sub/x"), "x");
    drive.mkdir(QStringLiteral("stick/S/none"));
    drive.write(QStringLiteral("stick/S/taken/y"), "y");
    drive.mkdir(QStringLiteral("stick/S/outer/inner"));
    drive.write(QStringLiteral("stick/D/taken.txt"), "theirs");
    drive.mkdir(QStringLiteral("stick/D/empty"));
    drive.mkdir(QStringLiteral("stick/D/taken"));
    HeldFolder from;
    HeldFolder to;
    HeldFolder inner;
    ASSERT_EQ(from.Open(QStringLiteral("C:\\stick\\S"), false), NO_ERROR);
    ASSERT_EQ(to.Open(QStringLiteral("C:\\stick\\D"), false), NO_ERROR);
    ASSERT_EQ(inner.Open(QStringLiteral("C:\\stick\\S\\outer\\inner"), false), NO_ERROR);

    const struct {
        const char* name;
        const HeldFolder* into;
        const char* newName;
        APIRET rc;
    } moves[] = {
        {"a.txt", &to, "taken.txt", ERROR_ALREADY_EXISTS},
        {"a.txt", &to, "empty", ERROR_ALREADY_EXISTS},
        {"taken", &to, "taken", ERROR_ALREADY_EXISTS},
        {"outer", &inner, "outer", ERROR_INVALID_PARAMETER},
        {"a.txt", &to, "a.txt", NO_ERROR},
        {"sub", &to, "sub", ERROR_NOT_SUPPORTED},
        {"none", &to, "none", NO_ERROR},
    };
    for (const auto& m : moves)
        EXPECT_EQ(from.MoveTo(QString::fromUtf8(m.name), *m.into, QString::fromUtf8(m.newName)), m.rc) << m.name << " " << m.newName;
    EXPECT_EQ(drive.read(QStringLiteral("stick/D/taken.txt")), "theirs");
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("stick/D/empty"))).isDir());
    EXPECT_EQ(drive.read(QStringLiteral("stick/S/taken/y")), "y");
    EXPECT_FALSE(drive.exists(QStringLiteral("stick/D/taken/y")));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("stick/S/outer/inner"))).isDir());
    EXPECT_EQ(drive.read(QStringLiteral("stick/S/sub/x")), "x");
    EXPECT_FALSE(drive.exists(QStringLiteral("stick/S/none")));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("stick/D/none"))).isDir());
    EXPECT_EQ(drive.read(QStringLiteral("stick/D/a.txt")), "a");
    EXPECT_FALSE(drive.exists(QStringLiteral("stick/S/a.txt")));

    // Copies: a name taken between the look and the naming, before the stick is known and
    // after; each leaves the taken name alone.
    for (const char* name : {"late.bin", "large.bin", "later.bin", "again.bin"}) {
        SCOPED_TRACE(name);
        const QString target = QStringLiteral("stick/D/") + QLatin1String(name);
        const HeldEntry there = to.Look(QLatin1String(name));
        const bool taken = QByteArray(name).startsWith("late");
        if (taken)
            drive.write(target, "theirs");
        EXPECT_EQ(from.CopyEntry(from.Look(QStringLiteral("large.bin")), to, there, 0), taken ? ERROR_ALREADY_EXISTS : NO_ERROR);
        EXPECT_EQ(drive.read(target), taken ? QByteArray("theirs") : QByteArray(200 << 10, 'L'));
    }
    EXPECT_EQ(DosMove(QStringLiteral("C:\\stick\\S\\b.txt"), QStringLiteral("C:\\stick\\D\\b.txt")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("stick/D/b.txt")), "b");
    EXPECT_EQ(QDir(drive.host(QStringLiteral("stick/D"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("again.bin"), QStringLiteral("b.txt"), QStringLiteral("empty"), QStringLiteral("large.bin"),
                           QStringLiteral("late.bin"), QStringLiteral("later.bin"),
                           QStringLiteral("none"), QStringLiteral("taken"), QStringLiteral("taken.txt")}));
}
