// The copier's work on temporary trees: copy, move and delete as the job list names them.
#include "file-manager/sorvak/CopierJob.h"
#include "file-manager/sorvak/CopierWindow.h"
#include "file-manager/sorvak/tests/CopierTesting.h"

#include "platform/os/CopyInProgress.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TmpfsMount.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sorvak;
using namespace sorvak::testing;
using qor::testing::AsUnprivilegedUser;
using qor::testing::FatStick;
using qor::testing::TempDrive;

namespace {

void Link(const TempDrive& drive, const char* target, const QString& at)
{
    ASSERT_EQ(symlink(target, QFile::encodeName(drive.host(at)).constData()), 0) << at.toStdString();
}

bool IsLinkTo(const TempDrive& drive, const QString& at, const QString& target)
{
    const QFileInfo info(drive.host(at));
    return info.isSymLink() && QFile::symLinkTarget(info.filePath()) == QFileInfo(drive.host(target)).filePath();
}

// A tree with hidden files, three levels, an empty folder, a link to a file and a link
// to an ancestor (a loop for anything that follows links).
void PlantTree(const TempDrive& drive, const QString& at)
{
    drive.write(at + QStringLiteral("/top.txt"), "top");
    drive.write(at + QStringLiteral("/.hidden"), "hidden");
    drive.write(at + QStringLiteral("/one/a.txt"), "a");
    drive.write(at + QStringLiteral("/one/two/b.txt"), "b");
    drive.mkdir(at + QStringLiteral("/one/two/empty"));
    Link(drive, "../top.txt", at + QStringLiteral("/one/to-top"));
    Link(drive, "..", at + QStringLiteral("/one/two/up"));
}

void ExpectTree(const TempDrive& drive, const QString& at)
{
    EXPECT_EQ(drive.read(at + QStringLiteral("/top.txt")), "top") << at.toStdString();
    EXPECT_EQ(drive.read(at + QStringLiteral("/.hidden")), "hidden");
    EXPECT_EQ(drive.read(at + QStringLiteral("/one/a.txt")), "a");
    EXPECT_EQ(drive.read(at + QStringLiteral("/one/two/b.txt")), "b");
    EXPECT_TRUE(QFileInfo(drive.host(at + QStringLiteral("/one/two/empty"))).isDir());
    EXPECT_EQ(QFile::symLinkTarget(drive.host(at + QStringLiteral("/one/to-top"))),
              QFileInfo(drive.host(at + QStringLiteral("/top.txt"))).filePath());
    EXPECT_TRUE(IsLinkTo(drive, at + QStringLiteral("/one/two/up"), at + QStringLiteral("/one")));
}

} // namespace

// Copy and move put the case's file and folder into the destination, links as links; a
// move takes the sources away, whether it renames or, between drives, copies and deletes.
TEST(Copier, CopyAndMoveTrees)
{
    const struct {
        TOperation op;
        bool renameWorks;
        bool sourceKept;
    } cases[] = {
        {TOperation::Copy, true, true},
        {TOperation::Move, true, false},
        {TOperation::Move, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op) * 10 + c.renameWorks);
        TempDrive drive;
        PlantTree(drive, QStringLiteral("T"));
        drive.write(QStringLiteral("note.txt"), "note");
        Link(drive, "T/one", QStringLiteral("to-one"));
        drive.mkdir(QStringLiteral("Dest"));
        TCopier copier(c.op, false,
                       ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\T"), QStringLiteral("C:\\note.txt"),
                                                            QStringLiteral("C:\\to-one")}));
        int renames = 0;
        copier.Rename = [&](const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                            const QString& newName) {
            ++renames;
            return c.renameWorks ? folder.MoveTo(name, into, newName) : os2::APIRET(os2::ERROR_NOT_SAME_DEVICE);
        };
        EXPECT_EQ(RunAll(copier), std::vector<Failed>{});
        ExpectTree(drive, QStringLiteral("Dest/T"));
        EXPECT_EQ(drive.read(QStringLiteral("Dest/note.txt")), "note");
        EXPECT_TRUE(IsLinkTo(drive, QStringLiteral("Dest/to-one"), QStringLiteral("Dest/T/one")));
        EXPECT_EQ(drive.exists(QStringLiteral("T")), c.sourceKept);
        EXPECT_EQ(drive.exists(QStringLiteral("note.txt")), c.sourceKept);
        EXPECT_EQ(QFileInfo(drive.host(QStringLiteral("to-one"))).isSymLink(), c.sourceKept);
        if (c.sourceKept)
            ExpectTree(drive, QStringLiteral("T"));
        // A rename moves a folder whole; failing ones are tried for every file too.
        EXPECT_EQ(renames, c.op == TOperation::Copy ? 0 : c.renameWorks ? 3 : 9);
    }
}

// Delete removes what the list names, links as links; what appeared in a folder since the
// list was written stays, with the folders that hold it.
TEST(Copier, DeleteRemovesOnlyWhatTheListNames)
{
    TempDrive drive;
    PlantTree(drive, QStringLiteral("T"));
    drive.write(QStringLiteral("Keep/inside.txt"), "kept");
    Link(drive, "Keep", QStringLiteral("to-keep"));
    drive.write(QStringLiteral("U/sub/old.txt"), "old");
    const brenvik::TJobList list = ListOf(
        QString(), {QStringLiteral("C:\\T"), QStringLiteral("C:\\to-keep"), QStringLiteral("C:\\U")});
    drive.write(QStringLiteral("U/sub/new.txt"), "new");

    EXPECT_EQ(RunAll(TOperation::Delete, false, list),
              (std::vector<Failed>{{QStringLiteral("C:\\U\\sub"), TFailure::NotEmptied},
                                   {QStringLiteral("C:\\U"), TFailure::NotEmptied}}));
    EXPECT_FALSE(drive.exists(QStringLiteral("T")));
    EXPECT_FALSE(QFileInfo(drive.host(QStringLiteral("to-keep"))).isSymLink());
    EXPECT_EQ(drive.read(QStringLiteral("Keep/inside.txt")), "kept");
    EXPECT_FALSE(drive.exists(QStringLiteral("U/sub/old.txt")));
    EXPECT_EQ(drive.read(QStringLiteral("U/sub/new.txt")), "new");
}

// Delete empties a read-only folder of the user's own, as the user could by hand and as every
// removal for good does: the folder named and the folders in it, however deep.
TEST(Copier, DeleteEmptiesReadOnlyFoldersOfTheUsersOwn)
{
    TempDrive drive;
    const auto host = [&](const char* relative) { return QFile::encodeName(drive.host(QString::fromLatin1(relative))); };
    ASSERT_EQ(chmod(host("").constData(), 0777), 0);
    for (const char* folder : {"T", "T/ro", "T/ro/shut"})
        ASSERT_EQ(mkdir(host(folder).constData(), 0700), 0);
    drive.write(QStringLiteral("T/ro/f.txt"), "f");
    drive.write(QStringLiteral("T/ro/shut/g.txt"), "g");
    // The user's own, whoever runs the test.
    for (const char* entry : {"T", "T/ro", "T/ro/shut", "T/ro/f.txt", "T/ro/shut/g.txt"})
        ASSERT_TRUE(geteuid() != 0 || chown(host(entry).constData(), 65534, 65534) == 0);
    for (const auto& [folder, mode] : {std::pair{"T/ro/shut", 0500}, std::pair{"T/ro", 0500}, std::pair{"T", 0555}})
        ASSERT_EQ(chmod(host(folder).constData(), mode_t(mode)), 0);
    std::vector<Failed> failures;
    {
        AsUnprivilegedUser user;
        failures = RunAll(TOperation::Delete, false, ListOf(QString(), {QStringLiteral("C:\\T")}));
    }
    EXPECT_EQ(failures, std::vector<Failed>{});
    EXPECT_FALSE(drive.exists(QStringLiteral("T")));
}

