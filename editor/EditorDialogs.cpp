// What the editor window shows and asks: the error and question boxes, the open-file and
// save-file dialogs, the hourglass pointer, and the clipboard.
#include "editor/EditorWindow.h"

#include "editor/FileDialogFilters.h"

#include "linked-dialogs/OpenDialogRules.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/SessionEnd.h"
#include "platform/pm/ShownPath.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace editor {

void TEditor2::ShowError(const QString& text)
{
    pm::MessageBox(text, pm::mtError, pm::mbOkButton);
    setFocus();
}

int TEditor2::AskUser(const QString& text, int kind, uint32_t buttons)
{
    const pm::TMsgDlgBtn answer = pm::MessageBox(text, pm::TMsgDlgType(kind), buttons);
    // The session's end closed the box: nobody answered, and nothing may be done for an answer.
    if (pm::SessionEnding())
        return int(pm::mbCancel);
    setFocus();
    return int(answer);
}

namespace {

QString Tr(const char* key, const char* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf8(text));
}

} // namespace

int TEditor2::AskChoice(const QString& text, uint32_t buttons, const pm::TMsgDlgChoices& choices)
{
    const pm::TMsgDlgBtn answer = pm::MessageBox(text, pm::mtWarning, buttons, nullptr, choices);
    if (pm::SessionEnding())
        return int(pm::mbCancel);
    setFocus();
    return int(answer);
}

int TEditor2::AskFileChanged(const QString& name, bool deleted)
{
    const QString text = deleted
        ? Tr("Vx3FileDeleted", "%1 was deleted since this window read or last saved it. Save this text under its "
                               "name again?")
        : Tr("Vx3FileChanged", "%1 was changed on disk since this window read or last saved it: another program or "
                               "editor window wrote it. Overwrite it with this text?");
    return AskChoice(text.arg(name), AnswerYesNoCancel,
                     {{deleted ? Tr("Vx3BtnSave", "~Save") : Tr("Vx3BtnOverwrite", "~Overwrite"),
                       Tr("Vx3BtnSaveAs", "Save ~as...")},
                      pm::mbCancel});
}

int TEditor2::AskEncodingLoss(const QString& name, os2::TextEncoding encoding, int line, int column,
                              char32_t character)
{
    const QString text = Tr("Vx3EncodingLoss", "%1 is kept in the code page %2, which has no character %3 (U+%4, "
                                               "line %5, column %6). Save the whole file in UTF-8 instead (the bytes "
                                               "of its other characters outside ASCII change too), or go back to "
                                               "the text?")
                             .arg(name, os2::EncodingName(encoding), QString::fromUcs4(&character, 1),
                                  QStringLiteral("%1").arg(uint32_t(character), 4, 16, QLatin1Char('0')).toUpper(),
                                  QString::number(line), QString::number(column));
    return AskChoice(text, (1u << anYes) | (1u << anCancel),
                     {{Tr("Vx3BtnUtf8", "Save in ~UTF-8"), Tr("Vx3BtnBack", "~Back to the text")}, pm::mbCancel});
}

int TEditor2::AskBackupFailed(const QString& name, const QString& backup, os2::APIRET rc)
{
    QString reason;
    switch (rc) {
    case os2::ERROR_ACCESS_DENIED: reason = Tr("Vx3WhyDenied", "access denied"); break;
    case os2::ERROR_HANDLE_DISK_FULL:
    case os2::ERROR_DISK_FULL: reason = Tr("Vx3WhyDiskFull", "the disk is full"); break;
    case os2::ERROR_FILE_NOT_FOUND:
    case os2::ERROR_PATH_NOT_FOUND: reason = Tr("Vx3WhyNotFound", "not found"); break;
    case os2::ERROR_TOO_MANY_OPEN_FILES: reason = Tr("Vx3WhyTooManyOpen", "too many files are open"); break;
    default: reason = Tr("Vx3WhyWriteFault", "it could not be written"); break;
    }
    const QString text =
        Tr("Vx3BackupFailed", "The backup copy %1 could not be made: %2 (%3 %4). Save %5 anyway, without a backup?")
            .arg(backup, reason, Tr("dlgErrorCode", "Код ошибки:"), QString::number(rc), name);
    return AskChoice(text, (1u << anYes) | (1u << anCancel),
                     {{Tr("Vx3BtnSaveAnyway", "~Save anyway"), Tr("Vx3BtnBack", "~Back to the text")}, pm::mbCancel});
}

