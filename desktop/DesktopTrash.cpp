// The Trash object: a double click or Return shows the Trash (the view the file manager
// shows too; not modal, so that the desktop answers while it is open, and shown again, not
// twice, when it is asked for again), its menu opens it or empties it, and a file or folder from the file manager
// dropped on it goes into the Trash of its drive. Its icon shows whether the Trash holds
// anything, following the Trash as any program changes it.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"
#include "desktop/TrashObject.h"
#include "desktop/WexSettings.h"

#include "linked-dialogs/TrashDialog.h"
#include "platform/os/HostNames.h"
#include "platform/os/Trash.h"
#include "platform/os/TrashWatch.h"
#include "platform/pm/DragData.h"
#include "platform/pm/MessageBox.h"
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
    mTrashEmpty->setEnabled(m_trashWatch ? m_trashWatch->HasEntries() : os2::TrashHasEntries());
    TrashMenu->popup(globalAt);
    if (byKeys)
        TrashMenu->setActiveAction(mTrashOpen);
}

void TMainForm::OpenTrash()
{
    if (!m_trashForm) {
        m_trashForm = new qor::TTrashForm(this);
        connect(m_trashForm, &QDialog::finished, this, &TMainForm::ShowTrashState);
    } else if (!m_trashForm->isVisible()) {
        m_trashForm->LoadEntries();
    }
    m_trashForm->show();
    m_trashForm->raise();
    m_trashForm->activateWindow();
}

void TMainForm::mTrashEmptyOnClick()
{
    // Emptied in the view, which shows how far it is and can stop it; the desktop answers
    // meanwhile and follows the Trash as it empties.
    OpenTrash();
    m_trashForm->bEmptyOnClick();
}

void TMainForm::ShowTrashState()
{
    bool has = false;
    for (const TDesktopObject& object : std::as_const(Objects))
        has = has || IsTrashObject(object.ObjectType);
    if (!has)
        return;
    // Followed before it is read: nothing changed between is missed.
    if (!m_trashWatch) {
        m_trashWatch = new os2::TrashWatch(this);
        connect(m_trashWatch, &os2::TrashWatch::Changed, this, &TMainForm::FollowTrash);
    }
    ShowTrashFull(m_trashWatch->HasEntries());
}

void TMainForm::FollowTrash()
{
    const bool full = m_trashWatch->HasEntries();
    if (full != m_trashShownFull)
        ShowTrashFull(full);
}

void TMainForm::ShowTrashFull(bool full)
{
    m_trashShownFull = full;
    for (TDesktopObject& object : Objects) {
        if (!IsTrashObject(object.ObjectType))
            continue;
        object.Icon->Picture = LoadIconPicture(TrashIconShown(object.IconPath, full), TIconReader::IconImage);
        object.Icon->repaint();
    }
}

void TMainForm::AddTrashObjectOnce()
{
    if (m_objectsUnreadable || TrashObjectAdded())
        return;
    bool has = false;
    for (const TDesktopObject& object : std::as_const(Objects))
        has = has || IsTrashObject(object.ObjectType);
    if (!has) {
        TDesktopObjectLines lines;
        lines[dolType] = QStringLiteral("TRASH");
        lines[dolCaption] = qor::Translate("dlgTrashTitle", "Корзина");
        lines[dolIconPath] = EmptyTrashIcon();
        lines[dolSessionType] = QStringLiteral("0");
        // Not written: shown all the same, and tried again at the next start. Nothing is told
        // at the start (a home whose settings cannot be written would ask at every start);
        // the close tells the table it could not save.
        os2::APIRET rc = os2::NO_ERROR;
        if (!AddNewDesktopObject(lines, nullptr, &rc) || rc != os2::NO_ERROR)
            return;
    }
    // A mark not written loses nothing: the next start looks again.
    SaveTrashObjectAdded();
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
    // As the file manager's Delete: asked where general.cfg asks it.
    // A name too long for the Trash is offered a shorter record name only (no AskForGood):
    // the desktop deletes nothing for good.
    const qor::TTrashMoves moves = qor::MoveToTrashAsking({path}, false, qor::MessageBoxTrashDialogs(this));
    if (!moves.NoTrash.isEmpty())
        pm::MessageBox(os2::ShownName(path) + QStringLiteral("\r\n")
                           + qor::Translate("wexNoTrash", "нельзя переместить в Корзину: на этом диске её нет."),
                       pm::mtError, pm::mbOkButton, this);
    // The move may have made the Trash of a drive.
    if (m_trashWatch)
        m_trashWatch->FindTrashes();
    ShowTrashState();
}

} // namespace wex
