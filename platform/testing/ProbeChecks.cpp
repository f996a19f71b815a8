/*
 * Serves probe programs on a private X server. check prints one PASS or FAIL line per check and
 * counts the failures that probeResult turns into the exit code, and waitFor is the loop every
 * wait uses: it keeps Qt's event loop running while it polls. Window facts are read straight from
 * the X server with blocking requests on the program's own xcb connection, then compared by
 * ShownDifferences and checkMinimiseAndRestore with what a form should show.
 * DragReportingApplication prints the drag moves and drops its widgets get, so a test outside the
 * program can follow a drag.
 */
#include "platform/testing/ProbeChecks.h"

#include "platform/testing/DragReports.h"
#include "platform/testing/WindowManagerRoundTrip.h"
#include "platform/x11/DesktopWindows.h"
#include "platform/x11/X11Connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb_icccm.h>

namespace qor::testing {

namespace {

// Shared by every check of the process; probeResult reads it only as zero or not.
int failures = 0;

QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    // A null reply (an unknown atom) gives an empty name, which then matches nothing the checks
    // look for.
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply)
        return QString();
    QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    free(reply);
    // Only the first matching prefix is cut, so "_NET_WM_STATE_HIDDEN" becomes "HIDDEN" and a name
    // with none of these prefixes stays whole.
    for (const char* prefix : {"_NET_WM_WINDOW_TYPE_", "_NET_WM_STATE_", "_NET_WM_ACTION_"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return name.mid(int(strlen(prefix)));
    }
    return name;
}

QStringList atomList(xcb_connection_t* c, xcb_window_t w, const char* property)
{
    QStringList names;
    // Reads at most 1024 atoms of type ATOM; a missing property or one of another type gives an
    // empty list.
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, os2::x11::Atom(property), XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so 12 bytes make 3 atoms.
    const int n = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < n; ++i)
        names << atomName(c, atoms[i]);
    free(reply);
    return names;
}

// The child of the root window that holds a window (its frame, once managed).
xcb_window_t topAncestor(xcb_connection_t* c, xcb_window_t w)
{
    // Walks up one parent per query until the parent is the root; a window that is already a child
    // of the root is returned as it is, and a failed query stops the walk at the window reached so
    // far.
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return w;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        free(tree);
        if (parent == root || parent == XCB_NONE)
            return w;
        w = parent;
    }
}

} // namespace

void check(const char* name, bool ok, const QString& detail)
{
    if (ok)
        std::printf("PASS %s\n", name);
    else
        std::printf("FAIL %s: %s\n", name, qPrintable(detail));
    // Flushed at once, so the test reading the pipe gets each line as it comes, even if the probe
    // crashes or hangs after it.
    std::fflush(stdout);
    failures += ok ? 0 : 1;
}

int probeResult()
{
    return failures == 0 ? 0 : 1;
}

