// Runs under a real X server with a window manager: shows every top-level form of the
// suite's programs as its program does and reports what the window manager shows of it
// (minimise button, task-list entry, close button, the window it is kept above); a form
// with a minimise button is minimised and brought back as a user would (ProbeChecks.h).
#include "tests/forms/SuiteForms.h"

#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QWidget>

using namespace qor::testing;

namespace {

// Minimises a form that has no task-list entry and lets its program show it again.
void checkShownAgain(const SuiteForm& row, SuitePrograms& programs, QWidget* form)
{
    const WId id = form->winId();
    os2::HideTopLevelWindow(id);
    // Minimised a while ago: the program knows it.
    const bool minimised = waitFor([&] {
        return ReadWindowFacts(id).states.contains(QStringLiteral("HIDDEN")) && form->isMinimized();
    });
    row.showAgain(programs);
    const bool back = waitFor([&] {
        return !ReadWindowFacts(id).states.contains(QStringLiteral("HIDDEN")) && form->windowHandle()->isExposed();
    });
    check(qPrintable(QLatin1String(row.name) + QStringLiteral(" minimised, shown again")), minimised && back,
          ReadWindowFacts(id).describe());
}

// The window the form opens is kept above the form and stands above it.
void checkOpensAbove(const SuiteForm& row, QWidget* form)
{
    form->activateWindow();
    waitFor([&] { return form->isActiveWindow(); });
    const QString name = QLatin1String(row.name) + QStringLiteral(" opens a window above it");
    onModalWindow(qPrintable(name), [&] { row.opens(form); }, [&](QWidget* opened) {
        const WindowFacts facts = ManagedWindowFacts(opened->winId());
        const bool above = waitFor([&] { return StackingIndex(opened->winId()) > StackingIndex(form->winId()); });
        check(qPrintable(name), facts.transientFor == form->winId() && above,
              facts.describe() + QStringLiteral("; stacked %1 over %2")
                                     .arg(StackingIndex(opened->winId()))
                                     .arg(StackingIndex(form->winId())));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    checkWindowManager();
    SuitePrograms programs(QStringLiteral("en_en"));
    for (const SuiteForm& row : SuiteForms()) {
        QWidget* form = row.show(programs);
        const QString wrong = ShownDifferences(ManagedWindowFacts(form->winId()), row.shown);
        check(row.name, wrong.isEmpty(), wrong);
        if (row.opens)
            checkOpensAbove(row, form);
        if (row.shown.minimize && row.shown.taskList)
            checkMinimiseAndRestore(QLatin1String(row.name), form);
        else if (row.shown.minimize)
            checkShownAgain(row, programs, form);
        // The window manager done with this form (a restored one taking the focus) before the next.
        check(qPrintable(QLatin1String(row.name) + QStringLiteral(" settled")), settleWindowManager());
    }
    return probeResult();
}
