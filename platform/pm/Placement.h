#pragma once
// Placing controls as the class library did.
//
// Form records give a control's left and bottom edges in the parent's bottom-up
// coordinates; dialogs built in code give left and top from the parent's top-left corner.
// Either way the control then keeps the distances its alignment names when the parent
// changes size: by default the left and bottom ones for bottom-up placement
// (`alFixedLeftBottom`) and the left and top ones for top-down placement
// (`alFixedLeftTop`), as the two kinds of dialog did.

#include "platform/pm/Geometry.h"

class QWidget;

namespace pm {

// The class library's control alignment.
enum TAlign {
    alNone,              // stays where it was put (the Qt default: keeps left and top)
    alTop,               // docked along the parent's top edge, full width
    alBottom,            // docked along the bottom edge
    alLeft,              // docked along the left edge, full height
    alRight,             // docked along the right edge
    alClient,            // fills what the docked controls leave
    alFrame,             // keeps its distance to all four edges (grows with the parent)
    alFixedLeftTop,      // keeps its distance to the left and top edges
    alFixedLeftBottom,   // keeps its distance to the left and bottom edges
    alFixedRightTop,     // keeps its distance to the right and top edges
    alFixedRightBottom,  // keeps its distance to the right and bottom edges
};

// Places a control by its left and bottom edges in the parent's client area, bottom-up,
// and aligns it `alFixedLeftBottom` unless it already has another alignment. A control
// without a parent is placed on the screen (bottom-up from the screen's lower edge).
void SetWindowPos(QWidget* control, int left, int bottom, int width, int height);

// Places a control by its left and top edges measured from the parent's top-left corner,
// and aligns it `alFixedLeftTop` unless it already has another alignment.
void SetBoundsLeftTop(QWidget* control, int left, int top, int width, int height);

// The control's left and bottom edges in its parent's bottom-up coordinates.
int Left(const QWidget* control);
int Bottom(const QWidget* control);

// Sets the alignment; the distances it keeps are those the control has now.
void SetAlign(QWidget* control, TAlign align);
TAlign Align(const QWidget* control);

// Lays out the aligned children of a parent again (done by itself on every resize; call it
// after docking children were added or resized).
void Realign(QWidget* parent);

} // namespace pm