void checkWindowManager()
{
    // The detail is asked for again after the wait, so a failure names the reason that still held
    // when time ran out.
    check("window manager", waitFor([] { return os2::DesktopWindowsUnavailable().isEmpty(); }),
          os2::DesktopWindowsUnavailable());
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tried before the deadline, so one that already holds returns true even with
    // ms 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events are handled for at most 20 ms and then the thread sleeps 10 ms, so each condition
        // is tried about every 10 to 30 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

bool DragReportingApplication::notify(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Every other event, and any event for a receiver that is not a widget, passes through
    // unchanged.
    if (!receiver->isWidgetType() || (type != QEvent::DragMove && type != QEvent::Drop))
        return QApplication::notify(receiver, event);
    // Where and with which keys, as the event comes (a move no widget takes goes on to the
    // parents with its point moved); whether it is taken, once handled.
    const auto* drop = static_cast<QDropEvent*>(event);
    const QPoint at = static_cast<QWidget*>(receiver)->mapToGlobal(drop->position().toPoint());
    const Qt::KeyboardModifiers keys = drop->modifiers();
    const QString seen = QStringLiteral("%1 %2 %3").arg(at.x()).arg(at.y()).arg(DragKeysText(
        keys & Qt::ShiftModifier, keys & Qt::ControlModifier, keys & Qt::AltModifier));
    if (type == QEvent::Drop) {
        // A drop is printed before it is handled; a move is printed after it, because only then
        // does isAccepted tell whether a widget took it. A move line reads "OVER x y keys yes" or
        // "no".
        std::printf("DROPPED %s\n", seen.toUtf8().constData());
        std::fflush(stdout);
        return QApplication::notify(receiver, event);
    }
    const bool handled = QApplication::notify(receiver, event);
    std::printf("OVER %s %s\n", seen.toUtf8().constData(), event->isAccepted() ? "yes" : "no");
    std::fflush(stdout);
    return handled;
}

void reportDragBegun()
{
    std::printf("DRAGGING begun\n");
    std::fflush(stdout);
}

void settle(int ms)
{
    // The condition never holds, so this always runs the event loop for the whole time and drops
    // the false result.
    waitFor([] { return false; }, ms);
}

namespace {

bool windowManagerRoundTrip(int ms)
{
    xcb_connection_t* c = os2::x11::Connection();
    // No connection counts as no answer. The round trip is given the request atom
    // _NET_REQUEST_FRAME_EXTENTS and the answer property _NET_FRAME_EXTENTS, and the waiter it is
    // handed bounds each of its waits by ms through waitFor.
    return c
        && WindowManagerRoundTrip(c, os2::x11::RootWindow(), os2::x11::Atom("_NET_REQUEST_FRAME_EXTENTS"),
                                  os2::x11::Atom("_NET_FRAME_EXTENTS"),
                                  [ms](const std::function<bool()>& condition) { return waitFor(condition, ms); });
}

} // namespace

bool settleWindowManager(int ms)
{
    // The && stops after a first round trip that gets no answer, so a missing window manager costs
    // one wait of ms, not two.
    const bool answered = windowManagerRoundTrip(ms) && windowManagerRoundTrip(ms);
    // Handles what the answers brought in, so the program's own widgets are up to date before the
    // caller goes on.
    QCoreApplication::processEvents();
    return answered;
}

WindowFacts ReadWindowFacts(WId window)
{
    WindowFacts facts;
    xcb_connection_t* c = os2::x11::Connection();
    // Without a connection the facts stay empty and not listed, which ShownDifferences reports as
    // "managed".
    if (!c)
        return facts;
    const auto w = xcb_window_t(window);
    facts.types = atomList(c, w, "_NET_WM_WINDOW_TYPE");
    facts.states = atomList(c, w, "_NET_WM_STATE");
    facts.actions = atomList(c, w, "_NET_WM_ALLOWED_ACTIONS");
    xcb_window_t owner = XCB_NONE;
    // transientFor stays 0 unless WM_TRANSIENT_FOR can be read.
    if (xcb_icccm_get_wm_transient_for_reply(c, xcb_icccm_get_wm_transient_for(c, w), &owner, nullptr))
        facts.transientFor = WId(owner);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, os2::x11::RootWindow(), os2::x11::Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < n; ++i)
            facts.listed = facts.listed || ids[i] == w;
        free(reply);
    }
    return facts;
}

WindowFacts ManagedWindowFacts(WId window)
{
    // The wait's result is dropped: on a timeout the facts are still read and returned, so the
    // caller's check shows what the window manager had set by then.
    waitFor([&] {
        const WindowFacts facts = ReadWindowFacts(window);
        return facts.listed && !facts.actions.isEmpty();
    });
    settleWindowManager();
    return ReadWindowFacts(window);
}