// Delete leaves what is mounted on a folder inside the tree: another disk, or a folder of the
// same disk mounted again there (a bind mount), read-only and the user's own: neither emptied nor
// made writable. So too where it is mounted once the list is written, over a folder the list
// names with the very names the mounted one holds.
TEST(Copier, DeleteLeavesWhatIsMountedInsideTheTree)
{
    for (const bool afterList : {false, true})
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "a folder mounted again" : "another disk");
        SCOPED_TRACE(afterList ? "mounted after the list" : "mounted before the list");
        TempDrive drive;
        const auto host = [&](const char* relative) { return QFile::encodeName(drive.host(QString::fromLatin1(relative))); };
        drive.write(QStringLiteral("T/a.txt"), "a");
        drive.write(QStringLiteral("Outside/o.txt"), "o");
        ASSERT_EQ(mkdir(host("T/m").constData(), 0700), 0);
        brenvik::TJobList list;
        if (afterList) {
            drive.write(QStringLiteral("T/m/o.txt"), "under");
            list = ListOf(QString(), {QStringLiteral("C:\\T")});
        }
        qor::testing::PrivateTmpfsMount mount(host("T/m"), bound ? host("Outside") : QByteArray());
        if (!mount.unavailable().isEmpty()) {
            GTEST_SKIP() << "nothing can be mounted here: " << mount.unavailable().toStdString();
        }
        if (!bound)
            drive.write(QStringLiteral("T/m/o.txt"), "o");
        ASSERT_EQ(chmod(host("T/m").constData(), 0500), 0);
        if (!afterList)
            list = ListOf(QString(), {QStringLiteral("C:\\T")});
        const std::vector<Failed> failures = RunAll(TOperation::Delete, false, list);
        EXPECT_FALSE(failures.empty());
        EXPECT_EQ(drive.read(QStringLiteral("T/m/o.txt")), "o");
        EXPECT_FALSE(drive.exists(QStringLiteral("T/a.txt")));
        struct stat st;
        ASSERT_EQ(stat(host("T/m").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0500u);
        ASSERT_EQ(chmod(host("T/m").constData(), 0700), 0);
    }
}

// Delete lets go of each entry below a folder only as the kind the list names it, and never a
// file the user may not write (as the system's delete of one file keeps it): what stays is
// told; a folder that keeps what the list does not name is told too, one that keeps what
// could not go is told by it.
TEST(Copier, DeleteKeepsWhatChangedOrMayNotBeWritten)
{
    const auto host = [](const TempDrive& drive, const char* relative) {
        return QFile::encodeName(drive.host(QString::fromLatin1(relative)));
    };
    const struct {
        const char* what;
        std::function<void(const TempDrive&)> change; // after the list is written
        QString kept;
        QString told;
        TFailure::TReason reason;
        bool folderTold;
    } cases[] = {
        {"a file become a folder",
         [&](const TempDrive& drive) {
             ASSERT_EQ(unlink(host(drive, "T/x.txt").constData()), 0);
             drive.write(QStringLiteral("T/x.txt/inside"), "inside");
         },
         QStringLiteral("T/x.txt/inside"), QStringLiteral("C:\\T\\x.txt"), TFailure::NotAFile, true},
        {"a folder become a file",
         [&](const TempDrive& drive) {
             ASSERT_EQ(unlink(host(drive, "T/sub/y.txt").constData()), 0);
             ASSERT_EQ(rmdir(host(drive, "T/sub").constData()), 0);
             drive.write(QStringLiteral("T/sub"), "a file now");
         },
         QStringLiteral("T/sub"), QStringLiteral("C:\\T\\sub"), TFailure::NotAFolder, true},
        {"a file the user may not write",
         [&](const TempDrive& drive) { ASSERT_EQ(chmod(host(drive, "T/x.txt").constData(), 0444), 0); },
         QStringLiteral("T/x.txt"), QStringLiteral("C:\\T\\x.txt"), TFailure::Failed, false},
        {"a folder become a link to a folder elsewhere holding the same names",
         [&](const TempDrive& drive) {
             drive.write(QStringLiteral("Elsewhere/y.txt"), "mine");
             ASSERT_EQ(rename(host(drive, "T/sub").constData(), host(drive, "Moved").constData()), 0);
             ASSERT_EQ(symlink("../Elsewhere", host(drive, "T/sub").constData()), 0);
         },
         QStringLiteral("Elsewhere/y.txt"), QStringLiteral("C:\\T\\sub"), TFailure::NotAFolder, true},
        {"a file come since into a folder listed",
         [&](const TempDrive& drive) { drive.write(QStringLiteral("T/sub/new.txt"), "new"); },
         QStringLiteral("T/sub/new.txt"), QStringLiteral("C:\\T\\sub"), TFailure::NotEmptied, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.write(QStringLiteral("T/x.txt"), "x");
        drive.write(QStringLiteral("T/sub/y.txt"), "y");
        drive.write(QStringLiteral("T/z.txt"), "z");
        const brenvik::TJobList list = ListOf(QString(), {QStringLiteral("C:\\T")});
        c.change(drive);
        std::vector<Failed> told{{c.told, c.reason}};
        if (c.folderTold)
            told.push_back({QStringLiteral("C:\\T"), TFailure::NotEmptied});
        EXPECT_EQ(RunAll(TOperation::Delete, false, list), told);
        EXPECT_TRUE(drive.exists(c.kept));
        EXPECT_FALSE(drive.exists(QStringLiteral("T/z.txt")));
    }
}

// A delete of one large folder moves the bar as its files go, shows the folder in hand, and a
// stop ends it between two entries: what is left stays, and the job is not finished.
TEST(Copier, ADeleteMovesItsBarInsideAFolderAndStops)
{
    TempDrive drive;
    for (const char* folder : {"T/a", "T/b"}) {
        for (int i = 0; i < 50; ++i)
            drive.write(QString::fromLatin1(folder) + QStringLiteral("/f%1.txt").arg(i), "f");
    }
    TCopier copier(TOperation::Delete, false, ListOf(QString(), {QStringLiteral("C:\\T")}));
    QStringList held;
    int perMilleAtSecond = -1;
    copier.OnFolder = [&](const QString& folder) {
        held.append(folder);
        EXPECT_EQ(copier.Current(), folder);
        if (held.size() == 3) {
            perMilleAtSecond = copier.PerMille();
            copier.RequestStop();
        }
    };
    while (!copier.StopRequested() && copier.Step()) {
    }
    copier.Stop();
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(held.at(0), QStringLiteral("C:\\T"));
    // The first folder's 50 files and itself of the job's 103 lines.
    EXPECT_GE(perMilleAtSecond, 51 * 1000 / 103);
    EXPECT_LT(perMilleAtSecond, 1000 / 2 + 1);
    EXPECT_FALSE(copier.Finished());
    EXPECT_EQ(FailuresOf(copier), std::vector<Failed>{});
    const QString second = held.at(2).mid(held.at(2).lastIndexOf(u'\\') + 1);
    EXPECT_EQ(QDir(drive.host(QStringLiteral("T/") + second)).entryList(QDir::Files).size(), 50);
    EXPECT_FALSE(drive.exists(QStringLiteral("T/") + held.at(1).mid(held.at(1).lastIndexOf(u'\\') + 1)));
}

// A name with ":" past the drive (a file "a:b", a folder "c:d" holding "e:f") is copied,
// moved and deleted like any other.
TEST(Copier, NamesWithAColonPastTheDrive)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move, TOperation::Delete}) {
        SCOPED_TRACE(int(op));
        TempDrive drive;
        drive.write(QStringLiteral("Work/a:b"), "ab");
        drive.write(QStringLiteral("Work/c:d/e:f"), "ef");
        drive.mkdir(QStringLiteral("Dest"));
        const QString destination = op == TOperation::Delete ? QString() : QStringLiteral("C:\\Dest\\");
        EXPECT_EQ(RunAll(op, false, ListOf(destination, {QStringLiteral("C:\\Work\\a:b"), QStringLiteral("C:\\Work\\c:d")})),
                  std::vector<Failed>{});
        EXPECT_EQ(drive.read(QStringLiteral("Dest/a:b")), op == TOperation::Delete ? QByteArray() : QByteArray("ab"));
        EXPECT_EQ(drive.read(QStringLiteral("Dest/c:d/e:f")), op == TOperation::Delete ? QByteArray() : QByteArray("ef"));
        EXPECT_EQ(drive.exists(QStringLiteral("Work/a:b")), op == TOperation::Copy);
        EXPECT_EQ(drive.exists(QStringLiteral("Work/c:d")), op == TOperation::Copy);
    }
}

