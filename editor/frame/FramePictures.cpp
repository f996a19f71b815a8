#include "editor/frame/FramePictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace editor {

namespace {

const QColor Ink(0x30, 0x30, 0x30);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Folder(0xE8, 0xB8, 0x30);
const QColor Disk(0x30, 0x50, 0xA0);
const QColor Arrow(0x20, 0x70, 0x30);
const QColor Window(0x50, 0x78, 0xC8);

void Page(QPainter& p)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPath(page);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void TextLines(QPainter& p)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
}

// A stroke of two pixels with round ends through two curves.
void Stroke(QPainter& p, const QColor& colour, QPointF from, const QPointF (&curves)[6])
{
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(from);
    path.cubicTo(curves[0], curves[1], curves[2]);
    path.cubicTo(curves[3], curves[4], curves[5]);
    p.drawPath(path);
}

void CurvedArrow(QPainter& p, bool left)
{
    p.save();
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    Stroke(p, Arrow, {4, 7}, {{7, 3}, {13, 4}, {13, 9}, {13, 12}, {10, 13}, {8, 13}});
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(6.5, 3.5), QPointF(7, 9)}));
    p.restore();
}

void SmallWindow(QPainter& p, const QRectF& r)
{
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width(), 2.5), Window);
}

void Draw(QPainter& p, TFramePicture picture)
{
    switch (picture) {
    case TFramePicture::Frame:
        Page(p);
        TextLines(p);
        p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.5));
        p.drawLine(QPointF(7, 13), QPointF(14, 6)); // a pen across the page
        break;
    case TFramePicture::New:
        Page(p);
        break;
    case TFramePicture::Open: {
        p.setPen(Ink);
        p.setBrush(Folder.darker(115));
        p.drawRect(QRectF(1.5, 3.5, 12, 10));
        p.setBrush(Folder);
        p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4.5, 6.5), QPointF(15.5, 6.5), QPointF(12.5, 13.5)}));
        break;
    }
    case TFramePicture::Save:
        p.setPen(Ink);
        p.setBrush(Disk);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.fillRect(QRectF(4, 10, 8, 4.5), QColor(0xD0, 0xD0, 0xD0));
        break;
    case TFramePicture::Undo:
    case TFramePicture::Redo:
        CurvedArrow(p, picture == TFramePicture::Undo);
        break;
    case TFramePicture::Tile:
        SmallWindow(p, QRectF(0.5, 1.5, 7, 6));
        SmallWindow(p, QRectF(8.5, 1.5, 7, 6));
        SmallWindow(p, QRectF(0.5, 8.5, 7, 6));
        SmallWindow(p, QRectF(8.5, 8.5, 7, 6));
        break;
    case TFramePicture::Cascade:
        SmallWindow(p, QRectF(0.5, 0.5, 9, 7));
        SmallWindow(p, QRectF(3.5, 4.5, 9, 7));
        SmallWindow(p, QRectF(6.5, 8.5, 9, 7));
        break;
    case TFramePicture::Help: {
        p.setPen(QPen(Disk, 1));
        p.setBrush(QColor(0xE0, 0xE8, 0xFF));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        Stroke(p, Disk, {5.5, 6}, {{5.5, 3}, {10.5, 3}, {10.5, 6}, {10.5, 8}, {8, 8}, {8, 10}});
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    }
}

constexpr int Small = 16;
constexpr int Large = 32; // the frame's own picture only
constexpr int Count = int(TFramePicture::Help) + 1;

// Every picture on one sheet, drawn by one painter the first time one is asked for: a painter
// and an image of their own for each cost the start more than the drawing. A row of small
// pictures, then the frame's picture at the large size.
const QImage& Sheet()
{
    static const QImage sheet = [] {
        QImage image(Small * Count + Large, Large, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto draw = [&painter](TFramePicture picture, const QRect& cell) {
            painter.save();
            painter.setClipRect(cell);
            painter.translate(cell.topLeft());
            painter.scale(cell.width() / 16.0, cell.height() / 16.0);
            Draw(painter, picture);
            painter.restore();
        };
        for (int i = 0; i < Count; ++i)
            draw(TFramePicture(i), QRect(Small * i, 0, Small, Small));
        draw(TFramePicture::Frame, QRect(Small * Count, 0, Large, Large));
        return image;
    }();
    return sheet;
}

QPixmap Cut(const QRect& cell)
{
    return QPixmap::fromImage(Sheet().copy(cell));
}

} // namespace

QIcon FramePicture(TFramePicture picture)
{
    QIcon icon(Cut(QRect(Small * int(picture), 0, Small, Small)));
    if (picture == TFramePicture::Frame)
        icon.addPixmap(Cut(QRect(Small * Count, 0, Large, Large)));
    return icon;
}

} // namespace editor
