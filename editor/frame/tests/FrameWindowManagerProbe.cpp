// Runs under a real X server with a window manager: the editor frame and the forms it opens,
// as the window manager shows them (ProbeChecks.h).
#include "editor/frame/EditorFrame.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>

#include <functional>

using namespace qor::testing;

namespace {

// A form the frame opens: kept above the frame, no minimise button, no entry of its own in
// the task list beside the frame's (`skip`: none at all).
void checkOwned(const char* name, QWidget* frame, bool skip, const std::function<void()>& open)
{
    onModalWindow(name, open, [&](QWidget* form) {
        const WindowFacts f = ManagedWindowFacts(form->winId());
        check(name, f.transientFor == frame->winId() && !f.actions.contains(QStringLiteral("MINIMIZE"))
                        && f.states.contains(QStringLiteral("SKIP_TASKBAR")) == skip,
              f.describe());
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    checkWindowManager();
    TempDrive drive;
    drive.mkdir(QStringLiteral("prog/DLL"));

    editor::TForm1 frame(QStringLiteral("C:\\prog\\"), {});
    frame.show();
    const WindowFacts f = ManagedWindowFacts(frame.winId());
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
