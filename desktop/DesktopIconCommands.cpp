// Icons under the mouse (selecting, opening) and the two arranging commands of the menu.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"
#include "desktop/IconArrangement.h"
#include "desktop/WexSettings.h"

#include "platform/pm/SysValues.h"

namespace wex {

void TMainForm::DIONCLICK(TDImage* Sender)
{
    // Deselects every icon and repaints them all with their captions, as a click on the
    // bare desktop does.
    MainFormOnClick();
    const int n = Sender->ObjectIndex;
    if (n < 1 || n > ObjectCount())
        return;
    Objects[n - 1].Icon->Selected = true;
    Objects[n - 1].Icon->repaint();
}

void TMainForm::DIONDBLCLICK(TDImage* Sender)
{
    const int n = Sender->ObjectIndex;
    if (n < 1 || n > ObjectCount())
        return;
    const TDesktopObject& object = Objects[n - 1];
    TDesktopObjectRecord record;
    record.ObjectType = object.ObjectType;
    record.FileName = object.FileName;
    record.WorkFolder = object.WorkFolder;
    record.Parameters = object.Parameters;
    record.SessionType = object.SessionType;
    if (const std::optional<TStartRequest> r = OpenObjectRequest(m_programFolder, record)) {
        const os2::APIRET rc =
            StartProgram(r->Program, r->Folder, r->Parameters, r->SessionType, r->NoQuotes, r->Foreground);
        ReportFailedStart(*r, rc);
    }
}

void TMainForm::MoveIcon(TDesktopObject& object, QPoint position)
{
    object.Icon->move(position);
    PlaceCaption(object);
    object.Icon->repaint();
}

void TMainForm::mAlignIconsOnClick()
{
    const int s = DesktopIconSize();
    for (TDesktopObject& object : Objects) {
        const QPoint at = object.Icon->pos();
        MoveIcon(object, QPoint(AlignedCoordinate(at.x(), s), AlignedCoordinate(at.y(), s)));
    }
}

void TMainForm::mGroupIconsOnClick()
{
    const QVector<QPoint> positions =
        GroupedPositions(ObjectCount(), DesktopIconSize(), pm::WinQuerySysValue(pm::SV_CYSCREEN));
    for (int i = 0; i < positions.size(); ++i)
        MoveIcon(Objects[i], positions[i]);
}

} // namespace wex
