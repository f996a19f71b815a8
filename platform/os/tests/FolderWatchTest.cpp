#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/FolderChangeQueue.h"
#include "platform/testing/Waiting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using os2::FolderChanges;
using os2::FolderWatch;
using qor::testing::RunEventsUntil;
using qor::testing::TempDrive;

namespace {

// What another program does is done here through plain system calls on host paths.
QByteArray HostBytes(const TempDrive& drive, const QString& relative)
{
    return QFile::encodeName(drive.host(relative));
}

bool WriteFile(const TempDrive& drive, const QString& relative)
{
    const int fd = ::open(HostBytes(drive, relative).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "text\n", 5) == 5;
    return ::close(fd) == 0 && ok;
}

// Every report of a watch, gathered.
struct Reports {
    explicit Reports(FolderWatch& watch)
    {
        QObject::connect(&watch, &FolderWatch::Changed, [this](const FolderChanges& c) {
            ++count;
            for (const QString& name : c.Names)
                names.insert(name);
            everything = everything || c.Everything;
            renamed += c.Renamed;
        });
        QObject::connect(&watch, &FolderWatch::Gone, [this](const QString& folder) { gone = folder; });
    }
    int count = 0;
    QSet<QString> names;
    bool everything = false;
    QList<QPair<QString, QString>> renamed;
    QString gone;
};

} // namespace

