// The editor window's mouse and scroll bars: Qt's events turned into the class library's
// handlers (left button, shift state, a point from the lower-left corner) and its scroll-bar
// actions into scroll codes.
#include "editor/EditorWindow.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace editor {

// ---- Mouse ---------------------------------------------------------------------------------

void TEditor2::mousePressEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseDown(info.button, info.shift, info.pos.x, info.pos.y);
    event->accept();
}

void TEditor2::mouseReleaseEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseUp(info.button, info.shift, info.pos.x, info.pos.y);
    event->accept();
}

void TEditor2::mouseMoveEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseMove(info.shift, info.pos.x, info.pos.y);
    event->accept();
}

void TEditor2::mouseDoubleClickEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseDblClick(info.button, info.shift, info.pos.x, info.pos.y);
    event->accept();
}

// The window keeps the pointer from the press to the release (Qt grabs it for the button),
// so a drag that leaves the window goes on selecting.
void TEditor2::MouseDown(pm::TMouseButton button, pm::TShiftState /*shift*/, int x, int y)
{
    if (button != pm::mbLeft)
        return;
    MouseDownAt(PointToScreenPos(x, y));
    update(CaretRect());
}

void TEditor2::MouseUp(pm::TMouseButton button, pm::TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    if (button != pm::mbLeft)
        return;
    MouseReleased();
    m_caretBlinkOn = true;
    update(CaretRect());
}

void TEditor2::MouseMove(pm::TShiftState shift, int x, int y)
{
    if (MouseState != 2 || !(shift & pm::ssLeft))
        return;
    MouseDragTo(PointToScreenPos(x, y));
}

void TEditor2::MouseDblClick(pm::TMouseButton button, pm::TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    if (button != pm::mbLeft)
        return;
    MouseDoubleClicked();
}

// ---- Scroll bars -----------------------------------------------------------------------------

void TEditor2::ConnectScrollBars()
{
    for (QScrollBar* bar : {HorzScrollBar, VertScrollBar}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { ScrollBarAction(bar, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, bar] { ScrollBarAction(bar, QAbstractSlider::SliderToMaximum + 1); });
    }
}

void TEditor2::ScrollBarAction(QScrollBar* bar, int action)
{
    const bool horizontal = bar == HorzScrollBar;
    int code = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = horizontal ? 4 : 0; break;
    case QAbstractSlider::SliderSingleStepAdd: code = horizontal ? 5 : 1; break;
    case QAbstractSlider::SliderPageStepSub: code = horizontal ? 6 : 2; break;
    case QAbstractSlider::SliderPageStepAdd: code = horizontal ? 7 : 3; break;
    case QAbstractSlider::SliderMove: code = horizontal ? 8 : 9; break;
    default: code = horizontal ? 10 : 11; break; // the thumb's final place, or an end of the bar
    }
    // Qt has already moved the slider to where the action takes it.
    int pos = bar->sliderPosition();
    Scroll(bar, code, pos);
    // The bar shows where the view went, without starting another action.
    const QSignalBlocker blocker(bar);
    bar->setSliderPosition(pos);
}

void TEditor2::Scroll(QScrollBar* scrollBar, int code, int& pos)
{
    if (scrollBar != HorzScrollBar && scrollBar != VertScrollBar)
        return;
    ScrollView(scrollBar == HorzScrollBar, code, pos);
}

} // namespace editor