// An existing file is replaced only with the overwrite flag; otherwise it is reported and
// kept, and a move keeps its source too.
TEST(Copier, ExistingTargetsByTheOverwriteFlag)
{
    const struct {
        TOperation op;
        bool overwrite;
        QByteArray target;
        bool sourceKept;
        bool reported;
    } cases[] = {
        {TOperation::Copy, true, "new", true, false},
        {TOperation::Copy, false, "old", true, true},
        {TOperation::Move, true, "new", false, false},
        {TOperation::Move, false, "old", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op) * 10 + c.overwrite);
        TempDrive drive;
        drive.write(QStringLiteral("S/a.txt"), "new");
        drive.write(QStringLiteral("S/b.txt"), "fresh");
        drive.write(QStringLiteral("Dest/S/a.txt"), "old");
        const std::vector<Failed> failures = RunAll(c.op, c.overwrite, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
        EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), c.target);
        EXPECT_EQ(drive.read(QStringLiteral("Dest/S/b.txt")), "fresh");
        EXPECT_EQ(drive.exists(QStringLiteral("S/a.txt")), c.sourceKept);
        EXPECT_FALSE(drive.exists(QStringLiteral("S/b.txt")) && c.op == TOperation::Move);
        std::vector<Failed> expected;
        if (c.reported) {
            expected.push_back({QStringLiteral("C:\\Dest\\S\\a.txt"), TFailure::Exists});
            if (c.op == TOperation::Move)
                expected.push_back({QStringLiteral("C:\\S"), TFailure::NotEmptied});
        }
        EXPECT_EQ(failures, expected);
    }
}

// A move within a drive over an existing file (overwrite on) is a rename: the file arrives as
// it is, its inode, its permission bits and its other names kept, and the replaced file is
// gone; over a file the user may not write, nothing moves.
TEST(Copier, AMoveOverAFileWithinADriveRenames)
{
    for (const bool mayWrite : {true, false}) {
        SCOPED_TRACE(mayWrite);
        TempDrive drive;
        drive.write(QStringLiteral("S/a.txt"), "new");
        drive.write(QStringLiteral("Dest/a.txt"), "old");
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("S/a.txt"))).constData(), 0604), 0);
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Dest/a.txt"))).constData(), mayWrite ? 0640 : 0444), 0);
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Dest"))).constData(), 0777), 0);
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("S"))).constData(), 0777), 0);
        // The user's own files, in folders others may write into.
        for (const char* file : {"S/a.txt", "Dest/a.txt"})
            ASSERT_TRUE(geteuid() != 0 || chown(QFile::encodeName(drive.host(QString::fromLatin1(file))).constData(), 65534, 65534) == 0);
        ASSERT_EQ(link(QFile::encodeName(drive.host(QStringLiteral("S/a.txt"))).constData(),
                       QFile::encodeName(drive.host(QStringLiteral("other-name"))).constData()),
                  0);
        const struct stat before = StatOf(drive, QStringLiteral("S/a.txt"));
        std::vector<Failed> failures;
        {
            AsUnprivilegedUser user;
            failures = RunAll(TOperation::Move, true, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S\\a.txt")}));
        }
        if (!mayWrite) {
            EXPECT_EQ(failures, (std::vector<Failed>{{QStringLiteral("C:\\S\\a.txt"), TFailure::Failed}}));
            EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "old");
            EXPECT_EQ(drive.read(QStringLiteral("S/a.txt")), "new");
            continue;
        }
        EXPECT_EQ(failures, std::vector<Failed>{});
        const struct stat after = StatOf(drive, QStringLiteral("Dest/a.txt"));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "new");
        EXPECT_FALSE(drive.exists(QStringLiteral("S/a.txt")));
        EXPECT_EQ(QDir(drive.host(QStringLiteral("Dest"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("a.txt")});
    }
}

// A link that stands where a file goes is replaced by the file, never written through: what
// it leads to is kept.
TEST(Copier, AnExistingLinkIsReplacedNotWrittenThrough)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move}) {
        SCOPED_TRACE(int(op));
        TempDrive drive;
        drive.write(QStringLiteral("S/a.txt"), "new");
        drive.write(QStringLiteral("outside.txt"), "outside");
        drive.mkdir(QStringLiteral("Dest"));
        Link(drive, "../outside.txt", QStringLiteral("Dest/a.txt"));
        EXPECT_EQ(RunAll(op, true, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S\\a.txt")})),
                  std::vector<Failed>{});
        EXPECT_FALSE(QFileInfo(drive.host(QStringLiteral("Dest/a.txt"))).isSymLink());
        EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "new");
        EXPECT_EQ(drive.read(QStringLiteral("outside.txt")), "outside");
        EXPECT_EQ(drive.exists(QStringLiteral("S/a.txt")), op == TOperation::Copy);
    }
}

// Never a file onto itself, never a folder into itself (nor below it): reported, and
// nothing is touched; a missing entry is reported and the rest goes on.
TEST(Copier, NeverOntoOrIntoItself)
{
    const struct {
        TOperation op;
        QString destination;
        QString entry;
        TFailure::TReason reason;
    } cases[] = {
        {TOperation::Copy, QStringLiteral("C:\\T\\"), QStringLiteral("C:\\T\\top.txt"), TFailure::OntoItself},
        {TOperation::Move, QStringLiteral("c:\\t\\"), QStringLiteral("C:\\T\\top.txt"), TFailure::OntoItself},
        {TOperation::Copy, QStringLiteral("C:\\T\\"), QStringLiteral("C:\\T\\one"), TFailure::IntoItself},
        {TOperation::Copy, QStringLiteral("C:\\T\\one\\two\\"), QStringLiteral("C:\\T\\one"), TFailure::IntoItself},
        {TOperation::Move, QStringLiteral("C:\\T\\one\\"), QStringLiteral("C:\\T\\one"), TFailure::IntoItself},
        {TOperation::Copy, QStringLiteral("C:\\to-two\\"), QStringLiteral("C:\\T\\one"), TFailure::IntoItself},
        {TOperation::Move, QStringLiteral("C:\\to-two\\"), QStringLiteral("C:\\T"), TFailure::IntoItself},
        {TOperation::Copy, QStringLiteral("C:\\Dest\\"), QStringLiteral("C:\\gone.txt"), TFailure::NotFound},
        // "*" is part of the name, no wildcard: top.txt is no "t*.txt".
        {TOperation::Delete, QString(), QStringLiteral("C:\\T\\t*.txt"), TFailure::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.toStdString() + " " + c.entry.toStdString());
        TempDrive drive;
        PlantTree(drive, QStringLiteral("T"));
        Link(drive, "T/one/two", QStringLiteral("to-two"));
        drive.mkdir(QStringLiteral("Dest"));
        drive.write(QStringLiteral("last.txt"), "last");
        EXPECT_EQ(RunAll(c.op, true, ListOf(c.destination, {c.entry, QStringLiteral("C:\\last.txt")})),
                  (std::vector<Failed>{{c.entry, c.reason}}));
        ExpectTree(drive, QStringLiteral("T"));
        EXPECT_FALSE(drive.exists(QStringLiteral("T/one/one")));
        EXPECT_FALSE(drive.exists(QStringLiteral("T/one/two/one")));
        EXPECT_FALSE(drive.exists(QStringLiteral("T/one/two/T")));
        if (c.op == TOperation::Delete)
            EXPECT_FALSE(drive.exists(QStringLiteral("last.txt")));
        else
            EXPECT_TRUE(os2::IsPresent(c.destination + QStringLiteral("last.txt")));
    }
}

