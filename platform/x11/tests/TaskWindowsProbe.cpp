// Runs under a real X server with a window manager: two normal windows, a dock and a window
// left out of the task list; reports what the task list reads and what its watch tells as the
// windows change, one "PASS name" or "FAIL name: detail" line per check.
#include "platform/x11/TaskWindows.h"
#include "platform/testing/ProbeChecks.h"

#include <QGuiApplication>
#include <QRasterWindow>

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
    const TaskWindows read = ListTaskWindows();
    check("read as told", read == watch.Current(), describe(read) + QStringLiteral(" / ") + describe(watch.Current()));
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

    const int before = told;
    check("activate", ActivateTaskWindow(second.winId()));
    check("restored and active told", waitFor([&] {
              const TaskWindow* t = find(watch.Current(), &second);
              return t && !t->minimized && watch.Current().active == second.winId();
          }),
          describe(watch.Current()));
    check("activation told", told > before);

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
    return probeResult();
}
