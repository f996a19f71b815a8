// Opening items and the tools: entering a folder, starting a program, a file by its
// association, a shortcut by its type; the text viewer, the search program, the archiver
// and a second window.
#include "file-manager/MainForm.h"

#include "file-manager/LibraryImports.h"
#include "file-manager/ListingRules.h"
#include "file-manager/OpeningRules.h"

#include "controls/CustomFileControls.h"
#include "controls/LauncherStart.h"
#include "controls/XplorBtn.h"
#include "platform/os/DesktopApps.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/pm/MessageBox.h"
#include "settings/SearchTools.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLineEdit>

namespace brenvik {

namespace {

// A folder is what a search inside it finds anything in ("." at least).
bool IsFolder(const QString& path)
{
    os2::DirSearch search;
    return search.first(path + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT) == os2::NO_ERROR;
}

} // namespace

void TMainForm::PrepareOpening() {}

bool TMainForm::SelectedItemText(QString* Text) const
{
    if (vFiles->GetCount() == 0)
        return false;
    const int32_t index = vFiles->GetItemIndex();
    if (index < 0)
        return false;
    *Text = vFiles->GetItem(index)->Text;
    return true;
}

QString TMainForm::ProgramPath() const
{
    return m_programFolder + QStringLiteral("brenvik.exe");
}

void TMainForm::EnterFolder(const QString& F)
{
    Dirs->SetDirectory(F);
    // Without its "\" a folder would be listed as a pattern, and every name made from it
    // would run into the folder's own name.
    CurrentFolder = CompleteFolder(F);
    ShowPath(CurrentFolder);
    LoadList();
}

void TMainForm::OpenItem()
{
    QString name;
    if (!SelectedItemText(&name))
        return;
    BackHistory[1] = BackHistory[0];
    BackHistory[0] = CurrentFolder;
    ForwardHistory[0].clear();

    const QString Path = CurrentFolder + name;
    if (IsFolder(Path)) {
        EnterFolder(Path);
        return;
    }
    // The name decides, never the folder it lies in: REPORT.EXE.TXT is a text file, and
    // nothing below a folder OLD.COM is a program for that.
    switch (OpenKindOfName(name)) {
    case TOpenKind::Program:
        RunIndependent(Path, CurrentFolder, QString(), true);
        return;
    case TOpenKind::CommandFile:
        if (const std::optional<QString> params = StartParameters(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), Path}))
            RunIndependent(QStringLiteral("cmd.exe"), CurrentFolder, *params, true);
        return;
    case TOpenKind::DataFile:
        break;
    }
    // Programs here carry no extension but an execute permission; a shortcut file is
    // still followed as one. The permission alone makes no program (every file of a FAT
    // stick has it): only a binary or a "#!" script runs, anything else is a document.
    if (ExtensionOf(name).isEmpty() && os2::IsExecutableFile(Path) && !qor::IsShortcutFile(Path)) {
        const TUnassociatedStart start = UnassociatedStart(Path, m_programFolder);
        if (start.Start == TUnassociatedStart::Itself) {
            if (start.Script)
                RunOrOpenScript(Path);
            else
                RunIndependent(Path, CurrentFolder, QString(), true);
            return;
        }
    }
    OpenDataFile(Path);
}

void TMainForm::OpenDataFile(const QString& Path)
{
    if (const std::optional<TAssociatedStart> associated = AssociatedStart(AssocTable, AssocLookup, Path)) {
        if (const std::optional<QString> params = StartParameters(associated->Program, associated->Arguments))
            RunIndependent(associated->Program, CurrentFolder, *params, true);
        return;
    }

    // Read as a regular file only: a FIFO or a device would hold the window.
    qor::ShortcutFile shortcut;
    if (!qor::ReadShortcutFile(Path, &shortcut) || !shortcut.isShortcut()) {
        if (!os2::IsLauncherName(NameOf(Path)) || !OpenLauncher(Path))
            OpenUnassociatedFile(Path);
        return;
    }
    switch (shortcut.kind()) {
    case qor::ShortcutType::APP:
        // The shortcut's parameters are its own parameter text.
        RunIndependent(shortcut.objectName, shortcut.workFolder, shortcut.parameters, true);
        break;
    case qor::ShortcutType::FOLDER:
    case qor::ShortcutType::HDD:
    case qor::ShortcutType::FDD:
    case qor::ShortcutType::CDROM:
        EnterFolder(shortcut.objectName);
        break;
    case qor::ShortcutType::QOR:
    case qor::ShortcutType::Unknown:
        break;
    }
}

void TMainForm::OpenUnassociatedFile(const QString& Path)
{
    // Never a double click that does nothing: a script runs, a text opens in the editor,
    // anything else is told.
    const TUnassociatedStart start = UnassociatedStart(Path, m_programFolder);
    switch (start.Start) {
    case TUnassociatedStart::Itself:
        if (start.Script)
            RunOrOpenScript(start.Program);
        else
            RunIndependent(start.Program, CurrentFolder, QString(), true);
        break;
    case TUnassociatedStart::Application:
        StartApplication(start.Program, start.Name, start.Arguments);
        break;
    case TUnassociatedStart::Editor:
        if (const std::optional<QString> params = StartParameters(start.Program, start.Arguments))
            RunIndependent(start.Program, CurrentFolder, *params, true);
        break;
    case TUnassociatedStart::NoProgram:
        ExecMsgDlgMainColor(NoProgramText(Path), os2::ShownName(NameOf(Path)), nullptr);
        break;
    case TUnassociatedStart::Unreadable:
        break;
    }
}

