// Runs under a real X server with a window manager: starts the desktop window beside a
// normal window and reports what the window manager made of it, one "PASS name" or
// "FAIL name: detail" line per check. Exit code 0 when every check passed.
#include "desktop/DesktopWindow.h"
#include "desktop/NewObjectDialog.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

using namespace qor::testing;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                "//Objects on the Desktop, format of record is:\r\n//type, caption, icon, X, Y, filename, path, "
                "parameters\r\nAPP\r\nTool\r\nnone.ico\r\n600\r\n400\r\nx.exe\r\n\r\n\r\n0");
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

    // A press on an icon, held, through the X server: the desktop stays below the normal
    // window. (Which window has the keyboard is the window manager's choice on a click.)
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        const QPoint icon = desktop.mapToGlobal(QPoint(617, 417));
        const auto xdotool = [](const QStringList& arguments) {
            return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
        };
        const bool pressed = xdotool({QStringLiteral("mousemove"), QString::number(icon.x()),
                                      QString::number(icon.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
        settle(500);
        const int dPressed = StackingIndex(desktop.winId());
        const int nPressed = StackingIndex(normal.winId());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        check("an icon press does not raise the desktop", pressed && dPressed >= 0 && dPressed < nPressed,
              QStringLiteral("xdotool %1, desktop %2, normal %3").arg(pressed).arg(dPressed).arg(nPressed));
    }
    // The new-object dialog, shown from the menu without waiting: a dialog of its own, above
    // the desktop, tied to no hidden window.
    desktop.mNewObject->trigger();
    wex::TNewForm& dialog = *desktop.NewForm;
    check("dialog shown", waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
    const WindowFacts dialogFacts = ManagedWindowFacts(dialog.winId());
    check("dialog type", dialogFacts.types.value(0) == QStringLiteral("DIALOG") && dialogFacts.transientFor == 0,
          dialogFacts.describe());
    settle(2500);
    const int a = StackingIndex(dialog.winId());
    check("dialog above the desktop", a > StackingIndex(desktop.winId()), QString::number(a));
    return probeResult();
}
