#include "platform/os/RemoveTree.h"

#include "platform/os/FileStat.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

class WalkFd {
public:
    explicit WalkFd(int fd) : m_fd(fd) {}
    ~WalkFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WalkFd(const WalkFd&) = delete;
    WalkFd& operator=(const WalkFd&) = delete;
    int get() const { return m_fd; }
    // For a walk below that lets it go and takes it again (or another folder: left closed).
    int& held() { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A folder made writable to be emptied that stays (stopped, or keeping what could not go):
// given back the mode it had when it goes out of scope, unless it is gone.
class ModeBack {
public:
    ModeBack(const WalkFd& folder, mode_t had, bool changed) : m_folder(folder), m_had(had), m_changed(changed) {}
    ~ModeBack()
    {
        if (m_changed && m_folder.ok())
            ::fchmod(m_folder.get(), m_had);
    }
    ModeBack(const ModeBack&) = delete;
    ModeBack& operator=(const ModeBack&) = delete;
    void gone() { m_changed = false; }

private:
    const WalkFd& m_folder;
    mode_t m_had;
    bool m_changed;
};

// The names in the open folder `fd` but "." and "..": read whole before any goes, so that a
// deep tree holds one descriptor a level.
int NamesOfFolder(int fd, QList<QByteArray>* names)
{
    DIR* dir = ::fdopendir(::dup(fd));
    if (!dir)
        return errno;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            names->append(QByteArray(entry->d_name));
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

// The folders of a walk held open at once, from the top down; below, each folder is taken
// again by ".." when what is in it is gone.
constexpr int kHeldLevels = 32;
// The deepest a walk goes: below, what is left is told (ENAMETOOLONG), where a walk one call a
// level would run out of the thread's stack.
constexpr int kMostLevels = 4096;
// The stack a walk runs on: what one level may take, with room below the deepest for the calls
// it makes. A level takes a few hundred bytes built for speed, and about 1.3 KiB (g++) to
// 2.5 KiB (clang) a call built to check memory, where every local has guard zones around it; a
// thread's usual stack (8 MiB) would not hold the deepest walk there. Only the pages a walk
// reaches are ever taken. A level is two calls (an entry, then the folder it is), with room
// for either to grow.
constexpr size_t kLevelStack = 8192;
constexpr size_t kWalkStack = kMostLevels * kLevelStack + (size_t(1) << 20);

// What remove() gives back for an entry `mayGo` kept: no error, yet the folders above stay.
constexpr int kKept = -1;

class TreeWalk {
public:
    TreeWalk(const QByteArray& path, const RemovalFailed& failed, TreeRemoval* removal)
        : m_path(path), m_top(path.size()), m_failed(failed), m_removal(removal), m_user(Identity::current())
    {
    }

    // The entry `name` of `folder`, whose path m_path is: `folder` may be let go and taken
    // again below kHeldLevels (-1: no longer the same folder).
    int remove(int& folder, const QByteArray& name, int depth);

private:
    int failed(int error) const
    {
        if (m_failed)
            m_failed(m_path, error);
        return error;
    }
    int removed() const
    {
        if (m_removal) {
            m_removal->removed.fetch_add(1, std::memory_order_relaxed);
            if (m_removal->gone)
                m_removal->gone(m_path);
        }
        return 0;
    }
    bool stopped() const { return m_removal && m_removal->stop.load(std::memory_order_relaxed); }
    // Each entry looked at before it goes: for `mayGo`, or for what the user may not write.
    bool looksFirst() const { return m_removal && (m_removal->mayGo || m_removal->keepReadOnly); }
    QByteArrayView below(int depth) const
    {
        return depth == 0 ? QByteArrayView() : QByteArrayView(m_path).sliced(m_top + 1);
    }
    // The folder `name` of `folder`, looked at as `st`, with everything in it.
    int removeFolder(int& folder, const QByteArray& name, const struct stat& st, int depth);

    // The path of the entry in hand: the entry's own, each name below appended on the way down
    // and taken off on the way up.
    QByteArray m_path;
    const qsizetype m_top;
    const RemovalFailed& m_failed;
    TreeRemoval* m_removal;
    const Identity m_user;
};

int TreeWalk::remove(int& folder, const QByteArray& name, int depth)
{
    if (!IsPlainEntryName(name))
        return EINVAL;
    if (stopped())
        return EINTR;
    struct stat st;
    if (looksFirst()) {
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : failed(errno);
        const bool isFolder = S_ISDIR(st.st_mode);
        if (m_removal->mayGo && !m_removal->mayGo(below(depth), isFolder))
            return kKept;
        if (isFolder)
            return removeFolder(folder, name, st, depth);
        if (m_removal->keepReadOnly && !S_ISLNK(st.st_mode) && !WritableBy(st, m_user))
            return failed(EACCES);
        // A folder put in its place since the look is not removed as a file (EISDIR).
        if (::unlinkat(folder, name.constData(), 0) == 0)
            return removed();
        return errno == ENOENT ? 0 : failed(errno);
    }
    if (::unlinkat(folder, name.constData(), 0) == 0)
        return removed();
    if (errno == ENOENT)
        return 0;
    if (errno != EISDIR && errno != EPERM)
        return failed(errno);
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : failed(errno);
    if (!S_ISDIR(st.st_mode))
        return failed(EPERM);
    return removeFolder(folder, name, st, depth);
}

int TreeWalk::removeFolder(int& folder, const QByteArray& name, const struct stat& st, int depth)
{
    if (depth >= kMostLevels)
        return failed(ENAMETOOLONG);
    struct stat above;
    if (::fstat(folder, &above) != 0 || above.st_dev != st.st_dev)
        return failed(EBUSY);
    if (m_removal && m_removal->entering)
        m_removal->entering(m_path);
    OpenOwnFolderForEmptying(folder, name, st);
    WalkFd inner(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner.ok())
        return failed(errno == ELOOP ? ENOTDIR : errno);
    // Another folder put in its place meanwhile is not the one looked at: left as it is.
    struct stat held;
    if (::fstat(inner.get(), &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return failed(EBUSY);
    // A folder mounted on it again (a bind mount, of the same disk) is that folder's, wherever
    // it is: never emptied.
    if (!OnOneMount(folder, inner.get()))
        return failed(EBUSY);
    ModeBack modeBack(inner, st.st_mode & 07777, (held.st_mode & 07777) != (st.st_mode & 07777));
    if (m_removal && m_removal->entered)
        m_removal->entered(m_path);
    QList<QByteArray> names;
    if (const int error = NamesOfFolder(inner.get(), &names))
        return failed(error);
    // Deep down, the folder above is let go while this one is emptied and taken again after by
    // "..", while it is the same folder: a tree of any depth holds a bounded number of
    // descriptors.
    const bool letGo = depth >= kHeldLevels;
    if (letGo) {
        ::close(folder);
        folder = -1;
    }
    // The folder above taken again by "..", while it is the same folder: stopped too, so that
    // each folder on the way up can give its mode back.
    const auto takeBack = [&] {
        if (!letGo)
            return true;
        folder = ::openat(inner.get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat back;
        if (folder >= 0 && (::fstat(folder, &back) != 0 || back.st_dev != above.st_dev || back.st_ino != above.st_ino)) {
            ::close(folder);
            folder = -1;
        }
        return folder >= 0;
    };
    int error = 0;
    bool kept = false;
    const qsizetype length = m_path.size();
    for (const QByteArray& inside : std::as_const(names)) {
        m_path.append('/').append(inside);
        const int rc = remove(inner.held(), inside, depth + 1);
        m_path.truncate(length);
        if (rc == EINTR) {
            takeBack();
            return rc;
        }
        if (rc == kKept)
            kept = true;
        else
            error = error ? error : rc;
        // Moved away meanwhile, this folder is no longer the one to empty (told below).
        if (!inner.ok())
            return error;
    }
    if (!takeBack())
        return failed(EBUSY);
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0) {
        if (errno == ENOENT)
            return kept ? kKept : error;
        // A folder that keeps what was kept is told itself, as is each folder above it.
        if (kept) {
            failed(ENOTEMPTY);
            return kKept;
        }
        // A folder that keeps what could not go is told by what it keeps.
        return error ? error : failed(errno);
    }
    modeBack.gone();
    return error ? error : removed();
}

} // namespace

void OpenOwnFolderForEmptying(int folder, const QByteArray& name, const struct stat& looked)
{
    if (!S_ISDIR(looked.st_mode) || looked.st_uid != ::geteuid() || (looked.st_mode & S_IRWXU) == S_IRWXU)
        return;
    WalkFd held(::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat now;
    if (held.ok() && ::fstat(held.get(), &now) == 0 && now.st_dev == looked.st_dev && now.st_ino == looked.st_ino
        && OnOneMount(folder, held.get())) {
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(held.get());
        ::chmod(byDescriptor.constData(), (now.st_mode & 07777) | S_IRWXU);
    }
}

bool OnOneMount(int a, int b)
{
    struct statx first, second;
    if (::statx(a, "", AT_EMPTY_PATH, STATX_MNT_ID, &first) != 0 || ::statx(b, "", AT_EMPTY_PATH, STATX_MNT_ID, &second) != 0
        || !(first.stx_mask & STATX_MNT_ID) || !(second.stx_mask & STATX_MNT_ID))
        return true;
    return first.stx_mnt_id == second.stx_mnt_id;
}

bool IsPlainEntryName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

namespace {

struct WalkRun {
    TreeWalk walk;
    int at; // never let go: held below kHeldLevels only
    const QByteArray& name;
    int result = 0;
};

void* RunWalk(void* run)
{
    auto* walk = static_cast<WalkRun*>(run);
    walk->result = walk->walk.remove(walk->at, walk->name, 0);
    return nullptr;
}

} // namespace

int RemoveTreeAt(int folder, const QByteArray& name, const QByteArray& path, const RemovalFailed& failed,
                 TreeRemoval* removal)
{
    // The walk runs on a thread of its own with the stack its deepest level needs; the caller
    // waits for it, so that everything it tells is told before this returns.
    WalkRun run{TreeWalk(path, failed, removal), folder, name};
    pthread_attr_t attributes;
    int error = ::pthread_attr_init(&attributes);
    if (!error) {
        error = ::pthread_attr_setstacksize(&attributes, kWalkStack);
        pthread_t walker;
        if (!error)
            error = ::pthread_create(&walker, &attributes, RunWalk, &run);
        ::pthread_attr_destroy(&attributes);
        if (!error) {
            ::pthread_join(walker, nullptr);
            return run.result == kKept ? ENOTEMPTY : run.result;
        }
    }
    if (failed)
        failed(path, error);
    return error;
}

} // namespace os2
