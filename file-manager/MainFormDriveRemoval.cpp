// Drives the desktop mounted (sticks, added disks) unmounted and ejected from the pop-up
// menu of their drive shortcut, and from the drive box's own menu (the mouse's right button,
// the menu key or Shift+F10). The drive then leaves the table through the mount watcher, as
// any drive unmounted elsewhere does.
#include "file-manager/MainForm.h"

#include "file-manager/ItemProperties.h"
#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "platform/bus/DriveRemoval.h"
#include "platform/pm/FocusCues.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace brenvik {

namespace {

// The drive of that letter when the desktop mounted it, else null.
const os2::Drive* AddedDrive(QChar letter)
{
    const os2::Drive* drive = letter.isNull() ? nullptr : os2::DriveTable::current().find(letter);
    return drive && drive->added ? drive : nullptr;
}

} // namespace

void TMainForm::PrepareDriveRemoval()
{
    connect(menuFile, &QMenu::aboutToShow, this, &TMainForm::OfferDriveRemoval);
    OfferDriveRemoval();
    Drives->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Drives, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { OpenDrivesMenu(Drives->mapToGlobal(at)); });
    // Its context-menu keys: DrivesKeyEvent, in the form's event filter.
    Drives->installEventFilter(this);
}

bool TMainForm::DrivesKeyEvent(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && pm::OpensContextMenu(*static_cast<QKeyEvent*>(event))) {
        OpenDrivesMenu(Drives->mapToGlobal(Drives->rect().bottomLeft()), true);
        return true;
    }
    // The menu key is taken as a key already; the event the platform adds for it would open
    // the menu a second time, at the pointer.
    return event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
}

const os2::Drive* TMainForm::RemovableDriveOfItem() const
{
    // Asked at every opening of the menu: the drive table alone says, with nothing read, that
    // there is no such drive at all, as is most often so.
    const QVector<os2::Drive>& drives = os2::DriveTable::current().drives();
    if (std::none_of(drives.cbegin(), drives.cend(), [](const os2::Drive& d) { return d.added; }))
        return nullptr;
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return nullptr;
    const int number = ShortcutDriveNumber(CurrentFolder + vFiles->GetItem(index)->Text);
    return number == 0 ? nullptr : AddedDrive(QChar(u'A' + number - 1));
}

void TMainForm::OpenDrivesMenu(QPoint globalAt, bool byKeys)
{
    if (!AddedDrive(Drives->Drive()))
        return;
    if (!DrivesMenu) {
        DrivesMenu = new QMenu(this);
        DrivesMenu->setObjectName(QStringLiteral("DrivesMenu"));
        mDrivesUnmount = DrivesMenu->addAction(mUnmount->text());
        mDrivesUnmount->setObjectName(QStringLiteral("mDrivesUnmount"));
        mDrivesEject = DrivesMenu->addAction(mEject->text());
        mDrivesEject->setObjectName(QStringLiteral("mDrivesEject"));
        connect(mDrivesUnmount, &QAction::triggered, this, [this] { RemoveDrive(AddedDrive(Drives->Drive()), false); });
        connect(mDrivesEject, &QAction::triggered, this, [this] { RemoveDrive(AddedDrive(Drives->Drive()), true); });
    }
    DrivesMenu->popup(globalAt);
    if (byKeys)
        DrivesMenu->setActiveAction(mDrivesUnmount);
}

void TMainForm::OfferDriveRemoval()
{
    const bool removable = RemovableDriveOfItem() != nullptr;
    mUnmount->setVisible(removable);
    mEject->setVisible(removable);
}

void TMainForm::mUnmountOnClick()
{
    RemoveDrive(RemovableDriveOfItem(), false);
}

void TMainForm::mEjectOnClick()
{
    RemoveDrive(RemovableDriveOfItem(), true);
}

void TMainForm::RemoveDrive(const os2::Drive* drive, bool Eject)
{
    if (!drive)
        return;
    const QChar letter = drive->letter;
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
        // A refusal leaves nothing to choose: one button.
        pm::MessageBox(text, pm::mtError, pm::mbOkButton, this);
    });
}

} // namespace brenvik
