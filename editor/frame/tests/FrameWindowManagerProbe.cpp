// Runs under a real X server with a window manager: the editor frame and the forms it opens,
// as the window manager shows them (ProbeChecks.h).
#include "editor/frame/EditorFrame.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"
#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <memory>
#include <vector>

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

// Started without a file, the frame takes what is typed at once, through the X server, into
// a text.
void checkFirstWordsTyped(editor::TForm1& frame)
{
    const bool active = waitFor([&] { return frame.isActiveWindow(); }, 10000);
    const bool typed = QProcess::execute(QStringLiteral("xdotool"),
                                         {QStringLiteral("type"), QStringLiteral("one two three")}) == 0;
    const auto text = [&] {
        const editor::TEditor2* editor = frame.ActiveEditor();
        return editor && editor->LineCount() == 1 ? editor->GetLineText(1) : QString();
    };
    check("first words typed in a text", active && typed && waitFor([&] { return text() == u"one two three"; }, 20000),
          QStringLiteral("active %1, xdotool %2, windows %3, text \"%4\"")
              .arg(active).arg(typed).arg(frame.EditorWindows().size()).arg(text()));
}

// A second frame of the program, while the first is on the screen where the design puts
// both: a title bar's height right of and below the first, and within the work area.
void checkSecondFrameCascades(editor::TForm1& first)
{
    const auto framed = [](const QWidget& w) { return w.isVisible() && w.frameGeometry() != w.geometry(); };
    waitFor([&] { return framed(first); }, 10000);
    editor::TForm1 second(QStringLiteral("C:\\prog\\"), {});
    second.show();
    const int titleBar = first.geometry().top() - first.frameGeometry().top();
    const QPoint expected = first.frameGeometry().topLeft() + QPoint(titleBar, titleBar);
    const bool cascaded =
        waitFor([&] { return framed(second) && second.frameGeometry().topLeft() == expected; }, 10000);
    const QRect f = second.frameGeometry();
    check("second frame cascades", cascaded && titleBar > 0 && os2::WorkArea().contains(f),
          QStringLiteral("first at %1,%2, second at %3,%4 %5x%6, title bar %7")
              .arg(first.frameGeometry().left()).arg(first.frameGeometry().top())
              .arg(f.left()).arg(f.top()).arg(f.width()).arg(f.height()).arg(titleBar));
}

// Frames minimised with a maximised window each: the titles the window manager lists name
// their files, so that a task list tells them apart; restored, the document area's form again.
void checkMinimizedTitles(TempDrive& drive)
{
    struct Case {
        QString file;
        QString minimized;
    };
    const Case cases[] = {{QStringLiteral("a.txt"), QStringLiteral("a.txt - Редактор/2")},
                          {QStringLiteral("b.txt"), QStringLiteral("b.txt - Редактор/2")}};
    // The caption untranslated: the drive holds no language file.
    std::vector<std::unique_ptr<editor::TForm1>> frames;
    drive.mkdir(QStringLiteral("docs"));
    for (const Case& c : cases) {
        drive.write(QStringLiteral("docs/") + c.file, "text\r\n");
        frames.push_back(std::make_unique<editor::TForm1>(QStringLiteral("C:\\prog\\"),
                                                          QStringList{QStringLiteral("C:\\docs\\") + c.file}));
        frames.back()->show();
    }
    const auto listed = [](const editor::TForm1& frame) {
        for (const os2::TopLevelWindow& w : os2::ListTopLevelWindows())
            if (w.id == frame.winId())
                return w;
        return os2::TopLevelWindow();
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        editor::TForm1& frame = *frames[i];
        waitFor([&] { return listed(frame).id != 0; }, 10000);
        frame.showMinimized();
        const bool shown = waitFor([&] {
            const os2::TopLevelWindow w = listed(frame);
            return w.minimized && w.title == cases[i].minimized;
        }, 10000);
        check("minimised frame names its file", shown,
              QStringLiteral("listed as \"%1\", minimised %2").arg(listed(frame).title).arg(listed(frame).minimized));
    }
    editor::TForm1& first = *frames.front();
    os2::ShowTopLevelWindow(first.winId()); // as a task list restores it
    const QString restored = QStringLiteral("Редактор/2 - [C:\\docs\\a.txt]");
    check("restored frame joins its window's name", waitFor([&] {
              const os2::TopLevelWindow w = listed(first);
              return !w.minimized && w.title == restored;
          }, 10000),
          QStringLiteral("listed as \"%1\"").arg(listed(first).title));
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

    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        checkFirstWordsTyped(frame);
    frame.NEWONCLICK();
    checkOwned("find dialog", &frame, false, [&] { frame.MSEARCHONCLICK(); });
    checkOwned("replace dialog", &frame, false, [&] { frame.MREPLACEONCLICK(); });
    checkOwned("font dialog", &frame, false, [&] { frame.MFONTONCLICK(); });
    checkOwned("completion popup", &frame, true, [&] { frame.MCODEINSONCLICK(); });
    checkSecondFrameCascades(frame);
    checkMinimizedTitles(drive);
    return probeResult();
}
