#include "platform/os/TrashWatch.h"

#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/os/MountWatcher.h"
#include "platform/os/Trash.h"

#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// Follows tried again one after another when a folder that is there could not be followed:
// one that keeps refusing is left, not tried for ever.
constexpr int RetriesInARow = 3;

// The Trash and its folders are taken only as themselves, as the Trash takes them; the
// folders above it as they lead.
bool IsTrashFolderThere(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolderAboveThere(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

const QStringList TrashFolders = {QStringLiteral("files"), QStringLiteral("info")};

// The user's watches used up: no other folder can be followed now.
bool WatchesUsedUp(int error)
{
    return error == ENOSPC || error == EMFILE || error == ENFILE;
}

} // namespace

TrashWatch::TrashWatch(QObject* parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        connect(MountWatcher::instance(), &MountWatcher::DrivesChanged, this, [this] {
            m_drivesChanged = true;
            Schedule(true);
        });
    ReadDrives();
    Arm();
}

void TrashWatch::ReadDrives()
{
    m_mountTrashes = TopTrashFolders();
    m_driveTops = DriveTops();
}

bool TrashWatch::HasEntries() const
{
    return TrashHasEntries(m_tops);
}

void TrashWatch::FindTrashes()
{
    ReadDrives();
    Arm();
}

QList<QByteArray> TrashWatch::FoldersFollowed() const
{
    QList<QByteArray> folders;
    for (const auto& [folder, followed] : m_followed)
        folders.append(folder);
    return folders;
}

void TrashWatch::Arm()
{
    std::map<QByteArray, Followed> before;
    before.swap(m_followed);

    // The user's Trash itself (for its going, and its folders' coming and going) and its
    // folders, or the nearest folder above it that is there, awaiting the next.
    int error = 0;
    const auto followHome = [&](const QByteArray& folder, const QStringList& awaited, bool asItself) {
        if (!Follow(before, folder, awaited, asItself, !asItself) && !error)
            error = errno ? errno : ENOENT;
    };
    const QByteArray home = HomeTrashFolder();
    if (IsTrashFolderThere(home)) {
        followHome(home, TrashFolders, true);
        // Looked for once the Trash is followed: one made after is seen coming.
        for (const QString& name : TrashFolders) {
            const QByteArray folder = home + '/' + HostNameToBytes(name);
            if (IsTrashFolderThere(folder))
                followHome(folder, {}, true);
        }
    } else {
        QByteArray awaited = home;
        QByteArray above = awaited.left(awaited.lastIndexOf('/'));
        while (!above.isEmpty() && !IsFolderAboveThere(above)) {
            awaited = above;
            above = above.left(above.lastIndexOf('/'));
        }
        followHome(above.isEmpty() ? QByteArray("/") : above,
                   {HostNameFromBytes(awaited.mid(awaited.lastIndexOf('/') + 1))}, false);
        // Made meanwhile: its making was not seen.
        if (IsTrashFolderThere(awaited))
            Schedule(true);
    }
    // A folder that went between the look and the watch, or could not be watched for a
    // while: looked at again, unless the user's watches are used up.
    if (!error) {
        m_retries = 0;
    } else if (!WatchesUsedUp(error) && m_retries < RetriesInARow) {
        ++m_retries;
        Schedule(true);
    }

    // A drive's top without a Trash awaits one, once every Trash there is is followed.
    m_tops = m_mountTrashes;
    QList<QByteArray> awaiting;
    for (const QByteArray& top : std::as_const(m_driveTops)) {
        const QByteArray trash = TopTrashFolderAt(top);
        if (trash.isEmpty())
            awaiting.append(top);
        else if (!m_tops.contains(trash))
            m_tops.append(trash);
    }
    for (const QByteArray& trash : std::as_const(m_tops)) {
        if (!IsTrashFolderThere(trash) || !Follow(before, trash, TrashFolders, true))
            continue;
        for (const QString& name : TrashFolders) {
            const QByteArray folder = trash + '/' + HostNameToBytes(name);
            if (IsTrashFolderThere(folder))
                Follow(before, folder, {}, true);
        }
    }
    // Only while a top has no Trash: its folder (as the drive table leads to it) is told the
    // coming of the Trash's folders alone, and the shared ".Trash" taken only as itself.
    for (const QByteArray& top : std::as_const(awaiting)) {
        const TopTrashNames names = TopTrashNamesAt(AT_FDCWD, top);
        // A top gone meanwhile comes back with the drives; the user's watches used up leave
        // the other tops unawaited.
        if (!Follow(before, top, {HostNameFromBytes(names.own), HostNameFromBytes(names.shared)}, false)) {
            if (WatchesUsedUp(errno))
                break;
            continue;
        }
        if (names.sharedThere)
            Follow(before, (top == "/" ? QByteArray() : top) + '/' + names.shared, {HostNameFromBytes(names.inShared)},
                   true);
        // Made, or the shared ".Trash" made sticky, between the look and the watch: its
        // coming was not seen.
        if (TopTrashNamesAt(AT_FDCWD, top).sharedThere != names.sharedThere || !TopTrashFolderAt(top).isEmpty())
            Schedule(true);
    }

    for (auto& [folder, left] : before) {
        left.watch->disconnect(this);
        left.watch->Stop();
        left.watch->deleteLater();
    }
}

bool TrashWatch::Follow(std::map<QByteArray, Followed>& before, const QByteArray& folder, const QStringList& awaited,
                        bool asItself, bool linksAwaited)
{
    QList<QByteArray> awaitedFolders;
    for (const QString& name : awaited)
        awaitedFolders.append(HostNameToBytes(name));
    const auto already = m_followed.find(folder);
    if (already != m_followed.end()) {
        // Followed twice over (a folder above the user's Trash that is a drive's top): a
        // watch told every change already tells what is awaited.
        if (!already->second.awaited.isEmpty() && !awaited.isEmpty()) {
            already->second.awaited += awaited;
            QList<QByteArray> all;
            for (const QString& name : std::as_const(already->second.awaited))
                all.append(HostNameToBytes(name));
            already->second.watch->AwaitFolders(all);
        }
        return true;
    }
    struct stat st;
    if ((asItself ? ::lstat(folder.constData(), &st) : ::stat(folder.constData(), &st)) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    // The same folder keeps its watch; another made in the place of one followed gets its own.
    const auto kept = before.find(folder);
    if (kept != before.end() && kept->second.device == st.st_dev && kept->second.inode == st.st_ino
        && kept->second.asItself == asItself && kept->second.linksAwaited == linksAwaited
        && kept->second.awaited.isEmpty() == awaited.isEmpty()) {
        kept->second.awaited = awaited;
        kept->second.watch->AwaitFolders(awaitedFolders);
        m_followed.insert(before.extract(kept));
        return true;
    }

    auto* watch = new FolderWatch(this);
    if (!watch->WatchHostFolder(folder, {asItself, awaitedFolders, linksAwaited})) {
        const int error = errno;
        delete watch;
        errno = error;
        return false;
    }
    connect(watch, &FolderWatch::Changed, this,
            [this, folder](const FolderChanges& changes) { Changes(folder, changes); });
    connect(watch, &FolderWatch::Gone, this, [this, folder] {
        const auto gone = m_followed.find(folder);
        if (gone != m_followed.end()) {
            gone->second.watch->disconnect(this);
            gone->second.watch->deleteLater();
            m_followed.erase(gone);
        }
        Schedule(true);
    });
    m_followed[folder] = Followed{watch, st.st_dev, st.st_ino, awaited, asItself, linksAwaited};
    return true;
}

void TrashWatch::Changes(const QByteArray& folder, const FolderChanges& changes)
{
    const auto followed = m_followed.find(folder);
    if (followed == m_followed.end())
        return;
    const QStringList& awaited = followed->second.awaited;
    // Above the Trash, at a drive's top and in the Trash folder itself, only the coming of
    // what is awaited counts (the watch tells nothing else): the folders there change for
    // other reasons.
    if (awaited.isEmpty()) {
        Schedule(false);
        return;
    }
    for (const QString& name : awaited) {
        if (changes.Everything || changes.Names.contains(name)) {
            Schedule(true);
            return;
        }
    }
}

void TrashWatch::Schedule(bool rearm)
{
    m_rearm = m_rearm || rearm;
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &TrashWatch::Report, Qt::QueuedConnection);
}

void TrashWatch::Report()
{
    m_pending = false;
    if (m_drivesChanged)
        ReadDrives();
    m_drivesChanged = false;
    // Arming may ask for another.
    const bool rearm = m_rearm;
    m_rearm = false;
    if (rearm)
        Arm();
    emit Changed();
}

} // namespace os2
