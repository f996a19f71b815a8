/*
 * Helpers that build the service forms' widgets and pictures in code. Widgets are placed with
 * pm::SetWindowPos at a left and bottom edge and a size, and a label without a width is first
 * sized to its text. The pictures are drawn with QPainter onto a transparent square canvas and
 * returned as pixmaps, so no image files are read.
 */
#include "dialogs-library/ServiceForms.h"

#include "platform/pm/PmFonts.h"
#include "controls/XplorBtn.h"
#include "settings/PasswordHash.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qordlgs::services {

QFrame* NewBevel(QWidget* parent, const char* name, BevelShape shape)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    switch (shape) {
    case BevelShape::RaisedBox:
        bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case BevelShape::LoweredBox:
        bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case BevelShape::Frame:
        bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    }
    // All three shapes get a one-pixel line.
    bevel->setLineWidth(1);
    return bevel;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int left, int bottom, int width,
                 int height)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // A positive width places the label at exactly the given size; otherwise adjustSize fits it to
    // its caption and the label is placed at that size.
    if (width > 0) {
        pm::SetWindowPos(label, left, bottom, width, height);
    } else {
        label->adjustSize();
        pm::SetWindowPos(label, left, bottom, label->width(), label->height());
    }
    return label;
}

void AutoSize(QLabel* label)
{
    // Left and bottom are read before adjustSize, because resizing changes the height and the
    // bottom-up position would be lost.
    const int left = pm::Left(label);
    const int bottom = pm::Bottom(label);
    label->adjustSize();
    pm::SetWindowPos(label, left, bottom, label->width(), label->height());
}

void SetFormFont(QWidget* form, const QString& faceName, int points)
{
    form->setFont(pm::PmFont(faceName, points));
}

QAbstractButton* NewExplorerButton(QWidget* parent, const char* name, const QPixmap& glyph, int left, int bottom)
{
    auto* button = new qor::TExplorerButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetGlyph(glyph.toImage());
    // The size is always 40 x 40, whatever the glyph's own size.
    pm::SetWindowPos(button, left, bottom, 40, 40);
    return button;
}

void ClearSecretField(QLineEdit* edit)
{
    // A copy of the text is taken before the field is emptied, and that copy is what qor::Wipe
    // gets afterwards.
    QString text = edit->text();
    // setText drops the undo history too, which clear() would keep.
    edit->setText(QString());
    qor::Wipe(text);
}

namespace {

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap StoredPicture(Picture picture)
{
    // RunIcon and KeyIcon are 32 pixels; every other picture is 40. For 40, box is the 32 x 32
    // square from (4, 4) to (36, 36).
    const int size = picture == Picture::RunIcon || picture == Picture::KeyIcon ? 32 : 40;
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(4, 4, size - 8, size - 8);
    switch (picture) {
    case Picture::Emblem: {
        QPainterPath swirl;
        swirl.moveTo(20, 20);
        // 65 points, each turned 0.28 radians further and 0.27 pixels farther out: the radius
        // grows from 1 to 1 + 64 * 0.27 = 18.28, so the swirl stays inside the 40-pixel canvas
        // around its centre (20, 20).
        for (int i = 0; i <= 64; ++i) {
            const double a = i * 0.28;
            const double r = 1.0 + i * 0.27;
            swirl.lineTo(20 + r * std::cos(a), 20 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(0x20, 0x50, 0xC0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(swirl);
        break;
    }
    case Picture::Reboot:
        p.setPen(QPen(QColor(0x20, 0x70, 0x30), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree: a 300-degree arc starting at 60 degrees
        // leaves a 60-degree gap. The adjusted box is 24 x 24, centred at (20, 20).
        p.drawArc(box.adjusted(4, 4, -4, -4), 60 * 16, 300 * 16);
        p.setBrush(QColor(0x20, 0x70, 0x30));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(27, 4), QPointF(34, 13), QPointF(24, 15)}));
        break;
    case Picture::TurnOff:
        p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
        // Starting at 120 degrees, the gap lies between 60 and 120 degrees, at the top, where the
        // vertical stroke is drawn.
        p.drawArc(box.adjusted(4, 4, -4, -4), 120 * 16, 300 * 16);
        p.drawLine(QPointF(20, 6), QPointF(20, 20));
        break;
    case Picture::LogIn:
    case Picture::KeyIcon: {
        // The key is drawn in 40-unit coordinates and scaled: 1.0 for LogIn, 32 / 40 = 0.8 for
        // KeyIcon.
        const double s = size / 40.0;
        p.scale(s, s);
        p.setPen(QPen(QColor(0x90, 0x70, 0x10), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(6, 13, 13, 13));
        p.drawLine(QPointF(19, 20), QPointF(35, 20));
        p.drawLine(QPointF(31, 20), QPointF(31, 27));
        p.drawLine(QPointF(26, 20), QPointF(26, 25));
        break;
    }
    case Picture::RunIcon:
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        p.setBrush(QColor(0xF0, 0xF0, 0xF0));
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(QColor(0x20, 0x50, 0xC0));
        p.drawRect(QRectF(3, 5, 26, 5));
        p.setPen(QPen(QColor(0x20, 0x70, 0x30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 15), QPointF(14, 19));
        p.drawLine(QPointF(14, 19), QPointF(9, 23));
        break;
    }
    // The painter is finished before the pixmap is returned.
    p.end();
    return pixmap;
}

} // namespace qordlgs::services
