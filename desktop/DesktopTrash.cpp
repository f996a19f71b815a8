// The Trash object: a double click or Return shows the Trash (the dialog the file manager
// shows too), its menu opens it or empties it, and a file or folder from the file manager
// dropped on it goes into the Trash of its drive. Its icon shows whether the Trash holds
// anything, as the desktop last saw it.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"
#include "desktop/TrashObject.h"

#include "linked-dialogs/TrashDialog.h"
#include "platform/os/HostNames.h"
#include "platform/os/Trash.h"
#include "platform/pm/DragData.h"
#include "platform/pm/MessageBox.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QMenu>

namespace wex {

bool TMainForm::IsTrash(int n) const
{
    return n >= 1 && n <= ObjectCount() && IsTrashObject(Objects[n - 1].ObjectType);
}

int TMainForm::TrashAt(QPoint at) const
{
    // The notes panel lies above every icon.
    if (childAt(at))
        return 0;
    const int n = ObjectAt(at).Index;
    return IsTrash(n) ? n : 0;
}

void TMainForm::EnsureTrashMenu()
{
    if (TrashMenu)
        return;
    EnsureDesktopFont();
    TrashMenu = new QMenu(this);
    TrashMenu->setObjectName(QStringLiteral("TrashMenu"));
    mTrashOpen = TrashMenu->addAction(QString());
    mTrashOpen->setObjectName(QStringLiteral("mTrashOpen"));
    mTrashEmpty = TrashMenu->addAction(QString());
    mTrashEmpty->setObjectName(QStringLiteral("mTrashEmpty"));
    pm::SetMenuCaption(mTrashOpen, qor::Translate("wexTrashOpen", "~Открыть"));
    pm::SetMenuCaption(mTrashEmpty, qor::Translate("dlgTrashEmpty", "~Очистить Корзину"));
    connect(mTrashOpen, &QAction::triggered, this, &TMainForm::OpenTrash);
    connect(mTrashEmpty, &QAction::triggered, this, &TMainForm::mTrashEmptyOnClick);
}

void TMainForm::OpenTrashMenu(QPoint globalAt, bool byKeys)
{
    EnsureTrashMenu();
    mTrashEmpty->setEnabled(os2::TrashHasEntries());
    TrashMenu->popup(globalAt);
    if (byKeys)
        TrashMenu->setActiveAction(mTrashOpen);
}

void TMainForm::OpenTrash()
{
    qor::TTrashForm form(this);
    form.ShowModal();
    ShowTrashState();
}

void TMainForm::mTrashEmptyOnClick()
{
    if (qor::AskAndEmptyTrash(this))
        ShowTrashState();
}

void TMainForm::ShowTrashState()
{
    bool full = false;
    bool asked = false;
    for (TDesktopObject& object : Objects) {
        if (!IsTrashObject(object.ObjectType))
            continue;
        if (!asked) {
            full = os2::TrashHasEntries();
            asked = true;
        }
        object.Icon->Picture = LoadIconPicture(TrashIconShown(object.IconPath, full), TIconReader::IconImage);
        object.Icon->repaint();
    }
}

bool TMainForm::TrashTakes(QObject* Source) const
{
    const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
    return drag && pm::IsFileOrFolderDrag(drag->DragData());
}

void TMainForm::DropOnTrash(QObject* Source)
{
    const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
    QString path;
    if (!drag || drag->DraggedPath(&path) != os2::NO_ERROR)
        return;
    const QString shown = os2::ShownName(path);
    // The file manager's question before Delete, where general.cfg asks it.
    if (qor::ReadConfigInt(QStringLiteral("general.cfg"), QStringLiteral("askfordelete")) == 1
        && pm::MessageBox(qor::Translate("dlgDeleteToTrash", "Переместить в Корзину:") + u' ' + shown + u'?', pm::mtWarning,
                          pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo), this)
            != pm::mbYes)
        return;
    const os2::APIRET rc = os2::MoveToTrash(path);
    if (rc == os2::ERROR_NOT_SUPPORTED)
        pm::MessageBox(shown + QStringLiteral("\r\n")
                           + qor::Translate("wexNoTrash", "нельзя переместить в Корзину: на этом диске её нет."),
                       pm::mtError, pm::mbOkButton, this);
    else if (rc != os2::NO_ERROR)
        pm::MessageBox(qor::Translate("dlgTrashFailed", "Не удалось переместить в Корзину:") + QStringLiteral("\r\n") + shown
                           + QStringLiteral("\r\n") + qor::Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc),
                       pm::mtError, pm::mbOkButton, this);
    ShowTrashState();
}

} // namespace wex
