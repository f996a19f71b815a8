// The Trash: entries moved in with their records, listed, restored to their place without
// replacing anything, deleted for good; the Trash at the top of another file system; a
// file system with no Trash said so.
#include "platform/os/Trash.h"

#include "platform/os/Clock.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileOps.h"
#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/TrashWatch.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <semaphore>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace os2;
using qor::testing::FatStick;
using qor::testing::RunEventsUntil;
using qor::testing::TempDrive;
using qor::testing::PrivateTmpfsMount;

namespace {

const QDateTime DeletedAt(QDate(2024, 3, 9), QTime(7, 5, 4));

// A drive, a user's data folder of the test's own (so a user's Trash of its own), no file
// system's Trash but those a test gives (giveTops), and a clock that tells when things were
// deleted.
class TrashFixture : public ::testing::Test {
protected:
    TrashFixture() : m_oldData(qgetenv("XDG_DATA_HOME")), m_clock(DeletedAt), m_scoped(&m_clock)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    }
    ~TrashFixture() override { qputenv("XDG_DATA_HOME", m_oldData); }

    // The tops of the test's own file systems, for the rest of the test.
    void giveTops(const QList<QByteArray>& tops)
    {
        m_tops.reset();
        m_tops.emplace(tops);
    }

    QByteArray dataHome() const { return QFile::encodeName(m_data.path()); }
    QByteArray homeTrash() const { return dataHome() + "/Trash"; }
    QByteArray root() const { return QFile::encodeName(drive.root()); }

    TempDrive drive;

private:
    QTemporaryDir m_data;
    QByteArray m_oldData;
    ManualClock m_clock;
    ScopedClock m_scoped;
    std::optional<ScopedTrashTops> m_tops{std::in_place, QList<QByteArray>{}};
};

bool Exists(const QByteArray& hostPath)
{
    struct stat st;
    return ::lstat(hostPath.constData(), &st) == 0;
}

