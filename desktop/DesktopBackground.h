#pragma once
// The rules of the desktop's background: where the wallpaper goes for each style, the
// tiles, the colours of the vertical gradient, and what an icon shows of the background at
// its place (the icon paints its rectangle itself, so it must paint what the desktop would).
//
// Coordinates are the desktop's: x to the right from its left edge, y downward from its top
// edge; a picture's position is its upper-left corner. "div" truncates toward zero, as C++
// integer division does.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>

namespace wex {

enum class TWallpaperStyle { Center, Tile, LeftTop, RightTop, LeftBottom, RightBottom, Stretch };

// The style a wex.cfg word names. Words match exactly, letter case included; every other
// word ("Center" among them) stretches.
TWallpaperStyle WallpaperStyleOf(const QString& word);

// Only the exact word "vgradient" paints the gradient, and only without a wallpaper.
bool IsGradientStyle(const QString& word);

// Whether the desktop colour is filled before the wallpaper: not for the two styles that
// cover the whole desktop themselves.
bool FillsBeforeWallpaper(TWallpaperStyle style);

// Where the picture goes in the styles that draw it once ("center" and the four corners).
// "center" leaves an odd column to the right of the picture and an odd row above it; a
// picture larger than the desktop gets negative coordinates and shows its middle.
QPoint WallpaperPosition(TWallpaperStyle style, QSize desktop, QSize picture);

// The tiles of "tile" that meet `area`: columns x = 0, bw, 2·bw ... while x <= W, rows
// k = 0, 1, 2 ... at y = H - (k + 1)·bh while k·bh <= H, so the bottom row stands on the
// bottom edge. The bottom row first, each row from left to right. A picture of width or
// height 0 has no tiles.
QVector<QPoint> WallpaperTiles(QSize desktop, QSize picture, const QRect& area);

// The upper-left corner of the bottom-left tile: a brush with this origin paints the tiles.
QPoint TileOrigin(QSize desktop, QSize picture);

// The colour (0xRRGGBB) of gradient step k (0 ... H) from `top` to `bottom` over a desktop
// H high: in each channel c0 + k·(c1 - c0) / H, rounded to the nearest integer, halves away
// from zero.
uint32_t GradientStepColor(uint32_t top, uint32_t bottom, int desktopHeight, int step);

// The step whose colour desktop row r (0 = the top row) shows: each step k paints the two
// rows above it, k - 2 and k - 1, so row r shows step min(r + 2, H).
int DesktopGradientStep(int row, int desktopHeight);

// The step whose colour row ρ of an icon with top T and height h shows: T + min(ρ + 2, h),
// which is the desktop's own step on every row but the icon's lowest. Held to 0 ... H, so
// that an icon reaching past an edge shows the edge's colour, as the desktop does.
int IconGradientStep(int iconTop, int iconHeight, int row, int desktopHeight);

} // namespace wex
