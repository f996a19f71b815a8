#include "small-programs/sarnel/session/CloseRequests.h"

#include "platform/x11/SessionEndAnswers.h"
#include "settings/Translate.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace sarnel {

namespace {

struct TopWindow {
    xcb_window_t id = XCB_NONE;
    pid_t pid = 0;
    bool transient = false;
    bool closable = false; // takes the window manager's close request
    bool pingable = false; // answers the window manager's ping
    bool shell = false;    // a desktop or a dock
};

// What came on the connection since the last look.
struct Arrived {
    struct Answer {
        pid_t pid;
        os2::x11::SessionEndAnswer answer;
        uint32_t serial;
    };
    std::vector<Answer> answers;
    std::vector<std::pair<xcb_window_t, uint32_t>> pongs; // window, serial
    bool windowsChanged = false;
};

} // namespace

// The session's display as the end sees it: its own connection, the windows of the programs,
// the close requests and pings it sends, and what comes back.
class TSessionDisplay {
public:
    TSessionDisplay()
    {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            m_c = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_sessionEnd = atom(os2::x11::kSessionEndAtom);
        m_protocols = atom("WM_PROTOCOLS");
        m_delete = atom("WM_DELETE_WINDOW");
        m_ping = atom("_NET_WM_PING");
        m_pid = atom("_NET_WM_PID");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        m_dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        m_clients = atom("_NET_CLIENT_LIST");
        m_name = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
    }
    ~TSessionDisplay()
    {
        for (xcb_generic_event_t* event : m_pending)
            free(event);
        if (!m_c)
            return;
        if (m_asker != XCB_NONE) {
            xcb_delete_property(m_c, m_root, m_sessionEnd);
            xcb_destroy_window(m_c, m_asker);
            xcb_flush(m_c);
        }
        xcb_disconnect(m_c);
    }
    TSessionDisplay(const TSessionDisplay&) = delete;
    TSessionDisplay& operator=(const TSessionDisplay&) = delete;

    bool connected() const { return m_c && !xcb_connection_has_error(m_c); }
    int fd() const { return xcb_get_file_descriptor(m_c); }

