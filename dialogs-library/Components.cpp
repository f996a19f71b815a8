/*
 * Implements the paint box, which hands each paint event to its OnPaint callback with a canvas and
 * the rectangle in PM coordinates. Also implements the helpers that paint an icon box and size a
 * label to its text.
 */
#include "dialogs-library/Components.h"

#include "platform/pm/IconHandles.h"
#include "platform/pm/Placement.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

namespace qordlgs::dialogs {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    // With no callback set nothing is painted, not even the background.
    if (!OnPaint)
        return;
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    OnPaint(this, canvas, pm::PmRect(this, event->rect()));
}

void PaintIconBox(pm::TCanvas& canvas, const QWidget* box, pm::TColor fill, uint32_t icon)
{
    canvas.FillRect(pm::ClientRect(box), fill);
    // A handle that names no icon draws nothing.
    if (icon != pm::NULLHANDLE)
        pm::WinDrawPointer(canvas, 0, 0, icon, pm::DP_NORMAL);
}

void AutoSizeLabel(QLabel* label)
{
    const int left = pm::Left(label);
    const int bottom = pm::Bottom(label);
    const QSize size = label->sizeHint();
    pm::SetWindowPos(label, left, bottom, size.width(), size.height());
}

} // namespace qordlgs::dialogs
