#include "desktop/DesktopIcons.h"

#include "desktop/DesktopWindow.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/SysColors.h"

#include <QApplication>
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
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    event->accept();
}

void TDImage::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed)
        return;
    const QPoint at = event->position().toPoint();
    if (!m_dragging && (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Dragged, the icon stays where it is until the drop; the pointer tells whether the
    // place under it takes the icon.
    m_dragging = true;
    setCursor(m_desktop->IconDragAccepted(this, mapTo(m_desktop, at)) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TDImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = m_pressed && event->button() == Qt::LeftButton;
    const bool dragged = left && m_dragging;
    m_pressed = false;
    m_dragging = false;
    event->accept();
    if (dragged) {
        unsetCursor();
        m_desktop->IconDropped(this, mapTo(m_desktop, event->position().toPoint()));
    } else if (left && rect().contains(event->position().toPoint())) {
        emit OnClick(this);
    }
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
