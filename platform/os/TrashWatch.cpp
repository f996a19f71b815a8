#include "platform/os/TrashWatch.h"

#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/os/MountWatcher.h"
#include "platform/os/Trash.h"

#include <QCoreApplication>

#include <sys/stat.h>

namespace os2 {

namespace {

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

} // namespace

TrashWatch::TrashWatch(QObject* parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        connect(MountWatcher::instance(), &MountWatcher::DrivesChanged, this, [this] { Schedule(true); });
    Arm();
}

void TrashWatch::Arm()
{
    for (FolderWatch* watch : std::as_const(m_watches)) {
        watch->disconnect(this);
        watch->Stop();
        watch->deleteLater();
    }
    m_watches.clear();

    // The user's Trash, or the nearest folder above it that is there, awaiting the next.
    const QByteArray home = HomeTrashFolder();
    const QByteArray files = home + "/files";
    const QByteArray info = home + "/info";
    if (IsTrashFolderThere(files) && IsTrashFolderThere(info)) {
        Follow(files, {});
        Follow(info, {});
    } else {
        QByteArray awaited = !IsTrashFolderThere(home) ? home : IsTrashFolderThere(files) ? info : files;
        QByteArray above = awaited.left(awaited.lastIndexOf('/'));
        while (!above.isEmpty() && !IsFolderAboveThere(above)) {
            awaited = above;
            above = above.left(above.lastIndexOf('/'));
        }
        Follow(above.isEmpty() ? QByteArray("/") : above, awaited.mid(awaited.lastIndexOf('/') + 1));
        // Made meanwhile: its making was not seen.
        if (IsTrashFolderThere(awaited))
            Schedule(true);
    }
    for (const QByteArray& trash : TopTrashFolders()) {
        Follow(trash + "/files", {});
        Follow(trash + "/info", {});
    }
}

void TrashWatch::Follow(const QByteArray& folder, const QByteArray& awaited)
{
    auto* watch = new FolderWatch(this);
    if (!watch->WatchHostFolder(folder)) {
        delete watch;
        return;
    }
    const QString name = HostNameFromBytes(awaited);
    connect(watch, &FolderWatch::Changed, this, [this, name](const FolderChanges& changes) {
        // Above the Trash only its coming counts: the folders there change for other reasons.
        if (name.isEmpty())
            Schedule(false);
        else if (changes.Everything || changes.Names.contains(name))
            Schedule(true);
    });
    connect(watch, &FolderWatch::Gone, this, [this] { Schedule(true); });
    m_watches.append(watch);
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
    if (m_rearm)
        Arm();
    m_rearm = false;
    emit Changed();
}

} // namespace os2