void TMainForm::RunOrOpenScript(const QString& Path)
{
    // A script may be a program to run or a text to work on: the user says which, as
    // double-clicking one does elsewhere. Run, the default, starts it in its own folder.
    const QString name = os2::ShownName(NameOf(Path));
    const pm::TMsgDlgBtn answer =
        pm::MessageBox(qor::Translate(QStringLiteral("bkRunOrOpen"),
                                      QStringLiteral("%1 — сценарий, который можно запустить. Запустить его или "
                                                     "открыть в редакторе?"))
                           .arg(name),
                       pm::mtApplication, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo) | pm::ButtonSet(pm::mbCancel),
                       this,
                       {{qor::Translate(QStringLiteral("bkRunScript"), QStringLiteral("~Запустить")),
                         qor::Translate(QStringLiteral("bkOpenScript"), QStringLiteral("~Открыть")),
                         qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена"))}});
    if (answer == pm::mbYes)
        RunIndependent(Path, CurrentFolder, QString(), true);
    else if (answer == pm::mbNo)
        OpenInEditor(Path);
}

void TMainForm::OpenInEditor(const QString& Path)
{
    const QString editor = SuiteEditor(m_programFolder);
    if (const std::optional<QString> params = StartParameters(editor, {Path}))
        RunIndependent(editor, CurrentFolder, *params, true);
}

bool TMainForm::OpenLauncher(const QString& Path)
{
    const qor::TLauncherOutcome opened = qor::OpenLauncherAsking(Path, this);
    switch (opened.Outcome) {
    case qor::TLauncherOutcome::NotALauncher:
    case qor::TLauncherOutcome::NoApplication:
        return false;
    case qor::TLauncherOutcome::OpenAsText:
        OpenInEditor(Path);
        break;
    case qor::TLauncherOutcome::Failed:
        ReportStartError(opened.Program, opened.Result);
        break;
    case qor::TLauncherOutcome::Started:
    case qor::TLauncherOutcome::NotStarted:
        break;
    }
    return true;
}

void TMainForm::StartApplication(const QString& AppId, const QString& AppName, const QStringList& Paths)
{
    QString reason;
    const os2::APIRET rc = os2::LaunchApp(AppId, Paths, &reason);
    if (rc != os2::NO_ERROR)
        ReportStartError(AppName.isEmpty() ? AppId : AppName, rc);
}

void TMainForm::mOpenOnClick()
{
    OpenItem();
}

void TMainForm::vFilesOnItemSelect(int32_t)
{
    OpenItem();
}

void TMainForm::mOpenAsTextOnClick()
{
    QString name;
    if (TextUtil.isEmpty() || !SelectedItemText(&name))
        return;
    RunIndependent(ToolPath(m_programFolder, TextUtil), CurrentFolder, CurrentFolder + name, false);
}

// A tool of brenvik.cfg that is not set: said, never a start of nothing.
void TMainForm::ReportNoTool(const QString& Text)
{
    ExecMsgDlgMainColor(Text, qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), nullptr);
}

void TMainForm::bFindOnClick()
{
    if (FindUtil.isEmpty()) {
        // The advice names a search program the machine has, or says that none is installed.
        ReportNoTool(qor::Translate(QStringLiteral("bkNoFindUtil"),
                                    QStringLiteral("Программа поиска не задана: выберите её в окне настроек."))
                     + u' ' + qor::SearchToolAdvice());
        return;
    }
    RunIndependent(ToolPath(m_programFolder, FindUtil), CurrentFolder, CurrentFolder, false);
}

void TMainForm::mArchiveOnClick()
{
    QString name;
    if (!SelectedItemText(&name))
        return;
    if (Archiver.isEmpty()) {
        ReportNoTool(qor::Translate(QStringLiteral("bkNoArchiver"),
                                    QStringLiteral("Архиватор не задан: укажите его в строке Archiver= файла "
                                                   "QORConf\\brenvik.cfg.")));
        return;
    }
    bool tooLong = false;
    const QString answer = QorPromptDialog(
        qor::Translate(QStringLiteral("dlgAddingToArchiveName"), QStringLiteral("Имя архива:")),
        qor::Translate(QStringLiteral("dlgAddingToArchive"), QStringLiteral("Добавление в архив")) + u' ' + Archiver,
        QStringLiteral("new"), &tooLong);
    if (!answer.isEmpty()) {
        // The answer names an archive in the listed folder, nowhere else, and whole.
        std::optional<QString> params;
        const QString archive = PlainNameTyped(answer);
        if (tooLong)
            ReportStartError(Archiver, os2::ERROR_FILENAME_EXCED_RANGE);
        else if (!archive.isEmpty())
            params = StartParameters(Archiver, {CurrentFolder + archive, CurrentFolder + name});
        else
            ReportStartError(Archiver, os2::ERROR_INVALID_NAME);
        if (params) {
            RunIndependent(Archiver, QString(), *params, true);
            // The new archive shows in the list; the selection keeps its place.
            const int32_t index = vFiles->GetItemIndex();
            LoadList();
            if (index >= 0 && index < vFiles->GetCount())
                vFiles->SelectItem(index);
        }
    }
    activateWindow();
}

void TMainForm::bNewWindowOnClick()
{
    RunIndependent(ProgramPath(), m_programFolder, CurrentFolder, false);
}

} // namespace brenvik
