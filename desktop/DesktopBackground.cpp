/*
 * Pure functions with no state, computing where the wallpaper is drawn and which colours the
 * gradient paints. Style words map to TWallpaperStyle. WallpaperPosition and WallpaperTiles place
 * the picture. The gradient functions give a colour per step, and IconGradientStep lets an icon
 * paint the same colours that the desktop rows under it show.
 */
#include "desktop/DesktopBackground.h"

#include <algorithm>
#include <cmath>

namespace wex {

namespace {

// Division rounding toward minus infinity, for areas that reach left of or above the desktop.
int floorDiv(int a, int b)
{
    const int q = a / b;
    // Example: floorDiv(-5, 64) gives q = 0, a remainder of -5 and differing signs, so -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int ceilDiv(int a, int b)
{
    // Example: ceilDiv(5, 64) = -floorDiv(-5, 64) = 1.
    return -floorDiv(-a, b);
}

} // namespace

TWallpaperStyle WallpaperStyleOf(const QString& word)
{
    static const struct {
        const char16_t* word;
        TWallpaperStyle style;
    } words[] = {
        {u"center", TWallpaperStyle::Center},       {u"tile", TWallpaperStyle::Tile},
        {u"lefttop", TWallpaperStyle::LeftTop},     {u"righttop", TWallpaperStyle::RightTop},
        {u"leftbottom", TWallpaperStyle::LeftBottom}, {u"rightbottom", TWallpaperStyle::RightBottom},
    };
    for (const auto& w : words) {
        if (word == QStringView(w.word))
            return w.style;
    }
    return TWallpaperStyle::Stretch;
}

bool IsGradientStyle(const QString& word)
{
    return word == u"vgradient";
}

bool FillsBeforeWallpaper(TWallpaperStyle style)
{
    return style != TWallpaperStyle::Tile && style != TWallpaperStyle::Stretch;
}

QPoint WallpaperPosition(TWallpaperStyle style, QSize desktop, QSize picture)
{
    const int dx = desktop.width() - picture.width();
    const int dy = desktop.height() - picture.height();
    switch (style) {
    // dy - dy / 2 puts the larger half above: dx 225 gives x 112 with 113 columns to the right,
    // and dy 7 gives y 4 with 3 rows below.
    case TWallpaperStyle::Center: return {dx / 2, dy - dy / 2};
    case TWallpaperStyle::RightTop: return {dx, 0};
    case TWallpaperStyle::LeftBottom: return {0, dy};
    case TWallpaperStyle::RightBottom: return {dx, dy};
    case TWallpaperStyle::LeftTop:
    case TWallpaperStyle::Tile:
    case TWallpaperStyle::Stretch: break;
    }
    return {0, 0};
}

QVector<QPoint> WallpaperTiles(QSize desktop, QSize picture, const QRect& area)
{
    QVector<QPoint> tiles;
    const int W = desktop.width();
    const int H = desktop.height();
    const int bw = picture.width();
    const int bh = picture.height();
    // Negative desktop sizes give no tiles either.
    if (bw <= 0 || bh <= 0 || area.isEmpty() || W < 0 || H < 0)
        return tiles;
    // Column j spans x = j·bw ... (j + 1)·bw - 1; row k spans y = H - (k + 1)·bh ... H - k·bh - 1.
    const int firstColumn = std::max(0, floorDiv(area.left(), bw));
    // Example: W 1024, H 768, bw = bh = 100 and the whole desktop as area give columns 0 to
    // min(10, 10) = 10 and rows 0 to min(7, 7) = 7. Row 7 sits at y = 768 - 800 = -32, partly
    // above the top.
    const int lastColumn = std::min(W / bw, floorDiv(area.right(), bw));
    const int firstRow = std::max(0, ceilDiv(H - area.bottom(), bh) - 1);
    const int lastRow = std::min(H / bh, floorDiv(H - area.top() - 1, bh));
    for (int k = firstRow; k <= lastRow; ++k) {
        for (int j = firstColumn; j <= lastColumn; ++j)
            tiles << QPoint(j * bw, H - (k + 1) * bh);
    }
    return tiles;
}

QPoint TileOrigin(QSize desktop, QSize picture)
{
    return {0, desktop.height() - picture.height()};
}

uint32_t GradientStepColor(uint32_t top, uint32_t bottom, int desktopHeight, int step)
{
    // A height of 0 or less gives the top colour with its high byte dropped.
    if (desktopHeight <= 0)
        return top & 0xFFFFFFu;
    uint32_t colour = 0;
    for (const int shift : {16, 8, 0}) {
        const int c0 = int((top >> shift) & 0xFF);
        const int c1 = int((bottom >> shift) & 0xFF);
        // Per-row change in the channel: top red 0, bottom 255 and H 510 give 0.5, so step 1
        // rounds to 1.
        const double s = double(c1 - c0) / desktopHeight;
        // std::lround rounds halves away from zero.
        const long c = std::clamp<long>(std::lround(c0 + step * s), 0, 255);
        colour |= uint32_t(c) << shift;
    }
    return colour;
}

int DesktopGradientStep(int row, int desktopHeight)
{
    // With H 768, row 0 shows step 2, and rows 766 and 767 both show step 768.
    return std::min(row + 2, desktopHeight);
}

int IconGradientStep(int iconTop, int iconHeight, int row, int desktopHeight)
{
    // Example: top 760, height 32, row 31 and H 768 give 760 + 32 = 792, held to 768.
    return std::clamp(iconTop + std::min(row + 2, iconHeight), 0, std::max(desktopHeight, 0));
}

} // namespace wex
