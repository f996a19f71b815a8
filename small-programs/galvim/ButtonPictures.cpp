/*
 * Paints the six tool-bar pictures on 32 by 32 images. ButtonPicture fills the image with the key
 * colour, then one drawing function paints its shapes over it with a QPainter. Every shape keeps
 * clear of the lower-left corner, so that pixel always keeps the key colour that marks a button
 * picture's transparent colour.
 */
#include "small-programs/galvim/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

namespace galvim {

namespace {

constexpr int side = 32;
// Every background pixel keeps this colour. The gear also paints its hole in it, so the hole takes
// the transparent colour as well.
const QColor transparent(255, 0, 255);

void drawPlus(QPainter& p)
{
    p.setPen(QPen(QColor(0, 100, 0), 1));
    p.setBrush(QColor(0, 170, 0));
    p.drawRect(13, 5, 6, 22);
    p.drawRect(5, 13, 22, 6);
}

void drawCross(QPainter& p)
{
    p.setPen(QPen(QColor(190, 0, 0), 5, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(8, 8, 23, 23);
    p.drawLine(23, 8, 8, 23);
}

void drawDisk(QPainter& p)
{
    p.setPen(QColor(0, 0, 64));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(5, 5, 22, 22);
    p.setBrush(Qt::white);
    p.drawRect(9, 5, 14, 9);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(10, 19, 12, 8);
    p.fillRect(17, 7, 3, 5, QColor(0, 0, 128));
}

void drawUndo(QPainter& p)
{
    p.setPen(QPen(QColor(160, 110, 0), 4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(9, 13);
    arc.cubicTo(14, 6, 27, 9, 25, 18);
    arc.cubicTo(24, 24, 18, 26, 13, 26);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 110, 0));
    p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(14, 7), QPoint(7, 18)}));
}

void drawGear(QPainter& p)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(128, 128, 128));
    const QPointF centre(15.5, 15.5);
    // There are eight teeth, 45 degrees apart. Each is a 6 by 6 square drawn above the centre in
    // coordinates turned about it, and save/restore undoes the turn before the next tooth.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.save();
        p.translate(centre);
        p.rotate(tooth * 45.0);
        p.drawRect(QRectF(-3, -14, 6, 6));
        p.restore();
    }
    p.drawEllipse(centre, 10, 10);
    // The hub's hole must be painted in the key colour, because the disc just drawn beneath it has
    // already covered that area.
    p.setBrush(transparent);
    p.drawEllipse(centre, 4, 4);
}

void drawDoor(QPainter& p)
{
    p.setPen(QColor(80, 40, 0));
    p.setBrush(QColor(150, 90, 30));
    p.drawRect(6, 3, 14, 26);
    p.setBrush(QColor(230, 200, 0));
    p.drawEllipse(QPointF(17, 16), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 120, 0));
    p.drawRect(20, 14, 6, 4);
    p.drawPolygon(QPolygon({QPoint(25, 9), QPoint(31, 16), QPoint(25, 23)}));
}

} // namespace

QImage ButtonPicture(TButtonPicture which)
{
    // RGB32 has no alpha channel, so transparency can only come from the key colour filled here.
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(transparent);
    QPainter p(&picture);
    switch (which) {
    case bpAdd: drawPlus(p); break;
    case bpDelete: drawCross(p); break;
    case bpSave: drawDisk(p); break;
    case bpDiscard: drawUndo(p); break;
    case bpSettings: drawGear(p); break;
    case bpExit: drawDoor(p); break;
    }
    return picture;
}

} // namespace galvim
