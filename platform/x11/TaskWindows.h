#pragma once
// The windows of the session as a task list shows them: the window manager's client list
// (_NET_CLIENT_LIST, in the order the windows first came), less docks, the desktop and windows
// that ask to be left out, each with its title and whether it is minimised, and the active
// window (_NET_ACTIVE_WINDOW). TaskWindowsWatch tells each change as the window manager makes
// it, from the X events of the root window and of the listed windows: it reads only what
// changed (the client list when _NET_CLIENT_LIST changes, one property of one window when
// that property changes, read by the thread that hears it), and titles only as far as they are
// ever shown.
//
// On the offscreen platform, or without a window manager, the list is empty and nothing is
// told.

#include "platform/x11/DesktopWindows.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QVector>

#include <memory>

namespace os2 {

struct TaskWindow {
    WId id = 0;
    QString title;
    bool minimized = false;
    bool ownProcess = false;
    quint32 desktop = kAllDesktops; // 0 the first
    friend bool operator==(const TaskWindow&, const TaskWindow&) = default;
};

struct TaskWindows {
    QVector<TaskWindow> windows;
    WId active = 0; // 0 when no window is active
    quint32 desktops = 1;
    quint32 currentDesktop = 0;
    friend bool operator==(const TaskWindows&, const TaskWindows&) = default;
};

TaskWindows ListTaskWindows();
// The window manager's active window; 0 when none or no window manager.
WId ActiveWindow();
// Raises a window of the list and makes it active, restoring it when minimised and going to
// its desktop first: asked of the window manager as a pager asks it, with the time of the
// user's last key or button a TaskWindowsWatch of this program heard.
bool ActivateTaskWindow(WId id);
// Minimises a window of the list.
bool MinimizeTaskWindow(WId id);

class TaskWindowsWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TaskWindowsWatch(QObject* parent = nullptr);
    ~TaskWindowsWatch() override;

    // The list as last read.
    const TaskWindows& Current() const { return m_current; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The list, a title, a minimised state, a desktop or the active window changed.
    void Changed();

private:
    struct Known;
    std::unique_ptr<Known> m_known;
    TaskWindows m_current;

    void readChanges();
    // The hearing thread's loop, on the watch's own connection.
    void hear();
};

} // namespace os2
