#include "desktop/FormPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wex {

namespace {

QImage blank(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

// A tall panel in a blue gradient, as the pictures at the left of the forms are.
QImage panel()
{
    QImage picture = blank(120, 180);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, QColor(0, 32, 96));
    sky.setColorAt(1, QColor(64, 128, 208));
    p.fillRect(picture.rect(), sky);
    return picture;
}

// The power sign: a ring open at the top and a bar through the opening.
void powerSign(QPainter& p, const QRectF& box, const QColor& colour, qreal width)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(box, 120 * 16, -300 * 16);
    p.drawLine(QPointF(box.center().x(), box.top() - width / 2), box.center());
}

} // namespace

QImage LogonPicture()
{
    QImage picture = panel();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A key: its bow, its shank and two bits.
    p.setPen(QPen(QColor(240, 200, 60), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(40, 30, 40, 40));
    p.drawLine(QPointF(60, 70), QPointF(60, 140));
    p.drawLine(QPointF(60, 120), QPointF(76, 120));
    p.drawLine(QPointF(60, 136), QPointF(72, 136));
    return picture;
}

QImage LogoutPicture()
{
    QImage picture = panel();
    QPainter p(&picture);
    powerSign(p, QRectF(30, 40, 60, 60), QColor(255, 255, 255), 7);
    return picture;
}

QImage GoodbyePicture()
{
    QImage picture = blank(64, 64);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 96), 2));
    p.setBrush(QColor(64, 128, 208));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    powerSign(p, QRectF(18, 18, 28, 28), QColor(255, 255, 255), 4);
    return picture;
}

QImage CancelGlyph()
{
    // The speed button draws the colour of the lower-left pixel transparent.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    QPainter p(&picture);
    p.setPen(QPen(QColor(190, 0, 0), 3, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(4, 4, 11, 11);
    p.drawLine(11, 4, 4, 11);
    return picture;
}

QImage NewObjectIcon()
{
    QImage picture = blank(32, 32);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(2, 4, 27, 20);
    p.fillRect(12, 25, 8, 3, QColor(128, 128, 128));
    p.fillRect(8, 28, 16, 2, QColor(128, 128, 128));
    // A plus: something new on the desktop.
    p.fillRect(20, 8, 4, 12, QColor(255, 255, 0));
    p.fillRect(16, 12, 12, 4, QColor(255, 255, 0));
    return picture;
}

} // namespace wex
