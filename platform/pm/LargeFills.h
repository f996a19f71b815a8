#pragma once
// Qt's raster engine hands a fill of 96 spans or more to a pool of threads, which it makes on
// first use: a line one pixel wide is a span per pixel, a gradient a span per row, so the edge
// lines of a tool bar or a header section reach it. On a loaded machine a program's first
// frame then waits for those threads to be made and scheduled, longer than the fills take.
// Drawn in square pieces, each under its own clip, every fill stays below that count and on
// the painting thread, and the pixels are the same: a clip along whole device pixels cuts a
// picture without changing it, where the drawing sets no clip of its own and draws nothing
// twice (a tool bar's, not a scroll bar's).

#include <QRect>

#include <functional>

class QPainter;
class QStyle;
class QStyleOptionHeader;

namespace pm {

// The longest side of a piece, in device pixels: a line across it makes at most that many
// spans, a gradient down it one a row.
inline constexpr int LargeFillPiece = 88;

// Runs `draw` once for each piece of `rect` under a clip to that piece; once, unclipped, when
// `rect` is a single piece or the painter's pixels do not fall on whole logical ones (a
// transformation beyond a move, a device pixel ratio that is not whole).
void DrawInPieces(QPainter* painter, const QRect& rect, const std::function<void()>& draw);
// Whether `style` is Fusion, whose tool bar sets no clip of its own and draws nothing twice,
// and so may be drawn in pieces, and whose header sections DrawHeaderSection draws.
bool IsFusion(const QStyle& style);

// A header section as the Fusion style `base` draws it, its edge lines filled as rectangles
// rather than stroked pixel by pixel. The style draws a section into a picture of its own
// first, where no clip of the caller's reaches. False, having drawn nothing, where `base` is
// another style or the screen's pixels are not the logical ones: the caller draws it then.
bool DrawHeaderSection(const QStyle& base, const QStyleOptionHeader& header, QPainter* painter);

} // namespace pm
