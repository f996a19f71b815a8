#include "platform/x11/TaskWindows.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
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

// Property changes of windows are heard on a connection of the watch's own, in a thread of
// its own: a window retitling every few milliseconds then wakes that thread alone, not the
// program's event loop, which hears of the changes only when they are read (the X server
// sends a program every property change of a window whose changes it hears, whichever
// property; each woke Qt's event reader and the program's loop in turn).
//
// The windows' properties are read after the server has taken the selection (a round trip on
// the watch's connection): a change the read comes too early for is then heard. Read first,
// or with the selection still on its way, a change between the two would be neither.
void hearPropertyChanges(xcb_connection_t* c, const QVector<xcb_window_t>& windows)
{
    if (windows.isEmpty())
        return;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (xcb_window_t w : windows)
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Hears the end of the window manager's check window named on the root now, unless heard
// already; the server has taken the selection on return, so that a check of the window made
// after is never missed by both.
void hearWindowManagerEnd(xcb_ewmh_connection_t* ewmh, xcb_window_t root, xcb_window_t* heard)
{
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(ewmh, xcb_ewmh_get_supporting_wm_check(ewmh, root), &check, nullptr)
        || check == XCB_NONE || check == *heard)
        return;
    *heard = check;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_connection_t* c = ewmh->connection;
    xcb_change_window_attributes(c, check, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
// every few milliseconds (a terminal running a build) is read five times a second, not at each
// change. A change after a quiet time is read at once.
constexpr int kReadSpacingMs = 200;

// What is known of each client of the list, as last read, and what changed since: the
// changes are noted by the hearing thread, under the lock.
struct TaskWindowsWatch::Known {
    QHash<WId, WindowFacts> facts;
    QVector<WId> order; // the client list's
    WId active = 0;
    Desktops desktops;
    // Whether a window manager ran when the list was last read: a window's own change is read
    // without asking again (a manager that comes or goes changes the root's properties).
    bool managed = false;

    std::mutex lock;
    // A window's own changes, read by the hearing thread on its connection as they come: the
    // parts read and what they held.
    struct PartsRead {
        unsigned parts = 0;
        WindowFacts facts;
    };
    QHash<WId, PartsRead> partsRead;
    bool listChanged = true, activeChanged = true, desktopsChanged = true;
    bool readPending = false;
    // Set by the watch's end alone: a message to the stop window ends the thread only then, as
    // any program may send one there.
    bool stopping = false;
    std::condition_variable stopped;

    xcb_connection_t* hearing = nullptr; // the watch's own connection
    xcb_ewmh_connection_t* ewmh = nullptr; // the program's, for its atoms
    xcb_ewmh_connection_t hearingEwmh{};   // the atoms on the watch's own
    xcb_window_t root = XCB_NONE;
    xcb_window_t stopWindow = XCB_NONE;  // told to stop the thread
    // The window manager's check window whose end the watch hears: a window manager killed
    // leaves its properties on the root window, and only its windows' end tells it is gone.
    xcb_window_t heardCheck = XCB_NONE;
    std::thread thread;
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
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (Connection()) {
        // The user's keys and buttons, for the time of a raise, come on the program's own.
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_connection_t* hearing = xcb_connect(DisplayName().constData(), nullptr);
        if (ewmh && hearing && !xcb_connection_has_error(hearing)
            && xcb_ewmh_init_atoms_replies(&m_known->hearingEwmh, xcb_ewmh_init_atoms(hearing, &m_known->hearingEwmh),
                                           nullptr)) {
            m_known->hearing = hearing;
            m_known->stopWindow = xcb_generate_id(hearing);
            xcb_create_window(hearing, 0, m_known->stopWindow, RootWindow(), -1, -1, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            hearPropertyChanges(hearing, {RootWindow()});
            m_known->ewmh = ewmh;
            m_known->root = RootWindow();
            m_known->thread = std::thread([this] { hear(); });
        } else if (hearing) {
            xcb_disconnect(hearing);
        }
    }
    readChanges();
}

TaskWindowsWatch::~TaskWindowsWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (Known& k = *m_known; k.hearing) {
        // The thread waits for events, or out the spacing: one sent to its own window wakes it.
        {
            std::lock_guard<std::mutex> held(k.lock);
            k.stopping = true;
        }
        k.stopped.notify_all();
        xcb_client_message_event_t stop = {};
        stop.response_type = XCB_CLIENT_MESSAGE;
        stop.format = 32;
        stop.window = k.stopWindow;
        stop.type = XCB_ATOM_NONE;
        xcb_send_event(k.hearing, 0, k.stopWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
        xcb_flush(k.hearing);
        if (k.thread.joinable())
            k.thread.join();
        xcb_ewmh_connection_wipe(&k.hearingEwmh);
        xcb_disconnect(k.hearing);
    }
}

void TaskWindowsWatch::hear()
{
    Known& k = *m_known;
    const xcb_ewmh_connection_t* ewmh = k.ewmh;
    const xcb_window_t root = k.root;
    enum class Heard { Nothing, Change, Stop };
    // The windows whose own properties changed, and which: read by this thread after a burst.
    QHash<WId, unsigned> changed;
    // Notes one event.
    const auto note = [&](xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t*>(event)->window == k.stopWindow) {
            std::lock_guard<std::mutex> held(k.lock);
            return k.stopping ? Heard::Stop : Heard::Nothing;
        }
        if (type == XCB_DESTROY_NOTIFY) {
            // The window manager's check window (the one window whose end is heard).
            std::lock_guard<std::mutex> held(k.lock);
            k.listChanged = true;
            return Heard::Change;
        }
        if (type != XCB_PROPERTY_NOTIFY)
            return Heard::Nothing;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == root) {
            std::lock_guard<std::mutex> held(k.lock);
            // A window manager that comes or goes sets its check window anew.
            if (change->atom == ewmh->_NET_CLIENT_LIST || change->atom == ewmh->_NET_SUPPORTING_WM_CHECK)
                k.listChanged = true;
            else if (change->atom == ewmh->_NET_ACTIVE_WINDOW)
                k.activeChanged = true;
            else if (change->atom == ewmh->_NET_NUMBER_OF_DESKTOPS || change->atom == ewmh->_NET_CURRENT_DESKTOP)
                k.desktopsChanged = true;
            else
                return Heard::Nothing;
            return Heard::Change;
        }
        unsigned part = 0;
        if (change->atom == ewmh->_NET_WM_NAME || change->atom == XCB_ATOM_WM_NAME)
            part = TitlePart;
        else if (change->atom == ewmh->_NET_WM_STATE)
            part = StatePart;
        else if (change->atom == ewmh->_NET_WM_WINDOW_TYPE)
            part = TypePart;
        else if (change->atom == ewmh->_NET_WM_DESKTOP)
            part = DesktopPart;
        if (!part)
            return Heard::Nothing;
        changed[WId(change->window)] |= part;
        return Heard::Change;
    };
    // Reads the windows' changed properties here, on the watch's connection, so that the
    // program's thread takes what was read without a round trip of its own.
    const auto readChanged = [&] {
        std::vector<std::pair<WId, WindowRead>> reads;
        reads.reserve(size_t(changed.size()));
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            reads.emplace_back(it.key(), WindowRead(&k.hearingEwmh, xcb_window_t(it.key()), it.value()));
        std::vector<WindowFacts> read(reads.size());
        for (size_t i = 0; i < reads.size(); ++i)
            reads[i].second.Collect(&read[i]);
        std::lock_guard<std::mutex> held(k.lock);
        for (size_t i = 0; i < reads.size(); ++i) {
            const unsigned parts = changed.value(reads[i].first);
            Known::PartsRead& known = k.partsRead[reads[i].first];
            TakeWindowParts(read[i], parts, &known.facts);
            known.parts |= parts;
        }
        changed.clear();
    };
    // Asks the program's thread to read what was noted, unless a read it was asked for has not
    // begun yet (that one reads it).
    const auto askRead = [&] {
        std::lock_guard<std::mutex> held(k.lock);
        if (std::exchange(k.readPending, true))
            return;
        QMetaObject::invokeMethod(this, &TaskWindowsWatch::readChanges, Qt::QueuedConnection);
    };
    while (xcb_generic_event_t* event = xcb_wait_for_event(k.hearing)) {
        // A burst (a window mapped sets several properties) is noted whole, then read once.
        Heard heard = note(event);
        std::free(event);
        while (heard != Heard::Stop && (event = xcb_poll_for_event(k.hearing))) {
            heard = std::max(heard, note(event));
            std::free(event);
        }
        if (heard == Heard::Stop)
            return;
        if (heard == Heard::Nothing)
            continue;
        if (!changed.isEmpty())
            readChanged();
        askRead();
        // A change after a quiet time is read at once; changes that follow closer than the
        // spacing queue at the connection meanwhile and are read together after it, with one
        // waking of this thread and of the program's for many changes.
        std::unique_lock<std::mutex> held(k.lock);
        if (k.stopped.wait_for(held, std::chrono::milliseconds(kReadSpacingMs), [&] { return k.stopping; }))
            return;
    }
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
        break;
    default:
        break;
    }
    return false;
}

