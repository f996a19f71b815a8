// Drag and drop: the file list drags its current item to other windows and programs of the
// suite, its path in the drag item block (and to other programs as a file URL), and takes
// such drags from other Brenvik windows, and other programs' drags of files: a copy into
// the listed folder, a move with Shift, a shortcut file with Ctrl and Shift (of the suite's
// drags only).
//
// A drop never acts on the item in place of itself: an item dropped onto the folder that
// holds it, or a folder onto itself or a folder below it, gets the paste refusal. A dropped
// shortcut never replaces a file: it takes the next free name ("TOOL (2)"). A paste copies
// an item of the listed folder beside itself under the next free name, and asks what to do
// where an item's name is taken; the copier replaces only what the answer names.
#include "file-manager/MainForm.h"

#include "file-manager/NameTakenDialog.h"
#include "file-manager/NewObjects.h"

#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/os/DirSearch.h"
#include "platform/os/DragItems.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QSet>

#include <optional>

#include <sys/stat.h>

namespace brenvik {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Host paths compare as the file system does; a folder's has no trailing "/".
QString HostFolder(const QString& path)
{
    QString host = os2::ToHostPath(os2::FullPath(path));
    while (host.size() > 1 && host.endsWith(u'/'))
        host.chop(1);
    return host;
}

// The item lies in the folder.
bool LiesIn(const QString& path, const QString& folder)
{
    const QString target = HostFolder(folder);
    return !target.isEmpty() && HostFolder(FolderPartOf(path)) == target;
}

// Copying or moving `path` into `folder` would act on the item itself: it lies there
// already, or it is that folder or holds it.
bool DropsOntoItself(const QString& path, const QString& folder)
{
    const QString item = HostFolder(path);
    const QString target = HostFolder(folder);
    if (item.isEmpty() || target.isEmpty())
        return false;
    return HostFolder(FolderPartOf(path)) == target || target == item || target.startsWith(item + u'/');
}

} // namespace

void TMainForm::PrepareDragDrop()
{
    RunDropJob = [this](const QString& Op, const QString& Title, const QString& Destination) {
        JobDestination = Destination;
        RunFileJob(Op, Title);
    };
}

void TMainForm::vFilesOnCanDrag(int32_t, int32_t, bool& Accept)
{
    // Nothing current, nothing to drag.
    Accept = vFiles->GetCount() > 0 && vFiles->GetItemIndex() >= 0;
}

void TMainForm::vFilesOnStartDrag(pm::TDragData& DragData)
{
    const int32_t index = vFiles->GetItemIndex();
    if (index < 0)
        return;
    const os2::APIRET rc = os2::CreateDragItemsBlock(CurrentFolder + vFiles->GetItem(index)->Text);
    if (rc != os2::NO_ERROR) {
        // No drag starts: a path too long for the block, or a block another program still
        // holds.
        const QImage glyph = bCopy->Glyph();
        ExecMsgDlgMainColor(qor::Translate("dlgErrorUnknown", "Неизвестная ошибка") + LineBreak + qor::Translate("dlgErrorCode", "Код ошибки:")
                                + u' ' + QString::number(rc),
                            qor::Translate("dlgError", "Ошибка"), &glyph);
        return;
    }
    DragData = pm::FileOrFolderDrag();
}

void TMainForm::vFilesOnEndDrag(QObject*, int32_t, int32_t)
{
    os2::ReleaseDragItemsBlock();
}

void TMainForm::vFilesOnDragFiles(QStringList& Files)
{
    const QString path = CurrentItemPath();
    if (!path.isEmpty())
        Files.append(path);
}

bool TMainForm::AcceptsDrag(QObject* Source) const
{
    const auto* drag = qobject_cast<const pm::TExternalDragObject*>(Source);
    if (!drag || drag->StartedBy(vFiles))
        return false;
    return pm::IsFileOrFolderDrag(drag->DragData()) || (drag->CarriesFiles() && !drag->Files().Paths.isEmpty());
}

void TMainForm::vFilesOnDragOver(QObject* Source, int32_t, int32_t, qor::TContainerList::TDragState, bool& Accept)
{
    Accept = AcceptsDrag(Source);
}

