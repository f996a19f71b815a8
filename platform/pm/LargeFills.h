#pragma once
// Qt's raster engine hands a fill of 96 spans or more to a pool of threads, which it makes on
// first use: a line one pixel wide is a span per pixel, a gradient a span per row, so the edge
// lines of a tool bar or a header section reach it. On a loaded machine a program's first
// frame then waits for those threads to be made and scheduled, longer than the fills take.
// Drawn in square pieces, each under its own clip, every fill stays below that count and on
// the painting thread, and the pixels are the same: a clip along whole device pixels cuts a
// picture without changing it, where the drawing sets no clip of its own and draws nothing
// twice (a tool bar's, not a scroll bar's). A vertical scroll bar is drawn in bands, each on a
// picture of its own: under a clip, the corners of its outlines come out otherwise where the
// clip cuts them.

#include <QRect>

#include <functional>

class QPainter;
class QStyle;
class QStyleOptionHeader;
class QStyleOptionSlider;
class QWidget;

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

// A vertical scroll bar's widget as the Fusion style `base` draws it (`draw` draws it on the
// painter it is given), drawn band by band: each band on a picture of its own, cleared, which
// `draw` paints moved to the band, then laid on `painter`. The style fills the whole bar with
// its groove's opaque colours first, so each band's pixels are those it draws on the widget.
// False, having drawn nothing, unless `painter` paints the bar's own widget, which the bar
// fills, at its logical pixels, opaquely, and the bar is longer than a piece, is not of the
// kind that fades in and out, and has opaque buttons in its palette: the caller draws then. A
// horizontal bar is drawn whole: drawn in bands, its slider's corners come out otherwise.
bool DrawScrollBar(const QStyle& base, const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget,
                   const std::function<void(QPainter*)>& draw);

// A header section as the Fusion style `base` draws it, its edge lines filled as rectangles
// rather than stroked pixel by pixel. The style draws a section into a picture of its own
// first, where no clip of the caller's reaches. False, having drawn nothing, where `base` is
// another style or the screen's pixels are not the logical ones: the caller draws it then.
bool DrawHeaderSection(const QStyle& base, const QStyleOptionHeader& header, QPainter* painter);

} // namespace pm