// A folder holding an entry no path can name (a "\" in its name): the report names that
// entry, its "\" spelt as a shown name spells a byte; a move and a delete keep the folder
// with it, and say so too.
TEST(Copier, AnEntryItCannotSee)
{
    const QString unseen = QStringLiteral("C:\\S\\un\\x5Cseen");
    const struct {
        TOperation op;
        std::vector<Failed> failures;
    } cases[] = {
        {TOperation::Copy, {{unseen, TFailure::NameWithBackslash}}},
        {TOperation::Move, {{unseen, TFailure::NameWithBackslash}, {QStringLiteral("C:\\S"), TFailure::NotEmptied}}},
        {TOperation::Delete, {{unseen, TFailure::NameWithBackslash}, {QStringLiteral("C:\\S"), TFailure::NotEmptied}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op));
        TempDrive drive;
        drive.write(QStringLiteral("S/seen.txt"), "seen");
        drive.write(QStringLiteral("S/un\\seen"), "unseen");
        drive.mkdir(QStringLiteral("Dest"));
        const QString destination = c.op == TOperation::Delete ? QString() : QStringLiteral("C:\\Dest\\");
        TCopier copier(c.op, false, ListOf(destination, {QStringLiteral("C:\\S")}));
        BetweenDrives(copier);
        EXPECT_EQ(RunAll(copier), c.failures);
        EXPECT_EQ(drive.read(QStringLiteral("S/un\\seen")), "unseen");
        EXPECT_EQ(drive.exists(QStringLiteral("S/seen.txt")), c.op == TOperation::Copy);
        EXPECT_EQ(drive.exists(QStringLiteral("Dest/S/seen.txt")), c.op != TOperation::Delete);
        EXPECT_TRUE(FailureText(copier.Failures().at(0), FailureReasonTexts()).startsWith(unseen + QStringLiteral(": ")));
    }
}

// The destination must be a folder: without one nothing is done, and that is said once.
TEST(Copier, NoFolderToGoTo)
{
    TempDrive drive;
    drive.write(QStringLiteral("a.txt"), "a");
    drive.write(QStringLiteral("file"), "f");
    for (const QString& destination : {QStringLiteral("C:\\missing\\"), QStringLiteral("C:\\file\\")}) {
        EXPECT_EQ(RunAll(TOperation::Copy, true, ListOf(destination, {QStringLiteral("C:\\a.txt")})),
                  (std::vector<Failed>{{destination, TFailure::NotAFolder}}));
    }
    EXPECT_EQ(drive.read(QStringLiteral("file")), "f");
}

// The job begins before its window is made: a window given a job that is done already
// ends as it would had it seen the end, once.
TEST(CopierWindow, WatchesAJobDoneBeforeIt)
{
    TempDrive drive;
    drive.write(QStringLiteral("a.txt"), "a");
    drive.mkdir(QStringLiteral("Dest"));
    TCopier copier(TOperation::Copy, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\a.txt")}));
    std::unique_ptr<QThread> job = StartJob(&copier);
    ASSERT_TRUE(job->wait(30000)) << "the job did not end";
    TCopierWindow window(QStringLiteral("Copying files"), &copier);
    QSignalSpy done(&window, &TCopierWindow::Done);
    window.Watch(std::move(job), 0);
    ASSERT_TRUE(done.wait(30000)) << "the window never learnt that the job ended";
    QCoreApplication::processEvents();
    EXPECT_EQ(done.size(), 1);
    EXPECT_TRUE(copier.Finished());
    EXPECT_EQ(window.Progress->value(), window.Progress->maximum());
    EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "a");
}

// The progress window has the job carried out on the job's thread, titled, to its last
// line; closed while a file is copied, it stops the job inside that file, and the report
// says so.
TEST(CopierWindow, WorksToTheEndOrStops)
{
    TempDrive drive;
    SmallFilesInS(drive, 200);
    drive.write(QStringLiteral("S/large.bin"), QByteArray(1 << 20, 'L'));
    drive.mkdir(QStringLiteral("Dest"));
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        TCopier copier(TOperation::Copy, true, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
        // The large file waits at its first part until the window is closed.
        copier.PartBytes = 64 << 10;
        std::atomic<bool> inTheFile{false};
        if (stop) {
            copier.OnPart = [&](int64_t) {
                inTheFile = true;
                QDeadlineTimer waited(30000);
                while (!copier.StopRequested() && !waited.hasExpired())
                    QThread::yieldCurrentThread();
            };
        }
        TCopierWindow window(QStringLiteral("Copying files"), &copier);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Copying files"));
        QSignalSpy done(&window, &TCopierWindow::Done);
        window.show();
        window.Start();
        if (stop) {
            // Told on the job's thread: looked at between turns of the event loop.
            ASSERT_TRUE(QTest::qWaitFor([&] { return inTheFile.load(); }, 30000)) << "the job never came to the large file";
            window.close();
            EXPECT_TRUE(window.isVisible()); // until the job has stopped
        }
        ASSERT_TRUE(done.wait(30000)) << "the job did not end";
        EXPECT_EQ(window.Stopped(), stop);
        EXPECT_EQ(copier.Finished(), !stop);
        EXPECT_EQ(window.Progress->value(), copier.PerMille());
        EXPECT_EQ(window.Progress->value() == window.Progress->maximum(), !stop);
        EXPECT_EQ(drive.exists(QStringLiteral("Dest/S/large.bin")), !stop);
        const QStringList report = ReportLines(copier, window.Stopped());
        if (stop) {
            EXPECT_EQ(FailuresOf(copier), (std::vector<Failed>{{QStringLiteral("C:\\S\\large.bin"), TFailure::Interrupted}}));
            EXPECT_EQ(report.size(), 2);
        } else {
            EXPECT_EQ(report, QStringList());
        }
        window.close();
        EXPECT_FALSE(window.isVisible());
        QDir(drive.host(QStringLiteral("Dest/S"))).removeRecursively();
    }
}

// A folder of a job that is a link to another folder by the time the job works in it,
// whether the list never named it (no "d" line) or it was swapped for the link after the
// copier had checked it: nothing in the folder it leads to is deleted, moved or copied, and
// the folder is reported. A copy goes on in the folder it checked.
TEST(Copier, NeverThroughAFolderTurnedIntoALink)
{
    enum When { BeforeTheJob, AfterTheCheck };
    const struct {
        TOperation op;
        bool betweenDrives;
        When when;
    } cases[] = {
        {TOperation::Delete, false, BeforeTheJob},  {TOperation::Delete, false, AfterTheCheck},
        {TOperation::Move, false, BeforeTheJob},    {TOperation::Move, false, AfterTheCheck},
        {TOperation::Move, true, BeforeTheJob},     {TOperation::Move, true, AfterTheCheck},
        {TOperation::Copy, false, BeforeTheJob},    {TOperation::Copy, false, AfterTheCheck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op) * 100 + c.betweenDrives * 10 + c.when);
        TempDrive drive;
        drive.write(QStringLiteral("T/a.txt"), "a");
        drive.write(QStringLiteral("T/sub/x.txt"), "x");
        drive.write(QStringLiteral("Outside/x.txt"), "outside x");
        drive.write(QStringLiteral("Outside/y.txt"), "outside y");
        // The whole folder is not renamed when its name is taken at the destination.
        drive.mkdir(QStringLiteral("Dest/T"));
        const QString destination = c.op == TOperation::Delete ? QString() : QStringLiteral("C:\\Dest\\");
        const auto swap = [&] {
            ASSERT_TRUE(QDir().rename(drive.host(QStringLiteral("T/sub")), drive.host(QStringLiteral("Aside"))));
            Link(drive, "../Outside", QStringLiteral("T/sub"));
        };

        brenvik::TJobList list;
        if (c.when == BeforeTheJob) {
            const QByteArray lines = "3\r\n" + destination.toUtf8() + "\r\nb C:\\T\r\nf a.txt\r\nf sub\\x.txt\r\n";
            ASSERT_TRUE(brenvik::ParseJobList(lines, &list));
            swap();
        } else {
            list = ListOf(destination, {QStringLiteral("C:\\T")});
        }
        TCopier copier(c.op, false, list);
        if (c.betweenDrives)
            BetweenDrives(copier);
        bool swapped = c.when == BeforeTheJob;
        // A delete removes each entry whole in one step: it is swapped once the folder is held.
        copier.OnFolder = [&](const QString& folder) {
            if (!swapped && folder == QStringLiteral("C:\\T\\sub")) {
                swap();
                swapped = true;
            }
        };
        while (copier.Step()) {
            if (!swapped && copier.Current() == QStringLiteral("C:\\T\\sub")) {
                swap();
                swapped = true;
            }
        }
        ASSERT_TRUE(swapped);

        EXPECT_EQ(drive.read(QStringLiteral("Outside/x.txt")), "outside x");
        EXPECT_EQ(drive.read(QStringLiteral("Outside/y.txt")), "outside y");
        EXPECT_EQ(QDir(drive.host(QStringLiteral("Outside"))).entryList(QDir::Files).size(), 2);
        EXPECT_NE(drive.read(QStringLiteral("Dest/T/sub/x.txt")), "outside x");
        const bool copy = c.op == TOperation::Copy;
        EXPECT_EQ(drive.exists(QStringLiteral("T/a.txt")), copy);
        const bool reported = std::any_of(copier.Failures().begin(), copier.Failures().end(),
                                          [](const TFailure& f) { return f.Path == QStringLiteral("C:\\T\\sub"); });
        EXPECT_EQ(reported, !(copy && c.when == AfterTheCheck));
        // What the list named, checked before the swap, was worked on where it is now.
        if (c.when == AfterTheCheck && !c.betweenDrives && !copy) {
            EXPECT_FALSE(drive.exists(QStringLiteral("Aside/x.txt")));
        }
        if (c.when == AfterTheCheck && copy) {
            EXPECT_EQ(drive.read(QStringLiteral("Dest/T/sub/x.txt")), "x");
        }
    }
}

