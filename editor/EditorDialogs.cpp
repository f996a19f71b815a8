// What the editor window shows and asks: the error and question boxes, the open-file and
// save-file dialogs, the hourglass pointer, and the clipboard.
#include "editor/EditorWindow.h"

#include "linked-dialogs/QOROpenDialog.h"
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

// The dialog's filter: what a mask given for the name lists, then every file.
QString FileDialogFilter(const QString& mask)
{
    const QString all = qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
    if (mask.isEmpty() || mask == QLatin1String("*.*"))
        return all;
    return mask + QStringLiteral(" (") + mask + QStringLiteral(")|") + all;
}

// Runs the suite's open-file dialog, as every program shows it, for a name to read or to save
// under: in the folder of the name given (the current folder for a bare name or a mask), with
// that name in its name field; a mask chooses what it lists. False when it was cancelled or
// no name was chosen.
bool RunFileDialog(TEditor2* owner, TEditorModel::TSaveDialog& dialog, bool save)
{
    const QString givenFolder = os2::FolderPartOf(dialog.FileName);
    const QString givenName = os2::NamePartOf(dialog.FileName);
    const bool mask = givenName.contains(u'*') || givenName.contains(u'?');
    QString folder = os2::FullPath(givenFolder.isEmpty() ? os2::CurrentFolder() : givenFolder);
    if (!folder.isEmpty() && !folder.endsWith(u'\\'))
        folder += u'\\';
    qor::TQOROpenDialog box(owner);
    if (!mask)
        pm::SetShownPath(box.EDNAME, givenName);
    if (!dialog.OkButton.isEmpty())
        box.BOK->setText(pm::MnemonicText(dialog.OkButton));
    const QString chosen = qor::RunOpenDialog(box, dialog.Caption, folder, FileDialogFilter(mask ? givenName : QString()));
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