// By its bytes: a path that is not UTF-8 names that very file.
QByteArray ReadBytes(const QByteArray& hostPath)
{
    const int fd = ::open(hostPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<none>";
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// A record's lines by key, its first line under "[Trash Info]".
QMap<QByteArray, QByteArray> Record(const QByteArray& hostPath)
{
    QMap<QByteArray, QByteArray> keys;
    const QList<QByteArray> lines = ReadBytes(hostPath).split('\n');
    keys["header"] = lines.value(0);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys[line.left(eq)] = line.mid(eq + 1);
    }
    return keys;
}

// As another program writes a file: by its bytes, replacing what is there.
void WriteBytes(const QByteArray& hostPath, const QByteArray& bytes)
{
    const int fd = ::open(hostPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << hostPath.constData();
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

// What one who follows the Trash's watch finds at each report.
struct WatchReports {
    TrashWatch watch;
    int count = 0;
    bool seenFull = false;
    WatchReports()
    {
        QObject::connect(&watch, &TrashWatch::Changed, [this] {
            ++count;
            seenFull = TrashHasEntries();
        });
    }
};

// The drive table read again, with a drive whose top is the stick mounted there.
::testing::AssertionResult StickIsADrive(const QByteArray& stick)
{
    DriveTable::RefreshMounts();
    const Drive* drive = DriveTable::current().driveOfHostPath(HostNameFromBytes(stick));
    if (drive && drive->root == HostNameFromBytes(stick))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no drive has its top at " << stick.constData();
}

const TrashEntry* Find(const QList<TrashEntry>& entries, const QString& name)
{
    for (const TrashEntry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// What happens in a folder (a Trash's), as the kernel tells it: how often a name in it is
// opened, and how often a name is renamed into it.
class FolderEvents {
public:
    explicit FolderEvents(const QByteArray& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watched = m_fd >= 0 && ::inotify_add_watch(m_fd, folder.constData(), IN_OPEN | IN_MOVED_TO) >= 0;
    }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    bool watched() const { return m_watched; }
    // Every event told since the last call, by the kernel's queue (filled as each call returns).
    QList<std::pair<uint32_t, QByteArray>> take()
    {
        QList<std::pair<uint32_t, QByteArray>> events;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                events.append({event->mask, QByteArray(event->len ? event->name : "")});
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
    bool m_watched = false;
};

int Count(const QList<std::pair<uint32_t, QByteArray>>& events, uint32_t mask, const QByteArray& name)
{
    return int(std::count_if(events.cbegin(), events.cend(),
                             [&](const auto& event) { return (event.first & mask) && event.second == name; }));
}

} // namespace

// A file, a folder and a link (as a link) go into the user's Trash with a record whose Path
// is the whole host path, each byte that is no plain letter, digit or "/" percent-encoded
// (blanks, "%", non-ASCII, bytes that are not UTF-8), and the deletion date in local time;
// the listing tells each as it was, and a restore puts each back in its place.
TEST_F(TrashFixture, EntriesGoInWithTheirRecordsAndComeBack)
{
    drive.write(QStringLiteral("Work/plain.txt"), "plain");
    drive.write(QStringLiteral("Work/two words/inner.txt"), "inner");
    drive.write(QStringLiteral("Work/target.txt"), "target");
    ASSERT_EQ(::symlink("target.txt", (root() + "/Work/to-target").constData()), 0);
    drive.writeRaw("Work/100% \xd0\xb6\xff.txt", "raw");
    const struct {
        QByteArray name;
        QByteArray encoded; // the name in the record's Path
        bool folder;
        int64_t size;
    } cases[] = {
        {"plain.txt", "plain.txt", false, 5},
        {"two words", "two%20words", true, 5},
        {"to-target", "to-target", false, 0},
        {"100% \xd0\xb6\xff.txt", "100%25%20%D0%B6%FF.txt", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        const QByteArray place = root() + "/Work/" + c.name;
        struct stat before;
        ASSERT_EQ(::lstat(place.constData(), &before), 0);
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\") + HostNameFromBytes(c.name)), NO_ERROR);
        EXPECT_FALSE(Exists(place));
        struct stat inTrash;
        ASSERT_EQ(::lstat((homeTrash() + "/files/" + c.name).constData(), &inTrash), 0);
        EXPECT_EQ(inTrash.st_ino, before.st_ino);
        const auto record = Record(homeTrash() + "/info/" + c.name + ".trashinfo");
        EXPECT_EQ(record["header"], "[Trash Info]");
        EXPECT_EQ(record["Path"], root().toPercentEncoding("/") + "/Work/" + c.encoded);
        EXPECT_EQ(record["DeletionDate"], "2024-03-09T07:05:04");

        const QList<TrashEntry> entries = TrashEntries();
        const TrashEntry* entry = Find(entries, HostNameFromBytes(c.name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->original, QStringLiteral("C:\\Work\\") + HostNameFromBytes(c.name));
        EXPECT_EQ(HostNameToBytes(entry->originalHost), place);
        EXPECT_EQ(entry->deleted, DeletedAt);
        EXPECT_EQ(entry->folder, c.folder);
        EXPECT_EQ(entry->size, c.size);

        ASSERT_EQ(RestoreFromTrash(*entry), NO_ERROR);
        struct stat after;
        ASSERT_EQ(::lstat(place.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(S_ISLNK(after.st_mode), S_ISLNK(before.st_mode));
        EXPECT_FALSE(Exists(homeTrash() + "/info/" + c.name + ".trashinfo"));
        EXPECT_EQ(Find(TrashEntries(), HostNameFromBytes(c.name)), nullptr);
    }
    EXPECT_EQ(ReadBytes(root() + "/Work/two words/inner.txt"), "inner");
}

// A second entry of a name already in the Trash gets a free name there, with its own
// record; a restore onto a name taken meanwhile is refused and replaces nothing, and one
// under another name the user chose succeeds.
TEST_F(TrashFixture, SameNamesNeverReplaceAnything)
{
    drive.write(QStringLiteral("Work/a.txt"), "first");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
    drive.write(QStringLiteral("Work/a.txt"), "second");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
    EXPECT_EQ(ReadBytes(homeTrash() + "/files/a.txt"), "first");
    EXPECT_EQ(ReadBytes(homeTrash() + "/files/a.txt.2"), "second");
    EXPECT_EQ(Record(homeTrash() + "/info/a.txt.2.trashinfo")["Path"], root().toPercentEncoding("/") + "/Work/a.txt");

    const QList<TrashEntry> entries = TrashEntries();
    ASSERT_EQ(entries.size(), 2);
    for (const TrashEntry& entry : entries)
        EXPECT_EQ(entry.original, QStringLiteral("C:\\Work\\a.txt"));

    drive.write(QStringLiteral("Work/a.txt"), "made meanwhile");
    EXPECT_EQ(RestoreFromTrash(*Find(entries, QStringLiteral("a.txt"))), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.read(QStringLiteral("Work/a.txt")), "made meanwhile");
    EXPECT_EQ(ReadBytes(homeTrash() + "/files/a.txt"), "first");
    EXPECT_EQ(TrashEntries().size(), 2);

    EXPECT_EQ(RestoreFromTrash(*Find(entries, QStringLiteral("a.txt")), QStringLiteral("a (1).txt")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("Work/a (1).txt")), "first");
    EXPECT_EQ(TrashEntries().size(), 1);

    // The folder it came from is gone: told, and the entry stays in the Trash.
    TrashEntry elsewhere = *Find(entries, QStringLiteral("a.txt.2"));
    elsewhere.originalHost = drive.host(QStringLiteral("Gone/a.txt"));
    EXPECT_EQ(RestoreFromTrash(elsewhere), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(TrashEntries().size(), 1);
}

// Deleting an entry for good removes it and its record, a folder with everything in it,
// never what a link in it leads to; emptying removes every entry and every record.
TEST_F(TrashFixture, DeletedForGoodAndEmptied)
{
    drive.write(QStringLiteral("Outside/kept.txt"), "kept");
    drive.write(QStringLiteral("Work/Tree/deep/x.txt"), "x");
    ASSERT_EQ(::symlink((root() + "/Outside").constData(), (root() + "/Work/Tree/deep/out").constData()), 0);
    drive.write(QStringLiteral("Work/b.txt"), "b");
    drive.write(QStringLiteral("Work/c.txt"), "c");
    EXPECT_FALSE(TrashHasEntries());
    for (const char* name : {"Tree", "b.txt", "c.txt"})
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\") + QLatin1String(name)), NO_ERROR);
    EXPECT_TRUE(TrashHasEntries());

    QList<TrashEntry> entries = TrashEntries();
    ASSERT_EQ(entries.size(), 3);
    ASSERT_EQ(DeleteFromTrash(*Find(entries, QStringLiteral("Tree"))), NO_ERROR);
    EXPECT_FALSE(Exists(homeTrash() + "/files/Tree"));
    EXPECT_FALSE(Exists(homeTrash() + "/info/Tree.trashinfo"));
    EXPECT_EQ(drive.read(QStringLiteral("Outside/kept.txt")), "kept");
    EXPECT_EQ(TrashEntries().size(), 2);

    // A record whose entry went (another program ended midway) is not listed.
    QFile::remove(HostNameFromBytes(homeTrash() + "/files/c.txt"));
    EXPECT_EQ(TrashEntries().size(), 1);
    EXPECT_TRUE(TrashHasEntries());
    // Nor is it counted when it is all there is.
    ASSERT_TRUE(QFile::rename(HostNameFromBytes(homeTrash() + "/files/b.txt"), HostNameFromBytes(root() + "/b.txt")));
    EXPECT_FALSE(TrashHasEntries());
    ASSERT_TRUE(QFile::rename(HostNameFromBytes(root() + "/b.txt"), HostNameFromBytes(homeTrash() + "/files/b.txt")));

    ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
    EXPECT_TRUE(TrashEntries().isEmpty());
    EXPECT_FALSE(TrashHasEntries());
    EXPECT_TRUE(QDir(HostNameFromBytes(homeTrash() + "/files")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // Emptying deletes what it listed; a record without its entry (a move into the Trash
    // under way, as far as anyone can tell) is no entry listed, and stays.
    EXPECT_EQ(QDir(HostNameFromBytes(homeTrash() + "/info")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("c.txt.trashinfo")});
}

// Entries chosen together, in the user's Trash and a file system's, are deleted for good by one
// call: each Trash held once (its "files" opened once), what deletions left there finished once
// its entries have gone, its folder sizes written once; each entry still checked as it goes (an
// entry gone, replaced, or whose record tells another place or date is left, untold). The first
// entry that cannot be deleted ends it: named, and what comes after it stays.
TEST_F(TrashFixture, ChosenEntriesAreDeletedTogetherEachTrashOnce)
{
    const QByteArray top = root() + "/Top";
    giveTops({top});
    const QByteArray topTrash = top + "/.Trash-" + QByteArray::number(::geteuid());
    drive.mkdir(QStringLiteral("Top"));
    // A deletion of an earlier boot left this in a Trash.
    const QByteArray leftover = DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 7);
    const auto fill = [&] {
        for (const char* name : {"A/a.txt", "B/b.txt", "c.txt"})
            drive.write(QStringLiteral("Work/") + QLatin1String(name), "x");
        for (const char* name : {"A", "B", "c.txt"})
            ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\") + QLatin1String(name)), NO_ERROR);
        // The file system's Trash as another program fills it, its folders' sizes written.
        QByteArray sizes;
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_TRUE(::mkdir((topTrash + folder).constData(), 0700) == 0 || errno == EEXIST) << folder;
        for (const QByteArray name : {"T1", "T2"}) {
            ASSERT_EQ(::mkdir((topTrash + "/files/" + name).constData(), 0700), 0);
            WriteBytes(topTrash + "/files/" + name + "/t.txt", "tt");
            WriteBytes(topTrash + "/info/" + name + ".trashinfo", TrashInfoText("Work/" + name, DeletedAt));
            struct stat record;
            ASSERT_EQ(::stat((topTrash + "/info/" + name + ".trashinfo").constData(), &record), 0);
            sizes += "2 " + QByteArray::number(qlonglong(record.st_mtim.tv_sec)) + ' ' + name + '\n';
        }
        WriteBytes(topTrash + "/directorysizes", sizes);
        for (const QByteArray& trash : {homeTrash(), topTrash}) {
            ASSERT_EQ(::mkdir((trash + "/files/" + leftover).constData(), 0700), 0);
            WriteBytes(trash + "/files/" + leftover + "/l.txt", "l");
        }
    };
    const auto replaced = [&](const QByteArray& name) {
        // Made beside it first: never the same inode again.
        return [&, name] {
            WriteBytes(homeTrash() + "/another", "another");
            ASSERT_EQ(::rename((homeTrash() + "/another").constData(), (homeTrash() + "/files/" + name).constData()), 0);
        };
    };
    const auto recordTells = [&](const QByteArray& name, const QByteArray& path, const QDateTime& when) {
        return [&, name, path, when] { WriteBytes(homeTrash() + "/info/" + name + ".trashinfo", TrashInfoText(path, when)); };
    };
    const QByteArray cPath = QFile::encodeName(drive.host(QStringLiteral("Work/c.txt")));
    const struct {
        const char* what;
        QStringList chosen;            // by name, in the order chosen; "." is no entry's name
        std::function<void()> meanwhile; // after the listing
        APIRET rc;
        qsizetype failed;
        QStringList left; // listed afterwards
        bool leftoversGone[2]; // the user's Trash's, the file system's
        int sizesWritten[2];
    } cases[] = {
        {"all of both Trashes", {"A", "T1", "B", "c.txt", "T2"}, [] {}, NO_ERROR, -1, {}, {true, true}, {1, 1}},
        {"one replaced by another of its name", {"A", "c.txt", "T1"}, replaced("c.txt"), NO_ERROR, -1,
         {"B", "T2", "c.txt"}, {true, true}, {1, 1}},
        {"one whose record tells another place", {"c.txt", "B"}, recordTells("c.txt", "/elsewhere/c.txt", DeletedAt),
         NO_ERROR, -1, {"A", "T1", "T2", "c.txt"}, {true, false}, {1, 0}},
        {"one whose record tells another date", {"c.txt"}, recordTells("c.txt", cPath, DeletedAt.addSecs(1)),
         NO_ERROR, -1, {"A", "B", "T1", "T2", "c.txt"}, {true, false}, {0, 0}},
        {"one gone", {"B", "c.txt"}, [&] { ::unlink((homeTrash() + "/files/c.txt").constData()); }, NO_ERROR, -1,
         {"A", "T1", "T2"}, {true, false}, {1, 0}},
        {"the same one twice", {"A", "c.txt", "A"}, [] {}, NO_ERROR, -1, {"B", "T1", "T2"}, {true, false}, {1, 0}},
        {"one that is no entry's", {"A", ".", "B", "T1"}, [] {}, ERROR_INVALID_NAME, 1, {"B", "T1", "T2", "c.txt"},
         {false, false}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        const QList<TrashEntry> listed = TrashEntries();
        ASSERT_EQ(listed.size(), 5);
        QList<TrashEntry> chosen;
        for (const QString& name : c.chosen) {
            if (name == QStringLiteral(".")) {
                TrashEntry forged = *Find(listed, QStringLiteral("A"));
                forged.name = name;
                chosen.append(forged);
            } else {
                ASSERT_NE(Find(listed, name), nullptr) << name.toStdString();
                chosen.append(*Find(listed, name));
            }
        }
        c.meanwhile();
        FolderEvents homeEvents(homeTrash()), topEvents(topTrash);
        ASSERT_TRUE(homeEvents.watched() && topEvents.watched());
        TrashDeletion deletion;
        qsizetype failed = -1;
        EXPECT_EQ(DeleteEntriesFromTrash(chosen, &failed, &deletion), c.rc);
        const QList<std::pair<uint32_t, QByteArray>> events[2] = {homeEvents.take(), topEvents.take()};
        EXPECT_EQ(failed, c.failed);
        // Each entry it came to counted, deleted or not: as far as the first failure.
        EXPECT_EQ(deletion.entries.load(), c.failed < 0 ? chosen.size() : c.failed + 1);
        QStringList left;
        for (const TrashEntry& entry : TrashEntries())
            left << entry.name;
        left.sort();
        EXPECT_EQ(left, c.left);
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(t == 0 ? "the user's Trash" : "the file system's Trash");
            const QByteArray trash = t == 0 ? homeTrash() : topTrash;
            EXPECT_EQ(Exists(trash + "/files/" + leftover), !c.leftoversGone[t]);
            const bool reached = std::any_of(chosen.cbegin(), chosen.cend(), [&](const TrashEntry& entry) {
                return entry.trashFolder == HostNameFromBytes(trash);
            }) && !(t == 1 && c.failed >= 0);
            EXPECT_EQ(Count(events[t], IN_OPEN, "files"), reached ? 1 : 0);
            EXPECT_EQ(Count(events[t], IN_MOVED_TO, "directorysizes"), c.sizesWritten[t]);
            // What is left of it is still told by the sizes kept.
            for (const TrashEntry& entry : TrashEntries()) {
                if (entry.folder && entry.trashFolder == HostNameFromBytes(trash)) {
                    EXPECT_GT(entry.size, 0) << entry.name.toStdString();
                }
            }
        }
        ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
        for (const QByteArray& trash : {homeTrash(), topTrash}) {
            QDir(QFile::decodeName(trash + "/files")).removeRecursively();
            QDir(QFile::decodeName(trash + "/info")).removeRecursively();
            ::unlink((trash + "/directorysizes").constData());
            ASSERT_EQ(::mkdir((trash + "/files").constData(), 0700), 0);
            ASSERT_EQ(::mkdir((trash + "/info").constData(), 0700), 0);
        }
    }
}

// A deletion for good counts what it removes as it goes (for a window beside it to show), and
// its stop ends it before the next file: what is left stays in the Trash with its record. A
// stop that comes while it finishes what an earlier deletion left is told as a stop too, its
// entries gone.
TEST_F(TrashFixture, ADeletionForGoodCountsAsItGoesAndStops)
{
    enum class Stop { Never, AtOnce, InLeftover };
    const struct {
        const char* what;
        bool empty;
        Stop stop;
    } cases[] = {
        {"delete", false, Stop::Never},
        {"delete stopped", false, Stop::AtOnce},
        {"delete stopped while finishing a leftover", false, Stop::InLeftover},
        {"empty", true, Stop::Never},
        {"empty stopped", true, Stop::AtOnce},
        {"empty stopped while finishing a leftover", true, Stop::InLeftover},
    };
    // What a deletion of an earlier boot left.
    const QByteArray leftover = homeTrash() + "/files/"
        + DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write(QStringLiteral("Work/Tree/deep/x.txt"), "x");
        drive.write(QStringLiteral("Work/Tree/y.txt"), "y");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Tree")), NO_ERROR);
        TrashDeletion deletion;
        deletion.stop = c.stop == Stop::AtOnce;
        if (c.stop == Stop::InLeftover) {
            ASSERT_EQ(::mkdir(leftover.constData(), 0700), 0);
            WriteBytes(leftover + "/l.txt", "l");
            deletion.entered = [&](const QByteArray& path) {
                if (path == leftover)
                    deletion.stop = true;
            };
        }
        const APIRET rc = c.empty ? EmptyTrash(TrashEntries(), nullptr, &deletion) : DeleteFromTrash(*Find(TrashEntries(), QStringLiteral("Tree")), &deletion);
        const bool kept = c.stop == Stop::AtOnce;
        EXPECT_EQ(rc, c.stop != Stop::Never ? ERROR_INTERRUPT : NO_ERROR);
        // Tree, deep, x.txt and y.txt.
        EXPECT_EQ(deletion.removed.load(), kept ? 0 : 4);
        EXPECT_EQ(Exists(homeTrash() + "/files/Tree/deep/x.txt"), kept);
        EXPECT_EQ(Exists(homeTrash() + "/info/Tree.trashinfo"), kept);
        EXPECT_EQ(TrashEntries().size(), kept ? 1 : 0);
        EXPECT_EQ(Exists(leftover + "/l.txt"), c.stop == Stop::InLeftover);
        ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
        ASSERT_EQ(FinishTrashLeftovers(), NO_ERROR);
        ASSERT_FALSE(Exists(leftover));
    }
}

// One entry deleted for good that is no longer the one listed (gone, replaced by another of
// its name, or its record telling another date) is told as gone, and nothing is deleted: not
// what is there now, nor what an earlier deletion left.
TEST_F(TrashFixture, OneEntryNoLongerListedIsToldGone)
{
    const QByteArray leftover = homeTrash() + "/files/"
        + DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 1);
    const QByteArray entry = homeTrash() + "/files/a.txt";
    const QByteArray aPath = QFile::encodeName(drive.host(QStringLiteral("Work/a.txt")));
    const struct {
        const char* what;
        std::function<void()> meanwhile; // after the listing
        bool stays;                       // an entry of that name listed still
    } cases[] = {
        {"gone", [&] { ::unlink(entry.constData()); }, false},
        {"replaced by another of its name",
         [&] {
             WriteBytes(homeTrash() + "/another", "another");
             ASSERT_EQ(::rename((homeTrash() + "/another").constData(), entry.constData()), 0);
         },
         true},
        {"its record telling another date",
         [&] { WriteBytes(homeTrash() + "/info/a.txt.trashinfo", TrashInfoText(aPath, DeletedAt.addSecs(1))); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write(QStringLiteral("Work/a.txt"), "a");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
        ASSERT_EQ(::mkdir(leftover.constData(), 0700), 0);
        const QList<TrashEntry> listed = TrashEntries();
        ASSERT_EQ(listed.size(), 1);
        c.meanwhile();
        TrashDeletion deletion;
        EXPECT_EQ(DeleteFromTrash(listed[0], &deletion), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(deletion.removed.load(), 0);
        EXPECT_EQ(deletion.entries.load(), 1);
        EXPECT_EQ(Exists(entry), c.stays);
        EXPECT_EQ(TrashEntries().size(), c.stays ? 1 : 0);
        EXPECT_TRUE(Exists(leftover));
        ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
        ASSERT_EQ(FinishTrashLeftovers(), NO_ERROR);
        ::unlink((homeTrash() + "/info/a.txt.trashinfo").constData());
        ASSERT_FALSE(Exists(leftover));
    }
}

// On another file system the entry goes into the Trash at its top, its record's Path
// relative to that top: the administrator's sticky ".Trash" (this user's folder in it),
// else the user's own ".Trash-UID" (made for the user alone); a ".Trash" that is not
// sticky or is a link is not used.
TEST_F(TrashFixture, AnotherFileSystemHasItsTrashAtItsTop)
{
    const QByteArray stick = root() + "/Stick";
    giveTops({stick});
    const QByteArray uid = QByteArray::number(::geteuid());
    const struct {
        const char* shared; // what ".Trash" is
        QByteArray trash;
    } cases[] = {
        {"none", "/.Trash-" + uid},
        {"sticky folder", "/.Trash/" + uid},
        {"plain folder", "/.Trash-" + uid},
        {"link to a sticky folder", "/.Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        PrivateTmpfsMount mount(stick);
        if (!mount.unavailable().isEmpty()) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
        }
        const std::string shared = c.shared;
        if (shared == "sticky folder" || shared == "plain folder") {
            ASSERT_EQ(::mkdir((stick + "/.Trash").constData(), 0777), 0);
            ASSERT_EQ(::chmod((stick + "/.Trash").constData(), shared == "sticky folder" ? 01777 : 0777), 0);
        } else if (shared == "link to a sticky folder") {
            ASSERT_EQ(::mkdir((stick + "/sticky").constData(), 01777), 0);
            ASSERT_EQ(::chmod((stick + "/sticky").constData(), 01777), 0);
            ASSERT_EQ(::symlink("sticky", (stick + "/.Trash").constData()), 0);
        }
        drive.write(QStringLiteral("Stick/in folder/f.txt"), "f");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Stick\\in folder\\f.txt")), NO_ERROR);
        EXPECT_EQ(ReadBytes(stick + c.trash + "/files/f.txt"), "f");
        EXPECT_EQ(Record(stick + c.trash + "/info/f.txt.trashinfo")["Path"], "in%20folder/f.txt");
        struct stat st;
        ASSERT_EQ(::lstat((stick + c.trash).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_FALSE(Exists(homeTrash() + "/files/f.txt"));

        const QList<TrashEntry> entries = TrashEntries();
        const TrashEntry* entry = Find(entries, QStringLiteral("f.txt"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->original, QStringLiteral("C:\\Stick\\in folder\\f.txt"));
        ASSERT_EQ(RestoreFromTrash(*entry), NO_ERROR);
        EXPECT_EQ(drive.read(QStringLiteral("Stick/in folder/f.txt")), "f");
    }
}

// A FAT stick cannot rename without replacing: its entry stays where it is, no record is
// left, and the caller learns that there is no Trash to move it into.
TEST_F(TrashFixture, AStickWithoutATrashSaysSo)
{
    FatStick stick(drive.host(QStringLiteral("Fat")));
    if (!stick.unavailable().isEmpty()) {
        GTEST_SKIP() << "no FAT stick: " << stick.unavailable().toStdString();
    }
    drive.write(QStringLiteral("Fat/f.txt"), "f");
    EXPECT_EQ(MoveToTrash(QStringLiteral("C:\\Fat\\f.txt")), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(drive.read(QStringLiteral("Fat/f.txt")), "f");
    EXPECT_TRUE(TrashEntries().isEmpty());
    const QString info = drive.host(QStringLiteral("Fat/.Trash-%1/info").arg(::geteuid()));
    EXPECT_TRUE(QDir(info).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// An entry counts as in the Trash by one rule, whether listed or only asked for: a record
// that does not read (no Path, not a file, not a record at all) with its entry beside it is
// neither listed nor counted.
TEST_F(TrashFixture, WhatIsCountedIsWhatIsListed)
{
    drive.write(QStringLiteral("Work/a.txt"), "a");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
    const QByteArray record = homeTrash() + "/info/a.txt.trashinfo";
    const QByteArray kept = ReadBytes(record);
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"record without Path", [&] { WriteBytes(record, "[Trash Info]\nDeletionDate=2024-03-09T07:05:04\n"); }},
        {"Path outside its group", [&] { WriteBytes(record, "[Other]\nPath=/x\n"); }},
        {"record that is a folder", [&] { ::unlink(record.constData()); ::mkdir(record.constData(), 0700); }},
        {"entry without the suffix", [&] { ::rename(record.constData(), (homeTrash() + "/info/a.txt").constData()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TrashHasEntries());
        c.spoil();
        EXPECT_TRUE(TrashEntries().isEmpty());
        EXPECT_FALSE(TrashHasEntries());
        // The record as it was, for the next case.
        ::rmdir(record.constData());
        ::unlink((homeTrash() + "/info/a.txt").constData());
        WriteBytes(record, kept);
    }
}

// The watch of the Trash tells of every change another program makes: the user's Trash
// coming, an entry moved in, deleted, the whole Trash removed and made again. It makes
// nothing itself.
TEST_F(TrashFixture, TheWatchFollowsWhatOtherProgramsDo)
{
    WatchReports watched;
    const int& reports = watched.count;
    const bool& seenFull = watched.seenFull;
    EXPECT_FALSE(Exists(homeTrash()));

    // What another program does, by plain system calls; each step then waits for a report
    // that finds the Trash as the step left it (each step that turns it full or empty can
    // only be seen so through a report of its own).
    const QByteArray made = dataHome() + "/Trash.new";
    const auto makeTrash = [&] {
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_EQ(::mkdir((made + folder).constData(), 0700), 0);
        ASSERT_EQ(::rename(made.constData(), homeTrash().constData()), 0);
    };
    const auto moveIn = [&] {
        drive.write(QStringLiteral("Work/a.txt"), "a");
        WriteBytes(homeTrash() + "/info/a.txt.trashinfo", TrashInfoText(root() + "/Work/a.txt", DeletedAt));
        ASSERT_EQ(::rename((root() + "/Work/a.txt").constData(), (homeTrash() + "/files/a.txt").constData()), 0);
    };
    const auto deleteIt = [&] {
        ASSERT_EQ(::unlink((homeTrash() + "/files/a.txt").constData()), 0);
        ASSERT_EQ(::unlink((homeTrash() + "/info/a.txt.trashinfo").constData()), 0);
    };
    const auto removeTrash = [&] {
        ASSERT_EQ(::rename(homeTrash().constData(), made.constData()), 0);
        ASSERT_EQ(QDir(HostNameFromBytes(made)).removeRecursively(), true);
    };
    const struct {
        const char* step;
        std::function<void()> done;
        bool full;
    } steps[] = {
        {"the Trash made", makeTrash, false},  {"an entry moved in", moveIn, true},
        {"the entry deleted", deleteIt, false}, {"an entry moved in again", moveIn, true},
        {"the Trash removed", removeTrash, false}, {"the Trash made again", makeTrash, false},
        {"an entry moved into it", moveIn, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const int before = reports;
        s.done();
        EXPECT_TRUE(RunEventsUntil([&] { return reports > before && seenFull == s.full; }));
    }
}

// A Trash half made (its "info" folder missing, as a program that ended midway leaves it)
// is waited on quietly until it is whole, and then followed.
TEST_F(TrashFixture, AHalfMadeTrashIsAwaitedQuietly)
{
    ASSERT_EQ(::mkdir(homeTrash().constData(), 0700), 0);
    ASSERT_EQ(::mkdir((homeTrash() + "/files").constData(), 0700), 0);
    WatchReports watched;
    const int& reports = watched.count;
    const bool& seenFull = watched.seenFull;
    // Nothing changed: turns of the event loop bring no report.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);

    ASSERT_EQ(::mkdir((homeTrash() + "/info").constData(), 0700), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return reports > 0; }));
    drive.write(QStringLiteral("Work/a.txt"), "a");
    WriteBytes(homeTrash() + "/info/a.txt.trashinfo", TrashInfoText(root() + "/Work/a.txt", DeletedAt));
    ASSERT_EQ(::rename((root() + "/Work/a.txt").constData(), (homeTrash() + "/files/a.txt").constData()), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return seenFull; }));
}

// The user's Trash renamed away, as a whole, is no longer the Trash: the report finds it
// empty, and a Trash made in its place later is followed, as is one made there before the
// watch has heard of the first going.
TEST_F(TrashFixture, TheTrashRenamedAwayIsFollowed)
{
    const auto makeTrash = [&] {
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_EQ(::mkdir((homeTrash() + folder).constData(), 0700), 0);
    };
    const auto moveIn = [&] {
        drive.write(QStringLiteral("Work/a.txt"), "a");
        WriteBytes(homeTrash() + "/info/a.txt.trashinfo", TrashInfoText(root() + "/Work/a.txt", DeletedAt));
        ASSERT_EQ(::rename((root() + "/Work/a.txt").constData(), (homeTrash() + "/files/a.txt").constData()), 0);
    };
    int away = 0;
    const auto renameAway = [&] {
        const QByteArray elsewhere = dataHome() + "/Elsewhere" + QByteArray::number(++away);
        ASSERT_EQ(::rename(homeTrash().constData(), elsewhere.constData()), 0);
    };
    makeTrash();
    moveIn();
    WatchReports watched;
    const struct {
        const char* step;
        std::function<void()> done;
        bool full;
    } steps[] = {
        {"the Trash renamed away", renameAway, false},
        {"a new Trash made", makeTrash, false},
        {"an entry moved into it", moveIn, true},
        {"renamed away and another made at once", [&] { renameAway(); makeTrash(); }, false},
        {"an entry moved into that one", moveIn, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const int before = watched.count;
        s.done();
        EXPECT_TRUE(RunEventsUntil([&] { return watched.count > before && watched.seenFull == s.full; }));
    }
}

// A folder that stays followed keeps its watch when the Trash's folders are looked at anew
// (each watch is one of the user's few inotify instances): only the folder that came again
// gets a new one.
TEST_F(TrashFixture, TheWatchKeepsWhatItFollows)
{
    for (const char* folder : {"", "/files", "/info"})
        ASSERT_EQ(::mkdir((homeTrash() + folder).constData(), 0700), 0);
    WatchReports watched;
    const auto watchOf = [&](const QByteArray& folder) {
        for (FolderWatch* watch : watched.watch.findChildren<FolderWatch*>()) {
            if (watch->Folder() == HostNameFromBytes(folder))
                return QPointer<FolderWatch>(watch);
        }
        return QPointer<FolderWatch>();
    };
    const QPointer<FolderWatch> files = watchOf(homeTrash() + "/files");
    ASSERT_TRUE(files);
    const QList<QByteArray> followed = watched.watch.FoldersFollowed();

    // "info" goes and comes back: followed anew.
    const QByteArray info = homeTrash() + "/info";
    ASSERT_EQ(::rename(info.constData(), (dataHome() + "/info").constData()), 0);
    ASSERT_EQ(::rename((dataHome() + "/info").constData(), info.constData()), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return watched.count > 0 && watchOf(info); }));
    EXPECT_TRUE(files);
    EXPECT_EQ(files ? files->Folder() : QString(), HostNameFromBytes(homeTrash() + "/files"));
    EXPECT_EQ(watched.watch.FoldersFollowed(), followed);
}

// A Trash that another program makes at the top of a mounted drive after the watch started
// is followed at once, in either form (the user's own ".Trash-UID", or the user's folder in
// a shared sticky ".Trash", there before or made too), whole at once or a folder at a time.
// While it waits the watch makes nothing there; once it is there, the top (and the shared
// ".Trash") is no longer watched.
TEST_F(TrashFixture, ADriveTrashMadeLaterIsFollowed)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QByteArray stick = QFile::encodeName(media.path()) + "/stick";
    const qor::testing::ScopedEnv roots("QOR_MEDIA_ROOTS", QFile::encodeName(media.path()));
    const QByteArray uid = QByteArray::number(::geteuid());
    giveTops({stick});
    const QByteArray own = stick + "/.Trash-" + uid, shared = stick + "/.Trash", inShared = shared + '/' + uid;
    const auto makeShared = [&] {
        ASSERT_EQ(::mkdir(shared.constData(), 0777), 0);
        ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    };
    const auto makeInTurn = [](const QByteArray& trash) {
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_EQ(::mkdir((trash + folder).constData(), 0700), 0);
    };
    const struct {
        const char* how;
        QByteArray trash;
        bool sharedBefore;
        std::function<void()> make;
    } cases[] = {
        {"own, a folder at a time", own, false, [&] { makeInTurn(own); }},
        {"own, renamed in whole", own, false, [&] {
             makeInTurn(stick + "/made");
             ASSERT_EQ(::rename((stick + "/made").constData(), own.constData()), 0);
         }},
        {"in the shared Trash there before", inShared, true, [&] { makeInTurn(inShared); }},
        {"in a shared Trash made too", inShared, false, [&] {
             makeShared();
             makeInTurn(inShared);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PrivateTmpfsMount mount(stick);
        if (!mount.unavailable().isEmpty()) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
        }
        ASSERT_TRUE(StickIsADrive(stick));
        if (c.sharedBefore)
            makeShared();
        WatchReports watched;
        ASSERT_TRUE(watched.watch.FoldersFollowed().contains(stick)) << "the drive's top is not followed";
        EXPECT_FALSE(Exists(own));
        EXPECT_FALSE(Exists(inShared));

        c.make();
        const int before = watched.count;
        ASSERT_EQ(::mkdir((stick + "/Work").constData(), 0700), 0);
        WriteBytes(stick + "/Work/a.txt", "a");
        WriteBytes(c.trash + "/info/a.txt.trashinfo", TrashInfoText("Work/a.txt", DeletedAt));
        ASSERT_EQ(::rename((stick + "/Work/a.txt").constData(), (c.trash + "/files/a.txt").constData()), 0);
        EXPECT_TRUE(RunEventsUntil([&] { return watched.count > before && watched.watch.HasEntries(); }));
        EXPECT_TRUE(watched.watch.FoldersFollowed().contains(c.trash + "/files"));
        EXPECT_FALSE(watched.watch.FoldersFollowed().contains(stick));
        EXPECT_FALSE(watched.watch.FoldersFollowed().contains(shared));
    }
}

// The top of a drive without a Trash can be busy: its watch tells only the coming of the
// Trash's folders, nothing of the other entries there. A ".Trash-UID" that is a link, to a
// full Trash elsewhere on the drive, is no Trash: neither followed nor counted; the folder
// that replaces it is.
TEST_F(TrashFixture, ADriveTopTellsOnlyTheTrashsComing)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QByteArray stick = QFile::encodeName(media.path()) + "/stick";
    const qor::testing::ScopedEnv roots("QOR_MEDIA_ROOTS", QFile::encodeName(media.path()));
    giveTops({stick});
    PrivateTmpfsMount mount(stick);
    if (!mount.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    }
    ASSERT_TRUE(StickIsADrive(stick));
    const QByteArray own = stick + "/.Trash-" + QByteArray::number(::geteuid());
    const auto makeFullTrash = [&](const QByteArray& trash) {
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_EQ(::mkdir((trash + folder).constData(), 0700), 0);
        WriteBytes(trash + "/info/a.txt.trashinfo", TrashInfoText("a.txt", DeletedAt));
        WriteBytes(trash + "/files/a.txt", "a");
    };
    makeFullTrash(stick + "/Elsewhere");
    WatchReports watched;
    FolderWatch* top = nullptr;
    for (FolderWatch* watch : watched.watch.findChildren<FolderWatch*>()) {
        if (watch->Folder() == HostNameFromBytes(stick))
            top = watch;
    }
    ASSERT_TRUE(top) << "the drive's top is not followed";
    QStringList told;
    QObject::connect(top, &FolderWatch::Changed, [&](const FolderChanges& changes) { told += changes.Names; });

    // What goes on at the top, and then a plain ".Trash" (no shared Trash, not being
    // sticky), whose coming is told.
    WriteBytes(stick + "/notes.txt", "n");
    ASSERT_EQ(::mkdir((stick + "/Photos").constData(), 0700), 0);
    ASSERT_EQ(::rename((stick + "/notes.txt").constData(), (stick + "/Photos/notes.txt").constData()), 0);
    ASSERT_EQ(::symlink("Elsewhere", own.constData()), 0);
    ASSERT_EQ(::mkdir((stick + "/.Trash").constData(), 0700), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return told.contains(QStringLiteral(".Trash")) && watched.count > 0; }));
    EXPECT_EQ(told, QStringList{QStringLiteral(".Trash")});
    EXPECT_FALSE(watched.watch.HasEntries());
    EXPECT_TRUE(watched.watch.FoldersFollowed().contains(stick));
    for (const QByteArray& folder : watched.watch.FoldersFollowed())
        EXPECT_FALSE(folder.startsWith(own) || folder.startsWith(stick + "/Elsewhere")) << folder.constData();

    // The link goes, a Trash of the user's own comes in its place, whole.
    const int before = watched.count;
    ASSERT_EQ(::unlink(own.constData()), 0);
    makeFullTrash(stick + "/Made");
    ASSERT_EQ(::rename((stick + "/Made").constData(), own.constData()), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return watched.count > before && watched.watch.HasEntries(); }));
    EXPECT_TRUE(watched.watch.FoldersFollowed().contains(own + "/files"));
    EXPECT_FALSE(watched.watch.FoldersFollowed().contains(stick));
}

// Records that reach beyond their entry, as any program or a stick can bring them ("." names
// the "files" folder itself, ".." the Trash, an empty name, a Path with a step up), are neither
// listed nor acted on: the listing tells them, restore and delete refuse them, as they refuse
// an entry given with such a name or with "/" in it, and emptying leaves them and all else
// outside the entries. A record without its entry and an entry without its record are not
// listed; emptying removes both. On the user's Trash and on a stick's.
TEST_F(TrashFixture, ARecordReachesNoFurtherThanItsEntry)
{
    const QByteArray stick = root() + "/Stick";
    giveTops({stick});
    PrivateTmpfsMount mount(stick);
    if (!mount.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    }
    const QByteArray uid = QByteArray::number(::geteuid());
    const struct {
        const char* where;
        QByteArray trash;
        QString folder; // where its entries come from
        QByteArray up;  // a Path with a step up, as this Trash writes Paths
    } trashes[] = {
        {"the user's Trash", homeTrash(), QStringLiteral("Work"), root() + "/Work/../../outside.txt"},
        {"a stick's Trash", stick + "/.Trash-" + uid, QStringLiteral("Stick/Work"), "Work/../../outside.txt"},
    };
    for (const auto& t : trashes) {
        SCOPED_TRACE(t.where);
        const QString os2Folder = QStringLiteral("C:\\") + QString(t.folder).replace(u'/', u'\\') + u'\\';
        drive.write(t.folder + QStringLiteral("/kept.txt"), "kept");
        drive.write(t.folder + QStringLiteral("/Tree/deep/x.txt"), "x");
        drive.write(t.folder + QStringLiteral("/beside.txt"), "beside");
        ASSERT_EQ(MoveToTrash(os2Folder + QStringLiteral("kept.txt")), NO_ERROR);
        ASSERT_EQ(MoveToTrash(os2Folder + QStringLiteral("Tree")), NO_ERROR);
        ASSERT_TRUE(Exists(t.trash + "/files/kept.txt"));
        const QByteArray info = t.trash + "/info/", files = t.trash + "/files/";
        const QByteArray record = TrashInfoText(t.up, DeletedAt);
        const QList<QByteArray> unsoundRecords = {".trashinfo", "..trashinfo", "...trashinfo", "up.trashinfo"};
        for (const QByteArray& name : unsoundRecords)
            WriteBytes(info + name, record);
        WriteBytes(files + "up", "up");
        WriteBytes(info + "orphan.trashinfo", TrashInfoText("orphan", DeletedAt));
        WriteBytes(files + "lonely", "lonely");

        QStringList told;
        const QList<TrashEntry> entries = TrashEntries(&told);
        QStringList listed;
        for (const TrashEntry& entry : entries)
            listed << entry.name;
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"Tree", "kept.txt"}));
        told.sort();
        QStringList wanted;
        for (const QByteArray& name : unsoundRecords)
            wanted << HostNameFromBytes(info + name);
        wanted.sort();
        EXPECT_EQ(told, wanted);

        // Entries given with names that are no plain names, or a place with a step up.
        const TrashEntry kept = *Find(entries, QStringLiteral("kept.txt"));
        const struct {
            const char* what;
            QString name;
            QString originalHost;
        } forged[] = {
            {"no name", QString(), kept.originalHost},
            {"the files folder", QStringLiteral("."), kept.originalHost},
            {"the Trash", QStringLiteral(".."), kept.originalHost},
            {"a path", QStringLiteral("Tree/deep"), kept.originalHost},
            {"a step up in its place", kept.name, HostNameFromBytes(root() + "/Work/../Work/kept.txt")},
        };
        for (const auto& f : forged) {
            SCOPED_TRACE(f.what);
            TrashEntry entry = kept;
            entry.name = f.name;
            entry.originalHost = f.originalHost;
            // An entry named plainly is deleted whatever its place says: nothing beyond it.
            if (entry.name != kept.name) {
                EXPECT_EQ(DeleteFromTrash(entry), ERROR_INVALID_NAME);
            }
            EXPECT_EQ(RestoreFromTrash(entry), ERROR_INVALID_NAME);
            EXPECT_EQ(RestoreFromTrash(entry, QStringLiteral("other.txt")), ERROR_INVALID_NAME);
            EXPECT_EQ(TrashEntries().size(), 2);
            EXPECT_EQ(ReadBytes(files + "kept.txt"), "kept");
            EXPECT_EQ(ReadBytes(files + "Tree/deep/x.txt"), "x");
        }

        ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
        EXPECT_TRUE(TrashEntries().isEmpty());
        for (const char* gone : {"files/kept.txt", "files/Tree", "info/kept.txt.trashinfo", "info/Tree.trashinfo"})
            EXPECT_FALSE(Exists(t.trash + '/' + gone)) << gone;
        // Emptying deletes the entries it listed: an entry without a record, a record without
        // its entry, or one whose record reaches beyond it, is none, and stays.
        EXPECT_EQ(ReadBytes(files + "lonely"), "lonely");
        EXPECT_EQ(ReadBytes(files + "up"), "up");
        EXPECT_EQ(ReadBytes(info + "orphan.trashinfo"), TrashInfoText("orphan", DeletedAt));
        EXPECT_EQ(ReadBytes(info + "up.trashinfo"), record);
        for (const char* made : {"files/lonely", "files/up", "info/orphan.trashinfo", "info/up.trashinfo"})
            ::unlink((t.trash + '/' + made).constData());
        for (const char* left : {".trashinfo", "..trashinfo", "...trashinfo"})
            EXPECT_EQ(ReadBytes(info + left), record) << left;
        EXPECT_TRUE(Exists(t.trash + "/files"));
        EXPECT_EQ(drive.read(t.folder + QStringLiteral("/beside.txt")), "beside");
        for (const char* left : {".trashinfo", "..trashinfo", "...trashinfo"})
            ::unlink((info + left).constData());
    }
}

// A file reached through a link to another disk (~/Data leading to a stick) goes into the
// Trash at that disk's own top, its record's Path relative to that real top, and comes back
// where it was; a disk whose top the Trash was not given has no Trash: nothing moves, nothing
// is made there.
TEST_F(TrashFixture, ThroughALinkToAnotherDiskItGoesToThatDisksTrash)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QByteArray stick = QFile::encodeName(media.path()) + "/stick";
    PrivateTmpfsMount mount(stick);
    if (!mount.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    }
    ASSERT_EQ(::mkdir((stick + "/Photos").constData(), 0700), 0);
    drive.mkdir(QStringLiteral("Work"));
    ASSERT_EQ(::symlink(stick.constData(), (root() + "/Work/Data").constData()), 0);
    ASSERT_EQ(::symlink((stick + "/Photos").constData(), (root() + "/Work/Pics").constData()), 0);
    const QByteArray trash = stick + "/.Trash-" + QByteArray::number(::geteuid());
    giveTops({stick});
    for (const char* path : {"C:\\Work\\Data\\Photos\\p.jpg", "C:\\Work\\Pics\\p.jpg"}) {
        SCOPED_TRACE(path);
        WriteBytes(stick + "/Photos/p.jpg", "picture");
        ASSERT_EQ(MoveToTrash(QString::fromLatin1(path)), NO_ERROR);
        EXPECT_FALSE(Exists(stick + "/Photos/p.jpg"));
        EXPECT_EQ(ReadBytes(trash + "/files/p.jpg"), "picture");
        EXPECT_EQ(Record(trash + "/info/p.jpg.trashinfo")["Path"], "Photos/p.jpg");
        EXPECT_FALSE(Exists(homeTrash() + "/files/p.jpg"));
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(HostNameToBytes(entries[0].originalHost), stick + "/Photos/p.jpg");
        ASSERT_EQ(RestoreFromTrash(entries[0]), NO_ERROR);
        EXPECT_EQ(ReadBytes(stick + "/Photos/p.jpg"), "picture");
    }

    ::rmdir((trash + "/files").constData());
    ::rmdir((trash + "/info").constData());
    ::rmdir(trash.constData());
    giveTops({});
    EXPECT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Data\\Photos\\p.jpg")), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ReadBytes(stick + "/Photos/p.jpg"), "picture");
    EXPECT_FALSE(Exists(trash));
}

// The Trash works on the tops it is given only: a full Trash at the top of another file
// system is neither listed, counted, followed nor emptied; a test that gives none reaches no
// file system's Trash but the user's.
TEST_F(TrashFixture, OnlyTheTopsGivenAreReached)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QByteArray mine = QFile::encodeName(media.path()) + "/mine", theirs = QFile::encodeName(media.path()) + "/theirs";
    PrivateTmpfsMount mountMine(mine);
    PrivateTmpfsMount mountTheirs(theirs);
    if (!mountMine.unavailable().isEmpty() || !mountTheirs.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mountMine.unavailable().toStdString();
    }
    const QByteArray own = "/.Trash-" + QByteArray::number(::geteuid());
    for (const QByteArray& top : {mine, theirs}) {
        for (const char* folder : {"", "/files", "/info"})
            ASSERT_EQ(::mkdir((top + own + folder).constData(), 0700), 0);
        WriteBytes(top + own + "/files/a.txt", "a");
        WriteBytes(top + own + "/info/a.txt.trashinfo", TrashInfoText("a.txt", DeletedAt));
    }
    giveTops({});
    EXPECT_TRUE(TrashTops().isEmpty());
    EXPECT_FALSE(TrashHasEntries());

    giveTops({mine});
    EXPECT_EQ(TrashTops(), QList<QByteArray>{mine});
    EXPECT_EQ(TopTrashFolders(), QList<QByteArray>{mine + own});
    const QList<TrashEntry> entries = TrashEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(HostNameToBytes(entries[0].originalHost), mine + "/a.txt");
    {
        TrashWatch watch;
        for (const QByteArray& folder : watch.FoldersFollowed())
            EXPECT_FALSE(folder.startsWith(theirs)) << folder.constData();
    }
    ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
    EXPECT_FALSE(Exists(mine + own + "/files/a.txt"));
    EXPECT_EQ(ReadBytes(theirs + own + "/files/a.txt"), "a");
    EXPECT_EQ(ReadBytes(theirs + own + "/info/a.txt.trashinfo"), TrashInfoText("a.txt", DeletedAt));
}

// The listing reads the records only: a folder's bytes are those counted as it went in, kept
// in the Trash's "directorysizes" as every file manager of the host keeps them (what was
// added to it in the Trash since is not walked), and a line written for another record is
// not taken. A restore or a delete takes its line away.
TEST_F(TrashFixture, TheListingReadsOnlyTheRecords)
{
    drive.write(QStringLiteral("Work/Tree/deep/x.txt"), "12345");
    drive.write(QStringLiteral("Work/Tree/y.txt"), "123");
    drive.write(QStringLiteral("Work/other dir/z.txt"), "1");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Tree")), NO_ERROR);
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\other dir")), NO_ERROR);
    struct stat record;
    ASSERT_EQ(::stat((homeTrash() + "/info/Tree.trashinfo").constData(), &record), 0);
    const QByteArray sizes = ReadBytes(homeTrash() + "/directorysizes");
    EXPECT_TRUE(sizes.contains("8 " + QByteArray::number(qlonglong(record.st_mtim.tv_sec)) + " Tree\n")) << sizes.constData();
    EXPECT_TRUE(sizes.contains(" other%20dir\n")) << sizes.constData();

    WriteBytes(homeTrash() + "/files/Tree/added.txt", "1234567890");
    const auto sizeOf = [](const QString& name) {
        for (const TrashEntry& entry : TrashEntries())
            if (entry.name == name)
                return entry.size;
        return int64_t(-2);
    };
    EXPECT_EQ(sizeOf(QStringLiteral("Tree")), 8);
    // Another program's line for another record of that name tells nothing, nor does a line
    // whose bytes are no count.
    const QByteArray time = QByteArray::number(qlonglong(record.st_mtim.tv_sec));
    const struct {
        QByteArray line;
        int64_t size;
    } lines[] = {
        {"99 1 Tree\n", -1},
        {"-99 " + time + " Tree\n", -1},
        {"99x " + time + " Tree\n", -1},
        {"99 " + time + " Tree\n", 99},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line.constData());
        WriteBytes(homeTrash() + "/directorysizes", l.line);
        EXPECT_EQ(sizeOf(QStringLiteral("Tree")), l.size);
    }

    drive.write(QStringLiteral("Work/Again/a.txt"), "a");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Again")), NO_ERROR);
    const QList<TrashEntry> entries = TrashEntries();
    ASSERT_EQ(DeleteFromTrash(*Find(entries, QStringLiteral("Again"))), NO_ERROR);
    EXPECT_FALSE(ReadBytes(homeTrash() + "/directorysizes").contains("Again"));
}

// A name too long for its record (NAME.trashinfo beyond 255 bytes) goes in only when the
// caller allows a shorter name, cut between characters (a name that is no UTF-8 is cut as its
// bytes come, and never to nothing, "." or ".."); its record keeps the whole name, under which
// it comes back.
TEST_F(TrashFixture, ALongNameGoesInUnderAShorterOneWhenAllowed)
{
    const auto repeated = [](const QByteArray& start, const QByteArray& part, int times) {
        QByteArray name = start;
        for (int i = 0; i < times; ++i)
            name += part;
        return name;
    };
    const struct {
        const char* what;
        QByteArray name;
        bool cutBetweenCharacters;
    } cases[] = {
        {"two-byte characters", repeated({}, "\xd0\xb6", 125), true},
        {"bytes that are no UTF-8", repeated({}, "\x80", 250), false},
        {"a dot, then bytes that are no UTF-8", repeated(".", "\x80", 249), false},
        {"two dots, then bytes that are no UTF-8", repeated("..", "\x80", 248), false},
    };
    drive.mkdir(QStringLiteral("Work"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray& name = c.name;
        drive.writeRaw("Work/" + name, "long");
        const QString path = QStringLiteral("C:\\Work\\") + HostNameFromBytes(name);
        EXPECT_EQ(MoveToTrash(path), ERROR_FILENAME_EXCED_RANGE);
        EXPECT_EQ(ReadBytes(root() + "/Work/" + name), "long");
        ASSERT_EQ(MoveToTrash(path, true), NO_ERROR);
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        const QByteArray inTrash = HostNameToBytes(entries[0].name);
        EXPECT_TRUE(IsPlainEntryName(inTrash)) << inTrash.toHex().constData();
        EXPECT_LE(inTrash.size() + 10, 255);
        if (c.cutBetweenCharacters) {
            EXPECT_TRUE(name.startsWith(inTrash));
            EXPECT_EQ(inTrash.size() % 2, 0) << "cut inside a character";
        }
        EXPECT_EQ(Record(homeTrash() + "/info/" + inTrash + ".trashinfo")["Path"],
                  (root() + "/Work/" + name).toPercentEncoding("/"));
        ASSERT_EQ(RestoreFromTrash(entries[0]), NO_ERROR);
        EXPECT_EQ(ReadBytes(root() + "/Work/" + name), "long");
        ::unlink((root() + "/Work/" + name).constData());
    }
}

// A folder that is itself a mount point (another disk mounted there) cannot move anywhere: it
// is refused as busy, never as a drive without a Trash, whose answer would delete the whole
// disk mounted there for good.
TEST_F(TrashFixture, AMountPointIsBusyNotWithoutATrash)
{
    const QByteArray disk = root() + "/Work/Disk";
    drive.mkdir(QStringLiteral("Work/Disk"));
    PrivateTmpfsMount mount(disk);
    if (!mount.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    }
    WriteBytes(disk + "/d.txt", "d");
    for (const QList<QByteArray>& tops : {QList<QByteArray>{}, QList<QByteArray>{disk}}) {
        giveTops(tops);
        EXPECT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Disk")), ResultFromErrno(EBUSY));
        EXPECT_EQ(ReadBytes(disk + "/d.txt"), "d");
    }
}

// A disk mounted inside a folder goes into the Trash with it (only the mount point itself
// cannot move), yet neither counting its bytes, deleting that entry for good nor emptying
// reaches into the disk: what is on it stays, and the place is told; the entry, partly
// deleted, is listed with its size not known.
TEST_F(TrashFixture, NoDeleteForGoodReachesIntoADiskMountedInATrashedFolder)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "emptied" : "deleted for good");
        const QString tree = empty ? QStringLiteral("Emptied") : QStringLiteral("Deleted");
        const QByteArray disk = root() + "/Work/" + QFile::encodeName(tree) + "/Disk";
        drive.write(QStringLiteral("Work/") + tree + QStringLiteral("/t.txt"), "t");
        drive.mkdir(QStringLiteral("Work/") + tree + QStringLiteral("/Disk"));
        PrivateTmpfsMount mount(disk);
        if (!mount.unavailable().isEmpty()) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
        }
        WriteBytes(disk + "/d.txt", "d");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\") + tree), NO_ERROR);
        const QByteArray inTrash = homeTrash() + "/files/" + QFile::encodeName(tree);
        ASSERT_EQ(ReadBytes(inTrash + "/Disk/d.txt"), "d");
        // Its bytes are those of its own file system: the disk is not walked.
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_NE(Find(entries, tree), nullptr);
        EXPECT_EQ(Find(entries, tree)->size, 1);
        QStringList left;
        const APIRET rc = empty ? EmptyTrash(TrashEntries(), &left) : DeleteFromTrash(*Find(TrashEntries(), tree));
        EXPECT_NE(rc, NO_ERROR);
        EXPECT_EQ(ReadBytes(inTrash + "/Disk/d.txt"), "d");
        EXPECT_FALSE(Exists(inTrash + "/t.txt"));
        if (empty) {
            EXPECT_EQ(left, QStringList{HostNameFromBytes(inTrash + "/Disk") + QStringLiteral(" (5)")});
        }
        // Partly deleted, its bytes counted as it went in are no longer its bytes: not known.
        ASSERT_NE(Find(TrashEntries(), tree), nullptr);
        EXPECT_EQ(Find(TrashEntries(), tree)->size, -1);
    }
}

