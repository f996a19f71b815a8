// The one removal of a tree for good: everything below the entry goes, nothing a link leads
// to; read-only folders of the user's own are emptied; a folder swapped meanwhile is left and
// told; a stop ends it between entries; names are bytes, whatever they spell.
#include "platform/os/RemoveTree.h"

#include "platform/testing/TempDrive.h"
#include "platform/testing/TmpfsMount.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;

namespace {

// A folder of the test's own that anyone may write in (what is planted in it is the planter's):
// files, folders and links made by their bytes below it.
class Place {
public:
    Place() : m_root(QFile::encodeName(m_dir.path())) { ::chmod(m_root.constData(), 0777); }
    ~Place()
    {
        // By bytes, whatever a case left read-only: Qt's removal cannot name what is not UTF-8.
        for (int pass = 0; pass < 8; ++pass) {
            s_unopened = false;
            ::nftw(m_root.constData(), OpenUp, 16, FTW_PHYS);
            if (!s_unopened)
                break;
        }
        ::nftw(m_root.constData(), RemoveBelowRoot, 16, FTW_DEPTH | FTW_PHYS);
    }
    QByteArray at(const QByteArray& relative) const { return m_root + '/' + relative; }
    void folder(const QByteArray& relative, mode_t mode = 0700) const
    {
        ASSERT_EQ(::mkdir(at(relative).constData(), 0700), 0) << relative.constData();
        ASSERT_EQ(::chmod(at(relative).constData(), mode), 0);
    }
    void file(const QByteArray& relative, const QByteArray& bytes = "x") const
    {
        const int fd = ::open(at(relative).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << relative.constData();
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& relative) const
    {
        ASSERT_EQ(::symlink(target.constData(), at(relative).constData()), 0) << relative.constData();
    }
    bool exists(const QByteArray& relative) const
    {
        struct stat st;
        return ::lstat(at(relative).constData(), &st) == 0;
    }
    int open() const { return ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

private:
    static int OpenUp(const char* path, const struct stat*, int type, struct FTW*)
    {
        if (type == FTW_D || type == FTW_DNR)
            ::chmod(path, 0700);
        s_unopened = s_unopened || type == FTW_DNR;
        return 0;
    }
    static int RemoveBelowRoot(const char* path, const struct stat*, int, struct FTW* walk)
    {
        if (walk->level > 0)
            ::remove(path);
        return 0;
    }
    static inline bool s_unopened = false;
    QTemporaryDir m_dir;
    QByteArray m_root;
};

using Told = QList<QPair<QByteArray, int>>; // relative paths with their errors

} // namespace

TEST(RemoveTree, EverythingBelowGoesNothingALinkLeadsTo)
{
    const QByteArray odd = "\xff\xfe-\xc3(";
    const struct {
        const char* what;
        std::function<void(const Place&)> plant;
        QByteArray name;
        // Done to the place when the walk enters the folder `at` (its path from the place).
        QByteArray at;
        std::function<void(const Place&, TreeRemoval&)> meanwhile;
        int rc;
        Told told;
        QList<QByteArray> kept; // what must be there afterwards, besides what lies outside T
        int removed;            // -1: not counted
        QByteArray boundOn = {}; // where the folder "Outside" is mounted again (a bind mount)
        mode_t keptMode = 0;     // the mode the entry keeps when it stays
    } cases[] = {
        {"links inside, to a folder and a file outside",
         [](const Place& p) {
             p.folder("T"), p.folder("T/deep"), p.file("T/deep/x"), p.link("../../Outside", "T/deep/out");
             p.link("../Outside/o", "T/o-link"), p.link("nowhere", "T/dangling");
         },
         "T", {}, {}, 0, {}, {}, 6},
        {"read-only folders of the user's own, one not even readable",
         [](const Place& p) {
             p.folder("T"), p.folder("T/ro"), p.file("T/ro/f"), p.folder("T/ro/shut"), p.file("T/ro/shut/g");
             ::chmod(p.at("T/ro/shut").constData(), 0);
             ::chmod(p.at("T/ro").constData(), 0500);
             ::chmod(p.at("T").constData(), 0555);
         },
         "T", {}, {}, 0, {}, {}, 5},
        {"a folder swapped for a link to another while the walk comes to it",
         [](const Place& p) { p.folder("T"), p.folder("T/sub"), p.file("T/sub/x"), p.file("T/a"); },
         "T", "T/sub",
         [](const Place& p, TreeRemoval&) {
             ASSERT_EQ(::rename(p.at("T/sub").constData(), p.at("Aside").constData()), 0);
             p.link("../Outside", "T/sub");
         },
         ENOTDIR, {{"T/sub", ENOTDIR}}, {"T", "T/sub", "Aside/x"}, -1},
        {"a folder swapped for another folder, its name not UTF-8",
         [odd](const Place& p) { p.folder("T"), p.folder("T/" + odd), p.file("T/" + odd + "/x"), p.file("T/a"); },
         "T", "T/" + odd,
         [odd](const Place& p, TreeRemoval&) {
             ASSERT_EQ(::rename(p.at("T/" + odd).constData(), p.at("Aside").constData()), 0);
             p.folder("Other"), p.file("Other/y");
             ASSERT_EQ(::rename(p.at("Other").constData(), p.at("T/" + odd).constData()), 0);
         },
         EBUSY, {{"T/" + odd, EBUSY}}, {"T", "T/" + odd + "/y", "Aside/x"}, -1},
        {"names that are not UTF-8",
         [odd](const Place& p) { p.folder(odd), p.folder(odd + "/" + odd), p.file(odd + "/" + odd + "/\x80"), p.file(odd + "/\xc0\xaf"); },
         odd, {}, {}, 0, {}, {}, 4},
        {"stopped as it enters a folder: what is below stays",
         [](const Place& p) { p.folder("T"), p.folder("T/sub"), p.file("T/sub/x"), p.file("T/sub/y"); },
         "T", "T/sub", [](const Place&, TreeRemoval& removal) { removal.stop = true; },
         EINTR, {}, {"T", "T/sub/x", "T/sub/y"}, 0},
        {"a read-only folder outside mounted again on a folder inside, of the same file system",
         [](const Place& p) {
             p.folder("T"), p.folder("T/m"), p.file("T/a");
             ::chmod(p.at("Outside").constData(), 0500);
         },
         "T", {}, {}, EBUSY, {{"T/m", EBUSY}}, {"T", "T/m"}, -1, "T/m"},
        {"stopped inside a read-only folder of the user's own: what stays keeps its mode",
         [](const Place& p) {
             p.folder("T"), p.folder("T/sub"), p.file("T/sub/x");
             ::chmod(p.at("T").constData(), 0550);
         },
         "T", "T/sub", [](const Place&, TreeRemoval& removal) { removal.stop = true; },
         EINTR, {}, {"T", "T/sub/x"}, 0, {}, 0550},
        {"a file alone", [](const Place& p) { p.file("f"); }, "f", {}, {}, 0, {}, {}, 1},
        {"a link alone, to a folder", [](const Place& p) { p.link("Outside", "l"); }, "l", {}, {}, 0, {}, {}, 1},
        {"gone already", [](const Place&) {}, "missing", {}, {}, 0, {}, {}, 0},
        {"no name", [](const Place& p) { p.folder("T"), p.file("T/a"); }, "", {}, {}, EINVAL, {}, {"T/a"}, 0},
        {"the folder itself", [](const Place& p) { p.folder("T"), p.file("T/a"); }, ".", {}, {}, EINVAL, {}, {"T/a"}, 0},
        {"the folder above", [](const Place& p) { p.folder("T"), p.file("T/a"); }, "..", {}, {}, EINVAL, {}, {"T/a"}, 0},
        {"a path", [](const Place& p) { p.folder("T"), p.file("T/a"); }, "T/a", {}, {}, EINVAL, {}, {"T/a"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place place;
        std::optional<qor::testing::PrivateTmpfsMount> mount; // made by the administrator
        // Permissions apply, as they do to a user.
        std::optional<qor::testing::AsUnprivilegedUser> unprivileged(std::in_place);
        place.folder("Outside");
        place.file("Outside/o", "outside");
        c.plant(place);
        if (!c.boundOn.isEmpty()) {
            unprivileged.reset();
            mount.emplace(place.at(c.boundOn), place.at("Outside"));
            unprivileged.emplace();
            if (!mount->unavailable().isEmpty()) {
                ADD_FAILURE() << "no folder can be mounted here: " << mount->unavailable().toStdString();
                continue;
            }
        }
        struct stat outsideBefore;
        ASSERT_EQ(::stat(place.at("Outside").constData(), &outsideBefore), 0);
        TreeRemoval removal;
        if (c.meanwhile) {
            removal.entering = [&](const QByteArray& path) {
                if (path == place.at(c.at))
                    c.meanwhile(place, removal);
            };
        }
        Told told;
        const int fd = place.open();
        ASSERT_GE(fd, 0);
        const int rc = RemoveTreeAt(fd, c.name, place.at(c.name), [&](const QByteArray& path, int error) {
            told.append({path.mid(place.at({}).size()), error});
        }, &removal);
        ::close(fd);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(told, c.told);
        if (c.rc == 0 && !c.name.isEmpty()) {
            EXPECT_FALSE(place.exists(c.name));
        }
        for (const QByteArray& kept : c.kept)
            EXPECT_TRUE(place.exists(kept)) << kept.constData();
        if (c.keptMode) {
            struct stat kept;
            ASSERT_EQ(::lstat(place.at(c.name).constData(), &kept), 0);
            EXPECT_EQ(kept.st_mode & 07777, c.keptMode);
        }
        if (c.removed >= 0) {
            EXPECT_EQ(removal.removed.load(), c.removed);
        }
        // Nothing outside is touched, its mode neither.
        struct stat outsideAfter;
        ASSERT_EQ(::stat(place.at("Outside").constData(), &outsideAfter), 0);
        EXPECT_EQ(outsideAfter.st_mode, outsideBefore.st_mode);
        EXPECT_TRUE(place.exists("Outside/o"));
        QFile outside(QFile::decodeName(place.at("Outside/o")));
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        EXPECT_EQ(outside.readAll(), "outside");
    }
}

// Makes a tree of `depth` folders and a file at the bottom, then removes it with few descriptors
// allowed: whole (`whole`), or down to the depth a removal goes and told there.
static void RemoveTreeOfDepth(int depth, bool whole)
{
    Place place;
    place.folder("T");
    int at = ::open(place.at("T").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && at >= 0; ++i) {
        ASSERT_EQ(::mkdirat(at, "d", 0700), 0);
        const int inner = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = inner;
    }
    ASSERT_GE(at, 0);
    const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(at);

    const int fd = place.open();
    ASSERT_GE(fd, 0);
    rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    TreeRemoval removal;
    Told told;
    const int rc = RemoveTreeAt(fd, "T", place.at("T"), [&](const QByteArray& path, int error) {
        told.append({path.right(20), error});
    }, &removal);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ::close(fd);
    if (whole) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(told, Told());
        EXPECT_EQ(removal.removed.load(), depth + 2);
        EXPECT_FALSE(place.exists("T"));
    } else {
        EXPECT_EQ(rc, ENAMETOOLONG);
        EXPECT_EQ(told, (Told{{"/d/d/d/d/d/d/d/d/d/d", ENAMETOOLONG}}));
        EXPECT_EQ(removal.removed.load(), 0);
        EXPECT_TRUE(place.exists("T/d"));
        // What the test made goes, as it was made: down to its file, then each folder from
        // the one above it.
        int at = ::open(place.at("T").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < depth && at >= 0; ++i) {
            const int inner = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = inner;
        }
        ASSERT_GE(at, 0);
        ASSERT_EQ(::unlinkat(at, "f", 0), 0);
        for (int i = 0; i < depth; ++i) {
            const int above = ::openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = above;
            ASSERT_GE(at, 0);
            ASSERT_EQ(::unlinkat(at, "d", AT_REMOVEDIR), 0);
        }
        ::close(at);
        ASSERT_EQ(::rmdir(place.at("T").constData()), 0);
    }
}

// A tree deeper than the descriptors a process may hold (a folder copied into itself, a script
// run away) goes whole: the removal holds a bounded number of descriptors, whatever the depth.
// One deeper than a removal goes (4,096 folders) is left from there down and told, the program
// going on, where it would have run out of its stack.
TEST(RemoveTree, ATreeDeeperThanTheDescriptorsAllowGoesWhole)
{
    // Five times the descriptors allowed (64); a little deeper than a removal goes.
    for (const int depth : {320, 4200}) {
        SCOPED_TRACE(depth);
        RemoveTreeOfDepth(depth, depth <= 4096);
    }
}


// A removal that lets go only what it is asked to: what `mayGo` keeps stays, and each folder
// above it stays and is told; a file the user may not write stays where the removal keeps such
// files (a link to one goes); an entry that changes its kind after the look is told, never
// removed as the other kind. Each entry gone is told by its path, each folder once it is held.
TEST(RemoveTree, LetsGoOnlyWhatItIsAskedTo)
{
    const struct {
        const char* what;
        std::function<void(const Place&)> plant;
        QList<QByteArray> refused; // paths below T that mayGo keeps
        bool keepReadOnly;
        QByteArray swapped; // below T: a file put in a folder's place once it was asked about
        int rc;
        Told told;
        QList<QByteArray> kept;
        QList<QByteArray> gone; // in the order told, below the place
    } cases[] = {
        {"kept deep down: the folders above stay, each told",
         [](const Place& p) { p.folder("T"), p.file("T/a"), p.folder("T/sub"), p.file("T/sub/keep"); },
         {"sub/keep"}, false, {}, ENOTEMPTY, {{"/T/sub", ENOTEMPTY}, {"/T", ENOTEMPTY}}, {"T/sub/keep"},
         {"/T/a"}},
        {"the entry itself kept: nothing goes, nothing told",
         [](const Place& p) { p.folder("T"), p.file("T/a"); }, {""}, false, {}, ENOTEMPTY, {}, {"T/a"}, {}},
        {"a file the user may not write kept, a link to it goes",
         [](const Place& p) {
             p.folder("T"), p.file("T/ro"), p.link("ro", "T/to-ro");
             ::chmod(p.at("T/ro").constData(), 0444);
         },
         {}, true, {}, EACCES, {{"/T/ro", EACCES}}, {"T/ro"}, {"/T/to-ro"}},
        {"the same file where such files go",
         [](const Place& p) {
             p.folder("T"), p.file("T/ro");
             ::chmod(p.at("T/ro").constData(), 0444);
         },
         {}, false, {}, 0, {}, {}, {"/T/ro", "/T"}},
        {"a file turned into a folder after the look",
         [](const Place& p) { p.folder("T"), p.file("T/x"); }, {}, true, "x", EISDIR, {{"/T/x", EISDIR}},
         {"T/x/inside"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place place;
        std::optional<qor::testing::AsUnprivilegedUser> unprivileged(std::in_place);
        c.plant(place);
        TreeRemoval removal;
        removal.keepReadOnly = c.keepReadOnly;
        QList<QByteArray> entered;
        removal.entered = [&](const QByteArray& path) { entered.append(path.mid(place.at({}).size() - 1)); };
        QList<QByteArray> gone;
        removal.gone = [&](const QByteArray& path) { gone.append(path.mid(place.at({}).size() - 1)); };
        removal.mayGo = [&](QByteArrayView below, bool) {
            if (!c.swapped.isEmpty() && below == c.swapped) {
                EXPECT_EQ(::unlink(place.at("T/" + c.swapped).constData()), 0);
                place.folder("T/" + c.swapped);
                place.file("T/" + c.swapped + "/inside");
            }
            return !c.refused.contains(below.toByteArray());
        };
        Told told;
        const int fd = place.open();
        ASSERT_GE(fd, 0);
        const int rc = RemoveTreeAt(fd, "T", place.at("T"), [&](const QByteArray& path, int error) {
            told.append({path.mid(place.at({}).size() - 1), error});
        }, &removal);
        ::close(fd);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(gone, c.gone);
        for (const QByteArray& kept : c.kept)
            EXPECT_TRUE(place.exists(kept)) << kept.constData();
        // Held once each, the entry's own folder first.
        EXPECT_EQ(entered.value(0), c.refused.contains("") ? QByteArray() : QByteArray("/T"));
    }
}

// A removal stopped deep down, below the folders it holds open at once, gives each read-only
// folder of the user's own it opened up on the way its mode back, however far above the stop.
TEST(RemoveTree, AStopDeepDownGivesEachFolderItsModeBack)
{
    constexpr int depth = 48;
    Place place;
    place.folder("T");
    QList<int> levels{::open(place.at("T").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int i = 0; i < depth; ++i) {
        ASSERT_GE(levels.back(), 0);
        ASSERT_EQ(::mkdirat(levels.back(), "d", 0700), 0);
        levels.append(::openat(levels.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    const int file = ::openat(levels.back(), "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    for (const int level : std::as_const(levels))
        ASSERT_EQ(::fchmod(level, 0555), 0);

    TreeRemoval removal;
    int entered = 0;
    removal.entered = [&](const QByteArray&) {
        if (++entered == depth + 1)
            removal.stop = true;
    };
    const int fd = place.open();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(RemoveTreeAt(fd, "T", place.at("T"), {}, &removal), EINTR);
    ::close(fd);
    EXPECT_EQ(removal.removed.load(), 0);
    for (int i = 0; i <= depth; ++i) {
        struct stat st;
        ASSERT_EQ(::fstat(levels[i], &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0555u) << "level " << i;
        ::close(levels[i]);
    }
}
