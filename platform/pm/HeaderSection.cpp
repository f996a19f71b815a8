#include "platform/pm/HeaderSection.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionHeaderV2>

#include <algorithm>

namespace pm {

namespace {

bool DrawsPlainly(const QPainter* painter)
{
    return painter->transform().type() <= QTransform::TxTranslate && painter->device()->devicePixelRatio() == 1.0;
}

// Fills AREA band by band: the brush's gradient lies where it would for one fill.
void FillInBands(QPainter* painter, const QRect& area, const QBrush& brush)
{
    for (int top = area.top(); top <= area.bottom(); top += RowsPerBand)
        painter->fillRect(QRect(area.left(), top, area.width(), std::min(RowsPerBand, area.bottom() + 1 - top)), brush);
}

// The colour PERCENT percent of the way from B to A, each channel rounded down on its own.
QColor Merged(const QColor& a, const QColor& b, int percent)
{
    QColor merged = a;
    merged.setRed(a.red() * percent / 100 + b.red() * (100 - percent) / 100);
    merged.setGreen(a.green() * percent / 100 + b.green() * (100 - percent) / 100);
    merged.setBlue(a.blue() * percent / 100 + b.blue() * (100 - percent) / 100);
    return merged;
}

// The face colour Fusion gives buttons and headers: the palette's, lightened the more the
// darker it is and a quarter less saturated.
QColor FaceColour(const QPalette& palette)
{
    QColor face = palette.button().color();
    face = face.lighter(100 + std::max(1, (180 - qGray(face.rgb())) / 6));
    face.setHsv(face.hue(), int(face.saturation() * 0.75), face.value());
    return face;
}

QColor OutlineColour(const QPalette& palette)
{
    if (palette.window().style() == Qt::TexturePattern)
        return QColor(0, 0, 0, 160);
    return palette.window().color().darker(140);
}

// Fusion's light line just inside a raised edge.
QColor InnerLight()
{
    return QColor(255, 255, 255, 30);
}

} // namespace

bool DrawHeaderSection(const QStyleOptionHeader& option, QPainter* painter)
{
    const auto* withTarget = qstyleoption_cast<const QStyleOptionHeaderV2*>(&option);
    const QRect r = option.rect;
    if ((withTarget && withTarget->isSectionDragTarget) || option.palette.window().gradient() || r.isEmpty()
        || !DrawsPlainly(painter) || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->opacity() != 1.0)
        return false;

    const QColor face = FaceColour(option.palette);
    const QColor start = face.lighter(104);
    const QColor stop = face.darker(102);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, start);
    gradient.setColorAt(0.5, Merged(start, stop, 60));
    gradient.setColorAt(0.501, Merged(start, stop, 40));
    gradient.setColorAt(0.92, stop);
    gradient.setColorAt(1, stop.darker(104));

    painter->save();
    painter->setBrushOrigin(0, 0);
    FillInBands(painter, r, gradient);
    const QColor outline = OutlineColour(option.palette);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), InnerLight());
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), outline);
    if (option.orientation == Qt::Horizontal) {
        if (option.position != QStyleOptionHeader::End && option.position != QStyleOptionHeader::OnlyOneSection) {
            FillInBands(painter, QRect(r.right(), r.top(), 1, r.height() - 1), QColor(0, 0, 0, 40));
            FillInBands(painter, QRect(r.right() - 1, r.top(), 1, r.height() - 1), InnerLight());
        }
    } else {
        FillInBands(painter, QRect(r.right(), r.top(), 1, r.height()), outline);
    }
    painter->restore();
    return true;
}

} // namespace pm