    // Names the window the programs answer to on the root window, and listens there: to the
    // pings' answers, which go to the root, and to windows that come and go.
    void announce()
    {
        m_asker = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_asker, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_sessionEnd, XCB_ATOM_WINDOW, 32, 1, &m_asker);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }

    // The client windows.
    std::vector<TopWindow> windows()
    {
        std::vector<uint32_t> ids = property32(m_root, m_clients, XCB_ATOM_WINDOW);
        if (ids.empty())
            ids = viewableChildren();
        std::vector<TopWindow> result;
        for (uint32_t id : ids) {
            TopWindow w;
            w.id = id;
            const std::vector<uint32_t> pid = property32(id, m_pid, XCB_ATOM_CARDINAL);
            w.pid = pid.empty() ? 0 : pid_t(pid.front());
            w.transient = !property32(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty();
            const std::vector<uint32_t> protocols = property32(id, m_protocols, XCB_ATOM_ATOM);
            w.closable = std::find(protocols.begin(), protocols.end(), m_delete) != protocols.end();
            w.pingable = std::find(protocols.begin(), protocols.end(), m_ping) != protocols.end();
            for (uint32_t type : property32(id, m_type, XCB_ATOM_ATOM))
                w.shell = w.shell || type == m_desktop || type == m_dock;
            result.push_back(w);
        }
        return result;
    }

    // The windows, the one on top first: by the place among the root's children (bottom
    // first) of the frame a window manager put each in. Window managers differ in the order
    // of their own stacking list.
    void sortTopFirst(std::vector<TopWindow>& windows)
    {
        const std::vector<xcb_window_t> stack = children(m_root);
        std::vector<std::pair<long, TopWindow>> placed;
        for (const TopWindow& w : windows) {
            const auto at = std::find(stack.begin(), stack.end(), topLevelOf(w.id));
            placed.emplace_back(at == stack.end() ? -1 : long(at - stack.begin()), w);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        windows.clear();
        for (const auto& p : placed)
            windows.push_back(p.second);
    }

    // The window's title, "" without one.
    QString title(xcb_window_t window)
    {
        for (const auto& [property, type] : {std::pair{m_name, m_utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t* reply =
                xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, type, 0, 256), nullptr);
            QString text;
            if (reply && reply->format == 8) {
                const char* data = static_cast<const char*>(xcb_get_property_value(reply));
                const int length = xcb_get_property_value_length(reply);
                text = type == m_utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
            }
            free(reply);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    // Its coming and going (destroyed, unmapped) is told.
    void watch(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
    }

    void requestClose(xcb_window_t window) { sendProtocol(window, m_delete, XCB_CURRENT_TIME); }
    // The window manager's ping, whose answer reaches the asker only while no window manager
    // runs (it goes to whoever redirects the root's windows), and the suite's own.
    void ping(xcb_window_t window, uint32_t serial, bool netWmPing)
    {
        if (netWmPing)
            sendProtocol(window, m_ping, serial);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_sessionEnd;
        message.data.data32[0] = 0; // a request, where an answer holds a process id
        message.data.data32[1] = serial;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
    }

    // Whether events wait that xcb took in while it waited for a reply: the connection's
    // socket has nothing more to tell of them.
    bool eventsWaiting()
    {
        if (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_c))
            m_pending.push_back(event);
        return !m_pending.empty();
    }

    Arrived read()
    {
        Arrived arrived;
        std::vector<xcb_generic_event_t*> events;
        events.swap(m_pending);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            events.push_back(event);
        for (xcb_generic_event_t* event : events) {
            switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == m_sessionEnd && message->format == 32 && message->data.data32[0] != 0)
                    arrived.answers.push_back({pid_t(message->data.data32[0]),
                                               os2::x11::SessionEndAnswer(message->data.data32[1]),
                                               message->data.data32[2]});
                else if (message->type == m_protocols && message->format == 32 && message->data.data32[0] == m_ping)
                    arrived.pongs.emplace_back(message->data.data32[2], message->data.data32[1]);
                break;
            }
            case XCB_PROPERTY_NOTIFY:
                arrived.windowsChanged = arrived.windowsChanged
                                         || reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_clients;
                break;
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY:
                arrived.windowsChanged = true;
                break;
            default:
                break;
            }
            free(event);
        }
        return arrived;
    }

private:
    void sendProtocol(xcb_window_t window, xcb_atom_t protocol, uint32_t time)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = protocol;
        message.data.data32[1] = time;
        message.data.data32[2] = window;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        free(reply);
        return a;
    }

    std::vector<uint32_t> property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        std::vector<uint32_t> values;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, type, 0, 4096), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    std::vector<xcb_window_t> children(xcb_window_t window)
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        if (!tree)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(tree);
        std::vector<xcb_window_t> result(first, first + xcb_query_tree_children_length(tree));
        free(tree);
        return result;
    }

    // The root's child that holds the window: the window itself, or a window manager's frame.
    xcb_window_t topLevelOf(xcb_window_t window)
    {
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
            if (!tree)
                return XCB_NONE;
            const xcb_window_t parent = tree->parent;
            free(tree);
            if (parent == m_root || parent == XCB_NONE)
                return window;
            window = parent;
        }
        return window;
    }

    // Without a window manager the programs' windows are the root's shown children.
    std::vector<uint32_t> viewableChildren()
    {
        std::vector<uint32_t> ids;
        for (xcb_window_t child : children(m_root)) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, child), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect && child != m_asker)
                ids.push_back(child);
            free(a);
        }
        return ids;
    }

    xcb_connection_t* m_c = nullptr;
    std::vector<xcb_generic_event_t*> m_pending;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_asker = XCB_NONE;
    xcb_atom_t m_sessionEnd = XCB_NONE, m_protocols = XCB_NONE, m_delete = XCB_NONE, m_ping = XCB_NONE,
               m_pid = XCB_NONE, m_type = XCB_NONE, m_desktop = XCB_NONE, m_dock = XCB_NONE,
               m_clients = XCB_NONE, m_name = XCB_NONE, m_utf8 = XCB_NONE;
};