// A move between drives deletes its sources a batch at a time, each batch only after one
// flush of the file system its copies went onto: never a flush per file, and every source
// of the batch still there at the flush. A plain copy flushes nothing.
TEST(Copier, AMoveFlushesItsCopiesBeforeTheSourcesGo)
{
    const struct {
        TOperation op;
        int batchFiles;
        QStringList flushes; // which sources are still there at each flush
    } cases[] = {
        {TOperation::Copy, 4096, {}},
        {TOperation::Move, 4096, {QStringLiteral("++++"), QStringLiteral("---+")}},
        {TOperation::Move, 2, {QStringLiteral("++++"), QStringLiteral("--++"), QStringLiteral("---+")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op) * 10000 + c.batchFiles);
        TempDrive drive;
        drive.write(QStringLiteral("S/a.txt"), "a");
        drive.write(QStringLiteral("S/b.txt"), "b");
        drive.write(QStringLiteral("S/sub/c.txt"), "c");
        drive.write(QStringLiteral("n.txt"), "n");
        drive.mkdir(QStringLiteral("Dest"));
        const QStringList sources = {QStringLiteral("S/a.txt"), QStringLiteral("S/b.txt"),
                                     QStringLiteral("S/sub/c.txt"), QStringLiteral("n.txt")};
        TCopier copier(c.op, false,
                       ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S"), QStringLiteral("C:\\n.txt")}));
        BetweenDrives(copier);
        copier.BatchFiles = c.batchFiles;
        int copies = 0;
        copier.Copy = [&](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                          const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress) {
            EXPECT_FALSE(options & os2::DCPY_DURABLE) << "a flush per file";
            ++copies;
            return from.CopyEntry(source, to, target, options, progress);
        };
        QStringList flushes;
        copier.FlushDrive = [&](const os2::HeldFolder& folder) {
            QString there;
            for (const QString& source : sources)
                there += drive.exists(source) ? u'+' : u'-';
            flushes.append(there);
            return folder.FlushFileSystem();
        };
        EXPECT_EQ(RunAll(copier), std::vector<Failed>{});
        EXPECT_EQ(copies, 4);
        EXPECT_EQ(flushes, c.flushes);
        for (const QString& source : sources)
            EXPECT_EQ(drive.exists(source), c.op == TOperation::Copy) << source.toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("Dest/S/sub/c.txt")), "c");
        EXPECT_EQ(drive.read(QStringLiteral("Dest/n.txt")), "n");
    }
}

// A move between drives whose source cannot go keeps it beside its copy, and the report
// says in words, in either language, that the copy is made, the source kept, and why: its
// folder could not be flushed, it is read-only, or its folder does not let it be deleted.
TEST(Copier, AMoveSaysWhyItKeptASource)
{
    enum Trouble { NoFlush, ReadOnly, NoDelete };
    const struct {
        Trouble trouble;
        TFailure::TReason reason;
        const char* english;
        const char* russian;
    } cases[] = {
        {NoFlush, TFailure::KeptNotOnDisk, "the copy is made, the source was kept: the copy could not be written",
         "копия сделана, но исходный файл оставлен: копию не удалось надёжно записать"},
        {ReadOnly, TFailure::KeptReadOnly, "the copy is made, the source was kept: it is read-only",
         "копия сделана, но исходный файл оставлен: он только для чтения"},
        {NoDelete, TFailure::KeptNotDeleted,
         "the copy is made, the source was kept: it could not be deleted: access denied (Error code: 5)",
         "копия сделана, но исходный файл оставлен: его не удалось удалить: доступ запрещён (Код ошибки: 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.trouble));
        TempDrive drive;
        drive.write(QStringLiteral("S/n.txt"), "n");
        drive.mkdir(QStringLiteral("Dest"));
        const auto mode = [&](const char* relative, mode_t bits) {
            ASSERT_EQ(chmod(QFile::encodeName(drive.host(QString::fromLatin1(relative))).constData(), bits), 0);
        };
        mode("Dest", 0777);
        mode("S", c.trouble == NoDelete ? 0555 : 0777);
        mode("S/n.txt", c.trouble == ReadOnly ? 0444 : 0666);
        QVector<TFailure> failures;
        {
            AsUnprivilegedUser user;
            if (c.trouble == NoDelete
                && faccessat(AT_FDCWD, QFile::encodeName(drive.host(QStringLiteral("S"))).constData(), W_OK, AT_EACCESS) == 0)
                GTEST_SKIP() << "a folder of mode 0555 is writable here";
            TCopier copier(TOperation::Move, false,
                           ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S\\n.txt")}));
            BetweenDrives(copier);
            if (c.trouble == NoFlush)
                copier.FlushDrive = [](const os2::HeldFolder&) { return os2::APIRET(os2::ERROR_WRITE_FAULT); };
            EXPECT_EQ(RunAll(copier), (std::vector<Failed>{{QStringLiteral("C:\\S\\n.txt"), c.reason}}));
            failures = copier.Failures();
        }
        EXPECT_EQ(drive.read(QStringLiteral("S/n.txt")), "n");
        EXPECT_EQ(drive.read(QStringLiteral("Dest/n.txt")), "n");
        ASSERT_EQ(failures.size(), 1);
        for (const char* language : {"en_en", "ru_ru"}) {
            const QString said = ToldIn(drive, QString::fromLatin1(language), failures.at(0));
            EXPECT_TRUE(said.startsWith(QStringLiteral("C:\\S\\n.txt: ")
                                        + QString::fromUtf8(QByteArray(language) == "en_en" ? c.english : c.russian)))
                << said.toStdString();
        }
    }
}

// What killed copiers left where a job copies to is removed first: only the suite's own
// names, made on this machine by a process that is gone, of the user's own. A running
// copier's copy, another name and another user's file stay.
TEST(Copier, RemovesTheLeftoversOfDeadCopiers)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const int64_t deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));
    const uint64_t myStart = os2::ProcessStart(getpid());
    ASSERT_NE(myStart, 0u);
    // A child that has ended, and that nobody waits for until the job is done.
    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    ASSERT_GT(zombie, 0);
    const uint64_t zombieStart = 1;
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, id_t(zombie), &info, WEXITED | WNOWAIT), 0); // ended, still a zombie
    const struct {
        QByteArray name;
        bool removed;
    } cases[] = {
        {os2::CopyNameOf(deadPid, 12345), true},
        {os2::CopyNameOf(999999999, 1), true},
        {os2::CopyNameOf(getpid(), myStart + 1), true}, // the number taken by a later process
        {os2::NewCopyName(), false},                     // a live copier's
        {".qor-copy-1a2b3c", false},                     // no process to ask
        {"x" + os2::CopyNameOf(deadPid, 12345), false},
        {".qor-copy-00000000-" + QByteArray::number(qlonglong(deadPid)) + "-1-x", false}, // another machine's
        {os2::CopyNameOf(getpid(), myStart, "0a0b0c"), true},  // another boot's: it has ended
        {os2::CopyNameOf(zombie, zombieStart), true},         // a process that ended, not yet waited for
    };
    for (const auto& c : cases)
        drive.write(QStringLiteral("Dest/") + QString::fromLatin1(c.name), "part");
    const QByteArray others = os2::CopyNameOf(deadPid, 1);
    drive.write(QStringLiteral("Dest/") + QString::fromLatin1(others), "theirs");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(QFile::encodeName(drive.host(QStringLiteral("Dest/") + QString::fromLatin1(others))).constData(), 65534, 65534), 0);
    }

    EXPECT_EQ(RunAll(TOperation::Copy, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")})),
              std::vector<Failed>{});
    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), "a");
    for (const auto& c : cases)
        EXPECT_EQ(drive.exists(QStringLiteral("Dest/") + QString::fromLatin1(c.name)), !c.removed) << c.name.constData();
    EXPECT_EQ(drive.exists(QStringLiteral("Dest/") + QString::fromLatin1(others)), root);
    waitpid(zombie, nullptr, 0);
}

