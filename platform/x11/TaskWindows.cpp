#include "platform/x11/TaskWindows.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace os2 {

using namespace os2::x11;

namespace {

// The server time of the user's last key or button press or release that a watch heard: a
// raise asked for by it carries it, so that window managers take it for the user's.
uint32_t lastUserTime = 0;

xcb_ewmh_connection_t* withWindowManager()
{
    xcb_ewmh_connection_t* ewmh = Ewmh();
    return ewmh && WindowManagerRunning() ? ewmh : nullptr;
}

// Adds property changes to what this connection hears of windows, keeping what it heard: the
// masks of all are asked for at once, then each is changed.
void hearPropertyChanges(xcb_connection_t* c, const QVector<xcb_window_t>& windows)
{
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(size_t(windows.size()));
    for (xcb_window_t w : windows)
        asked.push_back(xcb_get_window_attributes(c, w));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, asked[size_t(i)], nullptr);
        if (!attributes)
            continue;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(c, windows[i], XCB_CW_EVENT_MASK, &mask);
    }
}

// The task list of the windows as read, in their order.
TaskWindows taskWindowsOf(const QVector<TopLevelWindow>& clients, WId active, const Desktops& desktops)
{
    TaskWindows list;
    for (const TopLevelWindow& window : clients) {
        if (window.taskListed)
            list.windows << TaskWindow{window.id, window.title, window.minimized, window.ownProcess, window.desktop};
    }
    list.active = active;
    list.desktops = desktops.count;
    list.currentDesktop = desktops.current;
    return list;
}

} // namespace

// Changes that follow each other closer than this are read together: a window retitling
// every few milliseconds (a terminal running a build) is read ten times a second, not at each
// change. A change after a quiet time is read at once.
constexpr qint64 kReadSpacingMs = 100;

// What is known of each client of the list, as last read, and what changed since.
struct TaskWindowsWatch::Known {
    QHash<WId, WindowFacts> facts;
    QVector<WId> order; // the client list's
    QHash<WId, unsigned> changedParts;
    WId active = 0;
    Desktops desktops;
    QElapsedTimer lastRead;
};

TaskWindows ListTaskWindows()
{
    return taskWindowsOf(ListTopLevelWindows(WindowOrder::Mapping), ActiveWindow(), CurrentDesktops());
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
    return id != 0 && ShowTopLevelWindow(id, lastUserTime);
}

bool MinimizeTaskWindow(WId id)
{
    return id != 0 && HideTopLevelWindow(id);
}

TaskWindowsWatch::TaskWindowsWatch(QObject* parent)
    : QObject(parent)
    , m_known(std::make_unique<Known>())
{
    if (xcb_connection_t* c = Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        hearPropertyChanges(c, {RootWindow()});
        xcb_flush(c);
    }
    m_listChanged = m_activeChanged = m_desktopsChanged = true;
    readChanges();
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
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        lastUserTime = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
        return false;
    case XCB_PROPERTY_NOTIFY:
        break;
    default:
        return false;
    }
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh)
        return false;
    bool heard = false;
    if (change->window == RootWindow()) {
        if (change->atom == ewmh->_NET_CLIENT_LIST)
            heard = m_listChanged = true;
        else if (change->atom == ewmh->_NET_ACTIVE_WINDOW)
            heard = m_activeChanged = true;
        else if (change->atom == ewmh->_NET_NUMBER_OF_DESKTOPS || change->atom == ewmh->_NET_CURRENT_DESKTOP)
            heard = m_desktopsChanged = true;
    } else if (m_known->facts.contains(WId(change->window))) {
        unsigned part = 0;
        if (change->atom == ewmh->_NET_WM_NAME || change->atom == XCB_ATOM_WM_NAME)
            part = TitlePart;
        else if (change->atom == ewmh->_NET_WM_STATE)
            part = StatePart;
        else if (change->atom == ewmh->_NET_WM_WINDOW_TYPE)
            part = TypePart;
        else if (change->atom == ewmh->_NET_WM_DESKTOP)
            part = DesktopPart;
        if (part) {
            m_known->changedParts[WId(change->window)] |= part;
            heard = true;
        }
    }
    // A burst of changes (a window mapped sets several properties) is read once.
    if (heard && !m_readPending) {
        m_readPending = true;
        const qint64 since = m_known->lastRead.isValid() ? m_known->lastRead.elapsed() : kReadSpacingMs;
        QTimer::singleShot(int(qMax<qint64>(0, kReadSpacingMs - since)), this, &TaskWindowsWatch::readChanges);
    }
    return false;
}

