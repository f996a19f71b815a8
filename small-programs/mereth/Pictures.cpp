#include "small-programs/mereth/Pictures.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mereth {

namespace {

const QColor Ground(0xFF, 0x00, 0xFF);
const QColor Ink(0x1C, 0x3F, 0x8C);
const QColor Paper(0xFF, 0xFF, 0xF0);
const QColor Accent(0xC0, 0x20, 0x20);

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Ground);
    return image;
}

void Letters(QPainter& p, const QRect& box, const QString& text, int pixelSize, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 2);
    head.lineTo(to - d * 4 + n * 4);
    head.lineTo(to - d * 4 - n * 4);
    head.closeSubpath();
    p.fillPath(head, colour);
}

// A sheet of paper with an ink edge, `box` its outer pixels.
void Sheet(QPainter& p, const QRect& box)
{
    p.fillRect(box, Paper);
    p.setPen(Ink);
    p.drawRect(box.adjusted(0, 0, -1, -1));
}

// Three bars, as a menu's lines.
void MenuLines(QPainter& p, const QRect& box, const QColor& colour)
{
    const int step = box.height() / 3;
    for (int i = 0; i < 3; ++i)
        p.fillRect(box.left(), box.top() + i * step + step / 4, box.width(), std::max(2, step / 2), colour);
}

} // namespace

QImage Picture(TPicture picture)
{
    const int size = picture >= TPicture::Book ? 32 : picture >= TPicture::Close ? 12 : 24;
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (picture) {
    case TPicture::Translate:
        Letters(p, QRect(1, 1, 12, 12), QStringLiteral("A"), 11, Ink);
        Letters(p, QRect(11, 10, 12, 12), QString(QChar(0x042F)), 11, Accent);
        Arrow(p, QPointF(4, 18), QPointF(9, 18), Ink, 2);
        break;
    case TPicture::View:
        Sheet(p, QRect(2, 3, 20, 17));
        p.fillRect(3, 4, 18, 3, Ink);
        for (int y = 10; y <= 16; y += 3)
            p.fillRect(5, y, 13, 1, Accent);
        break;
    case TPicture::Menu:
        MenuLines(p, QRect(4, 5, 16, 15), Ink);
        break;
    case TPicture::ShortMode:
        Sheet(p, QRect(2, 9, 20, 7));
        Arrow(p, QPointF(12, 2), QPointF(12, 6), Accent, 2);
        Arrow(p, QPointF(12, 22), QPointF(12, 18), Accent, 2);
        break;
    case TPicture::Exit:
        Sheet(p, QRect(5, 2, 11, 19));
        Arrow(p, QPointF(10, 11), QPointF(19, 11), Accent, 2);
        break;
    case TPicture::Close:
        p.setPen(QPen(Ink, 2));
        p.drawLine(2, 2, 9, 9);
        p.drawLine(9, 2, 2, 9);
        break;
    case TPicture::SmallMenu:
        MenuLines(p, QRect(1, 1, 10, 9), Ink);
        break;
    case TPicture::FullSize:
        Sheet(p, QRect(1, 1, 10, 9));
        p.fillRect(1, 1, 10, 2, Ink);
        break;
    case TPicture::Book:
        p.fillRect(4, 3, 24, 26, Ink);
        p.fillRect(7, 5, 19, 20, Paper);
        Letters(p, QRect(7, 5, 10, 12), QStringLiteral("A"), 10, Ink);
        Letters(p, QRect(16, 12, 10, 12), QString(QChar(0x042F)), 10, Accent);
        break;
    }
    return image;
}

QPixmap TransparentPicture(TPicture picture)
{
    const QImage image = Picture(picture);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    return pixmap;
}

} // namespace mereth