// A record's relative Path, as other programs may write it, is read from the folder that holds
// its Trash: the user's data folder for the user's Trash, the top for a file system's; never
// from the root of the host, where a restore would put the entry.
TEST_F(TrashFixture, ARelativePathIsReadFromTheFolderThatHoldsTheTrash)
{
    const QByteArray stick = root() + "/Stick";
    drive.mkdir(QStringLiteral("Stick"));
    giveTops({stick});
    const QByteArray uid = QByteArray::number(::geteuid());
    const struct {
        const char* where;
        QByteArray holder; // the folder that holds the Trash
        QByteArray trash;
    } cases[] = {
        {"the user's Trash", dataHome(), homeTrash()},
        {"a stick's Trash", stick, stick + "/.Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        for (const char* folder : {"", "/files", "/info"})
            ::mkdir((c.trash + folder).constData(), 0700);
        ::mkdir((c.holder + "/Notes").constData(), 0700);
        WriteBytes(c.trash + "/files/a.txt", "a");
        WriteBytes(c.trash + "/info/a.txt.trashinfo", TrashInfoText("Notes/a.txt", DeletedAt));
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(HostNameToBytes(entries[0].originalHost), c.holder + "/Notes/a.txt");
        ASSERT_EQ(RestoreFromTrash(entries[0]), NO_ERROR);
        EXPECT_EQ(ReadBytes(c.holder + "/Notes/a.txt"), "a");
    }
}

// A folder of the home's file system mounted again elsewhere (a bind mount) is a mount of its
// own: what is deleted there cannot be renamed into the user's Trash, and goes into the Trash
// at that mount's top, never to a question that says the drive has none.
TEST_F(TrashFixture, ThroughABindMountItGoesToThatMountsTrash)
{
    const QByteArray scratch = root() + "/Scratch";
    PrivateTmpfsMount mount(scratch); // the test's own mount namespace, for the bind mount
    if (!mount.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    }
    drive.mkdir(QStringLiteral("Shared"));
    drive.mkdir(QStringLiteral("Other"));
    const QByteArray other = root() + "/Other";
    ASSERT_EQ(::mount((root() + "/Shared").constData(), other.constData(), nullptr, MS_BIND, nullptr), 0);
    giveTops({other});
    WriteBytes(other + "/f.txt", "f");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Other\\f.txt")), NO_ERROR);
    const QByteArray trash = other + "/.Trash-" + QByteArray::number(::geteuid());
    EXPECT_EQ(ReadBytes(trash + "/files/f.txt"), "f");
    EXPECT_EQ(Record(trash + "/info/f.txt.trashinfo")["Path"], "f.txt");
    ::umount2(other.constData(), MNT_DETACH);
}

// The Trash's own folders and what they hold are not moved into it: its "info" gone in as an
// entry would leave every other entry without its record, unlisted, and emptied with the rest.
TEST_F(TrashFixture, TheTrashsOwnFoldersDoNotGoIntoIt)
{
    // The user's data folder on the drive, where the file manager reaches it.
    drive.mkdir(QStringLiteral("Data"));
    const qor::testing::ScopedEnv data("XDG_DATA_HOME", root() + "/Data");
    const QByteArray trash = root() + "/Data/Trash";
    drive.write(QStringLiteral("Work/a.txt"), "a");
    drive.write(QStringLiteral("Work/Tree/t.txt"), "t");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Tree")), NO_ERROR);
    ASSERT_TRUE(Exists(trash + "/directorysizes"));
    for (const char* inside : {"", "\\info", "\\files", "\\info\\a.txt.trashinfo", "\\files\\a.txt",
                               "\\directorysizes"}) {
        SCOPED_TRACE(inside);
        const QString path = QStringLiteral("C:\\Data\\Trash") + QString::fromLatin1(inside);
        EXPECT_NE(MoveToTrash(path), NO_ERROR);
        EXPECT_TRUE(Exists(HostNameToBytes(ToHostPath(path))));
        QStringList listed;
        for (const TrashEntry& entry : TrashEntries())
            listed << entry.name;
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"Tree", "a.txt"}));
    }
}

