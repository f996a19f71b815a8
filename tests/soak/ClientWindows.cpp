/*
 * Keeps its own XCB connection to an X server, reads the window manager's client list and each
 * client's properties into ClientWindow values, and tracks `_NET_WM_PING` round trips. Each ping
 * sent is stored in m_outstanding under the window id with a rising stamp, and an answer removes
 * that entry only when both id and stamp match. PingAll and PingAndWait send pings, while
 * TakeAnswers and PingAndWait drain incoming events. Unanswered drains first, drops windows that
 * are gone or reused, then reports those waiting past a limit. Atom numbers are cached in m_atoms
 * for the connection's life.
 */
#include "tests/soak/ClientWindows.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace qor::testing {

namespace {

// XCB replies are allocated with malloc and belong to the caller, so they are held with std::free
// as the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ClientWindows::ClientWindows(const QString& display)
{
    int screenNumber = 0;
    // On failure the constructor returns at once, m_root stays 0 and Connected() reports false.
    m_c = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(m_c))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // Steps to the screen the display string named, so ":0.1" yields screen 1.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // Answers to pings go to the root window: Qt sends them for whoever watches the root's
    // structure (and to the window manager, which redirects its children), others for whoever
    // watches its children.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    // Flushed here so the event mask is in force before any ping can be answered.
    xcb_flush(m_c);
}

ClientWindows::~ClientWindows()
{
    if (m_c)
        xcb_disconnect(m_c);
}

bool ClientWindows::Connected() const
{
    return m_c && !xcb_connection_has_error(m_c);
}

// A failed lookup is cached as 0 too, so it is not asked again.
std::uint32_t ClientWindows::atom(const char* name)
{
    const QString key = QLatin1String(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    // only_if_exists is 0, so the server creates the atom when it does not exist yet.
    auto r = reply(xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    const std::uint32_t a = r ? r->atom : 0;
    m_atoms.insert(key, a);
    return a;
}

QByteArray ClientWindows::property(std::uint32_t window, std::uint32_t name, std::uint32_t type, int* format)
{
    // The length is in 32-bit units, so at most 256 KiB of the property is read.
    auto r = reply(xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, name, type, 0, 1 << 16), nullptr));
    // XCB_ATOM_NONE means the property is not set; `format` is then left untouched, so callers
    // must initialise it.
    if (!r || r->type == XCB_ATOM_NONE)
        return QByteArray();
    if (format)
        *format = r->format;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

QVector<std::uint32_t> ClientWindows::windowList(std::uint32_t window, const char* name)
{
    QVector<std::uint32_t> list;
    int format = 0;
    const QByteArray value = property(window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, &format);
    // Only 32-bit lists count; 12 bytes give three ids, and a remainder under 4 bytes is dropped.
    if (format != 32 || value.size() < 4)
        return list;
    list.resize(value.size() / 4);
    std::memcpy(list.data(), value.constData(), size_t(list.size()) * 4);
    return list;
}

QVector<ClientWindow> ClientWindows::Clients()
{
    QVector<ClientWindow> clients;
    if (!Connected())
        return clients;
    // The stacking list is preferred because it gives bottom-first order; the plain list is the
    // fallback.
    QVector<std::uint32_t> ids = windowList(m_root, "_NET_CLIENT_LIST_STACKING");
    if (ids.isEmpty())
        ids = windowList(m_root, "_NET_CLIENT_LIST");
    const auto atomName = [this](std::uint32_t a) {
        auto r = reply(xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, a), nullptr));
        return r ? QString::fromLatin1(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get())) : QString();
    };
    for (std::uint32_t id : ids) {
        auto geometry = reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, id), nullptr));
        // Translating the window's origin to the root gives its screen position, while the
        // geometry's own x and y would be relative to its parent frame.
        auto place = reply(xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, id, m_root, 0, 0), nullptr));
        if (!geometry || !place)
            continue; // gone meanwhile
        ClientWindow w;
        w.id = id;
        w.box = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
        w.pid = processOf(id);
        // WM_CLASS holds two NUL-separated strings, instance first, so "editor\0Editor\0" yields
        // "editor".
        w.program = QString::fromLocal8Bit(property(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0').value(0));
        w.title = QString::fromUtf8(property(id, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
        if (w.title.isEmpty())
            w.title = QString::fromLocal8Bit(property(id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY));
        for (std::uint32_t type : windowList(id, "_NET_WM_WINDOW_TYPE"))
            w.types << atomName(type).remove(QStringLiteral("_NET_WM_WINDOW_TYPE_"));
        w.hidden = windowList(id, "_NET_WM_STATE").contains(atom("_NET_WM_STATE_HIDDEN"));
        w.pings = windowList(id, "WM_PROTOCOLS").contains(atom("_NET_WM_PING"));
        clients << w;
    }
    return clients;
}

std::uint32_t ClientWindows::Active()
{
    const QVector<std::uint32_t> active = windowList(m_root, "_NET_ACTIVE_WINDOW");
    // value(0) gives 0 when the property is missing or empty.
    return active.value(0);
}

void ClientWindows::send(const ClientWindow& window, std::uint32_t stamp)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window.id;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("_NET_WM_PING");
    // The stamp is this object's counter, not a server time; the client echoes data32[1] and
    // data32[2] back to the root, where handleEvents matches them.
    event.data.data32[1] = stamp;
    event.data.data32[2] = window.id;
    xcb_send_event(m_c, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

void ClientWindows::PingAll(const QVector<ClientWindow>& clients)
{
    if (!Connected())
        return;
    for (const ClientWindow& w : clients) {
        // A pending ping whose window number now belongs to another pid is dropped, so the new
        // window gets a fresh ping.
        if (const auto found = m_outstanding.constFind(w.id); found != m_outstanding.constEnd() && found->window.pid != w.pid)
            m_outstanding.erase(found);
        if (!w.pings || m_outstanding.contains(w.id))
            continue;
        const std::uint32_t stamp = m_stamp++;
        m_outstanding.insert(w.id, Ping{stamp, nowMs(), w});
        send(w, stamp);
    }
    // One flush sends every ping queued in the loop.
    xcb_flush(m_c);
}

bool ClientWindows::stillThere(const ClientWindow& window)
{
    auto geometry = reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window.id), nullptr));
    // A destroyed window makes the geometry request fail, giving a null reply.
    if (!geometry)
        return false;
    // The server gives the numbers of a program that ended to the next one that connects: a
    // window of that number with another process is another window.
    return processOf(window.id) == window.pid;
}