namespace {

std::vector<TopWindow> WindowsOf(const std::vector<TopWindow>& all, pid_t pid)
{
    std::vector<TopWindow> mine;
    std::copy_if(all.begin(), all.end(), std::back_inserter(mine), [pid](const TopWindow& w) { return w.pid == pid; });
    return mine;
}

// The window a program is pinged on: one that takes close requests, one that takes the
// window manager's ping where there is one. XCB_NONE when none takes close requests.
std::pair<xcb_window_t, bool> PingWindowOf(const std::vector<TopWindow>& windows)
{
    std::pair<xcb_window_t, bool> chosen{XCB_NONE, false};
    for (const TopWindow& w : windows) {
        if (!w.transient && w.closable && (!chosen.first || (w.pingable && !chosen.second)))
            chosen = {w.id, w.pingable};
    }
    return chosen;
}

void Log(const char* what, pid_t pid)
{
    std::fprintf(stderr, "sessionend: %s %s\n", qPrintable(LoggedName(pid)), what);
}

} // namespace

TCloseRequests::TCloseRequests(std::vector<pid_t> programs, TLeaveLimits limits, SignalTimes* times, QObject* parent)
    : QObject(parent), m_order(std::move(programs)), m_limits(limits), m_times(times)
{
    // Often enough that a quarter of the silence limit never passes unasked.
    m_pinger.setInterval(int(std::clamp<qint64>(m_limits.silence.count() / 4, 50, 1000)));
    connect(&m_pinger, &QTimer::timeout, this, &TCloseRequests::ping);
}

TCloseRequests::~TCloseRequests() = default;

bool TCloseRequests::Start()
{
    m_display = std::make_unique<TSessionDisplay>();
    if (!m_display->connected())
        return false;
    m_display->announce();
    m_displayEvents = new QSocketNotifier(m_display->fd(), QSocketNotifier::Read, this);
    connect(m_displayEvents, &QSocketNotifier::activated, this, &TCloseRequests::readEvents);

    const std::set<pid_t> ours(m_order.begin(), m_order.end());
    std::vector<TopWindow> all = m_display->windows();
    m_display->sortTopFirst(all);
    std::set<pid_t> shells;
    for (const TopWindow& w : all) {
        if (w.shell)
            shells.insert(w.pid);
    }
    // The ordinary programs, the one with the window on top first, then the shell.
    m_order.clear();
    for (bool shell : {false, true}) {
        for (const TopWindow& w : all) {
            if (ours.count(w.pid) && (shells.count(w.pid) > 0) == shell
                && std::find(m_order.begin(), m_order.end(), w.pid) == m_order.end())
                m_order.push_back(w.pid);
        }
    }
    // Each is pinged from now on: a silence runs from here, not from its turn.
    const auto now = SessionClock::now();
    for (pid_t pid : m_order) {
        Liveness& l = m_liveness[pid];
        std::tie(l.window, l.netWmPing) = PingWindowOf(WindowsOf(all, pid));
        l.lastAnswer = now;
    }
    QTimer::singleShot(0, this, &TCloseRequests::askNext);
    return true;
}

void TCloseRequests::Stop()
{
    m_stopped = true;
    if (m_endable) {
        m_endable = false;
        emit waiting(false);
    }
    m_pinger.stop();
    if (m_end)
        m_end.release()->deleteLater();
    // The connection's socket goes with it: its watch first.
    delete m_displayEvents;
    m_displayEvents = nullptr;
    m_display.reset();
}

void TCloseRequests::done(CloseOutcome outcome)
{
    Stop();
    emit finished(outcome);
}

void TCloseRequests::tell(const QString& key, const QString& text, bool endable)
{
    const QString told = qor::Translate(key, text).arg(m_shownName);
    if (told != m_told) {
        m_told = told;
        emit status(told);
    }
    if (endable != m_endable) {
        m_endable = endable;
        emit waiting(endable);
    }
}