// Each kind of change another program makes is told, by the names it touched, within half
// a second.
TEST(FolderWatch, TellsEachChangeByItsNames)
{
    struct Case {
        const char* what;
        std::function<bool(const TempDrive&)> act;
        QSet<QString> names;
    };
    const Case cases[] = {
        {"a new file", [](const TempDrive& d) { return WriteFile(d, QStringLiteral("W/new.txt")); },
         {QStringLiteral("new.txt")}},
        {"a deletion", [](const TempDrive& d) { return ::unlink(HostBytes(d, QStringLiteral("W/old.txt"))) == 0; },
         {QStringLiteral("old.txt")}},
        {"a rename", [](const TempDrive& d) {
             return ::rename(HostBytes(d, QStringLiteral("W/old.txt")), HostBytes(d, QStringLiteral("W/renamed.txt")))
                 == 0;
         },
         {QStringLiteral("old.txt"), QStringLiteral("renamed.txt")}},
        {"a rewrite", [](const TempDrive& d) { return WriteFile(d, QStringLiteral("W/old.txt")); },
         {QStringLiteral("old.txt")}},
        {"a change of mode", [](const TempDrive& d) { return ::chmod(HostBytes(d, QStringLiteral("W/old.txt")), 0400) == 0; },
         {QStringLiteral("old.txt")}},
        {"a new folder", [](const TempDrive& d) { return ::mkdir(HostBytes(d, QStringLiteral("W/sub")), 0755) == 0; },
         {QStringLiteral("sub")}},
        {"a name that is not UTF-8",
         [](const TempDrive& d) { return ::close(::creat(QFile::encodeName(d.root()) + "/W/bad\xff", 0644)) == 0; },
         {os2::HostNameFromBytes(QByteArrayView("bad\xff"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.write(QStringLiteral("W/old.txt"), "old");
        drive.write(QStringLiteral("other/elsewhere.txt"), "x");
        FolderWatch watch;
        Reports reports(watch);
        ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\W")));
        EXPECT_EQ(watch.Folder(), QStringLiteral("C:\\W\\"));
        ASSERT_TRUE(c.act(drive));
        // A change in another folder is not this watch's.
        ASSERT_TRUE(WriteFile(drive, QStringLiteral("other/elsewhere.txt")));
        EXPECT_TRUE(RunEventsUntil([&] { return reports.names == c.names; }))
            << QStringList(reports.names.begin(), reports.names.end()).join(u',').toStdString();
        EXPECT_TRUE(reports.gone.isEmpty());
    }
}

// A rename within the folder is told with both its names, renames in the order made; an
// entry moved in from elsewhere or out to elsewhere is only a name.
TEST(FolderWatch, TellsRenamesWithBothNames)
{
    TempDrive drive;
    drive.write(QStringLiteral("W/a.txt"), "a");
    drive.write(QStringLiteral("W/out.txt"), "o");
    drive.write(QStringLiteral("other/in.txt"), "i");
    FolderWatch watch;
    watch.SetGatherInterval(200);
    Reports reports(watch);
    ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\W\\")));
    const auto move = [&](const char* from, const char* to) {
        return ::rename(HostBytes(drive, QLatin1String(from)), HostBytes(drive, QLatin1String(to))) == 0;
    };
    ASSERT_TRUE(move("W/a.txt", "W/b.txt"));
    ASSERT_TRUE(move("W/b.txt", "W/c.txt"));
    ASSERT_TRUE(move("W/out.txt", "other/out.txt"));
    ASSERT_TRUE(move("other/in.txt", "W/in.txt"));
    const QSet<QString> names{"a.txt", "b.txt", "c.txt", "out.txt", "in.txt"};
    ASSERT_TRUE(RunEventsUntil([&] { return reports.names == names; }));
    const QList<QPair<QString, QString>> renamed{{"a.txt", "b.txt"}, {"b.txt", "c.txt"}};
    EXPECT_EQ(reports.renamed, renamed);
}

// Thousands of new files come in a few reports, every name in one of them.
TEST(FolderWatch, GathersABurstIntoFewReports)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("W"));
    FolderWatch watch;
    watch.SetGatherInterval(200);
    Reports reports(watch);
    ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\W\\")));
    const int files = 3000;
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(WriteFile(drive, QStringLiteral("W/f%1").arg(i)));
    ASSERT_TRUE(RunEventsUntil([&] { return reports.names.size() == files || reports.everything; }, 5000));
    EXPECT_FALSE(reports.everything);
    EXPECT_LE(reports.count, 3);
}

// A folder deleted, moved away or replaced under the watch is told as gone, once, and no
// longer followed.
TEST(FolderWatch, TellsTheFolderGone)
{
    struct Case {
        const char* what;
        std::function<bool(const TempDrive&)> act;
    };
    const Case cases[] = {
        {"deleted", [](const TempDrive& d) {
             return ::unlink(HostBytes(d, QStringLiteral("W/a.txt"))) == 0 && ::rmdir(HostBytes(d, QStringLiteral("W"))) == 0;
         }},
        {"moved away", [](const TempDrive& d) {
             return ::rename(HostBytes(d, QStringLiteral("W")), HostBytes(d, QStringLiteral("elsewhere"))) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.write(QStringLiteral("W/a.txt"), "a");
        FolderWatch watch;
        Reports reports(watch);
        ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\W\\")));
        ASSERT_TRUE(c.act(drive));
        EXPECT_TRUE(RunEventsUntil([&] { return !reports.gone.isEmpty(); }));
        EXPECT_EQ(reports.gone, QStringLiteral("C:\\W\\"));
        EXPECT_TRUE(watch.Folder().isEmpty());
    }
}

// Following another folder leaves the first: its changes, also those already made, are no
// longer told.
TEST(FolderWatch, FollowsOneFolderAtATime)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("A"));
    drive.mkdir(QStringLiteral("B"));
    FolderWatch watch;
    Reports reports(watch);
    ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\A\\")));
    ASSERT_TRUE(WriteFile(drive, QStringLiteral("A/before.txt")));
    ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\B\\")));
    ASSERT_TRUE(WriteFile(drive, QStringLiteral("A/after.txt")));
    ASSERT_TRUE(WriteFile(drive, QStringLiteral("B/b.txt")));
    ASSERT_TRUE(RunEventsUntil([&] { return reports.names.contains(QStringLiteral("b.txt")); }));
    EXPECT_EQ(reports.names, QSet<QString>{QStringLiteral("b.txt")});
}

// A folder that is not there cannot be followed.
TEST(FolderWatch, RefusesAMissingFolder)
{
    TempDrive drive;
    FolderWatch watch;
    EXPECT_FALSE(watch.Watch(QStringLiteral("C:\\missing\\")));
    EXPECT_TRUE(watch.Folder().isEmpty());
}

// Asked, a watch takes a folder only as itself (a link in its place is refused) and tells
// only the coming of the folders awaited, and of links of their names where links are
// awaited too: nothing of the other entries of a busy folder.
TEST(FolderWatch, TellsOnlyTheFoldersAwaitedWhenAsked)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("W"));
    const QByteArray link = HostBytes(drive, QStringLiteral("L"));
    ASSERT_EQ(::symlink("W", link.constData()), 0);
    FolderWatch refused;
    EXPECT_FALSE(refused.WatchHostFolder(link, {true, {"A"}, false}));
    EXPECT_TRUE(refused.WatchHostFolder(HostBytes(drive, QStringLiteral("W")), {true, {"A"}, false}));

    for (const bool linksAwaited : {false, true}) {
        SCOPED_TRACE(linksAwaited ? "links awaited" : "folders only");
        const QString top = linksAwaited ? QStringLiteral("T2") : QStringLiteral("T1");
        drive.mkdir(top);
        FolderWatch watch;
        Reports reports(watch);
        ASSERT_TRUE(watch.WatchHostFolder(HostBytes(drive, top), {true, {"A", "Z"}, linksAwaited}));
        ASSERT_TRUE(WriteFile(drive, top + QStringLiteral("/x")));
        ASSERT_TRUE(WriteFile(drive, top + QStringLiteral("/Z.txt")));
        drive.mkdir(top + QStringLiteral("/B"));
        ASSERT_EQ(::symlink("B", HostBytes(drive, top + QStringLiteral("/A")).constData()), 0);
        drive.mkdir(top + QStringLiteral("/Z"));
        ASSERT_TRUE(RunEventsUntil([&] { return reports.names.contains(QStringLiteral("Z")); }));
        const QSet<QString> told = linksAwaited ? QSet<QString>{QStringLiteral("A"), QStringLiteral("Z")}
                                                : QSet<QString>{QStringLiteral("Z")};
        EXPECT_EQ(reports.names, told);
    }
}

