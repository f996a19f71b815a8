// Drives the desktop mounted (sticks, added disks) unmounted and ejected from the pop-up
// menu of their drive shortcut. The drive then leaves the table through the mount watcher,
// as any drive unmounted elsewhere does.
#include "file-manager/MainForm.h"

#include "file-manager/ItemProperties.h"
#include "file-manager/StatusBar.h"

#include "platform/os/DriveRemoval.h"
#include "settings/Translate.h"

#include <QAction>
#include <QMenu>

namespace brenvik {

void TMainForm::PrepareDriveRemoval()
{
    connect(menuFile, &QMenu::aboutToShow, this, &TMainForm::OfferDriveRemoval);
    OfferDriveRemoval();
}

QChar TMainForm::RemovableDriveOfItem() const
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return {};
    const TItemProperties p =
        GatherItemProperties(CurrentFolder, vFiles->GetItem(index)->Text, AssocTable, AssocLookup);
    if (p.Kind != TItemKind::DriveShortcut || p.DriveNumber == 0)
        return {};
    const os2::Drive* drive = os2::DriveTable::current().find(QChar(u'A' + p.DriveNumber - 1));
    return drive && drive->added ? drive->letter : QChar();
}

void TMainForm::OfferDriveRemoval()
{
    const bool removable = !RemovableDriveOfItem().isNull();
    mUnmount->setVisible(removable);
    mEject->setVisible(removable);
}

void TMainForm::mUnmountOnClick()
{
    RemoveDrive(false);
}

void TMainForm::mEjectOnClick()
{
    RemoveDrive(true);
}

void TMainForm::RemoveDrive(bool Eject)
{
    const QChar letter = RemovableDriveOfItem();
    const os2::Drive* drive = letter.isNull() ? nullptr : os2::DriveTable::current().find(letter);
    if (!drive)
        return;
    using Outcome = os2::DriveRemoval::Outcome;
    os2::DriveRemoval* removal = os2::DriveRemoval::Start(*drive, Eject, this);
    connect(removal, &os2::DriveRemoval::Finished, this, [this, letter, Eject](Outcome outcome, const QString& message) {
        QString text;
        switch (outcome) {
        case Outcome::Done:
            ToolBar1->SetPanelText(0, Eject ? qor::Translate("statusDriveEjected", "Диск %1: извлечён; его можно вынуть.").arg(letter)
                                            : qor::Translate("statusDriveUnmounted", "Диск %1: отключён; его можно вынуть.").arg(letter));
            return;
        case Outcome::Cancelled:
            return;
        case Outcome::NoService:
            text = qor::Translate("dlgDriveNoService", "Диски здесь нельзя отключить: служба дисков не запущена.");
            break;
        case Outcome::NotFound:
            text = qor::Translate("dlgDriveNotFound", "Диск %1: служба дисков его не знает, и отключить его здесь нельзя.").arg(letter);
            break;
        case Outcome::Busy:
            text = qor::Translate("dlgDriveBusy", "Диск %1: нельзя отключить: программа ещё использует файл или папку на нём. Закройте её и повторите.").arg(letter);
            break;
        case Outcome::NotAuthorised:
            text = qor::Translate("dlgDriveNotAuthorised", "Диск %1: система не разрешила его отключить.").arg(letter);
            break;
        case Outcome::Failed:
            text = qor::Translate("dlgDriveNotRemoved", "Диск %1: не удалось отключить: %2").arg(letter, message);
            break;
        }
        ExecMsgDlgMainColor(text, qor::Translate("dlgError", "Ошибка"), nullptr);
    });
}

} // namespace brenvik
