#include "platform/testing/WatchedDrag.h"

#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Waiting.h"

#include <QDeadlineTimer>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

#include <poll.h>

// Xlib's headers define macros (None, Bool, Status) that names of Qt and of other sources
// would meet: they come last, and this file is compiled on its own (CMakeLists.txt).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace qor::testing {

namespace {

// A connection of the test's own to the server, told when a client takes XdndSelection and
// when the cursor shown changes.
class ServerWatch {
public:
    explicit ServerWatch(const QString& display) : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        int errorBase = 0;
        if (m_display == nullptr || !XFixesQueryExtension(m_display, &m_eventBase, &errorBase))
            return;
        const Window root = DefaultRootWindow(m_display);
        XFixesSelectSelectionInput(m_display, root, XInternAtom(m_display, "XdndSelection", False),
                                   XFixesSetSelectionOwnerNotifyMask);
        XFixesSelectCursorInput(m_display, root, XFixesDisplayCursorNotifyMask);
        m_ready = true;
        forget();
    }
    ~ServerWatch()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    bool ready() const { return m_ready; }
    // Waits up to `ms` for notifications, and takes all that came.
    void next(int ms)
    {
        if (XPending(m_display) == 0) {
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            if (poll(&connection, 1, std::max(ms, 0)) <= 0)
                return;
        }
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == m_eventBase + XFixesSelectionNotify) {
                m_selectionTaken = m_selectionTaken || reinterpret_cast<const XFixesSelectionNotifyEvent*>(&event)->owner != None;
            } else if (event.type == m_eventBase + XFixesCursorNotify) {
                m_cursor = reinterpret_cast<const XFixesCursorNotifyEvent*>(&event)->cursor_serial;
            }
        }
    }
    // Forgets what the server told so far, once it has handled all that was asked of it
    // before; learns the cursor it shows.
    void forget()
    {
        XSync(m_display, False);
        next(0);
        m_selectionTaken = false;
        if (XFixesCursorImage* image = XFixesGetCursorImage(m_display)) {
            m_cursor = image->cursor_serial;
            XFree(image);
        }
    }
    // A client has taken XdndSelection since the watch last forgot.
    bool selectionTaken() const { return m_selectionTaken; }
    // The cursor shown, as the server last told.
    unsigned long cursor() const { return m_cursor; }
    // Whether a client holds the pointer: a grab of the watch's own fails. One that succeeds
    // is let go at once.
    bool pointerHeld()
    {
        const int grab = XGrabPointer(m_display, DefaultRootWindow(m_display), False, 0, GrabModeAsync, GrabModeAsync,
                                      None, None, CurrentTime);
        if (grab == GrabSuccess) {
            XUngrabPointer(m_display, CurrentTime);
            XSync(m_display, False);
        }
        return grab != GrabSuccess;
    }

private:
    Display* m_display;
    int m_eventBase = 0;
    bool m_ready = false;
    bool m_selectionTaken = false;
    unsigned long m_cursor = 0;
};

constexpr int kFirstWhileMs = 200;
constexpr int kLongestWhileMs = 3200;

// Takes what the server tells until `reached` holds. While it does not, it moves on (`move`,
// with the count of such moves; none when null) after a while: 200 ms, twice as long after
// each further move (a busy program answers late), 3.2 s at most. The whiles only choose when
// to move again: the wait ends at the state, or at the suite's wait limit (false).
bool waitWhileMoving(ServerWatch& watch, const std::function<bool()>& reached, const std::function<void(int)>& move)
{
    const QDeadlineTimer deadline(kWaitLimitMs);
    int patience = kFirstWhileMs;
    QDeadlineTimer round(patience);
    for (int moves = 1; !reached();) {
        if (deadline.hasExpired())
            return false;
        if (round.hasExpired()) {
            if (move)
                move(moves++);
            patience = std::min(patience * 2, kLongestWhileMs);
            round = QDeadlineTimer(patience);
        }
        watch.next(int(std::min(round.remainingTime(), deadline.remainingTime())));
    }
    return true;
}

} // namespace

::testing::AssertionResult WatchedDrag(const QProcessEnvironment& environment, QPoint from, QPoint to, DragSign sign)
{
    const auto failure = [&](const char* step) {
        return ::testing::AssertionFailure() << "drag from " << from.x() << ',' << from.y() << " to " << to.x() << ','
                                             << to.y() << ": " << step;
    };
    ServerWatch watch(environment.value(QStringLiteral("DISPLAY")));
    if (!watch.ready())
        return failure("the X server's XFIXES extension could not be watched");
    const auto xdotool = [&](const QStringList& arguments) {
        PrivateXServer::RunTool(environment, QStringLiteral("xdotool"), arguments);
    };
    const auto moveTo = [&](QPoint at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };

    moveTo(from);
    // The cursor the program shows under the pointer before the drag.
    watch.forget();
    const unsigned long before = watch.cursor();
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Past the drag distance (10 pixels) towards `to`: 20 pixels in steps of 4.
    const QPointF way(to - from);
    const double length = std::hypot(way.x(), way.y());
    const QPointF unit = length > 0 ? way / length : QPointF(1, 0);
    QPoint start;
    for (int step = 1; step <= 5; ++step) {
        start = from + (unit * 4 * step).toPoint();
        moveTo(start);
    }
    const auto begun = [&] {
        return sign == DragSign::XdndSelection ? watch.selectionTaken() : watch.cursor() != before;
    };
    // Moves again beside the last point: a program busy when the first moves came may begin
    // only at a later one.
    if (!waitWhileMoving(watch, begun, [&](int n) { moveTo(start + QPoint(n % 4, n / 4)); })) {
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        return failure(sign == DragSign::XdndSelection ? "the drag did not begin: no program took XdndSelection"
                                                       : "the drag did not begin: the program showed no cursor of its own");
    }
    for (int step = 1; step <= 8; ++step)
        moveTo(start + (to - start) * step / 8);
    moveTo(to + QPoint(2, 2));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (sign == DragSign::XdndSelection) {
        if (!WaitUntil([&] { return !watch.pointerHeld(); }))
            return failure("the pointer was held after the release");
    } else if (!waitWhileMoving(watch, [&] { return watch.cursor() == before; }, nullptr)) {
        return failure("the program's cursor from before the drag did not come back after the release");
    }
    return ::testing::AssertionSuccess();
}

} // namespace qor::testing