// Changes lost by the system (its queue overflowed) ask for the folder to be read whole.
TEST(FolderWatch, AsksForAWholeReadWhenChangesWereLost)
{
    std::string why;
    const int limit = qor::testing::OverflowableChangeQueue(&why);
    if (limit == 0)
        GTEST_SKIP() << why;
    TempDrive drive;
    drive.mkdir(QStringLiteral("W"));
    const QByteArray files[] = {HostBytes(drive, QStringLiteral("W/a")), HostBytes(drive, QStringLiteral("W/b"))};
    for (const QByteArray& file : files)
        ASSERT_EQ(::close(::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)), 0);
    FolderWatch watch;
    Reports reports(watch);
    ASSERT_TRUE(watch.Watch(QStringLiteral("C:\\W\\")));
    // Each change of mode is a change of its own, the two files taking turns (the system
    // joins a change only to the same one just before it): the queue's length of them, and
    // some more, fill it while the event loop does not run.
    for (int i = 0; i < limit + 100; ++i)
        ASSERT_EQ(::chmod(files[i % 2].constData(), i % 4 < 2 ? 0600 : 0644), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return reports.everything; }, 5000));
}

// A window whose folder went moves to the nearest folder above it that is still there.
TEST(FolderWatch, NearestExistingFolder)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("A/kept"));
    drive.write(QStringLiteral("A/file"), "not a folder");
    const struct {
        const char* folder;
        const char* nearest;
    } cases[] = {
        {"C:\\A\\gone\\", "C:\\A\\"},
        {"C:\\A\\gone\\deeper\\too\\", "C:\\A\\"},
        {"C:\\A\\gone", "C:\\A\\"},
        {"C:\\A\\kept\\gone\\", "C:\\A\\kept\\"},
        {"C:\\A\\file\\gone\\", "C:\\A\\"},
        {"C:\\gone\\", "C:\\"},
        {"C:\\", ""},
        {"Q:\\no drive\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os2::NearestExistingFolder(QString::fromUtf8(c.folder)), QString::fromUtf8(c.nearest)) << c.folder;
}