namespace {

bool isViewable(WId window)
{
    xcb_connection_t* c = os2::x11::Connection();
    if (!c)
        return false;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
    // VIEWABLE needs the window and every one of its ancestors to be mapped; a null reply counts
    // as not viewable.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

} // namespace

QString ShownDifferences(const WindowFacts& facts, Shown expected)
{
    QStringList wrong;
    if (facts.actions.contains(QStringLiteral("MINIMIZE")) != expected.minimize)
        wrong << QStringLiteral("minimise");
    // In the task list means SKIP_TASKBAR is absent: for ShownStealth (taskList false), states
    // without SKIP_TASKBAR make contains false equal to false, and "task list" is reported.
    if (facts.states.contains(QStringLiteral("SKIP_TASKBAR")) == expected.taskList)
        wrong << QStringLiteral("task list");
    // With NoTitleBar the CLOSE action is not compared; otherwise it must be present exactly when
    // close is Yes.
    if (expected.close != CloseButton::NoTitleBar
        && facts.actions.contains(QStringLiteral("CLOSE")) != (expected.close == CloseButton::Yes))
        wrong << QStringLiteral("close");
    // A window with no owner passes; an owner must itself be on the screen.
    if (facts.transientFor != 0 && !isViewable(facts.transientFor))
        wrong << QStringLiteral("owner");
    if (!facts.listed)
        wrong << QStringLiteral("managed");
    // For example "minimise,close differ: type DIALOG; ..." followed by the whole description.
    return wrong.isEmpty() ? QString() : wrong.join(u',') + QStringLiteral(" differ: ") + facts.describe();
}

void checkMinimiseAndRestore(const QString& name, QWidget* form)
{
    const WId id = form->winId();
    os2::HideTopLevelWindow(id);
    // Minimised is judged only by the HIDDEN state the window manager sets, and the facts are read
    // once more for the check's detail.
    const bool minimised = waitFor([&] { return ReadWindowFacts(id).states.contains(QStringLiteral("HIDDEN")); });
    const WindowFacts whileMinimised = ReadWindowFacts(id);
    const QString minimisedName = name + QStringLiteral(" minimised, in the task list");
    check(qPrintable(minimisedName),
          minimised && whileMinimised.listed && !whileMinimised.states.contains(QStringLiteral("SKIP_TASKBAR")),
          whileMinimised.describe());
    os2::ShowTopLevelWindow(id);
    const bool restored = waitFor([&] {
        // Restored needs both HIDDEN gone and Qt seeing the window exposed again, so the form is
        // drawn on the screen and not merely marked.
        return !ReadWindowFacts(id).states.contains(QStringLiteral("HIDDEN")) && form->windowHandle()->isExposed();
    });
    const QString restoredName = name + QStringLiteral(" restored from the task list");
    check(qPrintable(restoredName), restored, ReadWindowFacts(id).describe());
}

void onModalWindow(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool seen = false;
    // open blocks in the modal window's own event loop, so this zero-delay timer runs inside that
    // loop and finds the window there.
    QTimer::singleShot(0, [&] {
        QWidget* modal = nullptr;
        waitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
        if (!modal)
            return;
        seen = true;
        // act may close or delete the window, so it is closed only if it still exists and is still
        // shown.
        QPointer<QWidget> window(modal);
        act(modal);
        if (window && window->isVisible())
            window->close();
    });
    open();
    // seen is set only when a modal widget came up, so a window that never came up is the only
    // failure reported here; act reports its own checks.
    if (!seen)
        check(name, false, QStringLiteral("no window came up"));
}

QString WindowFacts::describe() const
{
    // The owner's id is printed in hexadecimal, and 0 when there is none.
    return QStringLiteral("type %1; state %2; actions %3; transient for %4; %5")
        .arg(types.join(u','), states.join(u','), actions.join(u','), QString::number(transientFor, 16),
             listed ? QStringLiteral("listed") : QStringLiteral("not listed"));
}

qint64 PixelOnServer(const QWidget* widget, QPoint at)
{
    xcb_connection_t* c = os2::x11::Connection();
    const QWindow* handle = widget->window()->windowHandle();
    // -1 also when the point lies outside the widget's own rectangle.
    if (!c || !handle || !widget->rect().contains(at))
        return -1;
    // The image is read from the top-level window, so the point is moved from widget to window
    // coordinates.
    const QPoint p = widget->mapTo(widget->window(), at);
    // One pixel with every plane (~0u), in Z format.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(handle->winId()), int16_t(p.x()), int16_t(p.y()), 1, 1,
                         ~0u),
        nullptr);
    if (!reply)
        return -1;
    qint64 colour = -1;
    // A true-colour window of 24 or 32 bits: 32 bits a pixel, in the server's byte order.
    if (xcb_get_image_data_length(reply) >= 4 && reply->depth >= 24) {
        const uint8_t* d = xcb_get_image_data(reply);
        const bool lsbFirst = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        // With LSB first the bytes 0x33 0x22 0x11 0x00 give 0x112233; with MSB first the first
        // byte is skipped and bytes 1 to 3 are red, green and blue.
        colour = lsbFirst ? (qint64(d[2]) << 16) | (qint64(d[1]) << 8) | d[0]
                          : (qint64(d[1]) << 16) | (qint64(d[2]) << 8) | d[3];
    }
    free(reply);
    return colour;
}

int StackingIndex(WId window)
{
    xcb_connection_t* c = os2::x11::Connection();
    if (!c)
        return -1;
    // The frame is used rather than the client window, because only children of the root take part
    // in the root's stacking order.
    const xcb_window_t top = topAncestor(c, xcb_window_t(window));
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, os2::x11::RootWindow()), nullptr);
    int index = -1;
    if (tree) {
        // The root's children come bottom first, so a larger index is higher; a frame that is not
        // among them leaves -1.
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == top)
                index = i;
        }
        free(tree);
    }
    return index;
}

} // namespace qor::testing
