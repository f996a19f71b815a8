#include "small-programs/sarnel/session/CloseRequests.h"

#include "platform/x11/SessionEndAnswers.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace sarnel {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(100);
// A program that does not answer: how long its window may stay after its question has gone
// before that counts as its user's Cancel (after No the window closes by then).
constexpr auto kWindowAfterQuestion = std::chrono::seconds(3);
// A program busy in a window of its own (a progress window) drops a close request: it is asked
// again this often until it closes or asks its user.
constexpr auto kAskAgain = std::chrono::seconds(5);

std::string NameOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return (name.empty() ? std::string("?") : name) + "[" + std::to_string(pid) + "]";
}

// Gone or ended (a zombie).
bool Runs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t end = line.rfind(')');
    return end != std::string::npos && line.compare(end, 3, ") Z") != 0;
}

struct TopWindow {
    xcb_window_t id = XCB_NONE;
    pid_t pid = 0;
    bool transient = false;
    bool closable = false; // takes the window manager's close request
    bool shell = false;    // a desktop or a dock
};

class Display {
public:
    Display()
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
        m_pid = atom("_NET_WM_PID");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        m_dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        m_clients = atom("_NET_CLIENT_LIST");
    }
    ~Display()
    {
        if (!m_c)
            return;
        if (m_asker != XCB_NONE) {
            xcb_delete_property(m_c, m_root, m_sessionEnd);
            xcb_destroy_window(m_c, m_asker);
        }
        xcb_disconnect(m_c);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool connected() const { return m_c && !xcb_connection_has_error(m_c); }

    // Names the window the programs answer to on the root window.
    void announce()
    {
        m_asker = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_asker, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_sessionEnd, XCB_ATOM_WINDOW, 32, 1, &m_asker);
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
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree));
        free(tree);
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

    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_delete;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
    }

    // The answers that came: the processes that heard, and whether one refused.
    bool readAnswers(std::set<pid_t>& heard)
    {
        bool refused = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == m_sessionEnd && message->format == 32) {
                    const auto answer = os2::x11::SessionEndAnswer(message->data.data32[1]);
                    heard.insert(pid_t(message->data.data32[0]));
                    refused = refused || answer == os2::x11::SessionEndAnswer::Refused;
                }
            }
            free(event);
        }
        return refused;
    }

private:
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
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return ids;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
                ids.push_back(children[i]);
            free(a);
        }
        free(tree);
        return ids;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_asker = XCB_NONE;
    xcb_atom_t m_sessionEnd = XCB_NONE, m_protocols = XCB_NONE, m_delete = XCB_NONE, m_pid = XCB_NONE,
               m_type = XCB_NONE, m_desktop = XCB_NONE, m_dock = XCB_NONE, m_clients = XCB_NONE;
};

std::vector<TopWindow> WindowsOf(const std::vector<TopWindow>& all, pid_t pid)
{
    std::vector<TopWindow> mine;
    std::copy_if(all.begin(), all.end(), std::back_inserter(mine), [pid](const TopWindow& w) { return w.pid == pid; });
    return mine;
}

// Asks one program; false when its user cancelled.
bool AskOne(Display& display, pid_t pid, std::chrono::milliseconds limit, std::set<pid_t>& heard)
{
    const std::vector<TopWindow> before = WindowsOf(display.windows(), pid);
    std::set<xcb_window_t> known, asked;
    for (const TopWindow& w : before) {
        known.insert(w.id);
        if (!w.transient && w.closable)
            asked.insert(w.id);
    }
    if (asked.empty())
        return true; // nothing to ask: SIGTERM ends it
    for (xcb_window_t w : asked)
        display.requestClose(w);
    Clock::time_point deadline = Clock::now() + limit;
    Clock::time_point askAgain = Clock::now() + kAskAgain;
    bool asking = false;
    std::optional<Clock::time_point> questionGone;
    for (;;) {
        if (display.readAnswers(heard)) {
            std::fprintf(stderr, "sessionend: %s stays: its user cancelled the end\n", NameOf(pid).c_str());
            return false;
        }
        if (!display.connected() || !Runs(pid))
            return true;
        const std::vector<TopWindow> now = WindowsOf(display.windows(), pid);
        if (std::none_of(now.begin(), now.end(), [&](const TopWindow& w) { return asked.count(w.id) > 0; }))
            return true;
        const bool question =
            std::any_of(now.begin(), now.end(), [&](const TopWindow& w) { return known.count(w.id) == 0; });
        if (question) {
            if (!asking)
                std::fprintf(stderr, "sessionend: %s asks its user\n", NameOf(pid).c_str());
            asking = true;
            questionGone.reset();
            // No limit while the user is asked.
            deadline = Clock::now() + limit;
        } else if (asking && heard.count(pid) == 0) {
            // A program that does not answer: its question gone and its window still there is
            // its user's Cancel.
            if (!questionGone)
                questionGone = Clock::now();
            else if (Clock::now() - *questionGone > kWindowAfterQuestion) {
                std::fprintf(stderr, "sessionend: %s stays after its question: the end is cancelled\n",
                             NameOf(pid).c_str());
                return false;
            }
        }
        if (!asking && Clock::now() > askAgain) {
            for (const TopWindow& w : now) {
                if (asked.count(w.id))
                    display.requestClose(w.id);
            }
            askAgain = Clock::now() + kAskAgain;
        }
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "sessionend: %s did not close within %llds\n", NameOf(pid).c_str(),
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
            return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

} // namespace

CloseOutcome AskProgramsToClose(const std::vector<pid_t>& programs, int limitMs)
{
    Display display;
    if (!display.connected())
        return CloseOutcome::NoDisplay;
    display.announce();
    const std::set<pid_t> ours(programs.begin(), programs.end());
    std::vector<TopWindow> all = display.windows();
    display.sortTopFirst(all);
    std::set<pid_t> shells;
    for (const TopWindow& w : all) {
        if (w.shell)
            shells.insert(w.pid);
    }
    // The ordinary programs, the one with the window on top first, then the shell.
    std::vector<pid_t> order;
    for (bool shell : {false, true}) {
        for (const TopWindow& w : all) {
            if (ours.count(w.pid) && (shells.count(w.pid) > 0) == shell
                && std::find(order.begin(), order.end(), w.pid) == order.end())
                order.push_back(w.pid);
        }
    }
    std::set<pid_t> heard;
    for (pid_t pid : order) {
        if (!AskOne(display, pid, std::chrono::milliseconds(limitMs), heard))
            return CloseOutcome::Cancelled;
    }
    return CloseOutcome::Closed;
}

} // namespace sarnel