// Emptying makes a folder of the user's own that the user may not write writable first, as
// the user could by hand, and tells what it still could not delete: each path with its error.
TEST(TrashEmptying, ReadOnlyFoldersOfTheUsersOwnGoWhatIsLeftIsTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user's needs root to be made";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0777), 0);
    const qor::testing::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const ScopedTrashTops noTops({});
    const QByteArray trash = QFile::encodeName(data.path()) + "/Trash";
    uid_t user = 0;
    {
        qor::testing::AsUnprivilegedUser unprivileged;
        user = ::geteuid();
        if (user == 0)
            return;
        for (const char* folder : {"", "/files", "/info", "/files/Tree", "/files/Tree/ro"})
            ASSERT_EQ(::mkdir((trash + folder).constData(), 0700), 0) << folder;
        WriteBytes(trash + "/files/Tree/ro/f.txt", "f");
        ASSERT_EQ(::chmod((trash + "/files/Tree/ro").constData(), 0500), 0);
        WriteBytes(trash + "/info/Tree.trashinfo", TrashInfoText("/x/Tree", DeletedAt));
    }
    if (user == 0)
        GTEST_SKIP() << "no unprivileged user here";
    // Another user's folder in the user's Trash, which the user may not empty.
    ASSERT_EQ(::mkdir((trash + "/files/Theirs").constData(), 0755), 0);
    WriteBytes(trash + "/files/Theirs/t.txt", "t");
    WriteBytes(trash + "/info/Theirs.trashinfo", TrashInfoText("/x/Theirs", DeletedAt));
    ASSERT_EQ(::chmod((trash + "/info/Theirs.trashinfo").constData(), 0644), 0);
    QStringList left;
    APIRET rc = NO_ERROR;
    {
        qor::testing::AsUnprivilegedUser unprivileged;
        rc = EmptyTrash(TrashEntries(), &left);
    }
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Exists(trash + "/files/Tree"));
    EXPECT_FALSE(Exists(trash + "/info/Tree.trashinfo"));
    EXPECT_EQ(left, QStringList{HostNameFromBytes(trash + "/files/Theirs/t.txt") + QStringLiteral(" (5)")});
    EXPECT_EQ(ReadBytes(trash + "/files/Theirs/t.txt"), "t");
}

