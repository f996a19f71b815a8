// What the editor window shows and asks: the error and question boxes, the save-file
// dialog, the hourglass pointer, and the clipboard.
#include "Editors2.h"

#include "MessageBox.h"
#include "Paths.h"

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
    setFocus();
    return int(answer);
}

bool TEditor2::ExecuteSaveDialog(TSaveDialog& dialog)
{
    QFileDialog box(this, dialog.Caption);
    box.setObjectName(QStringLiteral("SaveDialog"));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::DontConfirmOverwrite); // the window asks itself
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setDefaultSuffix(dialog.DefaultExt);
    const QString host = dialog.FileName.isEmpty() ? QString() : os2::ToHostPath(dialog.FileName);
    if (!host.isEmpty())
        box.selectFile(host);
    const bool accepted = box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty();
    setFocus();
    if (!accepted)
        return false;
    const QString name = os2::FromHostPath(box.selectedFiles().front());
    if (name.isEmpty())
        return false;
    dialog.FileName = name;
    return true;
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
