#pragma once
// The Trash followed as any program changes it: a window that shows whether the Trash is
// full (the desktop's Trash object) learns of every entry moved in, restored or deleted,
// whoever did it, and asks the Trash again.
//
// The "files" and "info" folders of the user's Trash and of the Trashes at the tops of the
// mounted file systems are followed by the folder watch (inotify, never a poll). Nothing is
// made: where the user's Trash is not there yet, the nearest folder above it that is there
// is followed until it comes. The Trashes of the file systems are looked for again whenever
// the drives change.

#include <QByteArray>
#include <QList>
#include <QObject>

namespace os2 {

class FolderWatch;
struct FolderChanges;

class TrashWatch : public QObject {
    Q_OBJECT
public:
    explicit TrashWatch(QObject* parent = nullptr);

signals:
    // A Trash may hold something else now; emitted from the event loop, once for changes
    // that come together.
    void Changed();

private:
    // Follows the Trashes there are now, instead of those followed before.
    void Arm();
    void Follow(const QByteArray& folder, const QByteArray& awaited);
    // Emits Changed from the event loop, following the Trashes anew first when `rearm`.
    void Schedule(bool rearm);
    void Report();

    QList<FolderWatch*> m_watches;
    bool m_pending = false;
    bool m_rearm = false;
};

} // namespace os2
