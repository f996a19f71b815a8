// New objects and renaming: new folders and files, shortcut files, duplicates, and renaming
// the current item, all in the listed folder.
//
// Typed names are plain names of the listed folder: an answer such as "..\x", "a\b" or
// "C:\y", or one longer than the prompt passes (255 bytes), creates or renames nothing and
// gets the command's error box. New files, duplicates and shortcut files never take the
// place of anything: each takes the next free name.
#include "file-manager/MainForm.h"

#include "file-manager/DiskFollow.h"
#include "file-manager/LibraryImports.h"
#include "file-manager/NewObjects.h"
#include "file-manager/ShortcutDialog.h"

#include "controls/XplorBtn.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace brenvik {

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

void TMainForm::PrepareNewObjects() {}

void TMainForm::bNewOnClick()
{
    bool tooLong = false;
    const QString answer = QorPromptDialog(qor::Translate("qorDlgCreateFolder", "Введите имя новой папки"),
                                           qor::Translate("qorDlgHint5", "Создать папку"), QStringLiteral("new"), &tooLong);
    if (answer.isEmpty())
        return;
    // Typed as a rename is: "\xFF" stands for that byte.
    const QString name = PlainNameTyped(answer);
    const os2::APIRET rc = tooLong           ? os2::APIRET(os2::ERROR_FILENAME_EXCED_RANGE)
                           : !name.isEmpty() ? os2::DosCreateDir(CurrentFolder + name)
                                             : os2::APIRET(os2::ERROR_INVALID_NAME);
    if (rc != os2::NO_ERROR) {
        const QImage glyph = bNew->Glyph();
        ExecMsgDlgMainColor(qor::Translate("dlgErrorOnFolderCreate", "Hе удается создать папку.") + CrLf + os2::ShownName(answer),
                            qor::Translate("dlgError", "Ошибка"), &glyph);
        return;
    }
    CurrentFolder += name + u'\\';
    ShowPath(CurrentFolder);
    LoadList();
}

void TMainForm::mText2OnClick()
{
    QString name;
    // A file that cannot be made is not reported: the listing shows what there is.
    CreateNumberedFile(CurrentFolder, [](int64_t n) { return NewFileName(TNewFile::Text, n); },
                       NewFileTemplate(TNewFile::Text), &name);
    LoadList();
}

void TMainForm::mHTMOnClick()
{
    QString name;
    CreateNumberedFile(CurrentFolder, [](int64_t n) { return NewFileName(TNewFile::WebPage, n); },
                       NewFileTemplate(TNewFile::WebPage), &name);
    LoadList();
}

void TMainForm::mIPFOnClick()
{
    QString name;
    CreateNumberedFile(CurrentFolder, [](int64_t n) { return NewFileName(TNewFile::HelpSource, n); },
                       NewFileTemplate(TNewFile::HelpSource), &name);
    LoadList();
}

void TMainForm::mDubleOnClick()
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return;
    QString name;
    DuplicateItem(CurrentFolder, vFiles->GetItem(index)->Text, qor::Translate("popupmenuDubleR", "Copy"), &name);
    LoadList();
}

void TMainForm::mShortcut2OnClick()
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return;
    const TNewShortcut s =
        NewShortcutFor(CurrentFolder, vFiles->GetItem(index)->Text, qor::Translate("dlgCreateShortcutFor", "Shortcut for"));
    MakeDialogs();
    PropForm3->setWindowTitle(qor::Translate("dlgCreateShortcut", "New Shortcut properties"));
    PropForm3->NameNewFile(CurrentFolder, s.FileName);
    PropForm3->LinkType = s.LinkType;
    PropForm3->edName->setText(s.ObjectName);
    PropForm3->edPath->setText(s.WorkFolder);
    PropForm3->edParams->clear();
    PropForm3->SetDefaultButton(PropForm3->btnCancel);
    PropForm3->ShowModal();
    LoadList();
}

void TMainForm::bRenameOnClick()
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return;
    // The item's name, not the item: the list may be read again while the prompt is up (a
    // job ends, another program changes the folder).
    const QString name = vFiles->GetItem(index)->Text;
    bool tooLong = false;
    // The name is edited as it is shown; the bytes shown as "\xFF" that the user leaves
    // stay, and the name left as it was renames nothing. A shown name the prompt cannot
    // hold whole is refused before it could come back cut. A name that draws like another
    // of the folder is edited as the list shows it, its look-alike letters spelt.
    const QString shown = HasTwin(name) ? os2::ShownTwinName(name) : os2::ShownName(name);
    if (shown.toUtf8().size() > 255) {
        ReportRenameError(os2::ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    const QString typed =
        QorPromptDialog(qor::Translate("dlgDestName", "Новое имя:"), qor::Translate("dlgRenaming", "Переименование"), shown, &tooLong);
    // Left as it was (also a name no prompt takes, one with ":"), it renames nothing.
    const bool unchanged = typed.isEmpty() || os2::NameFromShown(typed) == name;
    const QString answer = PlainNameTyped(typed, name);
    // A name longer than the library passes is refused whole, never taken cut.
    if (tooLong)
        ReportRenameError(os2::ERROR_FILENAME_EXCED_RANGE);
    else if (!unchanged && answer.isEmpty())
        ReportRenameError(os2::ERROR_INVALID_NAME);
    else if (!unchanged && RenameItem(CurrentFolder + name, CurrentFolder + answer) == 0) {
        // Not listed again: the item keeps its place, icon, size and mark.
        if (TListViewNode* item = m_follow ? m_follow->itemOfName.value(name) : nullptr)
            NameItem(item, answer);
        else
            LoadList();
    }
    activateWindow();
}

uint16_t TMainForm::RenameItem(const QString& OldPath, const QString& NewPath)
{
    // A new name, never another place: a name that would lead out of the folder is refused
    // as the platform refuses a bad name.
    const QString folder = FolderPartOf(OldPath);
    const bool plain =
        FolderPartOf(NewPath) == folder && IsPlainName(NewPath.mid(folder.size()), OldPath.mid(folder.size()));
    const os2::APIRET rc = plain ? os2::DosMove(OldPath, NewPath) : os2::APIRET(os2::ERROR_INVALID_NAME);
    if (rc == os2::NO_ERROR)
        return 0;
    ReportRenameError(rc);
    return 1;
}

void TMainForm::ReportRenameError(uint32_t rc)
{
    const QImage glyph = bMove->Glyph();
    ExecMsgDlgMainColor(CrLf + qor::Translate("dlgErrorFileAllreadyExists", "Возможно файл с заданным именем уже существует.") + CrLf
                            + qor::Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc),
                        qor::Translate("dlgErrorOnRename", "Ошибка перемещения"), &glyph);
}

} // namespace brenvik
