#include "platform/x11/TaskWindows.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace os2 {

using namespace os2::x11;

namespace {

xcb_ewmh_connection_t* withWindowManager()
{
    xcb_ewmh_connection_t* ewmh = Ewmh();
    return ewmh && WindowManagerRunning() ? ewmh : nullptr;
}

// Adds property changes to what this connection hears of a window, keeping what it heard.
void hearPropertyChanges(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
}

// The task list of the clients as read, in their order.
TaskWindows TaskWindowsOf(const QVector<TopLevelWindow>& clients)
{
    TaskWindows list;
    for (const TopLevelWindow& window : clients) {
        if (window.taskListed)
            list.windows << TaskWindow{window.id, window.title, window.minimized, window.ownProcess};
    }
    list.active = ActiveWindow();
    return list;
}

} // namespace

TaskWindows ListTaskWindows()
{
    return TaskWindowsOf(ListTopLevelWindows(WindowOrder::Mapping));
}

WId ActiveWindow()
{
    xcb_ewmh_connection_t* ewmh = withWindowManager();
    xcb_window_t active = XCB_NONE;
    if (!ewmh || !xcb_ewmh_get_active_window_reply(ewmh, xcb_ewmh_get_active_window(ewmh, 0), &active, nullptr))
        return 0;
    return WId(active);
}

bool ActivateTaskWindow(WId id)
{
    return id != 0 && ShowTopLevelWindow(id);
}

bool MinimizeTaskWindow(WId id)
{
    return id != 0 && HideTopLevelWindow(id);
}

TaskWindowsWatch::TaskWindowsWatch(QObject* parent)
    : QObject(parent)
{
    if (xcb_connection_t* c = Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        hearPropertyChanges(c, RootWindow());
        xcb_flush(c);
    }
    reread();
}

TaskWindowsWatch::~TaskWindowsWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TaskWindowsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh)
        return false;
    const bool root = change->window == RootWindow()
        && (change->atom == ewmh->_NET_CLIENT_LIST || change->atom == ewmh->_NET_ACTIVE_WINDOW);
    const bool client = m_watched.contains(WId(change->window))
        && (change->atom == ewmh->_NET_WM_NAME || change->atom == XCB_ATOM_WM_NAME || change->atom == ewmh->_NET_WM_STATE
            || change->atom == ewmh->_NET_WM_WINDOW_TYPE);
    // A burst of changes (a window mapped sets several properties) is read once.
    if ((root || client) && !m_rereadPending) {
        m_rereadPending = true;
        QTimer::singleShot(0, this, &TaskWindowsWatch::reread);
    }
    return false;
}

void TaskWindowsWatch::reread()
{
    m_rereadPending = false;
    // Every client is heard before it is read, listed or not: a window may ask to be listed
    // later. Windows gone are forgotten.
    const QVector<TopLevelWindow> clients = ListTopLevelWindows(WindowOrder::Mapping);
    QSet<WId> ids;
    for (const TopLevelWindow& window : clients) {
        ids.insert(window.id);
        watchWindow(window.id);
    }
    m_watched.intersect(ids);
    TaskWindows now = TaskWindowsOf(clients);
    if (now == m_current)
        return;
    m_current = std::move(now);
    emit Changed();
}

void TaskWindowsWatch::watchWindow(WId id)
{
    if (m_watched.contains(id))
        return;
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    m_watched.insert(id);
    hearPropertyChanges(c, xcb_window_t(id));
    xcb_flush(c);
}

} // namespace os2
