// The desktop's background, and what an icon shows of it under its picture.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopIcons.h"

#include <QPaintEvent>
#include <QPainter>

namespace wex {

void TMainForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    MainFormOnPaint(painter, event->rect());
}

void TMainForm::MainFormOnPaint(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, pm::ToQColor(Color()));
}

void TMainForm::PaintDesktopUnder(QPainter& painter, const TDImage* icon)
{
    painter.fillRect(icon->rect(), pm::ToQColor(Color()));
}

} // namespace wex
