// Runs under a real X server with a window manager: shows forms of every border style, with
// and without an owner, and reports what the window manager made of them (ProbeChecks.h).
#include "platform/pm/Form.h"
#include "platform/testing/ProbeChecks.h"
#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

using namespace pm;
using namespace qor::testing;

namespace {

enum Owner { none, owned };

struct Case {
    const char* name;
    int style;
    unsigned icons;
    Owner owner;
    TFormStyle formStyle;
    // What the window manager shows.
    const char* type;
    bool taskList;
    bool minimize;
    bool onTop;
};

// Compares what the window manager shows with the case; "" when they agree.
QString differences(const Case& c, const WindowFacts& facts, WId owner)
{
    QStringList wrong;
    if (facts.types.value(0) != QLatin1String(c.type))
        wrong << QStringLiteral("type");
    if (facts.states.contains(QStringLiteral("SKIP_TASKBAR")) == c.taskList)
        wrong << QStringLiteral("task list");
    if (facts.actions.contains(QStringLiteral("MINIMIZE")) != c.minimize)
        wrong << QStringLiteral("minimise");
    if (facts.states.contains(QStringLiteral("ABOVE")) != c.onTop)
        wrong << QStringLiteral("on top");
    if (facts.transientFor != (c.owner == owned ? owner : 0))
        wrong << QStringLiteral("owner");
    if (!facts.listed)
        wrong << QStringLiteral("managed");
    return wrong.isEmpty() ? QString() : wrong.join(u',') + QStringLiteral(" differ: ") + facts.describe();
}

// A form with a dialog frame, its title and client size.
void DialogFrame(TForm& form, const char* title, int width, int height)
{
    form.setWindowTitle(QLatin1String(title));
    form.SetBorderStyle(bsDialog);
    form.SetClientSize(width, height);
}

// Runs `first` modally and, from it, `second`: `whileFirst` once the first is up,
// `whileSecond` once the second is; then both end.
void RunOneFromTheOther(TForm& first, TForm& second, const std::function<void()>& whileFirst,
                        const std::function<void()>& whileSecond)
{
    QTimer::singleShot(0, [&] {
        whileFirst();
        QTimer::singleShot(0, [&] {
            whileSecond();
            second.SetModalResult(cmOk);
        });
        second.ShowModal();
        first.SetModalResult(cmOk);
    });
    first.ShowModal();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    checkWindowManager();

    TForm owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.SetClientSize(400, 300);
    owner.show();
    check("owner shown", waitFor([&] { return owner.windowHandle() && owner.windowHandle()->isExposed(); }));

    const unsigned all = biSystemMenu | biMinimize | biMaximize;
    const Case cases[] = {
        {"sizeable window", bsSizeable, all, none, fsNormal, "NORMAL", true, true, false},
        {"dialog with minimise", bsDialog, biSystemMenu | biMinimize, none, fsNormal, "NORMAL", true, true, false},
        {"dialog without owner", bsDialog, biSystemMenu, none, fsNormal, "DIALOG", true, false, false},
        {"owned dialog", bsDialog, 0, owned, fsNormal, "DIALOG", true, false, false},
        {"owned dialog with minimise", bsDialog, biSystemMenu | biMinimize, owned, fsNormal, "NORMAL", true, true, false},
        {"stealth dialog", bsStealthDlg, 0, none, fsNormal, "DIALOG", false, false, false},
        {"stealth", bsStealth, 0, none, fsNormal, "DIALOG", false, false, false},
        {"owned sizing stealth", bsStealthSize, 0, owned, fsNormal, "DIALOG", false, false, false},
        {"frameless window", bsNone, all, none, fsNormal, "NORMAL", true, true, false},
        {"dialog on top", bsDialog, biSystemMenu, none, fsStayOnTop, "DIALOG", true, false, true},
    };
    for (const Case& c : cases) {
        auto form = std::make_unique<TForm>(c.owner == owned ? &owner : nullptr);
        form->setWindowTitle(QLatin1String(c.name));
        form->SetBorderStyle(c.style);
        form->SetBorderIcons(c.icons);
        form->SetFormStyle(c.formStyle);
        form->SetClientSize(200, 100);
        form->show();
        const WindowFacts facts = ManagedWindowFacts(form->winId());
        const QString wrong = differences(c, facts, owner.winId());
        check(c.name, wrong.isEmpty(), wrong);
    }

    // Styles changed while the form is shown reach the window manager at once.
    {
        TForm form;
        form.SetBorderStyle(bsDialog);
        form.SetBorderIcons(biSystemMenu);
        form.SetClientSize(200, 100);
        form.show();
        ManagedWindowFacts(form.winId());
        form.SetBorderStyle(bsStealthDlg);
        form.SetFormStyle(fsStayOnTop);
        check("changed while shown", waitFor([&] {
                  const WindowFacts f = ReadWindowFacts(form.winId());
                  return f.states.contains(QStringLiteral("SKIP_TASKBAR")) && f.states.contains(QStringLiteral("ABOVE"));
              }),
              ReadWindowFacts(form.winId()).describe());
        form.SetFormStyle(fsNormal);
        check("on top taken back", waitFor([&] { return !ReadWindowFacts(form.winId()).states.contains(QStringLiteral("ABOVE")); }),
              ReadWindowFacts(form.winId()).describe());
    }

    // A form run modally without an owner, while another window of the program is active,
    // is kept above that window and keeps its minimise button; minimised, it is found and
    // restored the way a task list does.
    {
        TForm form;
        form.setWindowTitle(QStringLiteral("modal"));
        form.SetBorderStyle(bsDialog);
        form.SetBorderIcons(biSystemMenu | biMinimize);
        form.SetClientSize(200, 100);
        owner.activateWindow();
        waitFor([&] { return owner.isActiveWindow(); });
        QTimer::singleShot(0, [&] {
            const WindowFacts facts = ManagedWindowFacts(form.winId());
            check("modal without owner", facts.transientFor == owner.winId() && facts.types.value(0) == u"NORMAL"
                                             && facts.actions.contains(QStringLiteral("MINIMIZE")),
                  facts.describe());
            os2::HideTopLevelWindow(form.winId());
            check("minimised", waitFor([&] { return ReadWindowFacts(form.winId()).states.contains(QStringLiteral("HIDDEN")); }),
                  ReadWindowFacts(form.winId()).describe());
            os2::ShowTopLevelWindow(form.winId());
            check("restored", waitFor([&] {
                      return !ReadWindowFacts(form.winId()).states.contains(QStringLiteral("HIDDEN"))
                          && form.windowHandle()->isExposed();
                  }),
                  ReadWindowFacts(form.winId()).describe());
            form.SetModalResult(cmOk);
        });
        check("modal run ends", form.ShowModal() == cmOk);
        // Shown again without a modal run, it is tied to no window.
        form.show();
        check("shown again untied", ManagedWindowFacts(form.winId()).transientFor == 0,
              ReadWindowFacts(form.winId()).describe());
        form.hide();
    }

    // A modal form opened from a modal form is kept above it, not above its own owner, and
    // stands above it; with no window of the program on the screen it is tied to none.
    {
        TForm first(&owner);
        DialogFrame(first, "first", 300, 200);
        TForm second(&owner);
        DialogFrame(second, "second", 200, 100);
        RunOneFromTheOther(first, second, [&] {
            waitFor([&] { return first.windowHandle() && first.windowHandle()->isExposed(); });
        }, [&] {
            const WindowFacts facts = ManagedWindowFacts(second.winId());
            check("modal from a modal form", facts.transientFor == first.winId()
                      && StackingIndex(second.winId()) > StackingIndex(first.winId()),
                  facts.describe());
        });

        // Owned by a window kept below all others (the desktop), a form is tied to no window:
        // the window manager would restack it with that window, over the forms opened from it.
        QWidget bottom;
        bottom.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        bottom.winId();
        os2::MakeDesktopWindow(bottom.windowHandle());
        bottom.show();
        TForm settings(&bottom);
        DialogFrame(settings, "owned by the bottom window", 300, 200);
        settings.SetBorderIcons(biSystemMenu | biMinimize);
        TForm opened(&bottom);
        DialogFrame(opened, "opened from it", 200, 100);
        RunOneFromTheOther(settings, opened, [&] {
            const WindowFacts facts = ManagedWindowFacts(settings.winId());
            check("owned by a window kept below", facts.transientFor == 0 && facts.listed, facts.describe());
        }, [&] {
            const WindowFacts facts = ManagedWindowFacts(opened.winId());
            check("modal from a form of a window kept below", facts.transientFor == settings.winId(), facts.describe());
        });
        bottom.hide();

        owner.hide();
        TForm lone;
        DialogFrame(lone, "lone", 200, 100);
        QTimer::singleShot(0, [&] {
            const WindowFacts facts = ManagedWindowFacts(lone.winId());
            check("modal with no window shown", facts.transientFor == 0 && facts.listed, facts.describe());
            lone.SetModalResult(cmOk);
        });
        lone.ShowModal();
    }
    return probeResult();
}
