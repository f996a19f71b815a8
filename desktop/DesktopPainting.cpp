// The desktop's background, what an icon shows of it under its picture, and the icons and
// captions over it.
#include "desktop/DesktopWindow.h"

#include "desktop/CoverMask.h"
#include "desktop/DesktopBackground.h"
#include "desktop/DesktopIcons.h"

#include <QPaintEvent>
#include <QPainter>

#include <vector>

namespace wex {

namespace {

QRgb rgbOf(pm::TColor color)
{
    return pm::ToQColor(color).rgb();
}

// Rows first ... last of an area, each in the colour of the step that `stepOfRow` gives;
// neighbouring rows of one colour are filled together.
template <typename StepOfRow>
void paintGradientRows(QPainter& painter, int left, int width, int first, int last, QRgb top, QRgb bottom,
                       int desktopHeight, StepOfRow stepOfRow)
{
    const auto colourOf = [&](int row) { return GradientStepColor(top, bottom, desktopHeight, stepOfRow(row)); };
    for (int row = first; row <= last;) {
        const uint32_t colour = colourOf(row);
        int end = row + 1;
        while (end <= last && colourOf(end) == colour)
            ++end;
        painter.fillRect(left, row, width, end - row, QColor(QRgb(0xFF000000u | colour)));
        row = end;
    }
}

} // namespace

void TMainForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    MainFormOnPaint(painter, event->rect());
    PaintObjects(painter, event->rect());
    PaintCurrentFrame(painter, event->rect());
}

void TMainForm::PaintObjects(QPainter& painter, const QRect& area)
{
    if (Objects.isEmpty())
        return;
    // The mask needs to hold no more than the objects' part of the area.
    QRect objects;
    for (const TDesktopObject& object : Objects)
        objects |= object.Icon->geometry() | object.CaptionLabel->PaintedArea();
    const QRect shown = area & rect() & objects;
    if (shown.isEmpty())
        return;
    // Only what shows is painted: from the topmost object down, an icon or caption that
    // the icons above it cover wholly is left out, so that a desktop of many objects piled
    // on one another paints no more than the screen holds. A caption lies above its own
    // icon and covers nothing.
    enum : uint8_t { paintIcon = 1, paintCaption = 2 };
    std::vector<uint8_t> parts(size_t(Objects.size()), 0);
    TCoverMask covered(shown);
    for (qsizetype i = Objects.size() - 1; i >= 0; --i) {
        const TDesktopObject& object = Objects[i];
        if (!covered.Hides(object.CaptionLabel->PaintedArea()))
            parts[size_t(i)] |= paintCaption;
        const QRect place = object.Icon->geometry();
        if (!covered.Hides(place)) {
            parts[size_t(i)] |= paintIcon;
            covered.Cover(place);
        }
    }
    painter.setFont(font());
    const bool overPicture = WallpaperLoaded && WallpaperPicture;
    for (qsizetype i = 0; i < Objects.size(); ++i) {
        const TDesktopObject& object = Objects[i];
        if (parts[size_t(i)] & paintIcon) {
            TDImage& icon = *object.Icon;
            painter.save();
            painter.translate(icon.pos());
            // The wallpaper under an icon is drawn whole where it meets the icon.
            if (icon.WallpaperRef)
                painter.setClipRect(icon.rect(), Qt::IntersectClip);
            icon.Redraw(painter);
            painter.restore();
        }
        if (parts[size_t(i)] & paintCaption)
            object.CaptionLabel->Draw(painter, overPicture);
    }
}

void TMainForm::RepaintObjects()
{
    QRect covered;
    for (const TDesktopObject& object : Objects)
        covered |= object.Icon->geometry() | object.CaptionLabel->PaintedArea();
    if (!covered.isEmpty())
        repaint(covered);
}

void TMainForm::MainFormOnPaint(QPainter& painter, const QRect& area)
{
    TakeWallpaper();
    if (WallpaperLoaded && WallpaperPicture) {
        PaintWallpaper(painter, area, *WallpaperPicture, false);
        return;
    }
    if (IsGradientStyle(WallpaperStyle)) {
        const QRect rows = area & rect();
        const int H = height();
        paintGradientRows(painter, rows.left(), rows.width(), rows.top(), rows.bottom(), rgbOf(Color()),
                          rgbOf(SecondColor), H, [H](int row) { return DesktopGradientStep(row, H); });
        return;
    }
    painter.fillRect(area, pm::ToQColor(Color()));
}

void TMainForm::PaintDesktopUnder(QPainter& painter, const TDImage* icon)
{
    const QRect place = icon->geometry();
    if (icon->WallpaperRef) {
        painter.save();
        painter.translate(-place.topLeft());
        PaintWallpaper(painter, place, *icon->WallpaperRef, true);
        painter.restore();
        return;
    }
    if (IsGradientStyle(WallpaperStyle)) {
        // The desktop's gradient continued under the icon; only its lowest row shows a step
        // of its own.
        const int H = height();
        const int T = place.top();
        const int h = place.height();
        paintGradientRows(painter, 0, place.width(), 0, h - 1, rgbOf(Color()), rgbOf(SecondColor), H,
                          [=](int row) { return IconGradientStep(T, h, row, H); });
        return;
    }
    painter.fillRect(icon->rect(), pm::ToQColor(Color()));
}

void TMainForm::PaintWallpaper(QPainter& painter, const QRect& area, const QImage& picture, bool tilesOneByOne)
{
    const TWallpaperStyle style = WallpaperStyleOf(WallpaperStyle);
    // An empty picture draws nothing: the plain colour shows, in every style; so it does
    // through a picture's transparent parts.
    if (picture.width() <= 0 || picture.height() <= 0 || FillsBeforeWallpaper(style) || picture.hasAlphaChannel())
        painter.fillRect(area, pm::ToQColor(Color()));
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    switch (style) {
    case TWallpaperStyle::Tile:
        if (tilesOneByOne) {
            for (const QPoint& tile : WallpaperTiles(size(), picture.size(), area))
                painter.drawImage(tile, picture);
        } else {
            // The tiles cover the whole desktop, so a brush with the tiling's origin paints
            // the same pixels without drawing every tile of a small picture.
            painter.save();
            painter.setBrushOrigin(TileOrigin(size(), picture.size()));
            painter.fillRect(area, QBrush(picture));
            painter.restore();
        }
        break;
    case TWallpaperStyle::Stretch: {
        const QRect part = area & rect();
        painter.drawImage(part.topLeft(), StretchedWallpaper(picture), part);
        break;
    }
    default:
        painter.drawImage(WallpaperPosition(style, size(), picture.size()), picture);
        break;
    }
}

const QImage& TMainForm::StretchedWallpaper(const QImage& picture)
{
    if (m_stretchedFrom != picture.cacheKey() || m_stretched.size() != size()) {
        m_stretched = StretchPicture(picture, size());
        m_stretchedFrom = picture.cacheKey();
    }
    return m_stretched;
}

QImage TMainForm::StretchPicture(const QImage& picture, QSize size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace wex
