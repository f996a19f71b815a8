// Drops on the desktop: its own icons moved to another place, and files and folders dragged
// from the file manager, which become the wallpaper (pictures) or new desktop objects, or go
// into the Trash when dropped on its object (DesktopTrash.cpp).
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"
#include "desktop/DroppedObject.h"
#include "desktop/PictureConversion.h"

#include "controls/LauncherStart.h"
#include "linked-dialogs/MsgDlg.h"
#include "platform/os/DirSearch.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace wex {

namespace {

// A moved icon lands with its upper-left corner this far up and left of the pointer.
constexpr int iconDropOffset = 15;

} // namespace

bool TMainForm::BareDesktopPoint(QPoint at, int* X, int* Y) const
{
    if (!rect().contains(at) || childAt(at) || ObjectAt(at).Index > 0)
        return false;
    // Counted so that ScreenHeight() - Y gives the pointer's own row back.
    *X = at.x();
    *Y = ScreenHeight() - at.y();
    return true;
}

void TMainForm::imgOnDragOver(QObject* Source, int, int, TDragState, bool& Accept)
{
    if (qobject_cast<TDImage*>(Source)) {
        Accept = true;
        return;
    }
    const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
    Accept = drag && pm::IsFileOrFolderDrag(drag->DragData());
}

void TMainForm::imgOnDragDrop(QObject* Source, int X, int Y)
{
    if (auto* icon = qobject_cast<TDImage*>(Source)) {
        const int n = icon->ObjectIndex;
        if (n >= 1 && n <= ObjectCount())
            MoveIcon(Objects[n - 1], QPoint(X - iconDropOffset, ScreenHeight() - Y - iconDropOffset));
        return;
    }
    const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
    if (!drag || !pm::IsFileOrFolderDrag(drag->DragData()))
        return;
    // The block was read, and given back, as the drag entered; a block that is gone or
    // whose length does not fit gives no path and no drop.
    QString path;
    if (drag->DraggedPath(&path) != os2::NO_ERROR)
        return;
    if (IsDroppedPicture(path))
        DropWallpaper(path);
    else
        DropNewObject(path, X, Y);
}

void TMainForm::DropWallpaper(const QString& path)
{
    // The dropped picture replaces the wallpaper still being read, not the other way round.
    TakeWallpaper();
    QString said;
    // Its transparent parts go on the desktop's colour, which shows around it.
    const QString picture = LowerExtension(path) == u".bmp"
        ? path
        : ConvertPicture(m_programFolder, path, &said, pm::ColorToRGB(Color()));
    // The converter refused the picture: the user learns why.
    if (!said.isEmpty())
        qor::ExecMsgDlgOwnerColor(
            this, path + QStringLiteral("\r\n") + said,
            qor::Translate(QStringLiteral("dlgPictureNotConverted"), QStringLiteral("Рисунок не преобразован")), nullptr);
    // No conversion could run (an old bitmap that stays would pass for the new one): the
    // wallpaper stays as it is.
    if (picture.isEmpty())
        return;
    Wallpaper = picture;
    if (WallpaperStyle == u"vgradient")
        WallpaperStyle = QStringLiteral("center");
    // Without the file (a conversion that made none) the picture shown before stays.
    if (os2::IsPresent(picture))
        ShowWallpaperPicture(pm::TryLoadBitmapFile(picture));
    repaint();
}

// The longest name a launcher gives itself that becomes its object's caption.
constexpr qsizetype LongestLauncherCaption = 255;

void TMainForm::DropNewObject(const QString& path, int X, int Y)
{
    // A line break would go into the file and shift every later record's lines.
    if (path.contains(u'\r') || path.contains(u'\n')) {
        pm::MessageBox(qor::Translate(QStringLiteral("wexDroppedPathLineBreak"),
                                      QStringLiteral("Путь содержит перевод строки, объект не создан:"))
                           + u'\n' + path,
                       pm::mtError, pm::mbOkButton, this);
        return;
    }
    TDesktopObjectLines lines = DroppedObjectLines(path, os2::IsExistingFolder(path), X, ScreenHeight() - Y);
    // A launcher is named as its application calls itself, in the language the suite speaks;
    // a name longer than any file's is no one's name (each paint would lay it out whole).
    if (!ObjectLauncher(m_programFolder, RecordFromLines(lines)).isEmpty()) {
        const os2::TLauncher launcher = qor::ReadShownLauncher(path);
        if (launcher.Launch == os2::TLauncher::Application && !launcher.App.Name.isEmpty()
            && launcher.App.Name.size() <= LongestLauncherCaption && !launcher.App.Name.contains(u'\r')
            && !launcher.App.Name.contains(u'\n'))
            lines[dolCaption] = launcher.App.Name;
    }
    AddNewDesktopObject(lines);
}

bool TMainForm::IconDragAccepted(TDImage* icon, QPoint at)
{
    int X = 0;
    int Y = 0;
    return DragAcceptedAt(icon, at, dsDragMove, &X, &Y);
}

void TMainForm::IconDropped(TDImage* icon, QPoint at)
{
    int X = 0;
    int Y = 0;
    if (DragAcceptedAt(icon, at, dsDragMove, &X, &Y))
        imgOnDragDrop(icon, X, Y);
}

bool TMainForm::DragAcceptedAt(QObject* Source, QPoint at, TDragState State, int* X, int* Y)
{
    bool accept = false;
    if (BareDesktopPoint(at, X, Y))
        imgOnDragOver(Source, *X, *Y, State, accept);
    else if (TrashAt(at))
        accept = TrashTakes(Source);
    return accept;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    int X = 0;
    int Y = 0;
    const bool accept = DragAcceptedAt(m_incoming.Source(event), event->position().toPoint(), dsDragEnter, &X, &Y);
    // Taken in any case, so that the moves keep coming and may yet be accepted over the
    // bare desktop.
    event->accept();
    if (!accept)
        event->setDropAction(Qt::IgnoreAction);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    int X = 0;
    int Y = 0;
    event->setAccepted(DragAcceptedAt(m_incoming.Source(event), event->position().toPoint(), dsDragMove, &X, &Y));
}

void TMainForm::dragLeaveEvent(QDragLeaveEvent*)
{
    const std::unique_ptr<pm::TExternalDragObject> source = m_incoming.Take();
    bool accept = false;
    imgOnDragOver(source.get(), 0, 0, dsDragLeave, accept);
}

void TMainForm::dropEvent(QDropEvent* event)
{
    QObject* source = m_incoming.Source(event);
    const std::unique_ptr<pm::TExternalDragObject> held = m_incoming.Take();
    int X = 0;
    int Y = 0;
    if (!DragAcceptedAt(source, event->position().toPoint(), dsDragMove, &X, &Y)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (TrashAt(event->position().toPoint()))
        DropOnTrash(source);
    else
        imgOnDragDrop(source, X, Y);
}

} // namespace wex
