#pragma once
// A shown folder followed as it changes on the disk: every window that shows a folder (the
// file manager, the open and save dialogs, the desktop) holds one of these.
//
// The system reports each change as it happens (inotify); nothing is polled. Names that
// change are gathered for a short while after the first change and reported together, so
// that a burst of thousands of new files costs the window a few updates, not one each.
// The next report also comes no sooner than three times as long as the window took over the
// last one, counted from its end: a folder being filled never takes more than a quarter of
// the window's thread.
//
// Paths are the suite's own (OS/2 form), as everywhere above the platform.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

namespace os2 {

// What changed in a watched folder since the last report.
struct FolderChanges {
    // Each entry made, removed, renamed (its old and its new name), written to or whose
    // attributes changed, once, in no particular order.
    QStringList Names;
    // Of those, the entries renamed within the folder, (old name, new name), in the order
    // they were renamed: a window keeps such an item (its place, its mark) under its new
    // name.
    QList<QPair<QString, QString>> Renamed;
    // Changes were lost (the system's queue overflowed): the folder must be read again
    // whole.
    bool Everything = false;
};

class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Follows a folder ("C:\Work\", with or without its final "\"), instead of the one
    // followed before; the same folder again changes nothing. False when it cannot be
    // followed (it is not there, or the user's watches are used up): the window then shows
    // what it read, refreshed by hand as before.
    bool Watch(const QString& folder);
    // How a folder the host names is followed.
    struct HostFolder {
        // A link in the folder's place is refused, never followed: the folder is taken only
        // as itself.
        bool asItself = false;
        // When any, only the coming of the folders of these names is told (made, moved in,
        // or their attributes changed, as a sticky bit set); every other entry, and every
        // entry that is no folder, is left at a look at its name, which suits a folder that
        // can be busy (the top of a drive).
        QList<QByteArray> awaitedFolders;
        // A link of an awaited name is told too (a link that leads to the folder awaited).
        bool linksAwaited = false;
    };
    // The same for a folder the host names, which no drive need reach (the platform's own
    // folders, as the Trash's); Folder() then gives the host path.
    bool WatchHostFolder(const QByteArray& hostFolder);
    bool WatchHostFolder(const QByteArray& hostFolder, const HostFolder& how);
    // The folders awaited, changed while the folder stays followed; a watch told every
    // change keeps telling every change.
    void AwaitFolders(const QList<QByteArray>& names);
    void Stop();
    // The folder followed, "" for none.
    QString Folder() const { return m_folder; }

    // How long names are gathered after the first change before they are reported
    // (milliseconds; 50 unless set).
    void SetGatherInterval(int ms) { m_gatherMs = ms; }

signals:
    // Emitted from the event loop, never while a slot of this signal still runs.
    void Changed(const os2::FolderChanges& changes);
    // The folder was deleted or moved away, or its file system unmounted; it is no longer
    // followed.
    void Gone(const QString& folder);

private:
    void ReadEvents();
    void Report();
    // Starts the gathering window unless one runs.
    void Gather();
    void Close();
    bool WatchAt(const QByteArray& host, const QString& folder, const HostFolder& how);

    int m_fd = -1;
    int m_wd = -1;
    QString m_folder;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    int m_gatherMs = 50;
    // The window's time over the last report, and the time since it ended.
    qint64 m_lastHandlingMs = 0;
    QElapsedTimer m_sinceHandled;
    bool m_reporting = false;
    bool m_gone = false;
    QSet<QString> m_names;
    QList<QPair<QString, QString>> m_renamed;
    // The old names of renames whose new name has not come yet, by the system's cookie.
    QHash<uint32_t, QString> m_movedFrom;
    bool m_everything = false;
    // The folders awaited (HostFolder::awaitedFolders); whether only they are told.
    QList<QByteArray> m_awaited;
    bool m_awaiting = false;
    bool m_linksAwaited = false;
};

// Where a window goes when its folder has gone: the nearest folder above it that is there
// ("C:\A\" for "C:\A\B\C\" when B went), ending with "\"; "" when its drive is gone too.
QString NearestExistingFolder(const QString& folder);

} // namespace os2

Q_DECLARE_METATYPE(os2::FolderChanges)