int TEditor2::AskReload(const QString& name)
{
    return AskUser(Tr("Vx3Reload", "%1 was changed on disk by another program or editor window. This window holds "
                                   "no change: read the file again?")
                       .arg(name),
                   mkInformation, (1u << anYes) | (1u << anNo));
}

int TEditor2::AskReopenChanged(const QString& name, os2::TextEncoding encoding)
{
    const QString text = Tr("Vx3ReopenChanged", "%1 holds changes that are not saved. Read the file again in %2 and "
                                                "drop them?")
                             .arg(name, os2::EncodingName(encoding));
    return AskChoice(text, (1u << anYes) | (1u << anCancel),
                     {{Tr("Vx3BtnReopen", "~Reopen"), Tr("Vx3BtnBack", "~Back to the text")}, pm::mbCancel});
}

namespace {

// The dialog's filter: what a mask given for the name lists, then every file.
QString FileDialogFilter(const QString& mask)
{
    const QString all = qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
    if (mask.isEmpty() || mask == QLatin1String("*.*"))
        return all;
    return mask + QStringLiteral(" (") + mask + QStringLiteral(")|") + all;
}

// Where a name without a folder is looked for: a text saved for the first time goes among the
// user's documents (not into the program's folder, the current one), anything else to the
// current folder.
QString StartFolder(bool firstSave)
{
    if (firstSave) {
        const QString documents = qor::UserDocsFolder();
        if (os2::IsExistingFolder(documents))
            return documents;
    }
    return os2::CurrentFolder();
}

// Runs the suite's open-file dialog, as every program shows it, for a name to read or to save
// under: in the folder of the name given (see StartFolder for a bare name or a mask), with
// that name in its name field; a mask chooses what it lists, and a first save lists text
// files first. False when it was cancelled or no name was chosen.
bool RunFileDialog(TEditor2* owner, TEditorModel::TSaveDialog& dialog, bool save)
{
    const QString givenFolder = os2::FolderPartOf(dialog.FileName);
    const QString givenName = os2::NamePartOf(dialog.FileName);
    const bool mask = givenName.contains(u'*') || givenName.contains(u'?');
    const bool firstSave = save && !mask && givenFolder.isEmpty();
    QString folder = os2::FullPath(givenFolder.isEmpty() ? StartFolder(firstSave) : givenFolder);
    if (!folder.isEmpty() && !folder.endsWith(u'\\'))
        folder += u'\\';
    qor::TQOROpenDialog box(owner);
    if (!mask)
        pm::SetShownPath(box.EDNAME, givenName);
    if (!dialog.OkButton.isEmpty())
        box.BOK->setText(pm::MnemonicText(dialog.OkButton));
    const QString filter = firstSave ? SaveAsFilter() : FileDialogFilter(mask ? givenName : QString());
    const QString chosen = qor::RunOpenDialog(box, dialog.Caption, folder, filter);
    owner->setFocus();
    QString name = os2::NamePartOf(chosen);
    if (name.isEmpty())
        return false;
    // The default extension goes to a name typed without one, as the platform's dialog gave it.
    if (save && !dialog.DefaultExt.isEmpty() && !name.contains(u'.'))
        name += u'.' + dialog.DefaultExt;
    const QString full = os2::FullPath(os2::FolderPartOf(chosen) + name);
    dialog.FileName = full.isEmpty() ? os2::FolderPartOf(chosen) + name : full;
    return true;
}

} // namespace

bool TEditor2::ExecuteOpenDialog(TSaveDialog& dialog)
{
    return RunFileDialog(this, dialog, false);
}

bool TEditor2::ExecuteSaveDialog(TSaveDialog& dialog)
{
    return RunFileDialog(this, dialog, true);
}

void TEditor2::SetWaitPointer(bool wait)
{
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool TEditor2::CopyTextToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        ShowError(QStringLiteral("Could not access clipboard."));
        return false;
    }
    clipboard->setText(text);
    return true;
}

bool TEditor2::PasteTextFromClipboard(QString& buffer, int& size)
{
    buffer.clear();
    size = 0;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        ShowError(QStringLiteral("Could not access clipboard."));
        return false;
    }
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return false;
    QString text = data->text();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    if (text.isEmpty())
        return false;
    buffer = text;
    size = int(text.size()) + 1;
    return true;
}

} // namespace editor
