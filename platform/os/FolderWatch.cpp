#include "platform/os/FolderWatch.h"

#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace os2 {

namespace {

constexpr uint32_t EntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
// Of a folder where only some folders are awaited: their coming, and the change of their
// attributes (a folder made sticky after it was made).
constexpr uint32_t ComingEvents = IN_CREATE | IN_MOVED_TO | IN_ATTRIB;

// Reads taken at one turn of the event loop, and the time they may take (each read brings
// up to about 1,300 names): a folder filled or emptied faster than it is read leaves the
// rest for the next turn, so that the window still paints and answers between.
constexpr int ReadsPerTurn = 16;
constexpr qint64 ReadingMs = 4;

// "C:\Work\" and "C:\Work" are one folder.
QString Normalised(const QString& folder)
{
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

// A folder ending in "\", a drive's root too (which no search names as an entry).
bool FolderIsThere(const QString& folder)
{
    if (folder.size() > 3)
        return IsExistingFolder(folder.chopped(1));
    DirSearch search;
    const APIRET rc = search.first(folder + QStringLiteral("*.*"), 0x37);
    return rc == NO_ERROR || rc == ERROR_NO_MORE_FILES;
}

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &FolderWatch::Report);
}

FolderWatch::~FolderWatch()
{
    Close();
}

void FolderWatch::Close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_wd = -1;
}

bool FolderWatch::Watch(const QString& folder)
{
    const QString wanted = Normalised(folder);
    if (m_wd >= 0 && wanted == m_folder)
        return true;
    const QString host = ToHostPath(wanted);
    return WatchAt(host.isEmpty() ? QByteArray() : HostNameToBytes(host), wanted, HostFolder());
}

bool FolderWatch::WatchHostFolder(const QByteArray& hostFolder)
{
    return WatchHostFolder(hostFolder, HostFolder());
}

bool FolderWatch::WatchHostFolder(const QByteArray& hostFolder, const HostFolder& how)
{
    const QString wanted = HostNameFromBytes(hostFolder);
    if (m_wd >= 0 && wanted == m_folder && m_awaiting == !how.awaitedFolders.isEmpty()) {
        AwaitFolders(how.awaitedFolders);
        m_linksAwaited = how.linksAwaited;
        return true;
    }
    return WatchAt(hostFolder, wanted, how);
}

void FolderWatch::AwaitFolders(const QList<QByteArray>& names)
{
    if (m_awaiting)
        m_awaited = names;
}

bool FolderWatch::WatchAt(const QByteArray& host, const QString& folder, const HostFolder& how)
{
    Stop();
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
    }
    if (host.isEmpty())
        return false;
    const bool awaiting = !how.awaitedFolders.isEmpty();
    m_wd = inotify_add_watch(m_fd, host.constData(),
                             (awaiting ? ComingEvents : EntryEvents) | SelfEvents | IN_ONLYDIR
                                 | (how.asItself ? IN_DONT_FOLLOW : 0));
    if (m_wd < 0)
        return false;
    m_folder = folder;
    m_awaiting = awaiting;
    m_awaited = how.awaitedFolders;
    m_linksAwaited = how.linksAwaited;
    return true;
}

void FolderWatch::Stop()
{
    if (m_wd >= 0 && m_fd >= 0)
        inotify_rm_watch(m_fd, m_wd);
    m_wd = -1;
    m_folder.clear();
    m_names.clear();
    m_renamed.clear();
    m_movedFrom.clear();
    m_everything = false;
    m_awaiting = false;
    m_awaited.clear();
    m_timer->stop();
}

void FolderWatch::ReadEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    bool gone = false;
    QElapsedTimer reading;
    reading.start();
    for (int turn = 0; turn < ReadsPerTurn && !gone && reading.elapsed() < ReadingMs; ++turn) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_everything = true;
                continue;
            }
            // Events of a folder followed before are left.
            if (event->wd != m_wd || m_wd < 0)
                continue;
            if (event->mask & (SelfEvents | IN_IGNORED)) {
                gone = true;
                break;
            }
            if (event->len == 0)
                continue;
            const QByteArrayView bytes(event->name, qsizetype(strnlen(event->name, event->len)));
            if (m_awaiting && ((!(event->mask & IN_ISDIR) && !m_linksAwaited) || !m_awaited.contains(bytes)))
                continue;
            const QString name = HostNameFromBytes(bytes);
            m_names.insert(name);
            if (event->mask & IN_MOVED_FROM) {
                m_movedFrom.insert(event->cookie, name);
            } else if (event->mask & IN_MOVED_TO) {
                // Both halves of a rename within the folder carry one cookie.
                const auto from = m_movedFrom.constFind(event->cookie);
                if (from != m_movedFrom.cend()) {
                    m_renamed.append({*from, name});
                    m_movedFrom.erase(from);
                }
            }
        }
    }
    if (gone) {
        const QString folder = m_folder;
        Stop();
        emit Gone(folder);
        return;
    }
    if (m_everything || !m_names.isEmpty())
        Gather();
}

void FolderWatch::Gather()
{
    if (m_timer->isActive() || m_reporting)
        return;
    // Three times the last handling, counted from its end: a window that has been idle since
    // gets the report after the gathering alone.
    const qint64 sinceHandled = m_sinceHandled.isValid() ? m_sinceHandled.elapsed() : 0;
    m_timer->start(int(std::max<qint64>(m_gatherMs, 3 * m_lastHandlingMs - sinceHandled)));
}

void FolderWatch::Report()
{
    if (m_names.isEmpty() && !m_everything)
        return;
    FolderChanges changes;
    changes.Names = QStringList(m_names.cbegin(), m_names.cend());
    changes.Everything = m_everything;
    changes.Renamed = std::move(m_renamed);
    m_renamed.clear();
    // A name moved away whose new name is yet to come stays gone, as it is.
    m_movedFrom.clear();
    m_names.clear();
    m_everything = false;

    m_reporting = true;
    QElapsedTimer handling;
    handling.start();
    emit Changed(changes);
    m_lastHandlingMs = handling.elapsed();
    m_sinceHandled.start();
    m_reporting = false;
    if (m_everything || !m_names.isEmpty())
        Gather();
}

QString NearestExistingFolder(const QString& folder)
{
    QString up = Normalised(folder);
    while (up.size() > 3) {
        up.truncate(up.lastIndexOf(u'\\', up.size() - 2) + 1);
        if (up.isEmpty())
            return {};
        if (FolderIsThere(up))
            return up;
    }
    return {};
}

} // namespace os2