void TaskWindowsWatch::readChanges()
{
    m_readPending = false;
    m_known->lastRead.start();
    xcb_ewmh_connection_t* ewmh = withWindowManager();
    if (!ewmh) {
        *m_known = Known();
        if (m_current == TaskWindows())
            return;
        m_current = TaskWindows();
        emit Changed();
        return;
    }
    xcb_connection_t* c = ewmh->connection;
    // Every request of this turn goes out before any reply is waited for.
    xcb_get_property_cookie_t activeCookie{}, countCookie{}, currentCookie{};
    const bool active = std::exchange(m_activeChanged, false);
    const bool desktops = std::exchange(m_desktopsChanged, false);
    if (active)
        activeCookie = xcb_ewmh_get_active_window(ewmh, 0);
    if (desktops) {
        countCookie = xcb_ewmh_get_number_of_desktops(ewmh, 0);
        currentCookie = xcb_ewmh_get_current_desktop(ewmh, 0);
    }
    // The windows that came are heard before they are read, listed or not: a window may ask
    // to be listed later. Windows gone are forgotten.
    QVector<xcb_window_t> came;
    if (std::exchange(m_listChanged, false)) {
        QVector<xcb_window_t> clients;
        ReadClientList(ewmh, false, &clients);
        QHash<WId, WindowFacts> kept;
        m_known->order.clear();
        for (xcb_window_t w : clients) {
            const WId id = WId(w);
            if (kept.contains(id))
                continue;
            m_known->order << id;
            const auto known = m_known->facts.constFind(id);
            if (known != m_known->facts.cend()) {
                kept.insert(id, *known);
            } else {
                kept.insert(id, WindowFacts{});
                came << w;
            }
        }
        m_known->facts = std::move(kept);
        hearPropertyChanges(c, came);
    }
    std::vector<std::pair<WId, WindowRead>> reads;
    reads.reserve(size_t(came.size() + m_known->changedParts.size()));
    for (xcb_window_t w : came) {
        m_known->changedParts.remove(WId(w));
        reads.emplace_back(WId(w), WindowRead(ewmh, w, AllParts));
    }
    for (auto it = m_known->changedParts.cbegin(); it != m_known->changedParts.cend(); ++it) {
        if (m_known->facts.contains(it.key()))
            reads.emplace_back(it.key(), WindowRead(ewmh, xcb_window_t(it.key()), it.value()));
    }
    m_known->changedParts.clear();
    if (active) {
        xcb_window_t window = XCB_NONE;
        m_known->active = xcb_ewmh_get_active_window_reply(ewmh, activeCookie, &window, nullptr) ? WId(window) : 0;
    }
    if (desktops) {
        uint32_t value = 0;
        m_known->desktops = Desktops();
        if (xcb_ewmh_get_number_of_desktops_reply(ewmh, countCookie, &value, nullptr) && value > 0)
            m_known->desktops.count = value;
        if (xcb_ewmh_get_current_desktop_reply(ewmh, currentCookie, &value, nullptr))
            m_known->desktops.current = value;
    }
    for (auto& [id, read] : reads)
        read.Collect(&m_known->facts[id]);
    xcb_flush(c);

    QVector<TopLevelWindow> clients;
    clients.reserve(m_known->order.size());
    for (WId id : m_known->order)
        clients << m_known->facts.value(id).window;
    TaskWindows now = taskWindowsOf(clients, m_known->active, m_known->desktops);
    if (now == m_current)
        return;
    m_current = std::move(now);
    emit Changed();
}

} // namespace os2
