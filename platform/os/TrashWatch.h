#pragma once
// The Trash followed as any program changes it: a window that shows whether the Trash is
// full (the desktop's Trash object) learns of every entry moved in, restored or deleted,
// whoever did it, and asks the Trash again.
//
// The "files" and "info" folders of the user's Trash and of the Trashes at the tops the
// Trash works on (TrashTops: the mounted file systems) are followed by the folder watch (inotify, never a poll), and each
// Trash folder itself, so that its renaming, moving or deleting is seen. Nothing is made:
// where the user's Trash is not there yet, the nearest folder above it that is there is
// followed until it comes. The Trashes of the file systems are looked for again only when
// the drives change (or when asked); at the top of each drive's file system that has no
// Trash yet, its making by another program is awaited, after every Trash there is has its
// watch and never past the user's limit of watches. Such a top can be busy: its watch tells
// only the coming of the folders a Trash there goes by, nothing else, and goes once the
// Trash is there. The Trashes and their folders are taken only as themselves: a link in
// their place (which another user may have put there) is neither followed nor watched.
// Each folder keeps its watch for as long as it is followed, and only the folders that come
// or go change.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <map>

#include <sys/types.h>

namespace os2 {

class FolderWatch;
struct FolderChanges;

class TrashWatch : public QObject {
    Q_OBJECT
public:
    explicit TrashWatch(QObject* parent = nullptr);

    // Whether a Trash followed holds an entry, as TrashHasEntries tells it, without reading
    // the mount table.
    bool HasEntries() const;
    // Looks for the Trashes at the tops of the file systems now: one who has just moved
    // something into the Trash of a drive may have made it.
    void FindTrashes();
    // The folders followed (host paths), for a look at what the watch holds.
    QList<QByteArray> FoldersFollowed() const;

signals:
    // A Trash may hold something else now; emitted from the event loop, once for changes
    // that come together.
    void Changed();

private:
    struct Followed {
        FolderWatch* watch = nullptr;
        dev_t device = 0;
        ino_t inode = 0;
        // The names of the folders whose coming means the Trashes must be followed anew,
        // only they told; none: every change of the folder's entries is reported.
        QStringList awaited;
        // Taken as itself, never through a link (the Trash and its folders).
        bool asItself = false;
        // A link of an awaited name is told too (above the user's Trash, where links lead).
        bool linksAwaited = false;
    };

    // Follows the Trashes there are now: the folders followed before and still wanted keep
    // their watch.
    void Arm();
    // The Trashes of the mounted file systems and the drives' tops, read again.
    void ReadDrives();
    // False when the folder cannot be followed.
    bool Follow(std::map<QByteArray, Followed>& before, const QByteArray& folder, const QStringList& awaited,
                bool asItself, bool linksAwaited = false);
    void Changes(const QByteArray& folder, const FolderChanges& changes);
    // Emits Changed from the event loop, following the Trashes anew first when `rearm`.
    void Schedule(bool rearm);
    void Report();

    std::map<QByteArray, Followed> m_followed;
    // The Trashes at the tops of the file systems TrashTops gave when the drives
    // last changed; with those found at the drives' tops since, the Trashes followed.
    QList<QByteArray> m_mountTrashes;
    QList<QByteArray> m_tops;
    // Where a Trash made later is awaited (DriveTops).
    QList<QByteArray> m_driveTops;
    bool m_pending = false;
    bool m_rearm = false;
    bool m_drivesChanged = false;
    // Follows retried one after another because a folder there could not be followed.
    int m_retries = 0;
};

} // namespace os2