qint64 ClientWindows::processOf(std::uint32_t window)
{
    const QByteArray pid = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    std::uint32_t n = 0;
    // Without at least 4 bytes the result is 0, so windows lacking `_NET_WM_PID` all compare equal
    // by pid.
    if (pid.size() >= 4)
        std::memcpy(&n, pid.constData(), 4);
    return n;
}

bool ClientWindows::PingAndWait(const ClientWindow& window, int ms)
{
    // A window that does not take pings counts as answered.
    if (!Connected() || !window.pings)
        return true;
    // A ping to an earlier window of the same number is void.
    if (const auto found = m_outstanding.constFind(window.id); found != m_outstanding.constEnd() && found->window.pid != window.pid)
        m_outstanding.erase(found);
    // An outstanding ping is reused rather than resent, so the wait ends when that earlier stamp
    // is answered.
    if (!m_outstanding.contains(window.id)) {
        const std::uint32_t stamp = m_stamp++;
        m_outstanding.insert(window.id, Ping{stamp, nowMs(), window});
        send(window, stamp);
        xcb_flush(m_c);
    }
    const QDeadlineTimer deadline(ms);
    while (m_outstanding.contains(window.id)) {
        if (deadline.hasExpired())
            return false;
        // Polls only for the time left, so the loop cannot overrun the deadline by more than one
        // drain.
        handleEvents(true, int(deadline.remainingTime()));
    }
    return true;
}

void ClientWindows::TakeAnswers()
{
    if (Connected())
        handleEvents(false, 0);
}

void ClientWindows::handleEvents(bool wait, int ms)
{
    if (wait) {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&fd, 1, ms);
    }
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        // Masking with 0x7f clears the bit the server sets on events delivered through SendEvent,
        // which is how ping answers arrive.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(raw);
        if (message->format != 32 || message->data.data32[0] != atom("_NET_WM_PING"))
            continue;
        const auto found = m_outstanding.constFind(message->data.data32[2]);
        // The stamp check keeps an answer to an older, dropped ping from clearing the current one.
        if (found != m_outstanding.constEnd() && found->stamp == message->data.data32[1])
            m_outstanding.remove(message->data.data32[2]);
    }
}

QVector<ClientWindow> ClientWindows::Unanswered(int ms)
{
    QVector<ClientWindow> late;
    if (!Connected())
        return late;
    // Drains first so answers already waiting on the socket are not reported as late.
    TakeAnswers();
    const qint64 now = nowMs();
    for (auto it = m_outstanding.begin(); it != m_outstanding.end();) {
        // A window gone is no longer asked.
        if (!stillThere(it->window)) {
            it = m_outstanding.erase(it);
            continue;
        }
        // Sent at 1000, checked at 6500 with ms 5000 gives 5500 > 5000, so the window is late; the
        // entry is kept until it answers or disappears.
        if (now - it->sentMs > ms)
            late << it->window;
        ++it;
    }
    return late;
}

} // namespace qor::testing