// Progress counts bytes as well as items: one large file among many small ones moves the
// bar by its share of the bytes; the sizes, asked for before the job, are measured before
// the first line is done.
TEST(Copier, ProgressByBytes)
{
    TempDrive drive;
    drive.write(QStringLiteral("large.bin"), QByteArray(8 << 20, 'L'));
    SmallFilesInS(drive, 50);
    drive.mkdir(QStringLiteral("Dest"));
    TCopier copier(TOperation::Copy, false,
                   ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\large.bin"), QStringLiteral("C:\\S")}));
    copier.MeasureSizes();
    while (copier.LinesDone() == 0 && copier.Step()) {
    }
    EXPECT_EQ(copier.BytesTotal(), (8 << 20) + 50);
    EXPECT_EQ(copier.Current(), QStringLiteral("C:\\large.bin"));
    // By items alone: 1 line of 52.
    const int expected = int(((8 << 20) + TCopier::ItemBytes) * 1000 / ((8 << 20) + 50 + 52 * TCopier::ItemBytes));
    EXPECT_EQ(copier.PerMille(), expected);
    EXPECT_GT(copier.PerMille(), 600);
    while (copier.Step()) {
    }
    EXPECT_EQ(copier.PerMille(), 1000);
}

// A job no one watches looks at no file before it copies it: its bar goes by the lines, the
// file in hand by its share of its bytes. Asked for the sizes midway (a window made late),
// it measures them before its next line, and the lines done count with their bytes; where
// they weigh less than the lines did, the share holds until the bytes pass it, never going
// back.
TEST(Copier, SizesAreMeasuredOnlyOnceAsked)
{
    TempDrive drive;
    SmallFilesInS(drive, 3);
    drive.write(QStringLiteral("large.bin"), QByteArray(4 << 20, 'L'));
    drive.mkdir(QStringLiteral("Dest"));
    drive.mkdir(QStringLiteral("Dest2"));
    const brenvik::TJobList list =
        ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S"), QStringLiteral("C:\\large.bin")});
    TCopier copier(TOperation::Copy, false, list);
    copier.PartBytes = 1 << 20;
    std::vector<int> inTheLargeFile;
    copier.OnPart = [&](int64_t) { inTheLargeFile.push_back(copier.PerMille()); };
    // The folder's line and its three files: four lines of five.
    while (copier.LinesDone() < 4 && copier.Step()) {
    }
    EXPECT_EQ(copier.BytesTotal(), 0);
    EXPECT_EQ(copier.PerMille(), 4 * 1000 / 5);
    ASSERT_TRUE(copier.Step());
    EXPECT_EQ(inTheLargeFile, (std::vector<int>{850, 900, 950, 999}));
    EXPECT_EQ(copier.PerMille(), 1000);

    brenvik::TJobList second = list;
    second.Destination = QStringLiteral("C:\\Dest2\\");
    TCopier asked(TOperation::Copy, false, second);
    asked.PartBytes = 1 << 20;
    // The share as any reader sees it: after each step, and at each part of the large file.
    std::vector<int> shares, inTheFile;
    asked.OnPart = [&](int64_t) {
        inTheFile.push_back(asked.PerMille());
        shares.push_back(asked.PerMille());
    };
    const auto step = [&] {
        const bool more = asked.Step();
        shares.push_back(asked.PerMille());
        return more;
    };
    while (asked.LinesDone() < 4 && step()) {
    }
    EXPECT_EQ(asked.PerMille(), 4 * 1000 / 5);
    asked.MeasureSizes();
    while (asked.BytesTotal() == 0 && step()) {
    }
    EXPECT_EQ(asked.LinesDone(), 4);
    EXPECT_EQ(asked.BytesTotal(), (4 << 20) + 3);
    EXPECT_EQ(asked.BytesDone(), 3);
    // By the bytes, what is done weighs far less than four lines of five did.
    ASSERT_LT((3 + 4 * TCopier::ItemBytes) * 1000 / ((4 << 20) + 3 + 5 * TCopier::ItemBytes), 4 * 1000 / 5);
    while (step()) {
    }
    EXPECT_EQ(asked.PerMille(), 1000);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << ::testing::PrintToString(shares);
    // Held through the first parts of the large file, then moving on with its bytes.
    ASSERT_EQ(inTheFile.size(), 4u);
    EXPECT_EQ(inTheFile.front(), 4 * 1000 / 5);
    EXPECT_GT(inTheFile.back(), 4 * 1000 / 5);
    EXPECT_EQ(FailuresOf(copier), std::vector<Failed>{});
    EXPECT_EQ(FailuresOf(asked), std::vector<Failed>{});
    EXPECT_EQ(drive.read(QStringLiteral("Dest2/large.bin")).size(), 4 << 20);
}

// A move on one drive is a rename: nothing is measured, no file below a moved folder is
// looked at before the job, and the bar goes by the lines to the end.
TEST(Copier, AMoveOnOneDriveMeasuresNothing)
{
    TempDrive drive;
    drive.write(QStringLiteral("large.bin"), QByteArray(1 << 20, 'L'));
    SmallFilesInS(drive, 50);
    drive.mkdir(QStringLiteral("Dest"));
    TCopier copier(TOperation::Move, false,
                   ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\large.bin"), QStringLiteral("C:\\S")}));
    copier.MeasureSizes();
    while (copier.LinesDone() == 0 && copier.Step()) {
    }
    EXPECT_EQ(copier.BytesTotal(), 0);
    while (copier.Step()) {
    }
    EXPECT_EQ(copier.PerMille(), 1000);
    EXPECT_EQ(FailuresOf(copier), std::vector<Failed>{});
    EXPECT_EQ(drive.read(QStringLiteral("Dest/large.bin")).size(), 1 << 20);
    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/f49.txt")), "x");
    EXPECT_FALSE(drive.exists(QStringLiteral("S")));
}

// A folder renamed, then a file copied from another drive: the bar counts the folder's lines as
// items, and the file's bytes only with the file. (Coverage of the byte count where a rename
// comes before a copy.)
TEST(Copier, AMoveRenamingThenCopyingCountsTheBytesOfTheCopy)
{
    TempDrive drive;
    SmallFilesInS(drive, 50);
    drive.write(QStringLiteral("B/large.bin"), QByteArray(8 << 20, 'L'));
    drive.mkdir(QStringLiteral("Dest"));
    TCopier copier(TOperation::Move, false,
                   ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S"), QStringLiteral("C:\\B\\large.bin")}));
    // The file's folder stands for another drive.
    const auto other = [](const os2::HeldFolder& folder) { return folder.Path().endsWith(QStringLiteral(":\\B"), Qt::CaseInsensitive); };
    copier.OnOneDrive = [&](const os2::HeldFolder& from, const os2::HeldFolder&) { return !other(from); };
    copier.Rename = [&](const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                        const QString& newName) {
        return other(folder) ? os2::APIRET(os2::ERROR_NOT_SAME_DEVICE) : folder.MoveTo(name, into, newName);
    };
    copier.MeasureSizes();
    while (copier.LinesDone() < 51 && copier.Step()) {
    }
    EXPECT_EQ(copier.BytesTotal(), 8 << 20);
    EXPECT_EQ(copier.PerMille(), int(51 * TCopier::ItemBytes * 1000 / ((8 << 20) + 52 * TCopier::ItemBytes)));
    while (copier.Step()) {
    }
    EXPECT_EQ(copier.PerMille(), 1000);
    EXPECT_EQ(FailuresOf(copier), std::vector<Failed>{});
    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/f49.txt")), "x");
    EXPECT_EQ(drive.read(QStringLiteral("Dest/large.bin")).size(), 8 << 20);
    EXPECT_FALSE(drive.exists(QStringLiteral("B/large.bin")));
}

// One large file moves the bar while it is being copied, a part at a time; stopped inside
// it, a copy or a move leaves no part of it and keeps the source, and says so.
TEST(Copier, ALargeFileMovesTheBarAndStopsInside)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move}) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(int(op) * 10 + stop);
            TempDrive drive;
            QByteArray large(4 << 20, 'L');
            large[1000] = 'x';
            drive.write(QStringLiteral("large.bin"), large);
            drive.mkdir(QStringLiteral("Dest"));
            TCopier copier(op, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\large.bin")}));
            BetweenDrives(copier);
            copier.PartBytes = 1 << 20;
            std::vector<int> seen;
            copier.OnPart = [&](int64_t bytes) {
                seen.push_back(copier.PerMille());
                if (stop && bytes >= 2 << 20)
                    copier.RequestStop();
            };
            while (!copier.StopRequested() && copier.Step()) {
            }
            if (copier.StopRequested())
                copier.Stop();
            ASSERT_GE(seen.size(), 2u);
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            EXPECT_GT(seen.front(), 0);
            EXPECT_LT(seen.front(), 500); // the first part of four
            EXPECT_EQ(copier.PerMille() == 1000, !stop);
            EXPECT_EQ(drive.read(QStringLiteral("large.bin")), op == TOperation::Move && !stop ? QByteArray() : large);
            EXPECT_EQ(drive.read(QStringLiteral("Dest/large.bin")), stop ? QByteArray() : large);
            // Nothing of the copy is left, under any name.
            EXPECT_EQ(QDir(drive.host(QStringLiteral("Dest"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      stop ? QStringList() : QStringList{QStringLiteral("large.bin")});
            const std::vector<Failed> interrupted{{QStringLiteral("C:\\large.bin"), TFailure::Interrupted}};
            EXPECT_EQ(FailuresOf(copier), stop ? interrupted : std::vector<Failed>{});
        }
    }
}

// The progress window stands in the middle of the screen's work area.
TEST(CopierWindow, CentredOnTheWorkArea)
{
    TempDrive drive;
    drive.write(QStringLiteral("a.txt"), "a");
    TCopier copier(TOperation::Delete, false, ListOf(QString(), {QStringLiteral("C:\\a.txt")}));
    TCopierWindow window(QStringLiteral("Deleting"), &copier);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    const QPoint centre = window.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - area.center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - area.center().y()), 1);
    EXPECT_TRUE(area.contains(window.frameGeometry()));
}

