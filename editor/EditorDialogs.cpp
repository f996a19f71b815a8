// What the editor window shows and asks: the error and question boxes, the open-file and
// save-file dialogs, the hourglass pointer, and the clipboard.
#include "editor/EditorWindow.h"

#include "platform/pm/MessageBox.h"
#include "platform/pm/SessionEnd.h"
#include "platform/os/Paths.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>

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

// Runs a file dialog for an OS/2 file name; False when it was cancelled.
bool RunFileDialog(TEditor2* owner, TEditorModel::TSaveDialog& dialog, bool save)
{
    QFileDialog box(owner, dialog.Caption);
    box.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::DontConfirmOverwrite); // the window asks itself
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setDefaultSuffix(dialog.DefaultExt);
    if (!dialog.OkButton.isEmpty())
        box.setLabelText(QFileDialog::Accept, pm::MnemonicText(dialog.OkButton));
    // A name with wildcards ("*.*", the window's FileMask) chooses what the dialog lists.
    if (dialog.FileName.contains(u'*') || dialog.FileName.contains(u'?')) {
        box.setNameFilter(dialog.FileName.mid(dialog.FileName.lastIndexOf(u'\\') + 1));
    } else if (!dialog.FileName.isEmpty()) {
        const QString host = os2::ToHostPath(dialog.FileName);
        if (!host.isEmpty())
            box.selectFile(host);
    }
    const bool accepted = box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty();
    owner->setFocus();
    if (!accepted)
        return false;
    const QString name = os2::FromHostPath(box.selectedFiles().front());
    if (name.isEmpty())
        return false;
    dialog.FileName = name;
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
