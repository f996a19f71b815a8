// The bar as a whole: its width modes, the drawers that slide it almost off the screen, the
// main button, Esc, the clock, the hidden button that hides minimised windows, the strip of
// the session's open windows, and the screen edge it keeps free.
#include "panel/PanelWindow.h"

#include "panel/PanelGeometry.h"
#include "panel/PanelMenu.h"
#include "panel/WindowButtons.h"

#include "platform/os/Clock.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "platform/x11/DesktopWindows.h"
#include "platform/x11/TaskWindows.h"


#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>

namespace tolvane {

void TMainForm::AdjustPanelWidth()
{
    const TBarSpan span =
        BarSpan(DynamicWidth, indPanel2->width(), ProgramCount(), MainButton->width(), pm::ScreenWidth());
    setGeometry(span.Left, y(), span.Width, height());
    UpdateScreenEdge();
}

void TMainForm::bLeftOnClick()
{
    move(LeftDrawerSlide(x(), width(), pm::ScreenWidth()), y());
    UpdateScreenEdge();
}

void TMainForm::bRightOnClick()
{
    move(RightDrawerSlide(x(), width(), pm::ScreenWidth()), y());
    UpdateScreenEdge();
}

void TMainForm::UpdateScreenEdge()
{
    const TReservedEdge edge = ReservedEdge(geometry(), QSize(pm::ScreenWidth(), pm::ScreenHeight()));
    os2::ReserveScreenEdge(windowHandle(), edge.Edge, edge.Thickness, edge.From, edge.To);
}

void TMainForm::BQIONCLICK()
{
    // The menu places itself as it is shown.
    TMMenu& menu = MMenu();
    menu.setVisible(!menu.isVisible());
}

void TMainForm::BQIONMOUSEUP(pm::TMouseButton Button, pm::TShiftState, int, int)
{
    if (Button != pm::mbRight)
        return;
    MakeBarMenus();
    pm::PopUpMenuAt(pmGo, PopupPoint(lowerLeftOnScreen(MainButton), IconSize, pm::ScreenHeight()));
}

pm::TPoint TMainForm::lowerLeftOnScreen(const QWidget* button) const
{
    return pm::PmScreenPoint(button->mapToGlobal(QPoint(0, button->height() - 1)));
}

void TMainForm::MainFormOnTranslateShortCut(pm::TKeyCode& KeyCode)
{
    if (KeyCode == pm::kbEsc && MenuMade())
        MMenu().hide();
}

void TMainForm::Timer1OnTimer()
{
    os2::DATETIME now;
    os2::DosGetDateTime(&now);
    Clock->setText(ClockCaption(now));
    lDate->setText(DateCaption(DayNames, now));
    lDate->setToolTip(QLocale().toString(QDate(now.year, now.month, now.day), QLocale::ShortFormat));
    secProgress->setValue(now.seconds);
}

void TMainForm::bRollOnClick()
{
    for (const os2::TopLevelWindow& window : os2::ListTopLevelWindows()) {
        if (window.minimized)
            os2::HideTopLevelWindow(window.id);
    }
}

void TMainForm::showWindowStrip()
{
    if (!WindowStrip)
        // A pressed button minimises its window only while it is still the one in front:
        // the buttons show the list as last read, and the window may have gone to another
        // desktop or lost the focus since.
        WindowStrip = new TWindowButtons({[](WId id) { os2::ActivateTaskWindow(id); },
                                          [](WId id) {
                                              if (os2::IsWindowInFront(id))
                                                  os2::MinimizeTaskWindow(id);
                                              else
                                                  os2::ActivateTaskWindow(id);
                                          }},
                                         this);
    // Windows are read from the window manager only while their buttons show.
    if (!m_taskWindows) {
        m_taskWindows = std::make_unique<os2::TaskWindowsWatch>();
        const auto follow = [this] {
            const qsizetype buttons = WindowStrip->States().size();
            WindowStrip->ShowWindows(m_taskWindows->Current());
            // Buttons are kept and relabelled: the key order changes with their number only.
            if (WindowStrip->States().size() != buttons)
                OrderKeyFocus();
        };
        connect(m_taskWindows.get(), &os2::TaskWindowsWatch::Changed, WindowStrip, follow);
        follow();
    }
    placeWindowStrip();
}

void TMainForm::placeWindowStrip()
{
    if (!WindowStrip)
        return;
    // From past the last program button to the indicator, a little apart from both.
    const int side = ButtonSize(IconSize);
    const int left = ProgramButtonLeft(ProgramCount() + 1, MainButton->width()) + 4;
    const int right = indPanel2->x() - 6;
    const bool room = right - left >= 2 * side;
    if (room)
        WindowStrip->setGeometry(left, ButtonTop, right - left, side);
    WindowStrip->setVisible(WindowButtonsShown && room);
}

} // namespace tolvane