// A job whose pace says it ends within a moment makes no window unless it falls behind that
// pace; one that tells no pace yet, or lasts, gets its window at once.
TEST(CopierWindow, MadeOnlyForAJobThatLasts)
{
    const struct {
        const char* what;
        int elapsedMs;
        int perMille;
        int dueMs;
    } cases[] = {
        {"nothing done yet: measuring, or held up", 100, 0, 100},
        {"a pace of two seconds", 100, 50, 100},
        {"just beyond the moment", 100, 99, 100},
        {"a pace of 400 ms: until half as long again", 100, 250, 600},
        {"a pace of 800 ms: no later than the moment", 100, 125, ShortJobMs},
        {"nearly done", 300, 999, 450},
        {"looked again, later: behind its pace", ShortJobMs, 500, ShortJobMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowDueMs(c.elapsedMs, c.perMille), c.dueMs);
    }
}

// The report never cuts a line at its edge: the window is as wide as its lines up to a part
// of the screen, and a longer line wraps, a path without blanks too.
TEST(CopierWindow, TheReportCutsNoLine)
{
    const QString sentence = QStringLiteral("C:\\docs\\Quarterly report of the northern office.txt: the file was removed");
    const QString path = QStringLiteral("C:\\") + QStringLiteral("averyveryverylongfoldername\\").repeated(12)
        + QStringLiteral("end.txt");
    TReportWindow report(QStringLiteral("Copying"), {QStringLiteral("C:\\a.txt"), sentence, path});
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    QPlainTextEdit* lines = report.Lines;
    EXPECT_EQ(lines->horizontalScrollBar()->maximum(), 0);
    const int room = lines->viewport()->width() - 2 * int(lines->document()->documentMargin());
    EXPECT_GE(room, std::min(lines->fontMetrics().horizontalAdvance(sentence),
                             report.screen()->availableGeometry().width() / 2));
    const QTextBlock last = lines->document()->lastBlock();
    ASSERT_NE(last.layout(), nullptr);
    EXPECT_GT(last.layout()->lineCount(), 1) << "the long path wraps";
    for (int i = 0; i < last.layout()->lineCount(); ++i)
        EXPECT_LE(last.layout()->lineAt(i).naturalTextWidth(), room);
    EXPECT_TRUE(report.screen()->availableGeometry().contains(report.frameGeometry()));
    // A screen reader names the list by the heading above it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(lines);
    ASSERT_NE(read, nullptr);
    const QLabel* heading = report.findChild<QLabel*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), heading->text());
    EXPECT_FALSE(heading->text().isEmpty());
}

// A drive that fills up: the file that did not fit is told once, naming the drive, and the
// job stops there; what was copied is whole, nothing of the file that did not fit is left,
// and a move keeps every source whose copy is not made.
TEST(Copier, AFullDiskStopsTheJobOnce)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move}) {
        SCOPED_TRACE(int(op));
        TempDrive drive;
        SecondDrive small(drive, 512 << 10);
        if (!small.SkipReason().empty())
            GTEST_SKIP() << small.SkipReason();
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            names.append(QStringLiteral("f%1.bin").arg(i, 2, 10, QLatin1Char('0')));
            drive.write(QStringLiteral("S/") + names.last(), QByteArray(100 << 10, char('a' + i)));
        }
        TCopier copier(op, false, ListOf(QStringLiteral("D:\\"), {QStringLiteral("C:\\S")}));
        while (copier.Step()) {
        }
        EXPECT_FALSE(copier.Finished());
        ASSERT_EQ(copier.Failures().size(), 1);
        const TFailure& full = copier.Failures().at(0);
        EXPECT_EQ(full.Reason, TFailure::DiskFull);
        EXPECT_EQ(full.Where, QStringLiteral("D:"));
        EXPECT_TRUE(FailureText(full, FailureReasonTexts()).startsWith(full.Path + QStringLiteral(": ")));
        EXPECT_TRUE(FailureText(full, FailureReasonTexts()).contains(QStringLiteral("D:")));
        const QString failed = full.Path.mid(full.Path.lastIndexOf(u'\\') + 1);
        const QStringList there = QDir(small.host(QStringLiteral("S")))
                                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        ASSERT_FALSE(there.isEmpty());
        EXPECT_FALSE(there.contains(failed)) << "a part of the file that did not fit is left";
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray content(100 << 10, char('a' + i));
            const bool copied = there.contains(names.at(i));
            if (copied) {
                QFile copy(small.host(QStringLiteral("S/") + names.at(i)));
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
                EXPECT_EQ(copy.readAll(), content) << names.at(i).toStdString();
            }
            EXPECT_EQ(drive.read(QStringLiteral("S/") + names.at(i)),
                      op == TOperation::Move && copied ? QByteArray() : content)
                << names.at(i).toStdString();
        }
    }
}

