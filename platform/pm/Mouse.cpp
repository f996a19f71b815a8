/*
 * Converts Qt mouse buttons, modifiers and event positions into the class library's buttons,
 * shift-state bits and lower-left-origin points.
 */
#include "platform/pm/Mouse.h"

#include <QMouseEvent>
#include <QWidget>

namespace pm {

// Any other button, including none, reads as mbLeft.
TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

Qt::MouseButton QtMouseButton(TMouseButton button)
{
    switch (button) {
    case mbRight: return Qt::RightButton;
    case mbMiddle: return Qt::MiddleButton;
    // Falls through to the shared return, so an out-of-range value also gives LeftButton.
    case mbLeft: break;
    }
    return Qt::LeftButton;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TMouseInfo MouseInfoOf(const QMouseEvent* event, const QWidget* widget)
{
    TMouseInfo info;
    info.button = MouseButtonOf(event->button());
    info.shift = ShiftStateOf(event->modifiers(), event->buttons());
    // The global position is mapped into the widget first; PmPoint then counts it from the
    // lower-left corner.
    const QPoint local = widget->mapFromGlobal(event->globalPosition().toPoint());
    info.pos = PmPoint(widget, local);
    return info;
}

} // namespace pm
