// The mouse on the desktop window and its icons (selecting, opening, dragging) and the
// two arranging commands of the menu.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"
#include "desktop/IconArrangement.h"
#include "desktop/WexSettings.h"

#include "platform/pm/SysValues.h"

#include <QMouseEvent>

namespace wex {

TMainForm::TObjectHit TMainForm::ObjectAt(QPoint at) const
{
    // A caption lies above its own icon, a later object above an earlier one.
    for (int n = ObjectCount(); n >= 1; --n) {
        const TDesktopObject& object = Objects[n - 1];
        if (object.CaptionLabel->geometry().contains(at))
            return {n, false};
        if (object.Icon->geometry().contains(at))
            return {n, true};
    }
    return {};
}

void TMainForm::TakeMouse(QPoint at)
{
    m_mouseHit = ObjectAt(at);
    m_mouseIcon = m_mouseHit.Index > 0 && m_mouseHit.OnIcon ? Objects[m_mouseHit.Index - 1].Icon : nullptr;
}

// What the first button went down on keeps the mouse until every button is up, as a
// window under the mouse would.
void TMainForm::mousePressEvent(QMouseEvent* event)
{
    if (m_currentShown)
        SetCurrentObject(m_current, false);
    if (event->buttons() == event->button())
        TakeMouse(event->position().toPoint());
    if (m_mouseIcon)
        m_mouseIcon->MousePress(event);
    else if (m_mouseHit.Index == 0)
        BareDesktopPress(event);
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->buttons() == event->button())
        TakeMouse(event->position().toPoint());
    if (m_mouseIcon)
        m_mouseIcon->MouseDoubleClick(event);
    else if (m_mouseHit.Index == 0)
        BareDesktopPress(event); // on the bare desktop a second press like the first
}

void TMainForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseIcon)
        m_mouseIcon->MouseMove(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    const std::shared_ptr<TDImage> icon = m_mouseIcon;
    const bool bare = m_mouseHit.Index == 0;
    if (event->buttons() == Qt::NoButton) {
        m_mouseIcon.reset();
        m_mouseHit = {};
    }
    if (icon) {
        icon->MouseRelease(event);
        return;
    }
    // A caption takes the mouse and does nothing with it.
    if (!bare)
        return;
    const bool click = m_leftPressed && event->button() == Qt::LeftButton;
    m_leftPressed = false;
    if (click)
        MainFormOnClick();
}

void TMainForm::DIONCLICK(TDImage* Sender)
{
    const int n = Sender->ObjectIndex;
    SelectObjectAlone(n);
    if (n >= 1 && n <= ObjectCount())
        SetCurrentObject(n, false);
}

void TMainForm::DIONDBLCLICK(TDImage* Sender)
{
    const int n = Sender->ObjectIndex;
    if (n < 1 || n > ObjectCount())
        return;
    if (IsTrash(n)) {
        OpenTrash();
        return;
    }
    const TDesktopObject& object = Objects[n - 1];
    TDesktopObjectRecord record;
    record.ObjectType = object.ObjectType;
    record.FileName = object.FileName;
    record.WorkFolder = object.WorkFolder;
    record.Parameters = object.Parameters;
    record.SessionType = object.SessionType;
    if (const QString launcher = ObjectLauncher(m_programFolder, record); !launcher.isEmpty() && OpenLauncher(launcher))
        return;
    if (const std::optional<TStartRequest> r = OpenObjectRequest(m_programFolder, record)) {
        const os2::APIRET rc =
            StartProgram(r->Program, r->Folder, r->Parameters, r->SessionType, r->NoQuotes, r->Foreground);
        ReportFailedStart(*r, rc);
    }
}

void TMainForm::MoveIcon(TDesktopObject& object, QPoint position)
{
    const QRect before = object.Icon->geometry() | object.CaptionLabel->PaintedArea();
    object.Icon->move(position);
    PlaceCaption(object);
    repaint(before);
    object.Icon->repaint();
    object.CaptionLabel->repaint();
}

// The arranging commands move every icon first and then repaint the desktop once: painted
// icon by icon, a large table would paint each place once for every icon moved.
void TMainForm::mAlignIconsOnClick()
{
    const int s = DesktopIconSize();
    for (TDesktopObject& object : Objects) {
        const QPoint at = object.Icon->pos();
        object.Icon->move(QPoint(AlignedCoordinate(at.x(), s), AlignedCoordinate(at.y(), s)));
        PlaceCaption(object);
    }
    if (!Objects.isEmpty())
        repaint();
}

void TMainForm::mGroupIconsOnClick()
{
    const QVector<QPoint> positions =
        GroupedPositions(ObjectCount(), DesktopIconSize(), pm::WinQuerySysValue(pm::SV_CYSCREEN));
    for (int i = 0; i < positions.size(); ++i) {
        Objects[i].Icon->move(positions[i]);
        PlaceCaption(Objects[i]);
    }
    if (!Objects.isEmpty())
        repaint();
}

} // namespace wex