// A FAT stick through FUSE refuses the rename that never replaces and links: copies and moves
// onto it arrive all the same, folders on it are moved (by copies where they hold entries) and
// renamed, a taken name is left as it is, and a folder is never put into itself. The owner and mode such a stick cannot keep are
// the only warnings.
TEST(Copier, OnAFatStickEverythingArrivesAndNothingIsReplaced)
{
    TempDrive drive;
    const FatStick stick(drive.host(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    QStringList files = {QStringLiteral("top.txt"), QStringLiteral("one/a.txt"), QStringLiteral("one/two/b.txt")};
    for (int i = 0; i < 18; ++i)
        files << QStringLiteral("many/f%1.txt").arg(i);
    for (const QString& file : files)
        drive.write(QStringLiteral("T/") + file, file.toUtf8());
    drive.write(QStringLiteral("T/large.bin"), QByteArray(300 << 10, 'L'));
    drive.mkdir(QStringLiteral("T/empty"));
    drive.write(QStringLiteral("M/moved.txt"), "moved");
    drive.write(QStringLiteral("stick/Taken/top.txt"), "theirs");
    const auto failures = [](TCopier& copier) {
        std::vector<Failed> failed;
        for (const Failed& f : FailuresOf(copier)) {
            if (f.reason != TFailure::NotKeptOwnerOrMode)
                failed.push_back(f);
        }
        return failed;
    };
    const struct {
        TOperation op;
        QString destination;
        QStringList entries;
        std::vector<Failed> failed;
    } jobs[] = {
        {TOperation::Copy, QStringLiteral("C:\\stick\\"), {QStringLiteral("C:\\T"), QStringLiteral("C:\\M")}, {}},
        {TOperation::Copy, QStringLiteral("C:\\stick\\Taken\\"), {QStringLiteral("C:\\T\\top.txt")},
         {{QStringLiteral("C:\\stick\\Taken\\top.txt"), TFailure::Exists}}},
        {TOperation::Move, QStringLiteral("C:\\stick\\T\\one\\"), {QStringLiteral("C:\\stick\\T")},
         {{QStringLiteral("C:\\stick\\T"), TFailure::IntoItself}}},
        {TOperation::Move, QStringLiteral("C:\\stick\\Taken\\"), {QStringLiteral("C:\\stick\\T")}, {}},
        {TOperation::Move, QStringLiteral("C:\\stick\\Taken\\"), {QStringLiteral("C:\\M")}, {}},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.destination.toStdString() + " " + job.entries.join(u' ').toStdString());
        TCopier copier(job.op, false, ListOf(job.destination, job.entries));
        while (copier.Step()) {
        }
        EXPECT_EQ(failures(copier), job.failed);
    }
    for (const QString& file : files)
        EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/T/") + file), file.toUtf8());
    EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/T/large.bin")), QByteArray(300 << 10, 'L'));
    EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/top.txt")), "theirs");
    EXPECT_EQ(drive.read(QStringLiteral("stick/M/moved.txt")), "moved");
    EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/M/moved.txt")), "moved");
    EXPECT_FALSE(drive.exists(QStringLiteral("stick/T")));
    EXPECT_FALSE(drive.exists(QStringLiteral("M")));
    EXPECT_EQ(drive.read(QStringLiteral("T/top.txt")), "top.txt");

    // The file manager's rename of a folder there: an empty one to a free name, not to a taken
    // one; one that holds entries not at all (the stick would lose them).
    EXPECT_EQ(os2::DosMove(QStringLiteral("C:\\stick\\Taken\\T"), QStringLiteral("C:\\stick\\Taken\\M")),
              os2::ERROR_ACCESS_DENIED);
    EXPECT_EQ(os2::DosMove(QStringLiteral("C:\\stick\\Taken\\T"), QStringLiteral("C:\\stick\\Renamed")),
              os2::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(os2::DosMove(QStringLiteral("C:\\stick\\Taken\\T\\empty"), QStringLiteral("C:\\stick\\Renamed")),
              os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/T/one/two/b.txt")), "one/two/b.txt");
    EXPECT_EQ(drive.read(QStringLiteral("stick/Taken/M/moved.txt")), "moved");
    // Nothing else was left there, under any name.
    EXPECT_EQ(QDir(drive.host(QStringLiteral("stick"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("M"), QStringLiteral("Renamed"), QStringLiteral("Taken")}));
}

// A stick pulled out in the middle of a copy: the report says the drive is gone, in words of
// their own, not that access was denied.
TEST(Copier, AStickPulledOutIsToldAsGone)
{
    TempDrive drive;
    FatStick stick(drive.host(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    drive.write(QStringLiteral("large.bin"), QByteArray(4 << 20, 'L'));
    TCopier copier(TOperation::Copy, false, ListOf(QStringLiteral("C:\\stick\\"), {QStringLiteral("C:\\large.bin")}));
    copier.PartBytes = 1 << 20;
    copier.OnPart = [&](int64_t) { stick.pull(); };
    while (copier.Step()) {
    }
    ASSERT_EQ(copier.Failures().size(), 1);
    const TFailure& gone = copier.Failures().at(0);
    EXPECT_EQ(gone.Path, QStringLiteral("C:\\large.bin"));
    EXPECT_EQ(gone.Code, os2::ERROR_DEV_NOT_EXIST);
    const QStringList texts = FailureReasonTexts();
    EXPECT_EQ(FailureText(gone, texts), QStringLiteral("C:\\large.bin: ") + CodeText(os2::ERROR_DEV_NOT_EXIST, texts));
}

// Every result code a job can meet on a stick or a network drive is told in words of its own.
TEST(Copier, ResultCodesOfDrivesAreToldInWords)
{
    const QStringList texts = FailureReasonTexts();
    const QString other = CodeText(9999, texts);
    const os2::APIRET codes[] = {os2::ERROR_ACCESS_DENIED, os2::ERROR_NOT_SUPPORTED, os2::ERROR_DEV_NOT_EXIST};
    QStringList words;
    for (const os2::APIRET code : codes) {
        const QString text = CodeText(code, texts);
        EXPECT_TRUE(text.endsWith(QString::number(code) + u')')) << text.toStdString();
        words << text.left(text.indexOf(QStringLiteral(" (")));
        EXPECT_NE(words.last(), other.left(other.indexOf(QStringLiteral(" (")))) << code;
    }
    words.removeDuplicates();
    EXPECT_EQ(words.size(), qsizetype(std::size(codes)));
}

// A delete takes names as bytes, whatever they spell: bytes that are no UTF-8 (in a folder's
// name too), a tab, "%": each goes, nothing is told. (A name with a line break never reaches a
// job list: the file manager says so before.)
TEST(Copier, DeleteTakesNamesOfAnyBytes)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("T"));
    ASSERT_EQ(::mkdir((QFile::encodeName(drive.host(QStringLiteral("T"))) + "/sub\xfe").constData(), 0700), 0);
    for (const char* name : {"bad\xff", "pct%41", "sub\xfe/x", "sub\xfe/tab\there"})
        drive.writeRaw(QByteArray("T/") + name, "x");
    EXPECT_EQ(RunAll(TOperation::Delete, false, ListOf(QString(), {QStringLiteral("C:\\T")})), std::vector<Failed>{});
    EXPECT_FALSE(drive.exists(QStringLiteral("T")));
}

// A delete stopped inside read-only folders of the user's own, which it opened up to empty
// them, gives each its mode back: what stays is as the user had it.
TEST(Copier, ADeleteStoppedGivesReadOnlyFoldersTheirModeBack)
{
    TempDrive drive;
    const auto host = [&](const char* relative) { return QFile::encodeName(drive.host(QString::fromLatin1(relative))); };
    for (int i = 0; i < 5; ++i)
        drive.write(QStringLiteral("T/ro/inner/f%1.txt").arg(i), "f");
    for (const char* folder : {"T/ro/inner", "T/ro", "T"})
        ASSERT_EQ(chmod(host(folder).constData(), 0555), 0);
    TCopier copier(TOperation::Delete, false, ListOf(QString(), {QStringLiteral("C:\\T")}));
    copier.OnFolder = [&](const QString& folder) {
        if (folder == QStringLiteral("C:\\T\\ro\\inner"))
            copier.RequestStop();
    };
    while (!copier.StopRequested() && copier.Step()) {
    }
    copier.Stop();
    EXPECT_FALSE(copier.Finished());
    for (const char* folder : {"T/ro/inner", "T/ro", "T"}) {
        struct stat st;
        ASSERT_EQ(stat(host(folder).constData(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 07777, 0555u) << folder;
    }
    EXPECT_TRUE(drive.exists(QStringLiteral("T/ro/inner/f0.txt")));
    for (const char* folder : {"T/ro/inner", "T/ro", "T"})
        ASSERT_EQ(chmod(host(folder).constData(), 0700), 0);
}
