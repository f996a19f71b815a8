// Runs under a real X server with a window manager: opens every form of the library and of
// the linked dialogs as their callers do and reports what the window manager shows of each
// (minimise button, task-list entry, kept above another window), then minimises the mine
// game and restores it the way a task list does (ProbeChecks.h).
#include "dialogs-library/ChooseFolderDialog.h"
#include "dialogs-library/CopyTargetDialog.h"
#include "dialogs-library/DiskUsageWindow.h"
#include "dialogs-library/LibraryAboutBox.h"
#include "dialogs-library/LibraryColorDialog.h"
#include "dialogs-library/LibraryMessageBoxes.h"
#include "dialogs-library/LibraryOpenDialog.h"
#include "dialogs-library/LibraryPrompt.h"
#include "dialogs-library/ListDialog.h"
#include "dialogs-library/LoginForm.h"
#include "dialogs-library/MenuConversionDialog.h"
#include "dialogs-library/MineGameWindow.h"
#include "dialogs-library/PasswordManager.h"
#include "dialogs-library/ProgressWindow.h"
#include "dialogs-library/QorShortString.h"
#include "dialogs-library/RunDialog.h"
#include "dialogs-library/SaperGame.h"
#include "dialogs-library/ShutdownDialog.h"

#include "linked-dialogs/CommonDialogs.h"
#include "platform/os/Clock.h"
#include "platform/pm/Geometry.h"
#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"
#include "platform/x11/DesktopWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace qor::testing;
using qordlgs::MakeShort;

namespace {

// Opens one modal form with `show`, checks what the window manager shows of it, lets `act`
// do more with it, then closes it (by `close`, or by its frame).
void checkModal(const char* name, Shown expected, const std::function<void()>& show,
                const std::function<void(QWidget*)>& act = {}, const std::function<void(QWidget*)>& close = {})
{
    onModalWindow(name, show, [&](QWidget* form) {
        const QString wrong = ShownDifferences(ManagedWindowFacts(form->winId()), expected);
        check(name, wrong.isEmpty(), wrong);
        if (act)
            act(form);
        if (close)
            close(form);
    });
}

// The mine game: minimised by the window manager and restored from the task list, the game
// goes on where it was.
void minimiseAndRestore(QWidget* form)
{
    auto* saper = qobject_cast<qordlgs::TSaperForm*>(form);
    const pm::TPoint cell{qordlgs::CellWidth / 2, qordlgs::CellHeight / 2};
    QTest::mouseClick(saper->Client(), Qt::RightButton, {}, pm::QtPoint(saper->Client(), cell));
    const bool running = qordlgs::SaperGame().GameState == qordlgs::gsRunning;
    checkMinimiseAndRestore(QStringLiteral("mine game"), form);
    check("mine game goes on", running && qordlgs::SaperGame().GameState == qordlgs::gsRunning);
}

} // namespace

// The clock of the progress window's wait: it waits until the progress window is above the
// dialog that asked for it, as the user sees the two during the wait, and notes whether it is.
class ProgressAboveClock : public os2::Clock {
public:
    explicit ProgressAboveClock(QWidget* dialog) : m_dialog(dialog) {}
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(os2::ULONG) override
    {
        int progressIndex = -1;
        int dialogIndex = -1;
        above = waitFor([&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const auto progress = std::find_if(windows.begin(), windows.end(), [](QWidget* w) {
                return w->objectName() == u"ProgressForm" && w->isVisible();
            });
            progressIndex = progress == windows.end() ? -1 : StackingIndex((*progress)->winId());
            dialogIndex = StackingIndex(m_dialog->winId());
            return progressIndex > dialogIndex && dialogIndex >= 0;
        });
        detail = QStringLiteral("progress at %1, dialog at %2 (bottom first)").arg(progressIndex).arg(dialogIndex);
    }
    bool above = false;
    QString detail;

private:
    QWidget* m_dialog;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    checkWindowManager();
    TempDrive drive;
    drive.mkdir(QStringLiteral("docs"));

