// Runs under a real X server with a window manager: the editor frame and the forms it opens,
// as the window manager shows them (ProbeChecks.h).
#include "editor/frame/EditorFrame.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"
#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QTimer>

#include <functional>

using namespace qor::testing;

namespace {

WindowFacts settledFacts(QWidget* window)
{
    waitFor([&] {
        const WindowFacts f = ReadWindowFacts(window->winId());
        return f.listed && !f.actions.isEmpty();
    });
    settle(100);
    return ReadWindowFacts(window->winId());
}

// A form the frame opens: kept above the frame, no minimise button, no entry of its own in
// the task list beside the frame's (`skip`: none at all).
void checkOwned(const char* name, QWidget* frame, bool skip, const std::function<void()>& open)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = nullptr;
        waitFor([&] { return (form = QApplication::activeModalWidget()) != nullptr; });
        if (!form)
            return;
        seen = true;
        const WindowFacts f = settledFacts(form);
        check(name, f.transientFor == frame->winId() && !f.actions.contains(QStringLiteral("MINIMIZE"))
                        && f.states.contains(QStringLiteral("SKIP_TASKBAR")) == skip,
              f.describe());
        form->close();
    });
    open();
    if (!seen)
        check(name, false, QStringLiteral("no form came up"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    check("window manager", waitFor([] { return os2::DesktopWindowsUnavailable().isEmpty(); }, 5000),
          os2::DesktopWindowsUnavailable());
    TempDrive drive;
    drive.mkdir(QStringLiteral("prog/DLL"));

    editor::TForm1 frame(QStringLiteral("C:\\prog\\"), {});
    frame.show();
    const WindowFacts f = settledFacts(&frame);
    check("editor frame", f.types.value(0) == u"NORMAL" && f.actions.contains(QStringLiteral("MINIMIZE"))
                              && !f.states.contains(QStringLiteral("SKIP_TASKBAR")) && f.transientFor == 0,
          f.describe());
    frame.NEWONCLICK();
    checkOwned("find dialog", &frame, false, [&] { frame.MSEARCHONCLICK(); });
    checkOwned("replace dialog", &frame, false, [&] { frame.MREPLACEONCLICK(); });
    checkOwned("font dialog", &frame, false, [&] { frame.MFONTONCLICK(); });
    checkOwned("completion popup", &frame, true, [&] { frame.MCODEINSONCLICK(); });
    return probeResult();
}
