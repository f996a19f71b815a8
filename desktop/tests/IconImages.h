#pragma once
// What an icon paints of itself, and what the desktop window shows at a place: the two
// agree wherever the desktop shows an icon.
#include "desktop/DesktopIcons.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace wex::testing {

inline QImage PaintedIcon(TDImage& icon)
{
    QImage image(icon.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    icon.Redraw(painter);
    return image;
}

inline QImage ShownAt(QWidget& desktop, const QRect& place)
{
    return desktop.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace wex::testing