    const Shown dialog = ShownDialog, dialogWithMenu = ShownDialogWithMenu, window = ShownWindow;
    const Shown stealth = ShownStealth, frameless = ShownFrameless;
    QorShortString result{};
    const QorShortString text = MakeShort(QStringLiteral("Text")), empty = MakeShort(QString());

    checkModal("message box", stealth, [&] { QORMESSAGEBOXOK(&text, &text, 0); });
    checkModal("prompt", stealth, [&] { QORPROMPTDIALOG(&text, &text, &empty, &result); });
    checkModal("about box", dialog, [&] { QORABOUTDIALOGS(&empty, &empty, &empty, &text, &text, &empty, 0); });
    checkModal("list dialog", window, [&] { QORLISTDIALOG(&text, &text, 0, &text, &result); });
    checkModal("copy target", dialog, [&] { QORCOPYDIALOG(&text, &text, &result); });
    checkModal("choose folder", dialog, [&] { QORCHOOSEDIRDIALOG(&text, &text, &result); });
    checkModal("disk usage", window, [] { QORDISKFREE(); });
    checkModal("mine game", window, [] { SHOWSAPER(); }, minimiseAndRestore);
    uint32_t color = 0;
    checkModal("colour dialog", dialog, [&] { QORCOLORDIALOG(&color); });
    const QorShortString folder = MakeShort(QStringLiteral("C:\\docs\\")), filter = MakeShort(QStringLiteral("All (*.*)|"));
    checkModal("open-file dialog", window, [&] { QOROPENFILEDIALOG(&text, &folder, &filter, &result); });
    const QorShortString user = MakeShort(QStringLiteral("ann")), password = MakeShort(QStringLiteral("secret"));
    checkModal("logon window", frameless, [&] { LOGINDLG(&user, &password, true, true); }, {}, [](QWidget* form) {
        form->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("ann"));
        form->findChild<QLineEdit*>(QStringLiteral("edPass"))->setText(QStringLiteral("secret"));
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("bLogin")), Qt::LeftButton);
    });
    checkModal("password manager", dialogWithMenu, [] { QORAUTHORIZATIONMANAGER(); });
    checkModal("run dialog", dialog, [&] { RUNDIALOGS(&empty, &empty, 0, &result); });
    checkModal("shutdown dialog", frameless, [] { QORSHUTDOWNDLG(); });
    // A choice of the shut-down dialog shows the progress window while the dialog is still
    // open and modal: the progress window comes above it.
    checkModal("shutdown dialog asking for the progress window", frameless, [] { QORSHUTDOWNDLG(); }, [](QWidget* dialog) {
        ProgressAboveClock clock(dialog);
        os2::ScopedClock inForce(&clock);
        qordlgs::ShowProgressWindow(QStringLiteral("Performing..."), 1);
        check("progress window above the shutdown dialog", clock.above, clock.detail);
    });
    checkModal("menu conversion", window, [] { QORWPS2QOR(); });

    checkModal("linked message box", dialog, [] { qor::ExecMsgDlg(QStringLiteral("Text"), QStringLiteral("Text"), nullptr); });
    checkModal("linked prompt", dialog, [] { qor::ExecPromptDlg(QStringLiteral("Text"), QStringLiteral("Text")); });
    const QStringList lines{QStringLiteral("Text")};
    checkModal("linked about box", window,
               [&] { qor::ExecAboutDlg(&lines, nullptr, nullptr, QStringLiteral("Text"), QStringLiteral("Text"), QString(), nullptr); });
    checkModal("linked open-file dialog", window,
               [] { qor::ExecOpenDialog(QStringLiteral("Text"), QStringLiteral("C:\\docs\\"), QStringLiteral("All (*.*)|")); });
    pm::TColor linkedColor = 0;
    checkModal("linked colour dialog", window, [&] { qor::ExecColorDlg(linkedColor); });

    qordlgs::TProgressForm progress;
    progress.show();
    const QString wrong = ShownDifferences(ManagedWindowFacts(progress.winId()), frameless);
    check("progress window", wrong.isEmpty(), wrong);
    return probeResult();
}
