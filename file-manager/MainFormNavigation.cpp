// Navigation and history: back and forward, up, the user's home and drives folders, the
// drives of the drive box, and the folder chosen in the folder tree.
//
// The history keeps two folders each way. Up records the folder it leaves as the next
// forward step; the home, drives and go commands and the bookmarks leave the history alone.
//
// The drives folder shows the drives as shortcut files; as the drives in use come from the
// drive table at run time, the commands that lead there (Up from a drive's root, Drives)
// first add a shortcut file for each drive that has none.
#include "file-manager/MainForm.h"

#include "file-manager/ListingRules.h"
#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "platform/os/DriveTable.h"
#include "platform/os/MountWatcher.h"
#include "platform/os/Paths.h"
#include "settings/DriveShortcuts.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace brenvik {

namespace {

// The home folder and a general.cfg key's folder below it, with a final "\".
QString UserFolder(const char* key)
{
    return qor::HomeFolder() + qor::ReadConfigValue(QStringLiteral("general.cfg"), QLatin1String(key)) + u'\\';
}

} // namespace

void TMainForm::PrepareNavigation()
{
    if (os2::MountWatcher* watcher = os2::MountWatcher::instance())
        connect(watcher, &os2::MountWatcher::DrivesChanged, this, &TMainForm::MountedDrivesChanged);
}

void TMainForm::MountedDrivesChanged(const QVector<os2::Drive>& gone)
{
    const QChar shown = CurrentFolder.isEmpty() ? QChar() : CurrentFolder.at(0).toUpper();
    const auto went = std::find_if(gone.begin(), gone.end(), [&](const os2::Drive& d) { return d.letter == shown; });
    if (went == gone.end()) {
        FollowMountedDrives(gone);
        return;
    }
    // The mount point's folder and those above it are where the drive's files were.
    QString folder;
    for (QString host = went->root; folder.isEmpty() && host != u"/";) {
        host = QFileInfo(host).path();
        if (QFileInfo(host).isDir())
            folder = os2::FromHostPath(host);
    }
    if (folder.isEmpty())
        folder = StartFolder({});
    LeaveGoneFolder(CompleteFolder(folder));
    ToolBar1->SetPanelText(0, qor::Translate(QStringLiteral("statusDriveGone"), QStringLiteral("Диск %1: отключён; показана ближайшая оставшаяся папка."))
                                  .arg(went->letter));
}

void TMainForm::FollowMountedDrives(const QVector<os2::Drive>& gone)
{
    // The drives folder shown lists the drives in force: one that came gets its shortcut.
    const QString below = qor::ReadConfigValue(QStringLiteral("general.cfg"), QStringLiteral("userdrives"));
    if (!below.isEmpty() && CurrentFolder.compare(qor::HomeFolder() + below + u'\\', Qt::CaseInsensitive) == 0) {
        GoToDrivesFolder();
        return;
    }
    // The tree shows no folder of a drive that went, nor a mount point's folder as it was.
    const QChar tree = Dirs->GetDrive().toUpper();
    const bool treeWent = std::any_of(gone.begin(), gone.end(), [&](const os2::Drive& d) { return d.letter == tree; });
    if (treeWent && !CurrentFolder.isEmpty()) {
        Drives->SetDrive(CurrentFolder.at(0));
        Dirs->SetDirectory(CurrentFolder);
    } else {
        Dirs->ReadDirectoryNames();
    }
}

void TMainForm::LeaveGoneFolder(const QString& to)
{
    GoTo(to);
    if (!CurrentFolder.isEmpty())
        Drives->SetDrive(CurrentFolder.at(0));
}

void TMainForm::GoTo(const QString& Folder)
{
    CurrentFolder = Folder;
    ShowPath(CurrentFolder);
    LoadList();
}

void TMainForm::GoToDrivesFolder()
{
    GoTo(qor::PrepareDrivesFolder());
}

void TMainForm::bBackOnClick()
{
    if (BackHistory[0].isEmpty())
        return;
    const QString target = BackHistory[0];
    ForwardHistory[1] = ForwardHistory[0];
    ForwardHistory[0] = CurrentFolder;
    BackHistory[0] = BackHistory[1];
    BackHistory[1].clear();
    GoTo(target);
}

void TMainForm::bForwardOnClick()
{
    if (ForwardHistory[0].isEmpty())
        return;
    const QString target = ForwardHistory[0];
    BackHistory[1] = BackHistory[0];
    BackHistory[0] = CurrentFolder;
    ForwardHistory[0] = ForwardHistory[1];
    ForwardHistory[1].clear();
    GoTo(target);
}

void TMainForm::bUpOnClick()
{
    ForwardHistory[1] = ForwardHistory[0];
    ForwardHistory[0] = CurrentFolder;
    // The parent keeps its final "\": C:\OS2\DLL\ gives C:\OS2\, C:\OS2\ gives C:\.
    if (CurrentFolder.size() > 3) {
        const qsizetype slash = CurrentFolder.lastIndexOf(u'\\', CurrentFolder.size() - 2);
        if (slash >= 0) {
            GoTo(CurrentFolder.left(slash + 1));
            return;
        }
    }
    // A drive's root, or a typed text without a "\" to go up to.
    GoToDrivesFolder();
}

void TMainForm::mGotoHomeOnClick()
{
    GoTo(UserFolder("userhome"));
}

void TMainForm::mGotoDisksOnClick()
{
    GoToDrivesFolder();
}

void TMainForm::StepDrive(int step)
{
    const QChar drive = Drives->Drive().toUpper();
    if (drive.isNull())
        return;
    // No wrap-around: before A and after Z there is no drive.
    const QChar letter(drive.unicode() + step);
    if (letter < u'A' || letter > u'Z' || !os2::DriveTable::current().find(letter))
        return;
    Drives->SetDrive(letter);
}

void TMainForm::mNextDriveOnClick()
{
    StepDrive(+1);
}

void TMainForm::mPrevDriveOnClick()
{
    StepDrive(-1);
}

void TMainForm::DirsOnClick() {}

void TMainForm::DirsOnItemFocus(int) {}

void TMainForm::DirsOnItemSelect(int)
{
    BackHistory[1] = BackHistory[0];
    BackHistory[0] = CurrentFolder;
    CurrentFolder = Dirs->Directory();
    if (!CurrentFolder.endsWith(u'\\'))
        CurrentFolder += u'\\';
    ShowFolderCaption(CurrentFolder);
    LoadList();
}

void TMainForm::DrivesOnChange() {}

void TMainForm::DrivesOnItemSelect(int Index)
{
    // A drive chosen in the box is listed from its root, as a step forward.
    const QString line = Drives->itemText(Index);
    if (line.isEmpty())
        return;
    const QString root = QString(line.at(0).toUpper()) + QStringLiteral(":\\");
    if (CurrentFolder.compare(root, Qt::CaseInsensitive) == 0)
        return;
    BackHistory[1] = BackHistory[0];
    BackHistory[0] = CurrentFolder;
    GoTo(root);
}

} // namespace brenvik