void TCloseRequests::EndAsked()
{
    if (m_stopped || !m_pid || m_next == 0 || m_times->count(m_pid))
        return;
    std::fprintf(stderr, "sessionend: %s is ended at the user's word\n", qPrintable(LoggedName(m_pid)));
    tell(QStringLiteral("sessionEndEndedNow"), QStringLiteral("\"%1\" is ended."));
    AskToEnd(m_pid, m_times);
    m_pid = 0;
    askNext();
}

void TCloseRequests::askNext()
{
    if (m_stopped)
        return;
    // The watch of the last one may be what calls: it goes once it has told.
    if (m_end)
        m_end.release()->deleteLater();
    while (m_next < m_order.size()) {
        m_pid = m_order[m_next++];
        const std::vector<TopWindow> windows = WindowsOf(m_display->windows(), m_pid);
        m_known.clear();
        m_asked.clear();
        m_pingWindow = 0;
        m_netWmPing = false;
        for (const TopWindow& w : windows) {
            m_known.insert(w.id);
            m_display->watch(w.id);
            if (!w.transient && w.closable) {
                m_asked.insert(w.id);
                if (!m_pingWindow || (w.pingable && !m_netWmPing)) {
                    m_pingWindow = w.id;
                    m_netWmPing = w.pingable;
                }
            }
        }
        if (m_asked.empty() || !ProcessRuns(m_pid))
            continue; // nothing to ask: SIGTERM ends it
        m_shownName = m_display->title(*m_asked.begin());
        if (m_shownName.isEmpty())
            m_shownName = ProgramName(m_pid);
        m_told.clear();
        Liveness& liveness = m_liveness[m_pid];
        liveness.window = m_pingWindow;
        liveness.netWmPing = m_netWmPing;
        // Stopped all the while another program was asked: not waited for a second time.
        if (ProcessStopped(m_pid) && hung(m_pid)) {
            endHung(m_pid);
            continue;
        }
        m_answers = m_question = m_busy = false;
        m_barrierSerial = 0;
        m_askedAt = SessionClock::now();
        m_end = std::make_unique<TProcessEnd>(m_pid, nullptr, m_limits.pidfds);
        connect(m_end.get(), &TProcessEnd::ended, this, [this] { evaluate(); });
        for (xcb_window_t w : m_asked)
            m_display->requestClose(w);
        const pid_t asked = m_pid;
        evaluate();
        if (m_stopped || m_pid != asked)
            return; // it closed at once: the next one is asked already
        ping();
        if (!m_pinger.isActive())
            m_pinger.start();
        return;
    }
    done(CloseOutcome::Closed);
}

void TCloseRequests::readEvents()
{
    if (m_stopped || !m_display)
        return;
    const Arrived arrived = m_display->read();
    std::vector<uint32_t> alive; // serials of the pings answered
    const auto now = SessionClock::now();
    for (const auto& [pid, answer, serial] : arrived.answers) {
        if (const auto l = m_liveness.find(pid); l != m_liveness.end()) {
            l->second.lastAnswer = now;
            l->second.everAnswered = true;
        }
        if (pid != m_pid || m_times->count(pid))
            continue;
        m_answers = true;
        switch (answer) {
        case os2::x11::SessionEndAnswer::Refused:
            Log("stays: its user cancelled the end", pid);
            done(CloseOutcome::Cancelled);
            return;
        case os2::x11::SessionEndAnswer::Asking:
            if (!m_question)
                Log("asks its user", pid);
            m_question = true;
            break;
        case os2::x11::SessionEndAnswer::Busy: m_busy = true; break;
        case os2::x11::SessionEndAnswer::Alive: alive.push_back(serial); break;
        case os2::x11::SessionEndAnswer::Heard: break;
        }
    }
    for (const auto& [window, serial] : arrived.pongs) {
        for (auto& [pid, l] : m_liveness) {
            if (l.window == window) {
                l.lastAnswer = now;
                l.everAnswered = true;
            }
        }
        if (window == m_pingWindow)
            alive.push_back(serial);
    }
    for (uint32_t serial : alive) {
        if (m_barrierSerial && serial >= m_barrierSerial) {
            // It has answered a ping sent after its question went: had it closed, its window
            // would be gone by now.
            m_barrierSerial = 0;
            const pid_t asked = m_pid;
            evaluate();
            if (m_stopped || m_pid != asked || m_question)
                return;
            Log("stays after its question: the end is cancelled", asked);
            done(CloseOutcome::Cancelled);
            return;
        }
    }
    evaluate();
}