void TMainForm::vFilesOnDragDrop(QObject* Source, int32_t, int32_t)
{
    if (!AcceptsDrag(Source))
        return;
    const auto* drag = static_cast<const pm::TExternalDragObject*>(Source);
    const bool shift = drag->KeyState() & pm::ssShift;
    const bool ctrl = drag->KeyState() & pm::ssCtrl;
    if (drag->CarriesFiles()) {
        DropFiles(drag->Files().Paths, shift);
        return;
    }
    QString path;
    if (drag->DraggedPath(&path) != os2::NO_ERROR || path.isEmpty())
        return;

    if (shift && ctrl) {
        const TDroppedShortcut d = DroppedShortcut(path, os2::IsExistingFolder(path));
        QString created;
        const os2::APIRET rc = CreateNumberedShortcut(CurrentFolder, d.FileName, d.Shortcut, &created);
        if (rc != os2::NO_ERROR) {
            const QImage glyph = bCopy->Glyph();
            ExecMsgDlgMainColor(qor::Translate("dlgErrorOnShortcutWrite", "Не удается записать ярлык.") + LineBreak
                                    + os2::ShownName(CurrentFolder + created) + LineBreak + qor::Translate("dlgErrorCode", "Код ошибки:")
                                    + u' ' + QString::number(rc),
                                qor::Translate("dlgError", "Ошибка"), &glyph);
        }
        return;
    }
    DropFiles({path}, shift);
}

bool TMainForm::DropFiles(const QStringList& Paths, bool Move, bool Pasted)
{
    if (Paths.isEmpty())
        return false;
    QHash<QString, TNameTaken> taken;
    for (const QString& path : Paths) {
        // A copy pasted beside its original keeps both, as peers duplicate.
        if (Pasted && !Move && LiesIn(path, CurrentFolder)) {
            taken.insert(path, TNameTaken::KeepBoth);
            continue;
        }
        if (DropsOntoItself(path, CurrentFolder)) {
            const QString text = qor::Translate("dlgErrorUnknown", "Неизвестная ошибка");
            const QImage glyph = bMove->Glyph();
            ExecMsgDlgMainColor(LineBreak + text, text, &glyph);
            return false;
        }
    }
    QStringList paths = Paths;
    paths.removeDuplicates();
    if (Pasted && !AskNamesTaken(&paths, &taken))
        return false;
    if (paths.isEmpty())
        return false;
    // Whatever the case held is given up for the dropped items.
    CaseList()->ClearItems();
    for (const QString& path : std::as_const(paths))
        CaseList()->Add(path);
    JobTaken = taken;
    if (Move)
        RunDropJob(QStringLiteral("1"), qor::Translate("dlgMoving", "Перемещение"), CurrentFolder);
    else
        RunDropJob(QStringLiteral("0"), qor::Translate("dlgCopying", "Копирование"), CurrentFolder);
    return true;
}

bool TMainForm::AskNamesTaken(QStringList* Paths, QHash<QString, TNameTaken>* Taken)
{
    const bool replaceAll =
        qor::GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("overwritefiles"), QStringLiteral("0"))
        == QStringLiteral("1");
    // The copier looks a name up by its bytes: so is it looked up here ("Doc.txt" does not
    // take "doc.txt").
    const QByteArray folder = os2::HostNameToBytes(HostFolder(CurrentFolder)) + '/';
    // A name an item before it in the paste takes is taken too.
    QSet<QByteArray> pasted;
    QStringList takenPaths;
    for (const QString& path : std::as_const(*Paths)) {
        if (Taken->contains(path))
            continue;
        const QByteArray name = os2::HostNameToBytes(os2::NamePartOf(path));
        // No entry's own name (a path ending in "\", "." or ".."): the folder itself, which
        // the copier takes whole, never a name of the listed folder.
        if (name.isEmpty() || name == "." || name == "..")
            continue;
        struct stat st;
        if (pasted.contains(name) || ::lstat((folder + name).constData(), &st) == 0)
            takenPaths.append(path);
        pasted.insert(name);
    }
    if (replaceAll || takenPaths.isEmpty())
        return true;
    std::optional<int> forAll;
    for (qsizetype i = 0; i < takenPaths.size(); ++i) {
        const QString& path = takenPaths.at(i);
        int answer = forAll.value_or(0);
        if (!forAll) {
            TNameTakenDialog dialog(this, os2::NamePartOf(path), int(takenPaths.size() - i - 1));
            answer = dialog.ShowModal();
            if (answer == pm::cmCancel || answer == pm::cmNull)
                return false;
            if (dialog.cbForAll->isChecked())
                forAll = answer;
        }
        if (answer == TNameTakenDialog::Skip)
            Paths->removeAll(path);
        else
            Taken->insert(path, answer == TNameTakenDialog::Replace ? TNameTaken::Replace : TNameTaken::KeepBoth);
    }
    return true;
}

} // namespace brenvik
