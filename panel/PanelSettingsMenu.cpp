// The main button's menu pmGo: on top or a normal window, the two widths, the two heights,
// the drawers and the colour, each saved at once to tolvane.cfg; and closing, which saves
// through the close query.
#include "panel/PanelWindow.h"

#include "panel/PanelMenu.h"
#include "panel/PanelSettingsWriter.h"

#include "controls/XplorBtn.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/Geometry.h"
#include "platform/x11/DesktopWindows.h"

#include <QLabel>

namespace tolvane {

os2::APIRET TMainForm::SavePanelSettings()
{
    TPanelSettings s;
    s.PanelColor = pm::ColorOf(this);
    s.MenuColor = MenuMade() ? pm::ColorOf(&MMenu()) : m_menuLook.Color;
    s.ClockColor = pm::ColorOf(Clock);
    s.SmallPanel = SmallPanel;
    s.Bottom = pm::ScreenHeight() - (y() + height());
    s.DynamicWidth = DynamicWidth;
    s.StayOnTop = StayOnTop;
    s.DrawersShown = DrawersShown;
    s.WindowButtonsShown = WindowButtonsShown;
    s.Finder = FinderProgram;
    // A settings folder that cannot be written keeps the file it has; a menu command shows
    // nothing, closing logs it.
    return SavePanelSettingsFile(s);
}

void TMainForm::SetPanelNormal()
{
    QWindow* frame = windowHandle();
    os2::WinSetWindowULong(frame, os2::QWL_STYLE, os2::WinQueryWindowULong(frame, os2::QWL_STYLE) & ~os2::WS_TOPMOST);
}

void TMainForm::mSettingsOnClick() {}

void TMainForm::mSetOnTop1OnClick()
{
    StayOnTop = true;
    SetPanelOnTop();
    SavePanelSettings();
}

void TMainForm::mSetOnTop2OnClick()
{
    StayOnTop = false;
    SetPanelNormal();
    SavePanelSettings();
}

void TMainForm::mSetWidth1OnClick()
{
    DynamicWidth = false;
    AdjustPanelWidth();
    SavePanelSettings();
}

void TMainForm::mSetWidth2OnClick()
{
    DynamicWidth = true;
    AdjustPanelWidth();
    SavePanelSettings();
}

void TMainForm::mSetHeight1OnClick()
{
    SmallPanel = false;
    SavePanelSettings();
    mReloadOnClick();
}

void TMainForm::mSetHeight2OnClick()
{
    SmallPanel = true;
    SavePanelSettings();
    mReloadOnClick();
}

void TMainForm::mSetDrawers1OnClick()
{
    DrawersShown = true;
    bLeft->show();
    bRight->show();
    SavePanelSettings();
}

void TMainForm::mSetDrawers2OnClick()
{
    DrawersShown = false;
    bLeft->hide();
    bRight->hide();
    SavePanelSettings();
}

void TMainForm::mSetWindows1OnClick()
{
    WindowButtonsShown = true;
    showWindowStrip();
    SavePanelSettings();
}

void TMainForm::mSetWindows2OnClick()
{
    WindowButtonsShown = false;
    m_taskWindows.reset();
    placeWindowStrip();
    SavePanelSettings();
}

void TMainForm::mSetColorOnClick()
{
    uint32_t color = uint32_t(pm::ColorOf(this));
    // The program buttons take the bar's colour as their parent's.
    if (Imports().QORCOLORDIALOG && Imports().QORCOLORDIALOG(&color))
        pm::SetColor(this, pm::TColor(color));
    SavePanelSettings();
}

void TMainForm::mCloseOnClick()
{
    close();
}

} // namespace tolvane