void TaskWindowsWatch::readChanges()
{
    QHash<WId, Known::PartsRead> partsRead;
    bool listChanged, active, desktops;
    {
        std::lock_guard<std::mutex> held(m_known->lock);
        m_known->readPending = false;
        partsRead.swap(m_known->partsRead);
        listChanged = std::exchange(m_known->listChanged, false);
        active = std::exchange(m_known->activeChanged, false);
        desktops = std::exchange(m_known->desktopsChanged, false);
    }
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (listChanged || active || desktops || !m_known->hearing) {
        if (m_known->hearing)
            hearWindowManagerEnd(&m_known->hearingEwmh, m_known->root, &m_known->heardCheck);
        m_known->managed = ewmh && WindowManagerRunning();
    }
    if (!ewmh || !m_known->managed) {
        m_known->facts.clear();
        m_known->order.clear();
        m_known->active = 0;
        m_known->desktops = Desktops();
        if (m_current == TaskWindows())
            return;
        m_current = TaskWindows();
        emit Changed();
        return;
    }
    xcb_connection_t* c = ewmh->connection;
    // Every request of this turn goes out before any reply is waited for.
    xcb_get_property_cookie_t activeCookie{}, countCookie{}, currentCookie{};
    if (active)
        activeCookie = xcb_ewmh_get_active_window(ewmh, 0);
    if (desktops) {
        countCookie = xcb_ewmh_get_number_of_desktops(ewmh, 0);
        currentCookie = xcb_ewmh_get_current_desktop(ewmh, 0);
    }
    // The windows that came are heard before they are read, listed or not: a window may ask
    // to be listed later. Windows gone are forgotten.
    QVector<xcb_window_t> came;
    if (listChanged) {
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
        if (m_known->hearing)
            hearPropertyChanges(m_known->hearing, came);
    }
    // A window that came is read whole here; what the hearing thread read of the others is
    // taken as it is.
    std::vector<std::pair<WId, WindowRead>> reads;
    reads.reserve(size_t(came.size()));
    for (xcb_window_t w : came) {
        partsRead.remove(WId(w));
        reads.emplace_back(WId(w), WindowRead(ewmh, w, AllParts));
    }
    for (auto it = partsRead.cbegin(); it != partsRead.cend(); ++it) {
        const auto known = m_known->facts.find(it.key());
        if (known != m_known->facts.end())
            TakeWindowParts(it->facts, it->parts, &*known);
    }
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
