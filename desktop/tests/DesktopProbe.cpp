// Runs under a real X server with a window manager: starts the desktop window beside a
// normal window and reports what the window manager made of it, one "PASS name" or
// "FAIL name: detail" line per check. Exit code 0 when every check passed.
#include "desktop/DesktopWindow.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

using namespace qor::testing;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    checkWindowManager();

    wex::TMainForm desktop(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    desktop.show();
    QWidget normal;
    normal.setWindowTitle(QStringLiteral("qor-normal"));
    normal.setGeometry(100, 100, 300, 200);
    normal.show();

    check("started", waitFor([&] {
              return desktop.StartupDone() && normal.windowHandle() && normal.windowHandle()->isExposed();
          }, 5000));
    const WindowFacts facts = ManagedWindowFacts(desktop.winId());
    check("type desktop", facts.types == QStringList{QStringLiteral("DESKTOP")}, facts.describe());
    check("out of the task list", facts.states.contains(QStringLiteral("SKIP_TASKBAR")), facts.describe());
    const QRect screen = desktop.screen()->geometry();
    check("full screen", waitFor([&] { return desktop.geometry() == screen; }),
          QStringLiteral("%1,%2 %3x%4").arg(desktop.x()).arg(desktop.y()).arg(desktop.width()).arg(desktop.height()));
    // Raised on purpose, the desktop still lies below the normal window once its timer has run.
    desktop.raise();
    normal.lower();
    settle(2500);
    const int d = StackingIndex(desktop.winId());
    const int n = StackingIndex(normal.winId());
    check("below a normal window", d >= 0 && n >= 0 && d < n, QStringLiteral("desktop %1, normal %2").arg(d).arg(n));
    return probeResult();
}