// A record's deletion date reads in its one form, local time; any other leaves the date
// unknown and the entry listed.
TEST_F(TrashFixture, ADeletionDateReadsOnlyInItsOneForm)
{
    drive.write(QStringLiteral("Work/a.txt"), "a");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), NO_ERROR);
    const struct {
        const char* date;
        QDateTime read;
    } cases[] = {
        {"2024-03-09T07:05:04", DeletedAt},
        {"2024-13-09T07:05:04", QDateTime()},
        {"2024-03-09 07:05:04", QDateTime()},
        {"2024-03-09T07:05:04.5", QDateTime()},
        {"+024-03-09T07:05:04", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        WriteBytes(homeTrash() + "/info/a.txt.trashinfo",
                   "[Trash Info]\nPath=" + root() + "/Work/a.txt\nDeletionDate=" + QByteArray(c.date) + '\n');
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].deleted, c.read);
    }
}

// A drive's top names the user's Trash only in folders the user owns: one another user made
// in the shared ".Trash", or under the user's ".Trash-UID" name, is no Trash of the user's.
// A shared ".Trash" counts only as a sticky folder, never through a link.
TEST(TopTrash, OnlyTheUsersOwnFoldersAreTheUsersTrash)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const QByteArray uid = QByteArray::number(::geteuid());
    const uid_t other = 65534;
    enum Shared { None, Sticky, NotSticky, LinkToSticky };
    struct Case {
        Shared shared;
        bool sharedOthers;
        bool ownOthers;
        const char* wanted;
    };
    const Case cases[] = {
        {Sticky, false, false, "/.Trash/"},
        {Sticky, true, false, "/.Trash-"},
        {None, false, false, "/.Trash-"},
        {None, false, true, ""},
        {NotSticky, false, false, "/.Trash-"},
        {LinkToSticky, false, false, "/.Trash-"},
    };
    for (const Case& c : cases) {
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const QByteArray at = QFile::encodeName(top.path());
        if (c.shared != None) {
            // A link's sticky folder lies beside the top's.
            const QByteArray folder = at + (c.shared == LinkToSticky ? "/shared" : "/.Trash");
            const mode_t mode = c.shared == NotSticky ? 0777 : 01777;
            ASSERT_EQ(::mkdir(folder.constData(), mode), 0);
            ASSERT_EQ(::chmod(folder.constData(), mode), 0);
            ASSERT_EQ(::mkdir((folder + '/' + uid).constData(), 0700), 0);
            if (c.shared == LinkToSticky) {
                ASSERT_EQ(::symlink("shared", (at + "/.Trash").constData()), 0);
            }
            if (c.sharedOthers) {
                ASSERT_EQ(::chown((at + "/.Trash/" + uid).constData(), other, other), 0);
            }
        }
        ASSERT_EQ(::mkdir((at + "/.Trash-" + uid).constData(), 0700), 0);
        if (c.ownOthers) {
            ASSERT_EQ(::chown((at + "/.Trash-" + uid).constData(), other, other), 0);
        }
        const QByteArray wanted = *c.wanted ? at + c.wanted + uid : QByteArray();
        EXPECT_EQ(os2::TopTrashFolderAt(at), wanted)
            << c.wanted << " shared: " << c.shared << " by another: " << c.sharedOthers;
    }
}

