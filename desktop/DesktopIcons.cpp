#include "desktop/DesktopIcons.h"

#include "desktop/DesktopWindow.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Canvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace wex {

namespace {

// A caption's text as a label lays out plain text: in one line, left-aligned and centred
// upright, tabs expanded.
constexpr int captionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;

} // namespace

TDImage::TDImage(TMainForm* desktop) : m_desktop(desktop) {}

void TDImage::repaint()
{
    m_desktop->repaint(m_geometry);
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

void TDImage::MousePress(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    event->accept();
}

void TDImage::MouseMove(QMouseEvent* event)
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
    m_desktop->setCursor(m_desktop->IconDragAccepted(this, at) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TDImage::MouseRelease(QMouseEvent* event)
{
    const bool left = m_pressed && event->button() == Qt::LeftButton;
    const bool dragged = left && m_dragging;
    m_pressed = false;
    m_dragging = false;
    event->accept();
    const QPoint at = event->position().toPoint();
    if (dragged) {
        m_desktop->unsetCursor();
        m_desktop->IconDropped(this, at);
    } else if (left && m_geometry.contains(at)) {
        emit OnClick(this);
    }
}

void TDImage::MouseDoubleClick(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit OnDblClick(this);
}

TDLabel::TDLabel(TMainForm* desktop) : m_desktop(desktop) {}

QString TDLabel::ShownText() const
{
    return os2::ShownName(m_text);
}

void TDLabel::adjustSize()
{
    // A label measures its text without the centring, which could round by a pixel; with
    // no text it keeps the width of an average character.
    const QFontMetrics metrics = m_desktop->fontMetrics();
    const QString shown = ShownText();
    const QRect bounds = metrics.boundingRect(0, 0, 2000, 2000, captionFlags & ~Qt::AlignVCenter, shown);
    m_geometry.setSize(QSize(shown.isEmpty() ? metrics.averageCharWidth() : bounds.width(), bounds.height()));
}

void TDLabel::repaint()
{
    m_desktop->repaint(PaintedArea());
}

void TDLabel::Draw(QPainter& painter, bool overPicture) const
{
    if (m_text.isEmpty())
        return;
    // The pen is the caption's own: the icons drawn after it keep the window's.
    painter.save();
    const QColor ink = pm::ToQColor(m_penColor);
    const int flags = captionFlags | Qt::TextForceLeftToRight;
    const QString shown = ShownText();
    if (overPicture) {
        painter.setPen(pm::ContrastingInk(ink));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    painter.drawText(m_geometry.translated(dx, dy), flags, shown);
    }
    painter.setPen(ink);
    painter.drawText(m_geometry, flags, shown);
    painter.restore();
}

} // namespace wex
