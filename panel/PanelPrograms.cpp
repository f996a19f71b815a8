// The program table's buttons: made by LoadPanel, one per entry; a click starts the entry,
// the right mouse button opens pmApps for it. Each button finds its entry through itself,
// so two entries with the same path stay two.
#include "panel/PanelWindow.h"

#include "panel/PanelGeometry.h"
#include "panel/ProgramStarter.h"

#include "controls/LauncherStart.h"
#include "platform/os/HostNames.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/ThemeIcons.h"
#include "settings/Associations.h"
#include "platform/pm/Placement.h"

#include <QMenu>

namespace tolvane {

int TMainForm::ProgramOfButton(const QObject* button) const
{
    for (int i = 1; i <= ProgramCount(); ++i) {
        if (Program(i).Button == button)
            return i;
    }
    return 0;
}

void TMainForm::createProgramButton(int i, QHash<QString, pm::HPOINTER>& loaded)
{
    TProgramEntry& entry = Program(i);
    auto* button = new TExplorerButton2I(this);
    entry.Button = button;
    connect(button, &QAbstractButton::clicked, this, [this, button] { ALLPROGSPBTNCLICK(button); });
    connect(button, &TExplorerButton2I::OnMouseUp, this,
            [this, button](pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) {
                PAPPSMOUSEUP(button, Button, Shift, X, Y);
            });
    button->SetGlyph(imgNone);
    button->Mini = SmallPanel;
    button->SysIconSize = int16_t(IconSize);
    const int side = ButtonSize(IconSize);
    pm::SetBoundsLeftTop(button, ProgramButtonLeft(i, side), ButtonTop, side, side);
    // An icon file that several entries show (the folder icon) is read once; each button
    // still holds a handle of its own, which it frees.
    const QString iconFile = ProgramIconFile(entry, ProgramFolder);
    const auto same = loaded.constFind(iconFile);
    // A launcher shows its application's name and, where it names none of its own, the
    // icon its application has in the user's icon theme.
    const TProgramStart start = ProgramStartOf(entry, ProgramFolder);
    const os2::TLauncher launcher =
        start.Kind == TProgramStart::Launcher ? qor::ReadShownLauncher(start.PgmName) : os2::TLauncher();
    const bool application = launcher.Launch == os2::TLauncher::Application;
    const QIcon themed = application && entry.IconPath.isEmpty() ? pm::DesktopAppIcon(launcher.App) : QIcon();
    if (!themed.isNull()) {
        button->SetIcon(pm::LoadIconHandle(themed));
    } else if (same != loaded.cend()) {
        button->SetIcon(pm::LoadIconHandle(pm::IconOf(*same)));
    } else {
        const pm::HPOINTER icon = pm::WinLoadFileIcon(iconFile);
        if (icon != pm::NULLHANDLE)
            loaded.insert(iconFile, icon);
        button->SetIcon(icon);
    }
    // Shown as every name the bar shows: a launcher's name is anyone's writing, and may turn
    // its own end around or break its line.
    button->setToolTip(application && !launcher.App.Name.isEmpty() ? os2::ShownName(launcher.App.Name)
                                                                   : ProgramHint(entry, ProgramFolder, m_suiteCaptions));
    button->show();
}

void TMainForm::RemoveLastProgram()
{
    if (m_programs.isEmpty())
        return;
    TExplorerButton2I* button = m_programs.last().Button;
    m_programs.removeLast();
    if (button) {
        pm::WinFreeFileIcon(button->Icon());
        delete button;
    }
}

void TMainForm::freeProgramButtons()
{
    while (ProgramCount() > 0)
        RemoveLastProgram();
}

void TMainForm::ALLPROGSPBTNCLICK(QObject* Sender)
{
    const int k = ProgramOfButton(Sender);
    if (k == 0)
        return;
    const TProgramStart start = ProgramStartOf(Program(k), ProgramFolder);
    // Neither result is looked at: a failed start shows nothing.
    if (start.Kind == TProgramStart::Program)
        StartProgram(start.PgmName, start.WorkDir, start.Params);
    else if (start.Kind == TProgramStart::Launcher && !OpenLauncher(start.PgmName))
        StartProgram(start.PgmName, start.WorkDir, start.Params);
    else if (start.Kind == TProgramStart::FileManager)
        CallShellExecuteS(Imports(), start.PgmName, start.WorkDir, start.Params);
}

void TMainForm::PAPPSMOUSEUP(QObject* Sender, pm::TMouseButton Button, pm::TShiftState, int, int)
{
    if (Button != pm::mbRight)
        return;
    SelectedProgram = ProgramOfButton(Sender);
    auto* button = qobject_cast<QWidget*>(Sender);
    if (!button)
        return;
    MakeBarMenus();
    pm::PopUpMenuAt(pmApps, PopupPoint(lowerLeftOnScreen(button), IconSize, pm::ScreenHeight()));
}

bool TMainForm::OpenLauncher(const QString& path)
{
    // As the file manager and the desktop take it; a failed start shows nothing, as no
    // other start of the bar does.
    const qor::TLauncherOutcome opened = qor::OpenLauncherAsking(path, this);
    // A launcher's name on a file that is no application's entry is shown as the text it is,
    // never run as a program (a stick's file, executable for everyone, may be a script).
    if (opened.Outcome == qor::TLauncherOutcome::OpenAsText || opened.Outcome == qor::TLauncherOutcome::NoApplication)
        StartProgram(brenvik::SuiteEditor(ProgramFolder), QString(), QStringList{path});
    return opened.Outcome != qor::TLauncherOutcome::NotALauncher;
}

os2::APIRET TMainForm::StartProgram(const QString& program, const QString& workDir, const QString& params)
{
    return tolvane::StartProgram(program, workDir, params);
}

os2::APIRET TMainForm::StartProgram(const QString& program, const QString& workDir, const QStringList& arguments)
{
    return tolvane::StartProgram(program, workDir, arguments);
}

} // namespace tolvane
