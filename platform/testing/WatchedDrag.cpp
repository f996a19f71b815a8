#include "platform/testing/WatchedDrag.h"

#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Waiting.h"

#include <QDeadlineTimer>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include <poll.h>

// Xlib's headers define macros (None, Bool, Status) that names of Qt and of other sources
// would meet: they come last, and this file is compiled on its own (CMakeLists.txt).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/record.h>

namespace qor::testing {

namespace {

// A connection of the test's own to the server, told when a client takes XdndSelection and
// when the cursor shown changes; and a second one that the server gives the drag-and-drop
// messages it delivers (RECORD), which tell where the source has said the drag is and whether
// the target has answered.
class ServerWatch {
public:
    explicit ServerWatch(const QString& display)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData())),
          m_recorded(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        int errorBase = 0;
        int major = 0, minor = 0;
        if (m_display == nullptr || m_recorded == nullptr || !XFixesQueryExtension(m_display, &m_eventBase, &errorBase)
            || !XRecordQueryVersion(m_display, &major, &minor))
            return;
        const Window root = DefaultRootWindow(m_display);
        XFixesSelectSelectionInput(m_display, root, XInternAtom(m_display, "XdndSelection", False),
                                   XFixesSetSelectionOwnerNotifyMask);
        XFixesSelectCursorInput(m_display, root, XFixesDisplayCursorNotifyMask);
        m_xdndPosition = XInternAtom(m_display, "XdndPosition", False);
        m_xdndStatus = XInternAtom(m_display, "XdndStatus", False);
        m_xdndLeave = XInternAtom(m_display, "XdndLeave", False);
        m_xdndFinished = XInternAtom(m_display, "XdndFinished", False);
        XRecordRange* range = XRecordAllocRange();
        if (range == nullptr)
            return;
        range->delivered_events.first = ClientMessage;
        range->delivered_events.last = ClientMessage;
        XRecordClientSpec everyClient = XRecordAllClients;
        m_context = XRecordCreateContext(m_display, 0, &everyClient, 1, &range, 1);
        XFree(range);
        XSync(m_display, False);
        if (m_context == 0 || !XRecordEnableContextAsync(m_recorded, m_context, &ServerWatch::recorded, reinterpret_cast<XPointer>(this)))
            return;
        m_ready = true;
        forget();
    }
    ~ServerWatch()
    {
        if (m_context != 0) {
            XRecordDisableContext(m_display, m_context);
            XRecordFreeContext(m_display, m_context);
            XSync(m_display, False);
        }
        if (m_recorded != nullptr)
            XCloseDisplay(m_recorded);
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
            pollfd connections[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {ConnectionNumber(m_recorded), POLLIN, 0}};
            if (poll(connections, 2, std::max(ms, 0)) <= 0)
                return;
        }
        XRecordProcessReplies(m_recorded);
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
        m_ended = false;
        if (XFixesCursorImage* image = XFixesGetCursorImage(m_display)) {
            m_cursor = image->cursor_serial;
            XFree(image);
        }
    }
    // A client has taken XdndSelection since the watch last forgot.
    bool selectionTaken() const { return m_selectionTaken; }
    // The cursor shown, as the server last told.
    unsigned long cursor() const { return m_cursor; }
    // Where the drag's source last told a target the pointer is, and whether the target has
    // answered since.
    QPoint position() const { return m_position; }
    bool answered() const { return m_answered; }
    // How many answers the targets have given.
    int answers() const { return m_answers; }
    // A target has told the source that a drop is done, or the source has told it that the
    // drag left it (a drop it refused), since the watch last forgot.
    bool ended() const { return m_ended; }

private:
    Display* m_display;
    Display* m_recorded;
    XRecordContext m_context = 0;
    int m_eventBase = 0;
    bool m_ready = false;
    bool m_selectionTaken = false;
    unsigned long m_cursor = 0;
    Atom m_xdndPosition = 0;
    Atom m_xdndStatus = 0;
    Atom m_xdndLeave = 0;
    Atom m_xdndFinished = 0;
    QPoint m_position{-1, -1};
    bool m_answered = false;
    int m_answers = 0;
    bool m_ended = false;

    // A message the server delivered, as the protocol lays it out: the type (its top bit set
    // for a sent event), then for a client message the window, the message's type and five
    // 32-bit values.
    static void recorded(XPointer closure, XRecordInterceptData* data)
    {
        auto* watch = reinterpret_cast<ServerWatch*>(closure);
        if (data->category == XRecordFromServer && data->data_len * 4 >= 32 && (data->data[0] & 0x7f) == ClientMessage) {
            std::uint32_t type = 0;
            std::uint32_t values[5] = {};
            std::memcpy(&type, data->data + 8, 4);
            std::memcpy(values, data->data + 12, sizeof values);
            if (type == watch->m_xdndPosition) {
                watch->m_position = QPoint(int(values[2] >> 16), int(values[2] & 0xffff));
                watch->m_answered = false;
            } else if (type == watch->m_xdndStatus) {
                watch->m_answered = true;
                ++watch->m_answers;
            } else if (type == watch->m_xdndFinished || type == watch->m_xdndLeave) {
                watch->m_ended = true;
            }
        }
        XRecordFreeData(data);
    }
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
        return failure("the X server could not be watched (its XFIXES and RECORD extensions)");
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
    const QPoint last = to + QPoint(2, 2);
    QPoint pointer = last;
    moveTo(last);
    if (sign == DragSign::XdndSelection) {
        // The source tells a target no move while the one before is unanswered, and never
        // tells it one held back: the drop would come where the target was told of last.
        // Each time the target has answered another move, the pointer goes a pixel aside or
        // back, until it is at the last point, the target has been told of it and has
        // answered (a target may read the pointer at the drop).
        int answersSeen = watch.answers();
        const auto aside = [&] {
            answersSeen = watch.answers();
            pointer = pointer == last ? last + QPoint(1, 0) : last;
            moveTo(pointer);
        };
        const auto toldOfLast = [&] {
            const bool there = pointer == last && watch.position() == last;
            if (watch.answered() && !there && watch.answers() != answersSeen)
                aside();
            return there && watch.answered();
        };
        if (!waitWhileMoving(watch, toldOfLast, [&](int) { aside(); })) {
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            return failure("the target was not told of the drag at the point of the drop, or did not answer");
        }
        watch.forget();
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (sign == DragSign::XdndSelection) {
        if (!waitWhileMoving(watch, [&] { return watch.ended(); }, nullptr))
            return failure("the target did not finish the drop");
    } else if (!waitWhileMoving(watch, [&] { return watch.cursor() == before; }, nullptr)) {
        return failure("the program's cursor from before the drag did not come back after the release");
    }
    return ::testing::AssertionSuccess();
}

} // namespace qor::testing