// A program started by a test learns its tops from its environment: QOR_TRASH_TOPS, set (even
// empty) by every test for what it starts, lists the tops parted by ":", only absolute ones
// counted, each as the kernel names a folder; a ScopedTrashTops still comes first.
TEST(TrashTopsGiven, AProgramTakesItsTopsFromItsEnvironment)
{
    const struct {
        QByteArray variable;
        QList<QByteArray> tops;
    } cases[] = {
        {"", {}},
        {"/media/a", {"/media/a"}},
        {"/media/a/:relative::/media/b:/media/a", {"/media/a", "/media/b"}},
        // As the kernel names a folder: no empty or "." step; a ".." step names no top.
        {"/media//a/./b/:/media/a/b", {"/media/a/b"}},
        {"/media/a/../b:/..:/", {"/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable.constData());
        const qor::testing::ScopedEnv given(kTrashTopsVariable, c.variable);
        EXPECT_EQ(TrashTops(), c.tops);
        const ScopedTrashTops scoped({"/media/scoped"});
        EXPECT_EQ(TrashTops(), QList<QByteArray>{"/media/scoped"});
    }
    // Every test's own programs are given none.
    EXPECT_TRUE(qEnvironmentVariableIsSet(kTrashTopsVariable));
    EXPECT_TRUE(TrashTops().isEmpty());
}

// A deletion for good under way takes its entry out of reach: another program restoring it
// meanwhile finds nothing to move (never a folder emptied as it goes); stopped midway, what is
// left is the entry again, under its name with its record, its size not known, and restores.
TEST_F(TrashFixture, AnEntryBeingDeletedIsRestoredWholeOrNotAtAll)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped, then restored" : "restored by another meanwhile");
        constexpr int files = 40;
        for (int i = 0; i < files; ++i)
            drive.write(QStringLiteral("Work/Big/f%1").arg(i), "x");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Big")), NO_ERROR);
        const TrashEntry entry = *Find(TrashEntries(), QStringLiteral("Big"));
        // The deletion waits at its tenth file until the other side has acted.
        TrashDeletion deletion;
        std::binary_semaphore midway(0);
        std::binary_semaphore acted(0);
        deletion.gone = [&](const QByteArray&) {
            if (deletion.removed.load() == 10) {
                midway.release();
                acted.acquire();
            }
        };
        APIRET rc = NO_ERROR;
        std::thread worker([&] { rc = DeleteFromTrash(entry, &deletion); });
        midway.acquire();
        APIRET restored = ERROR_INTERRUPT;
        if (stop)
            deletion.stop = true;
        else
            restored = RestoreFromTrash(entry);
        acted.release();
        worker.join();
        const qsizetype back = QDir(drive.host(QStringLiteral("Work/Big"))).entryList(QDir::Files).size();
        if (stop) {
            EXPECT_EQ(rc, ERROR_INTERRUPT);
            const QList<TrashEntry> left = TrashEntries();
            ASSERT_EQ(left.size(), 1);
            EXPECT_EQ(left[0].name, QStringLiteral("Big"));
            EXPECT_EQ(left[0].size, -1);
            ASSERT_EQ(RestoreFromTrash(left[0]), NO_ERROR);
            EXPECT_EQ(back, 0);
            EXPECT_EQ(deletion.removed.load(), 10);
            EXPECT_EQ(QDir(drive.host(QStringLiteral("Work/Big"))).entryList(QDir::Files).size(), files - 10);
        } else {
            EXPECT_EQ(rc, NO_ERROR);
            EXPECT_EQ(restored, ERROR_FILE_NOT_FOUND);
            EXPECT_FALSE(QFile::exists(drive.host(QStringLiteral("Work/Big"))));
            EXPECT_TRUE(TrashEntries().isEmpty());
        }
        EXPECT_TRUE(QDir(HostNameFromBytes(homeTrash() + "/files")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QDir(drive.host(QStringLiteral("Work/Big"))).removeRecursively();
    }
}

// A deletion for good whose process ended midway (killed, a crash) leaves its entry under the
// name it took it out of reach by: never listed, and finished off by the next deletion for good
// in that Trash, or as it is found (by the Trash's view), but only when its process is known to
// be gone. A process that runs, or one of another machine sharing the Trash, keeps what it is
// deleting.
TEST_F(TrashFixture, WhatADeletionLeftIsFinishedOnceItsProcessIsGone)
{
    const uint64_t started = ProcessStart(::getpid());
    ASSERT_GT(started, 0u);
    // A process that ran and ended: what the kernel told of it while it ran.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[1]);
        char byte;
        while (::read(pipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(pipe[0]);
    const QByteArray ended = ProcessMark(child, ProcessStart(child));
    ::close(pipe[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const QByteArray self = ProcessMark(::getpid(), started);
    ASSERT_EQ(self, OwnProcessMark());
    // Another machine's: its part of the mark, the first, told otherwise.
    const qsizetype machineEnd = self.indexOf('-');
    const QByteArray otherMachine = QByteArray(machineEnd, self.startsWith('0') ? '1' : '0') + self.mid(machineEnd);
    const struct {
        const char* what;
        QByteArray name;
        bool finished;
        bool held = false; // its record there, held by the deletion that runs
        bool linked = false; // its record a link (to one telling another name), no deletion's to hold
    } leftovers[] = {
        {"a process that ended", DeletingName(ended, 0), true},
        {"a process of an earlier boot", DeletingName(ProcessMark(::getpid(), started, "0boot0"), 1), true},
        {"a process whose id another took since", DeletingName(ProcessMark(::getpid(), started + 1), 2), true},
        {"a process that runs", DeletingName(self, 3), false},
        {"a process of another machine", DeletingName(otherMachine, 4), false},
        {"a name that tells no process", ".deleting." + QByteArray::number(child) + ".5", false},
        // Its machine-id cloned, its boot another: its mark reads as one of this machine's
        // earlier boot. The deletion holds its record (by a lock, seen over the network too).
        {"a process of another machine that reads as this one's, its record held",
         DeletingName(ProcessMark(::getpid(), started, "1boot1"), 6), false, true},
        {"a process that ended, its record a link", DeletingName(ended, 7), false, false, true},
    };
    WriteBytes(dataHome() + "/linked.trashinfo", TrashInfoText("/linked", DeletedAt));
    enum class By { Deletion, Emptying, Finishing };
    for (const By by : {By::Deletion, By::Emptying, By::Finishing}) {
        SCOPED_TRACE(by == By::Emptying ? "emptied" : by == By::Deletion ? "deleted for good" : "finished as found");
        const QByteArray files = homeTrash() + "/files/";
        drive.write(QStringLiteral("Work/keep.txt"), "k");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\keep.txt")), NO_ERROR);
        std::vector<int> held;
        for (const auto& l : leftovers) {
            if (l.held) {
                WriteBytes(homeTrash() + "/info/" + l.name + ".trashinfo", TrashInfoText("/held", DeletedAt));
                held.push_back(::open((homeTrash() + "/info/" + l.name + ".trashinfo").constData(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(held.back(), LOCK_SH), 0);
            }
            if (l.linked) {
                ASSERT_EQ(::symlink((dataHome() + "/linked.trashinfo").constData(),
                                    (homeTrash() + "/info/" + l.name + ".trashinfo").constData()),
                          0);
            }
            drive.write(QStringLiteral("Left/deep/x.txt"), "x");
            // Read-only inside, as a tree half deleted may be.
            ASSERT_EQ(::chmod(drive.host(QStringLiteral("Left/deep")).toUtf8().constData(), 0500), 0);
            ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Left"))).constData(), (files + l.name).constData()), 0);
        }
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].name, QStringLiteral("keep.txt"));

        TrashDeletion deletion;
        QStringList left;
        if (by == By::Emptying) {
            EXPECT_EQ(EmptyTrash(entries, &left, &deletion), NO_ERROR);
        } else if (by == By::Deletion) {
            EXPECT_EQ(DeleteFromTrash(entries[0], &deletion), NO_ERROR);
        } else {
            // Found with no entry deleted: those that may be finished, and only those.
            QStringList finishable;
            for (const auto& l : leftovers) {
                if (l.finished)
                    finishable << HostNameFromBytes(files + l.name);
            }
            QStringList found;
            EXPECT_EQ(TrashEntries(nullptr, &found).size(), 1);
            found.sort();
            finishable.sort();
            EXPECT_EQ(found, finishable);
            EXPECT_EQ(FinishTrashLeftovers(&left, &deletion), NO_ERROR);
            found.clear();
            EXPECT_EQ(TrashEntries(nullptr, &found).size(), 1);
            EXPECT_EQ(found, QStringList());
            ASSERT_EQ(DeleteFromTrash(entries[0]), NO_ERROR);
        }
        EXPECT_EQ(left, QStringList());
        // keep.txt (but where only the leftovers were finished), and three folders of two
        // entries each and a file.
        EXPECT_EQ(deletion.removed.load(), (by == By::Finishing ? 0 : 1) + 3 * 3);
        for (const auto& l : leftovers)
            EXPECT_EQ(Exists(files + l.name), !l.finished) << l.what;
        for (const int fd : held)
            ::close(fd);
        EXPECT_FALSE(TrashHasEntries());
        EXPECT_TRUE(TrashEntries().isEmpty());
        for (const auto& l : leftovers) {
            if (!l.finished) {
                ::chmod((files + l.name + "/deep").constData(), 0700);
                ASSERT_TRUE(QDir(QFile::decodeName(files + l.name)).removeRecursively());
                ::unlink((homeTrash() + "/info/" + l.name + ".trashinfo").constData());
            }
        }
    }
}

// A deletion for good killed midway leaves nothing of its entry once the next deletion in that
// Trash has finished it: neither the entry nor its record, which would otherwise stay for ever
// (listed by other programs that read the records, and taking the name from the next entry).
TEST_F(TrashFixture, ADeletionKilledMidwayLeavesNoRecordBehind)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "emptied" : "deleted for good");
        drive.write(QStringLiteral("Work/Tree/a.txt"), "a");
        drive.write(QStringLiteral("Work/Tree/deep/x.txt"), "x");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\Tree")), NO_ERROR);

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), HostNameFromBytes(dataHome()));
        environment.insert(QStringLiteral("QOR_TEST"), QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"),
                    {QStringLiteral("trash-delete-killed"), QStringLiteral("Tree")});
        ASSERT_TRUE(probe.waitForFinished(-1));
        ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(TrashEntries().isEmpty());

        drive.write(QStringLiteral("Work/keep.txt"), "k");
        ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\keep.txt")), NO_ERROR);
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(empty ? EmptyTrash(entries) : DeleteFromTrash(entries[0]), NO_ERROR);
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        EXPECT_EQ(QDir(HostNameFromBytes(homeTrash() + "/files")).entryList(all), QStringList());
        EXPECT_EQ(QDir(HostNameFromBytes(homeTrash() + "/info")).entryList(all), QStringList());
    }
}

// A file or folder the user trashed whose name reads as what a deletion for good left (copied
// out of a Trash, or named so by a program) is the user's entry: listed, and never deleted as
// a leftover, whether this suite or another program put it there, once or under a second name
// beside the first. Only what a deletion named so itself, its record telling another name, is
// finished off.
TEST_F(TrashFixture, ANameThatReadsAsALeftoverIsStillTheUsersEntry)
{
    const QByteArray earlier = DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 3);
    const QByteArray files = homeTrash() + "/files/";
    const struct {
        const char* what;
        bool bySuite; // else as another program puts it: the entry and its record
        int times;    // trashed so many times, each under a name of its own
    } cases[] = {
        {"trashed by the suite", true, 1},
        {"trashed by the suite twice", true, 2},
        {"trashed by another program", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.times; ++i) {
            drive.write(QStringLiteral("Work/") + QString::fromLatin1(earlier) + QStringLiteral("/mine.txt"), "mine");
            if (c.bySuite) {
                ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\") + QString::fromLatin1(earlier)), NO_ERROR);
            } else {
                ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Work/") + QString::fromLatin1(earlier))).constData(),
                                   (files + earlier).constData()),
                          0);
                WriteBytes(homeTrash() + "/info/" + earlier + ".trashinfo",
                           TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/"))) + earlier, DeletedAt));
            }
        }
        // A true leftover beside it goes.
        ASSERT_EQ(::mkdir((files + DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 9)).constData(), 0700), 0);
        QStringList found;
        EXPECT_EQ(TrashEntries(nullptr, &found).size(), c.times);
        EXPECT_EQ(found, QStringList{HostNameFromBytes(files + DeletingName(ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0"), 9))});
        EXPECT_EQ(FinishTrashLeftovers(), NO_ERROR);
        const QList<TrashEntry> entries = TrashEntries();
        ASSERT_EQ(entries.size(), c.times);
        for (const TrashEntry& entry : entries)
            EXPECT_TRUE(Exists(files + HostNameToBytes(entry.name) + "/mine.txt")) << entry.name.toStdString();
        ASSERT_EQ(RestoreFromTrash(entries[0]), NO_ERROR);
        EXPECT_TRUE(Exists(QFile::encodeName(drive.host(QStringLiteral("Work/") + QString::fromLatin1(earlier))) + "/mine.txt"));
        ASSERT_EQ(EmptyTrash(TrashEntries()), NO_ERROR);
        EXPECT_TRUE(TrashEntries().isEmpty());
        ASSERT_TRUE(QDir(drive.host(QStringLiteral("Work/") + QString::fromLatin1(earlier))).removeRecursively());
    }
}

// What a deletion left that is a link (to a folder of the user's elsewhere, or to a file) goes
// as a link: nothing it leads to is touched.
TEST_F(TrashFixture, ALeftoverThatIsALinkGoesAlone)
{
    const QByteArray files = homeTrash() + "/files/";
    drive.write(QStringLiteral("Work/trashed.txt"), "t");
    ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\trashed.txt")), NO_ERROR);
    drive.write(QStringLiteral("Mine/keep.txt"), "mine");
    const QByteArray mine = QFile::encodeName(drive.host(QStringLiteral("Mine")));
    const QByteArray mark = ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0");
    ASSERT_EQ(::symlink(mine.constData(), (files + DeletingName(mark, 1)).constData()), 0);
    ASSERT_EQ(::symlink((mine + "/keep.txt").constData(), (files + DeletingName(mark, 2)).constData()), 0);
    EXPECT_EQ(FinishTrashLeftovers(), NO_ERROR);
    EXPECT_FALSE(Exists(files + DeletingName(mark, 1)));
    EXPECT_FALSE(Exists(files + DeletingName(mark, 2)));
    EXPECT_EQ(drive.read(QStringLiteral("Mine/keep.txt")), "mine");
}

// What a deletion whose process is gone left, its record no file that can be read and held (a
// FIFO, a folder), is kept, and nothing waits on that record: not the listing, not the
// deletion for good, not the finishing. One whose record is a file too long to be a record
// tells no name of its own: it is finished.
TEST_F(TrashFixture, ALeftoverWhoseRecordIsNoFileIsKeptAndNothingWaitsOnIt)
{
    const QByteArray files = homeTrash() + "/files/";
    const QByteArray info = homeTrash() + "/info/";
    const QByteArray mark = ProcessMark(::getpid(), ProcessStart(::getpid()), "0boot0");
    const struct {
        const char* what;
        std::function<void(const QByteArray& record)> make;
        bool finished;
    } records[] = {
        {"a FIFO", [](const QByteArray& record) { ASSERT_EQ(::mkfifo(record.constData(), 0600), 0); }, false},
        {"a folder", [](const QByteArray& record) { ASSERT_EQ(::mkdir(record.constData(), 0700), 0); }, false},
        {"a file longer than any record",
         [](const QByteArray& record) {
             WriteBytes(record, "[Trash Info]\nPath=/elsewhere\n" + QByteArray(1 << 17, '#') + '\n');
         },
         true},
    };
    const qor::testing::FailIfStuck stuck;
    for (const bool deleting : {false, true}) {
        for (int i = 0; i < int(std::size(records)); ++i) {
            const auto& r = records[i];
            SCOPED_TRACE(std::string(r.what) + (deleting ? ", deleting an entry" : ", finishing"));
            drive.write(QStringLiteral("Work/keep.txt"), "k");
            ASSERT_EQ(MoveToTrash(QStringLiteral("C:\\Work\\keep.txt")), NO_ERROR);
            const QByteArray name = DeletingName(mark, i);
            r.make(info + name + ".trashinfo");
            ASSERT_EQ(::mkdir((files + name).constData(), 0700), 0);
            WriteBytes(files + name + "/x", "x");

            QStringList found;
            const QList<TrashEntry> entries = TrashEntries(nullptr, &found);
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(found, r.finished ? QStringList{HostNameFromBytes(files + name)} : QStringList());
            EXPECT_EQ(deleting ? DeleteFromTrash(entries[0]) : FinishTrashLeftovers(), NO_ERROR);
            EXPECT_EQ(Exists(files + name + "/x"), !r.finished);
            EXPECT_EQ(Exists(info + name + ".trashinfo"), !r.finished);

            if (!deleting) {
                ASSERT_EQ(DeleteFromTrash(entries[0]), NO_ERROR);
            }
            if (!r.finished) {
                ASSERT_TRUE(QDir(QFile::decodeName(files + name)).removeRecursively());
                ASSERT_EQ(::remove((info + name + ".trashinfo").constData()), 0);
            }
        }
    }
}
