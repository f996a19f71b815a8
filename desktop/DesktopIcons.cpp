#include "desktop/DesktopIcons.h"

#include "desktop/DesktopWindow.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/SysColors.h"

#include <QMouseEvent>
#include <QPainter>

namespace wex {

TDImage::TDImage(TMainForm* desktop) : QWidget(desktop), m_desktop(desktop)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDImage::Redraw(QPainter& painter)
{
    m_desktop->PaintDesktopUnder(painter, this);
    // The picture fills the icon less its one-pixel ring. An icon image is drawn a second
    // time one pixel right and down first, which shows as a shadow along its outline.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (!Picture.image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (Picture.kind == pm::PictureKind::Icon) {
            painter.drawImage(inside.translated(1, 1), Picture.image);
            painter.drawImage(inside, Picture.image);
        } else if (Picture.kind == pm::PictureKind::Bitmap) {
            painter.drawImage(inside, Picture.image);
        }
        painter.restore();
    }
    if (Selected) {
        // The outermost ring, every other pixel, in the canvas's own pen colour.
        pm::TCanvas canvas(painter, height());
        canvas.SetPenStyle(pm::psDot);
        canvas.SetBrushStyle(pm::bsClear);
        canvas.Rectangle({0, 0, width() - 1, height() - 1});
    }
}

void TDImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Redraw(painter);
}

void TDImage::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the desktop window never sees the press.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TDImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit OnClick(this);
}

void TDImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit OnDblClick(this);
}

TDLabel::TDLabel(QWidget* desktop) : QLabel(desktop)
{
    // A caption is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    pm::SetPenColor(this, pm::RGBColor(255, 255, 255));
}

void TDLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace wex
