// Runs under a real X server with a window manager: two normal windows, a dock and a window
// left out of the task list; reports what the task list reads and what its watch tells as the
// windows change, one "PASS name" or "FAIL name: detail" line per check.
#include "platform/x11/TaskWindows.h"
#include "platform/x11/WindowProperties.h"
#include "platform/x11/X11Connection.h"
#include "platform/testing/ProbeChecks.h"

#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdlib>
#include <memory>

using namespace os2;
using namespace qor::testing;

namespace {

const TaskWindow* find(const TaskWindows& list, const QWindow* window)
{
    for (const TaskWindow& t : list.windows) {
        if (t.id == window->winId())
            return &t;
    }
    return nullptr;
}

QString describe(const TaskWindows& list)
{
    QStringList shown;
    for (const TaskWindow& t : list.windows)
        shown << QStringLiteral("%1%2%3").arg(t.title, t.minimized ? QStringLiteral(" (minimised)") : QString(),
                                             t.id == list.active ? QStringLiteral(" (active)") : QString());
    return shown.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    checkWindowManager();
    TaskWindowsWatch watch;
    int told = 0;
    QObject::connect(&watch, &TaskWindowsWatch::Changed, [&] { ++told; });

    auto first = std::make_unique<QRasterWindow>();
    first->setTitle(QStringLiteral("alpha"));
    first->setGeometry(100, 100, 200, 150);
    QRasterWindow second;
    second.setTitle(QStringLiteral("beta"));
    second.setGeometry(350, 100, 200, 150);
    QRasterWindow dock;
    dock.setTitle(QStringLiteral("dock"));
    dock.setGeometry(0, 700, 1024, 40);
    MakePanelWindow(&dock);
    QRasterWindow unlisted;
    unlisted.setTitle(QStringLiteral("unlisted"));
    unlisted.setGeometry(600, 300, 100, 100);
    unlisted.create();
    SetSkipTaskList(&unlisted, true);
    for (QWindow* w : {static_cast<QWindow*>(first.get()), static_cast<QWindow*>(&second), static_cast<QWindow*>(&dock),
                       static_cast<QWindow*>(&unlisted)})
        w->show();
    check("all mapped", waitFor([&] { return first->isExposed() && second.isExposed() && dock.isExposed() && unlisted.isExposed(); }));
    settleWindowManager();

    // What the watch holds came from the X events alone: nothing reads the list meanwhile.
    check("both told", waitFor([&] { return find(watch.Current(), first.get()) && find(watch.Current(), &second); }),
          describe(watch.Current()));
    // Changes close together are read together, a little later: the watch comes to hold what
    // a reading now finds.
    TaskWindows read;
    check("read as told", waitFor([&] { return (read = ListTaskWindows()) == watch.Current(); }),
          describe(read) + QStringLiteral(" / ") + describe(watch.Current()));
    const TaskWindow* a = find(read, first.get());
    const TaskWindow* b = find(read, &second);
    check("titles", a && b && a->title == u"alpha" && b->title == u"beta" && !a->minimized && !b->minimized, describe(read));
    check("dock and unlisted left out", read.windows.size() == 2, describe(read));

    MinimizeTaskWindow(second.winId());
    check("minimised told", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), &second);
              return t && t->minimized;
          }),
          describe(watch.Current()));

    first->setTitle(QStringLiteral("alpha, renamed"));
    check("title told", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), first.get());
              return t && t->title == u"alpha, renamed";
          }),
          describe(watch.Current()));

    // A title of 100,000 characters (200,000 bytes, fifty times what is read) is read as far
    // as it is ever shown, and no character is cut in two. (A window manager draws the whole
    // title: openbox took seconds over one ten times as long.)
    first->setTitle(QString(100000, QChar(0xE9)));
    check("huge title read bounded", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), first.get());
              return t && t->title.startsWith(QString(100, QChar(0xE9))) && t->title.size() <= int(x11::kTitleBytes)
                  && t->title.count(QChar(0xE9)) == t->title.size();
          }),
          QString::number(find(watch.Current(), first.get()) ? find(watch.Current(), first.get())->title.size() : -1));
    first->setTitle(QStringLiteral("alpha, renamed"));

    // A window that sets only WM_NAME, of type STRING: Latin-1 (ICCCM), whatever the locale.
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t plain = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, plain, x11::RootWindow(), 700, 100, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 6, "caf\xe9 \xbd");
    xcb_map_window(c, plain);
    xcb_flush(c);
    check("latin-1 title", waitFor([&] {
              for (const TaskWindow& t : watch.Current().windows) {
                  if (t.id == WId(plain))
                      return t.title == QStringLiteral("caf\u00e9 \u00bd");
              }
              return false;
          }),
          describe(watch.Current()));
    xcb_destroy_window(c, plain);

    // A window that sets only WM_NAME, of type COMPOUND_TEXT, as programs writing through Xlib
    // do for a title outside Latin-1: Cyrillic in ISO 8859-5, Japanese in JIS X 0208 and a
    // segment of UTF-8, each after its escape sequence.
    const xcb_window_t compound = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, compound, x11::RootWindow(), 700, 100, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray compoundTitle = "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2 \x1b$)B\xc6\xfc\xcb\xdc\x1b-A caf\xe9 "
                                     "\x1b%G\xe2\x82\xac\x1b%@!";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, compound, XCB_ATOM_WM_NAME, x11::Atom("COMPOUND_TEXT"), 8,
                        uint32_t(compoundTitle.size()), compoundTitle.constData());
    xcb_map_window(c, compound);
    xcb_flush(c);
    const bool compoundRead = waitFor([&] {
        for (const TaskWindow& t : watch.Current().windows) {
            if (t.id == WId(compound))
                return t.title == QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c caf\u00e9 \u20ac!");
        }
        return false;
    });
    check("compound text title", compoundRead, describe(watch.Current()));
    xcb_destroy_window(c, compound);
    xcb_flush(c);

    // Titles set right around the mapping, by another program, while the window manager lists
    // the windows and the watch first reads them: each window ends with its last title. Each
    // window's changes go on for another while after its map, taken by the server as they
    // come (a round trip every few), so that some of them meet the watch's first read.
    xcb_connection_t* other = xcb_connect(x11::DisplayName().constData(), nullptr);
    QVector<xcb_window_t> racing;
    const auto setTitle = [&](xcb_window_t w, const QByteArray& title) {
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, w, x11::Atom("_NET_WM_NAME"), x11::Atom("UTF8_STRING"), 8,
                            uint32_t(title.size()), title.constData());
    };
    for (int i = 0; i < 12 && !xcb_connection_has_error(other); ++i) {
        const xcb_window_t w = xcb_generate_id(other);
        xcb_create_window(other, XCB_COPY_FROM_PARENT, w, x11::RootWindow(), int16_t(40 * i), 400, 100, 60, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        setTitle(w, "racing " + QByteArray::number(i) + " first");
        xcb_map_window(other, w);
        for (int n = 0; n < 40 * (i + 1); ++n) {
            setTitle(w, "racing " + QByteArray::number(i) + " change " + QByteArray::number(n));
            if (n % 4 == 0)
                std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
        }
        setTitle(w, "racing " + QByteArray::number(i) + " last");
        xcb_flush(other);
        racing << w;
    }
    const auto lastTitles = [&](const TaskWindows& list) {
        int last = 0;
        for (const TaskWindow& t : list.windows) {
            const int i = int(racing.indexOf(xcb_window_t(t.id)));
            last += i >= 0 && t.title == QStringLiteral("racing %1 last").arg(i);
        }
        return last == racing.size() && racing.size() == 12;
    };
    check("titles set around mapping", waitFor([&] { return lastTitles(watch.Current()); }), describe(watch.Current()));
    for (xcb_window_t w : racing)
        xcb_destroy_window(other, w);

    // Another program sends every input-only window on the screen the message a watch's own
    // end is told with: the watch goes on hearing changes.
    if (auto* tree = xcb_query_tree_reply(other, xcb_query_tree(other, x11::RootWindow()), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes =
                xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, children[i]), nullptr);
            if (attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
                xcb_client_message_event_t forged = {};
                forged.response_type = XCB_CLIENT_MESSAGE;
                forged.format = 32;
                forged.window = children[i];
                forged.type = XCB_ATOM_NONE;
                xcb_send_event(other, 0, children[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&forged));
            }
            std::free(attributes);
        }
        std::free(tree);
    }
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    second.setTitle(QStringLiteral("beta, after a forged message"));
    check("forged message ignored", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), &second);
              return t && t->title == u"beta, after a forged message";
          }),
          describe(watch.Current()));

    // Sent to the second desktop, a window is told there, and a raise brings it back with it.
    xcb_ewmh_request_change_wm_desktop(x11::Ewmh(), 0, xcb_window_t(second.winId()), 1, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(c);
    check("desktop told", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), &second);
              return t && t->desktop == 1 && watch.Current().desktops == 2 && watch.Current().currentDesktop == 0;
          }),
          describe(watch.Current()));

    const int before = told;
    check("activate", ActivateTaskWindow(second.winId()));
    check("restored and active told", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), &second);
              return t && !t->minimized && watch.Current().active == second.winId();
          }),
          describe(watch.Current()));
    check("activation told", told > before);
    check("its desktop shown", waitFor([&] { return watch.Current().currentDesktop == 1; }), describe(watch.Current()));

    const WId gone = first->winId();
    first.reset();
    check("closed told", waitFor([&] {
              for (const TaskWindow& t : watch.Current().windows) {
                  if (t.id == gone)
                      return false;
              }
              return true;
          }),
          describe(watch.Current()));

    // The window manager ends without clearing what it set on the root window (killed): the
    // list empties, as a reading finds it, even with the windows left changing nothing.
    if (auto* supporting = xcb_get_property_reply(other, xcb_get_property(other, 0, x11::RootWindow(),
                                                                      x11::Atom("_NET_SUPPORTING_WM_CHECK"),
                                                                      XCB_ATOM_WINDOW, 0, 1),
                                              nullptr)) {
        if (xcb_get_property_value_length(supporting) == 4)
            xcb_kill_client(other, *static_cast<const xcb_window_t*>(xcb_get_property_value(supporting)));
        std::free(supporting);
    }
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    check("window manager gone told", waitFor([&] { return watch.Current() == TaskWindows() && ListTaskWindows() == TaskWindows(); }),
          describe(watch.Current()));
    xcb_disconnect(other);
    return probeResult();
}
