#pragma once
// Mouse buttons and shift states of the class library, and mouse positions in PM
// coordinates (origin at the lower-left corner of the window, y upwards).

#include "platform/pm/Geometry.h"

#include <Qt>

#include <cstdint>

class QMouseEvent;
class QWidget;

namespace pm {

enum TMouseButton {
    mbRight = 0,
    mbLeft = 1,
    mbMiddle = 2,
};

// Shift-state bits of mouse and key handlers.
using TShiftState = uint32_t;
enum : TShiftState {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssRight = 0x08,   // right button held
    ssLeft = 0x10,    // left button held
    ssMiddle = 0x20,  // middle button held
};

// The class library's button for a Qt button (mbLeft for anything it does not know).
TMouseButton MouseButtonOf(Qt::MouseButton button);
Qt::MouseButton QtMouseButton(TMouseButton button);

// The shift state for modifiers and held buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// What a mouse handler of the class library receives, taken from a Qt event on `widget`
// (the position counted from the widget's lower-left corner).
struct TMouseInfo {
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    TPoint pos;
};
TMouseInfo MouseInfoOf(const QMouseEvent* event, const QWidget* widget);

} // namespace pm
