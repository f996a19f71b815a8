#pragma once
// What the soak sees of an X server's managed windows, through a connection of its own: the
// clients the window manager lists, each with its program, title, kind and place; and whether
// each answers `_NET_WM_PING` (the window manager's way of telling "not responding" from
// "thinking": a program that draws answers it, a hung one does not).

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

struct xcb_connection_t;

namespace qor::testing {

struct ClientWindow {
    std::uint32_t id = 0;
    qint64 pid = 0;       // _NET_WM_PID; 0 when not set
    QString program;      // the instance part of WM_CLASS ("editor")
    QString title;        // _NET_WM_NAME, else WM_NAME
    QStringList types;    // _NET_WM_WINDOW_TYPE, short ("DESKTOP", "DOCK", "DIALOG", "NORMAL")
    bool hidden = false;  // _NET_WM_STATE_HIDDEN (minimised)
    bool pings = false;   // WM_PROTOCOLS holds _NET_WM_PING
    QRect box;            // on the screen, without the frame
    QString hex() const { return QStringLiteral("0x%1").arg(id, 0, 16); }
};

class ClientWindows {
public:
    explicit ClientWindows(const QString& display);
    ~ClientWindows();
    ClientWindows(const ClientWindows&) = delete;
    ClientWindows& operator=(const ClientWindows&) = delete;

    bool Connected() const;
    // The window manager's clients (_NET_CLIENT_LIST), bottom first as it stacks them.
    QVector<ClientWindow> Clients();
    // The active window (_NET_ACTIVE_WINDOW); 0 when none.
    std::uint32_t Active();

    // Sends a ping to each client that takes one and has none outstanding.
    void PingAll(const QVector<ClientWindow>& clients);
    // Pings one window and waits up to `ms` for its answer: the program has handled every
    // event sent to it before. False when it did not answer in time.
    bool PingAndWait(const ClientWindow& window, int ms);
    // Takes the answers that came in.
    void TakeAnswers();
    // The windows whose oldest unanswered ping is older than `ms` and that still exist.
    QVector<ClientWindow> Unanswered(int ms);

private:
    struct Ping {
        std::uint32_t stamp = 0;
        qint64 sentMs = 0;
        ClientWindow window;
    };

    xcb_connection_t* m_c = nullptr;
    std::uint32_t m_root = 0;
    QHash<QString, std::uint32_t> m_atoms;
    QHash<std::uint32_t, Ping> m_outstanding;
    std::uint32_t m_stamp = 1;

    std::uint32_t atom(const char* name);
    QVector<std::uint32_t> windowList(std::uint32_t window, const char* property);
    QByteArray property(std::uint32_t window, std::uint32_t name, std::uint32_t type, int* format = nullptr);
    void send(const ClientWindow& window, std::uint32_t stamp);
    // Whether the window still exists and is still the program's (the server reuses numbers).
    bool stillThere(const ClientWindow& window);
    // _NET_WM_PID; 0 when not set.
    qint64 processOf(std::uint32_t window);
    void handleEvents(bool wait, int ms);
};

} // namespace qor::testing
