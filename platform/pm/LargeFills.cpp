/*
 * Draws parts of the Fusion style with fills small enough to stay below the raster engine's
 * threshold for thread sharing. DrawInPieces reruns a drawing once for each square piece, under a
 * clip to that piece. DrawScrollBar renders a vertical scroll bar band by band on a scratch image.
 * DrawHeaderSection lays down a cached picture that HeaderSectionPicture builds with edge lines
 * filled as rectangles. The scroll bar and header paths return false, having drawn nothing,
 * wherever their pixels could differ from the style's own; the caller then draws normally.
 * IsFusion gates both of them by style name.
 */
#include "platform/pm/LargeFills.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace pm {

namespace {

// The Fusion style's colours.
QColor Merged(const QColor& a, const QColor& b, int percentOfA)
{
    QColor merged = a;
    // Each term is rounded down on its own, and `a`'s alpha is kept. Red 200 over 100 at 60 gives
    // 120 + 40 = 160.
    merged.setRed(a.red() * percentOfA / 100 + b.red() * (100 - percentOfA) / 100);
    merged.setGreen(a.green() * percentOfA / 100 + b.green() * (100 - percentOfA) / 100);
    merged.setBlue(a.blue() * percentOfA / 100 + b.blue() * (100 - percentOfA) / 100);
    return merged;
}

QColor ButtonColor(const QPalette& palette)
{
    QColor color = palette.button().color();
    // The darker the colour, the more it is lightened: grey 60 gives (180 - 60) / 6 = 20, so
    // lighter(120); grey 200 gives a negative value, held at 1, so lighter(101).
    color = color.lighter(100 + std::max(1, (180 - qGray(color.rgb())) / 6));
    color.setHsv(color.hue(), int(color.saturation() * 0.75), color.value());
    return color;
}

QColor Outline(const QPalette& palette)
{
    // A textured window has no single colour, so a fixed translucent black is used.
    if (palette.window().style() == Qt::TexturePattern)
        return QColor(0, 0, 0, 160);
    return palette.window().color().darker(140);
}

// A header section's picture, as the Fusion style draws it.
QPixmap HeaderSectionPicture(const QStyleOptionHeader& header, bool dragTarget)
{
    // Built from (0, 0), so one cached picture serves a section at any position.
    const QRect rect(QPoint(0, 0), header.rect.size());
    QPixmap picture(rect.size());
    picture.fill(Qt::transparent);
    QPainter on(&picture);
    QColor start = ButtonColor(header.palette).lighter(104);
    QColor stop = ButtonColor(header.palette).darker(102);
    // A drop target gets a flat gradient: both ends take the same darkened start colour.
    if (dragTarget) {
        stop = start.darker(130);
        start = start.darker(130);
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    if (header.palette.window().gradient()) {
        // A palette whose window is a gradient supplies the stops instead of the computed ones.
        gradient.setStops(header.palette.window().gradient()->stops());
    } else {
        gradient.setColorAt(0, start);
        gradient.setColorAt(0.5, Merged(start, stop, 60));
        gradient.setColorAt(0.501, Merged(start, stop, 40));
        gradient.setColorAt(0.92, stop);
        gradient.setColorAt(1, stop.darker(104));
    }
    on.fillRect(rect, gradient);
    const QColor innerContrast(255, 255, 255, 30);
    const int w = rect.width();
    const int h = rect.height();
    on.fillRect(QRect(0, 0, w, 1), innerContrast);
    on.fillRect(QRect(0, h - 1, w, 1), Outline(header.palette));
    // The separator is drawn only between horizontal sections, not after the last one.
    if (header.orientation == Qt::Horizontal && header.position != QStyleOptionHeader::End
        && header.position != QStyleOptionHeader::OnlyOneSection) {
        on.fillRect(QRect(w - 1, 0, 1, h - 1), QColor(0, 0, 0, 40));
        on.fillRect(QRect(w - 2, 0, 1, h - 1), innerContrast);
    } else if (header.orientation == Qt::Vertical) {
        on.fillRect(QRect(w - 1, 0, 1, h), Outline(header.palette));
    }
    on.end();
    return picture;
}

// Whether `transform` only moves, by whole pixels: a picture drawn through it falls on the
// same pixels, cut anywhere.
bool MovesByWholePixels(const QTransform& transform)
{
    // Translation alone is not enough: dx = 3.5 fails, because a clip would then split device
    // pixels.
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
           && transform.dy() == std::floor(transform.dy());
}

} // namespace

void DrawInPieces(QPainter* painter, const QRect& rect, const std::function<void()>& draw)
{
    // A painter with no device is treated as ratio 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool whole = ratio >= 1.0 && std::floor(ratio) == ratio && MovesByWholePixels(painter->deviceTransform());
    // The piece is measured in logical pixels: at ratio 2 it is 44 logical, which is 88 device
    // pixels.
    const int piece = LargeFillPiece / int(ratio);
    if (!whole || piece < 1 || (rect.width() <= piece && rect.height() <= piece)) {
        draw();
        return;
    }
    // Pieces start every `piece` pixels and may run past the right or bottom edge: a width of 200
    // gives columns at 0, 88 and 176.
    for (int y = rect.top(); y <= rect.bottom(); y += piece) {
        for (int x = rect.left(); x <= rect.right(); x += piece) {
            // Saving and restoring makes each piece's clip replace the previous one instead of
            // narrowing it further.
            painter->save();
            painter->setClipRect(QRect(x, y, piece, piece), Qt::IntersectClip);
            draw();
            painter->restore();
        }
    }
}

bool DrawScrollBar(const QStyle& base, const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget,
                   const std::function<void(QPainter*)>& draw)
{
    const QRect& rect = bar.rect;
    if (!IsFusion(base) || bar.orientation != Qt::Vertical || bar.palette.button().color().alpha() != 255
        || base.styleHint(QStyle::SH_ScrollBar_Transient, &bar, widget) || rect.height() <= LargeFillPiece)
        return false;
    // Only the bar's own widget, which the bar fills: what the style draws past its edges is
    // not shown there.
    const QPaintDevice* device = painter->device();
    const QTransform& world = painter->worldTransform();
    if (!widget || device != static_cast<const QPaintDevice*>(widget) || device->devicePixelRatioF() != 1.0
        || !MovesByWholePixels(world) || !rect.contains(world.inverted().mapRect(QRect(0, 0, device->width(), device->height())))
        || painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // One image, as wide as the bar and one piece tall, is reused for every band.
    QImage picture(rect.width(), LargeFillPiece, QImage::Format_ARGB32_Premultiplied);
    for (int y = rect.top(); y <= rect.bottom(); y += LargeFillPiece) {
        // The last band is cut at the bar's bottom: a height of 200 gives bands of 88, 88 and 24.
        const QRect piece = QRect(rect.left(), y, rect.width(), LargeFillPiece) & rect;
        // Cleared each time so that the previous band's pixels do not carry over.
        picture.fill(Qt::transparent);
        QPainter on(&picture);
        on.setRenderHints(painter->renderHints());
        // Moved so that the band's top-left corner falls at the image's origin.
        on.translate(-piece.topLeft());
        draw(&on);
        on.end();
        // Only the part of the image the band covers is copied.
        painter->drawImage(piece.topLeft(), picture, QRect(QPoint(0, 0), piece.size()));
    }
    return true;
}

bool IsFusion(const QStyle& style)
{
    // The style name is compared without regard to case.
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool DrawHeaderSection(const QStyle& base, const QStyleOptionHeader& header, QPainter* painter)
{
    // The picture is built at one pixel per logical pixel, so any other application ratio is left
    // to the style.
    if (!IsFusion(base) || qApp->devicePixelRatio() != 1.0 || header.rect.isEmpty())
        return false;
    const auto* second = qstyleoption_cast<const QStyleOptionHeaderV2*>(&header);
    const bool dragTarget = second && second->isSectionDragTarget;
    // Kept as the style keeps its own: by what changes the picture.
    const QString key = QStringLiteral("qor-header-section-%1x%2-%3-%4-%5-%6")
                            .arg(header.rect.width())
                            .arg(header.rect.height())
                            .arg(int(header.orientation))
                            .arg(int(header.position))
                            .arg(int(dragTarget))
                            .arg(header.palette.cacheKey());
    // The palette's cache key is part of the key, so a palette change builds a new picture.
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = HeaderSectionPicture(header, dragTarget);
        QPixmapCache::insert(key, picture);
    }
    // Drawn at the section's position, unscaled.
    painter->drawPixmap(header.rect.topLeft(), picture);
    return true;
}

} // namespace pm
