/*
 * Converts between Qt's top-down and PM's bottom-up pixel coordinates by flipping y within an
 * area's height, given directly, by a widget, or by the primary screen.
 */
#include "platform/pm/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pm {

TRect TRect::Intersected(const TRect& r) const
{
    // With inclusive edges, rectangles that do not meet give Right < Left or Top < Bottom, which
    // IsEmpty reports.
    return {std::max(Left, r.Left), std::max(Bottom, r.Bottom), std::min(Right, r.Right), std::min(Top, r.Top)};
}

TRect PmRect(const QRect& qt, int height)
{
    // Qt's bottom() is the last row inside, like the inclusive top edge here.
    return {qt.left(), height - 1 - qt.bottom(), qt.right(), height - 1 - qt.top()};
}

QRect QtRect(const TRect& pm, int height)
{
    return QRect(QPoint(pm.Left, height - 1 - pm.Top), QPoint(pm.Right, height - 1 - pm.Bottom));
}

TPoint PmPoint(const QWidget* widget, QPoint qt) { return PmPoint(qt, widget->height()); }
QPoint QtPoint(const QWidget* widget, TPoint pm) { return QtPoint(pm, widget->height()); }
TRect PmRect(const QWidget* widget, const QRect& qt) { return PmRect(qt, widget->height()); }
QRect QtRect(const QWidget* widget, const TRect& pm) { return QtRect(pm, widget->height()); }

TRect ClientRect(const QWidget* widget)
{
    return {0, 0, widget->width() - 1, widget->height() - 1};
}

static QRect screenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the screen functions work on a 1024 by 768 area at the origin.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int ScreenWidth() { return screenGeometry().width(); }
int ScreenHeight() { return screenGeometry().height(); }

TPoint PmScreenPoint(QPoint global)
{
    const QRect s = screenGeometry();
    // The global point is first made relative to the screen's top-left, then flipped within the
    // screen's height.
    return PmPoint(global - s.topLeft(), s.height());
}

QPoint QtScreenPoint(TPoint pm)
{
    const QRect s = screenGeometry();
    return QtPoint(pm, s.height()) + s.topLeft();
}

} // namespace pm
