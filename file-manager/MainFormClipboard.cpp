// Files shared with other programs through the clipboard: the case (or the current item)
// put on it to be copied or moved, and the files another program put there pasted into the
// listed folder, as a drop of them would be.
#include "file-manager/MainForm.h"

#include "file-manager/StatusBar.h"

#include "controls/XplorBtn.h"
#include "platform/os/HostNames.h"
#include "platform/pm/SharedFiles.h"
#include "settings/Translate.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>

namespace brenvik {

void TMainForm::PrepareClipboard()
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm::OfferPaste);
}

void TMainForm::MakeNoFilesKey()
{
    // Paste's own key leaves with its item; while it is away, the key tells why.
    const auto* pasteKey = findChild<QShortcut*>(QStringLiteral("mPasteFilesKey"), Qt::FindDirectChildrenOnly);
    auto* noFiles = new QShortcut(pasteKey ? pasteKey->key() : QKeySequence(), this);
    noFiles->setObjectName(QStringLiteral("mPasteFilesNoFilesKey"));
    connect(mPasteFiles, &QAction::enabledChanged, noFiles, [noFiles](bool enabled) { noFiles->setEnabled(!enabled); });
    connect(noFiles, &QShortcut::activated, this, [this] {
        ToolBar1->SetPanelText(0, qor::Translate("statusNoFilesToPaste", "В буфере обмена нет файлов для вставки."));
    });
    // The clipboard is asked once the first frame is on the screen (ListAfterFirstPaint).
    noFiles->setEnabled(!mPasteFiles->isEnabled());
}

void TMainForm::OfferPaste()
{
    pm::TSharedFiles files;
    mPasteFiles->setEnabled(pm::FilesOnClipboard(&files) && !(files.Paths.isEmpty() && files.Refused.isEmpty()));
}

void TMainForm::PutFilesOnClipboard(bool Cut)
{
    QStringList paths = CaseEntries();
    if (paths.isEmpty() && !CurrentItemPath().isEmpty())
        paths.append(CurrentItemPath());
    if (!paths.isEmpty())
        pm::PutFilesOnClipboard(paths, Cut);
}

void TMainForm::mCopyToClipboardOnClick()
{
    PutFilesOnClipboard(false);
}

void TMainForm::mCutToClipboardOnClick()
{
    PutFilesOnClipboard(true);
}

void TMainForm::mPasteFilesOnClick()
{
    pm::TSharedFiles files;
    if (!pm::FilesOnClipboard(&files))
        return;
    if (!files.Refused.isEmpty()) {
        QString text = qor::Translate("dlgPasteNotTaken", "Эти файлы не лежат ни на одном диске и не вставлены:");
        for (const QString& refused : files.Refused)
            text += QStringLiteral("\r\n") + os2::ShownName(refused);
        const QImage glyph = bCopy->Glyph();
        ExecMsgDlgMainColor(text, qor::Translate("dlgError", "Ошибка"), &glyph);
    }
    // Peers clear the clipboard once cut files have been moved: they are no longer there.
    if (DropFiles(files.Paths, files.Cut, true) && files.Cut)
        pm::ClearClipboard();
}

} // namespace brenvik