void TCloseRequests::evaluate()
{
    if (m_stopped || !m_pid || m_next == 0)
        return;
    const std::vector<TopWindow> now = WindowsOf(m_display->windows(), m_pid);
    const bool stays = std::any_of(now.begin(), now.end(), [&](const TopWindow& w) { return m_asked.count(w.id) > 0; });
    if (!stays || !ProcessRuns(m_pid)) {
        m_pid = 0;
        askNext();
        return;
    }
    bool question = false;
    for (const TopWindow& w : now) {
        if (!m_known.count(w.id)) {
            question = true;
            m_display->watch(w.id);
        }
    }
    if (question && !m_question)
        Log("asks its user", m_pid);
    if (!question && m_question && !m_answers && !m_barrierSerial) {
        // A program that says nothing: its question gone and its window still there is its
        // user's Cancel, once a ping sent now has come back.
        m_barrierSerial = ++m_pingSerial;
        m_display->ping(m_pingWindow, m_barrierSerial, m_netWmPing);
    }
    if (!m_answers)
        m_question = question;
    if (m_question)
        tell(QStringLiteral("sessionEndQuestion"), QStringLiteral("\"%1\" asks you a question: the session waits for your answer."));
    else if (m_busy)
        tell(QStringLiteral("sessionEndBusy"), QStringLiteral("\"%1\" has a window open: the session waits until it is closed."));
    else
        tell(QStringLiteral("sessionEndAsking"), QStringLiteral("Waiting for \"%1\" to close..."), true);
    if (m_display->eventsWaiting())
        QTimer::singleShot(0, this, &TCloseRequests::readEvents);
}

bool TCloseRequests::hung(pid_t pid) const
{
    const auto l = m_liveness.find(pid);
    if (l == m_liveness.end())
        return false;
    const auto now = SessionClock::now();
    if (l->second.everAnswered || ProcessStopped(pid))
        return now - l->second.lastAnswer > m_limits.silence;
    // A program that never answered may be one that cannot, its question up: its windows
    // tell, up to the longer limit.
    return pid == m_pid && now - m_askedAt > std::max(m_limits.silence, m_limits.end);
}

void TCloseRequests::endHung(pid_t pid)
{
    const auto l = m_liveness.find(pid);
    const bool answered = l != m_liveness.end() && l->second.everAnswered;
    const auto limit = answered || ProcessStopped(pid) ? m_limits.silence : std::max(m_limits.silence, m_limits.end);
    std::fprintf(stderr, "sessionend: %s did not answer for %llds: it is ended\n", qPrintable(LoggedName(pid)),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    tell(QStringLiteral("sessionEndHung"), QStringLiteral("\"%1\" does not answer: it is ended."));
    AskToEnd(pid, m_times);
}

void TCloseRequests::ping()
{
    if (m_stopped)
        return;
    if (m_pid && hung(m_pid)) {
        endHung(m_pid);
        m_pid = 0;
        askNext();
        return;
    }
    // The one asked and those still to ask, so that each one's silence is known at its turn.
    for (size_t i = m_next == 0 ? 0 : m_next - 1; i < m_order.size(); ++i) {
        const auto l = m_liveness.find(m_order[i]);
        if (l != m_liveness.end() && l->second.window && !m_times->count(m_order[i]))
            m_display->ping(l->second.window, ++m_pingSerial, l->second.netWmPing);
    }
}

} // namespace sarnel
