/*
 * Draws through a QPainter on a canvas whose y counts up from the bottom edge of a given height.
 * TCanvas saves the painter as it is made and restores it as it ends, so every setting it makes is
 * undone. It keeps its own pen, brush and clip settings and pushes the pen into the painter
 * whenever one changes; the brush is read only when a shape is filled. Between BeginPath and
 * EndPath, MoveTo, LineTo and Arc add to a path instead of drawing, and FillPath or
 * ExcludeClipPath then use and empty it. Free helpers build pens and turn a key colour into a mask
 * or a transparent picture.
 */
#include "platform/pm/Canvas.h"

#include <QFontMetrics>
#include <QPainterPathStroker>
#include <QWidget>

#include <cmath>

namespace pm {

// Widths below one become one. Qt scales a dash pattern by the pen's width, so at width 3 the
// pattern {4, 2} draws dashes of 12 pixels and gaps of 6.
QPen MakePen(TColor color, int width, TPenStyle style)
{
    QPen pen(ToQColor(color));
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Dash lengths are in pixels for a 1-pixel pen: the system's line types.
    switch (style) {
    case psSolid:
        // Only the solid pen gets square caps; every dashed pen keeps flat caps.
        pen.setCapStyle(Qt::SquareCap);
        break;
    case psDash:
        pen.setDashPattern({4, 2});
        break;
    case psDot:
        pen.setDashPattern({1, 1});
        break;
    case psDashDot:
        pen.setDashPattern({4, 2, 1, 2});
        break;
    case psDashDotDot:
        pen.setDashPattern({4, 2, 1, 2, 1, 2});
        break;
    case psLongDash:
        pen.setDashPattern({8, 4});
        break;
    case psClear:
        pen.setStyle(Qt::NoPen);
        break;
    }
    return pen;
}

// Row height-1 is Qt's bottom row, so this is the picture's lower-left pixel. A null picture gives
// 0.
QRgb LowerLeftPixel(const QImage& picture)
{
    return picture.isNull() ? 0 : picture.pixel(0, picture.height() - 1);
}

// The picture is changed in place: it becomes RGB32 and every pixel of the key colour turns black.
// The mask is white there and black elsewhere. DrawMasked relies on both halves of this.
QImage MakeTransparencyMask(QImage& picture, QRgb transparent)
{
    if (picture.isNull())
        return QImage();
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QImage mask(picture.size(), QImage::Format_RGB32);
    // The alpha byte is forced opaque on both sides of the comparison, so a key of 0x00FF00FF
    // matches the pixel 0xFFFF00FF.
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((p[x] | 0xFF000000u) == key) {
                p[x] = 0xFF000000u;
                m[x] = 0xFFFFFFFFu;
            } else {
                m[x] = 0xFF000000u;
            }
        }
    }
    return mask;
}

// Leaves the input untouched. It returns a premultiplied picture in which key pixels are fully
// clear and all other pixels are opaque.
QImage MakeKeyedPicture(const QImage& picture, QRgb transparent)
{
    if (picture.isNull())
        return QImage();
    // The same pixels MakeTransparencyMask keeps; one opaque-or-clear picture in place of
    // two raster-op passes.
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    QImage keyed(opaque.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb key = transparent | 0xFF000000u;
    const int width = opaque.width();
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        auto* k = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = p[x] | 0xFF000000u;
            // An opaque pixel is its own premultiplied value, so it is stored unchanged; 0 is
            // clear black.
            k[x] = pixel == key ? 0u : pixel;
        }
    }
    return keyed;
}

// Saving first lets the destructor's restore undo the composition mode, pen, font and clip set
// through the canvas. Lines are not antialiased; text is. The transparent background leaves a
// dashed pen's gaps unpainted.
TCanvas::TCanvas(QPainter& painter, int height) : m_p(painter), m_height(height)
{
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    m_p.setBackgroundMode(Qt::TransparentMode);
    applyPen();
}

// The widget's height is read once; a later resize is not followed.
TCanvas::TCanvas(QPainter& painter, const QWidget* widget) : TCanvas(painter, widget->height()) {}

TCanvas::~TCanvas()
{
    m_p.restore();
}

// The painter's brush stays none, so drawRect, drawPolygon and drawEllipse only outline. Filling
// is done apart with brush(). An inverting pen flips the destination, so drawing the same line
// twice restores it.
void TCanvas::applyPen()
{
    m_p.setPen(MakePen(m_penColor, m_penWidth, m_penStyle));
    m_p.setBrush(Qt::NoBrush);
    m_p.setCompositionMode(m_penMode == pmNot ? QPainter::RasterOp_NotDestination
                                              : QPainter::CompositionMode_SourceOver);
}

// The pen setters take effect at once. The brush setters only store their value, which is read
// when something is filled.
void TCanvas::SetPenColor(TColor color) { m_penColor = color; applyPen(); }
void TCanvas::SetPenWidth(int width) { m_penWidth = width; applyPen(); }
void TCanvas::SetPenStyle(TPenStyle style) { m_penStyle = style; applyPen(); }
void TCanvas::SetPenMode(TPenMode mode) { m_penMode = mode; applyPen(); }
void TCanvas::SetBrushColor(TColor color) { m_brushColor = color; }
void TCanvas::SetBrushStyle(TBrushStyle style) { m_brushStyle = style; }
void TCanvas::SetBrushMode(TBrushMode mode) { m_brushMode = mode; }
// The font goes straight to the painter, so the destructor's restore undoes it too.
void TCanvas::SetFont(const QFont& font) { m_p.setFont(font); }

// While a path is recorded, each MoveTo starts a new subpath.
void TCanvas::MoveTo(int x, int y)
{
    m_pos = {x, y};
    if (m_recording)
        m_path.moveTo(centre(x, y));
}

// In a path with no elements yet, a move to the current position comes first. A position set
// before BeginPath is therefore where the first line starts.
void TCanvas::LineTo(int x, int y)
{
    if (m_recording) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(centre(m_pos.x, m_pos.y));
        m_path.lineTo(centre(x, y));
    } else {
        Line(m_pos.x, m_pos.y, x, y);
    }
    m_pos = {x, y};
}

// A clear pen draws nothing. Equal ends draw one point, so a zero-length line still marks its
// pixel.
void TCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (m_penStyle == psClear)
        return;
    if (x1 == x2 && y1 == y2) {
        m_p.drawPoint(qt(x1, y1));
        return;
    }
    m_p.drawLine(qt(x1, y1), qt(x2, y2));
}

// A 1×1 fill that ignores the pen and its mode. The restore brings back an inverting mode
// afterwards.
void TCanvas::SetPixel(int x, int y, TColor color)
{
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.fillRect(QRect(qt(x, y), QSize(1, 1)), ToQColor(color));
    m_p.restore();
}

void TCanvas::FillRect(const TRect& rect, TColor color)
{
    if (rect.IsEmpty())
        return;
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.fillRect(qt(rect), ToQColor(color));
    m_p.restore();
}

// The brush fill is always drawn source-over. Only the outline follows the pen's mode.
void TCanvas::Rectangle(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    if (m_brushStyle != bsClear) {
        m_p.save();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QBrush brush(ToQColor(m_brushColor), m_brushStyle == bsDiagCross ? Qt::DiagCrossPattern : Qt::SolidPattern);
        m_p.fillRect(qt(rect), brush);
        m_p.restore();
    }
    if (m_penStyle == psClear)
        return;
    const QRect r = qt(rect);
    // A rectangle one pixel thin is drawn as a line. For example, QRect(5, 5, 1, 8) becomes the
    // line from (5, 5) to (5, 12).
    if (r.width() == 1 || r.height() == 1) {
        m_p.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    // One closed path, so that an inverting pen touches each corner once.
    m_p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
}

// The bottom and right edges are drawn last. The bottom-left and top-right corner pixels therefore
// end in bottomRight.
void TCanvas::ShadowedFrame(const TRect& rect, TColor topLeft, TColor bottomRight)
{
    if (rect.IsEmpty())
        return;
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.setPen(MakePen(topLeft, 1, psSolid));
    m_p.drawLine(qt(rect.Left, rect.Top), qt(rect.Right, rect.Top));
    m_p.drawLine(qt(rect.Left, rect.Bottom), qt(rect.Left, rect.Top));
    m_p.setPen(MakePen(bottomRight, 1, psSolid));
    m_p.drawLine(qt(rect.Left, rect.Bottom), qt(rect.Right, rect.Bottom));
    m_p.drawLine(qt(rect.Right, rect.Bottom), qt(rect.Right, rect.Top));
    m_p.restore();
}

// This draws an outline only, in the pen's mode, because applyPen left the painter without a
// brush.
void TCanvas::Ellipse(int centreX, int centreY, int radiusX, int radiusY)
{
    m_p.drawEllipse(qt(centreX, centreY), radiusX, radiusY);
}

// bsSolid falls through to the solid brush after the switch, as does any value the switch does not
// name.
QBrush TCanvas::brush() const
{
    switch (m_brushStyle) {
    case bsClear:
        return Qt::NoBrush;
    case bsDiagCross:
        return QBrush(ToQColor(m_brushColor), Qt::DiagCrossPattern);
    case bsSolid:
        break;
    }
    return QBrush(ToQColor(m_brushColor));
}

// The stroke adds half a pixel on each side of the outline. The filled area then reaches the outer
// edges of the pixels the outline passes through.
QPainterPath TCanvas::area(QPainterPath outline) const
{
    outline.closeSubpath();
    // The system fills the boundary pixels too: the inside through the pixel centres, and
    // every pixel the outline runs through.
    QPainterPathStroker boundary;
    boundary.setWidth(1);
    boundary.setCapStyle(Qt::RoundCap);
    boundary.setJoinStyle(Qt::RoundJoin);
    return outline.united(boundary.createStroke(outline));
}

// Two shapes are built: a path for the fill, through area(), and an integer polygon for the pen's
// outline. An empty list draws nothing.
void TCanvas::Polygon(const QVector<TPoint>& points)
{
    if (points.isEmpty())
        return;
    QPainterPath outline(centre(points.first().x, points.first().y));
    QPolygon boundary;
    for (const TPoint& p : points) {
        outline.lineTo(centre(p.x, p.y));
        boundary << qt(p.x, p.y);
    }
    if (m_brushStyle != bsClear) {
        m_p.save();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p.fillPath(area(outline), brush());
        m_p.restore();
    }
    if (m_penStyle != psClear)
        m_p.drawPolygon(boundary);
}

// Angles are in degrees. In the painter's arcTo, a straight line joins the current position to the
// arc's start. The new position is the rounded end point: centre (10, 10), radius 5, start 0 and
// sweep 90 give (10, 15).
void TCanvas::Arc(int centreX, int centreY, int radius, double startAngle, double sweepAngle)
{
    const QPointF c = centre(centreX, centreY);
    const QRectF box(c.x() - radius, c.y() - radius, 2.0 * radius, 2.0 * radius);
    const double end = (startAngle + sweepAngle) * M_PI / 180.0;
    const TPoint endPoint{int(std::lround(centreX + radius * std::cos(end))),
                          int(std::lround(centreY + radius * std::sin(end)))};
    if (m_recording) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(centre(m_pos.x, m_pos.y));
        m_path.arcTo(box, startAngle, sweepAngle);
    } else if (m_penStyle != psClear) {
        QPainterPath arc(centre(m_pos.x, m_pos.y));
        arc.arcTo(box, startAngle, sweepAngle);
        // With a clear pen nothing is drawn, but the position still moves to the arc's end.
        m_p.strokePath(arc, m_p.pen());
    }
    m_pos = endPoint;
}

// Any path not yet used is discarded.
void TCanvas::BeginPath()
{
    m_path = QPainterPath();
    m_recording = true;
}

// Recording stops, but the path is kept for FillPath or ExcludeClipPath.
void TCanvas::EndPath()
{
    m_recording = false;
}

// The path is filled source-over and never stroked. It is emptied even when the brush is clear.
void TCanvas::FillPath()
{
    if (m_brushStyle != bsClear && !m_path.isEmpty()) {
        m_p.save();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p.fillPath(area(m_path), brush());
        m_p.restore();
    }
    m_path = QPainterPath();
}

// The path's area is cut from a square 65536 wide and intersected with the current clip, so
// successive calls exclude more.
void TCanvas::ExcludeClipPath()
{
    if (!m_path.isEmpty()) {
        QPainterPath whole;
        whole.addRect(QRectF(-0x8000, -0x8000, 0x10000, 0x10000));
        m_p.setClipPath(whole.subtracted(area(m_path)), Qt::IntersectClip);
    }
    m_path = QPainterPath();
}

// For example, rect.Left 0, originX 3 and w 4 give ((-3 % 4) + 4) % 4 = 1. The vertical offset
// counts up from the bottom row, so with h 8 and y 2 the tile starts at Qt row 5.
void TCanvas::TileImage(const TRect& rect, const QImage& picture, int originX, int originY)
{
    if (rect.IsEmpty() || picture.isNull())
        return;
    const int w = picture.width();
    const int h = picture.height();
    // The picture's pixel shown at the rectangle's upper-left corner, in the picture's own
    // top-down rows.
    const int x = ((rect.Left - originX) % w + w) % w;
    const int y = ((rect.Top - originY) % h + h) % h;
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.drawTiledPixmap(qt(rect), QPixmap::fromImage(picture), QPoint(x, h - 1 - y));
    m_p.restore();
}

// The pen colour is the text's colour and the brush colour its background, at the font's own
// widths.
void TCanvas::TextOut(int x, int y, const QString& text)
{
    TextOutCells(x, y, text, m_penColor, m_brushColor, 0);
}

// y is the text box's lower edge; the box is ascent plus descent high. Its background is filled
// only in opaque brush mode. If 'M' is not cellWidth wide, each character goes to its own cell:
// with cellWidth 8, "ab" puts 'b' at x+8 on a background 16 wide.
void TCanvas::TextOutCells(int x, int y, const QString& text, TColor foreground, TColor background,
                           int cellWidth)
{
    const QFontMetrics fm = m_p.fontMetrics();
    const int h = fm.ascent() + fm.descent();
    const int top = m_height - y - h;
    const int width = cellWidth > 0 ? cellWidth * int(text.size()) : fm.horizontalAdvance(text);
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_brushMode == bmOpaque)
        m_p.fillRect(QRect(x, top, width, h), ToQColor(background));
    m_p.setPen(ToQColor(foreground));
    const int baseline = top + fm.ascent();
    if (cellWidth > 0 && fm.horizontalAdvance(QLatin1Char('M')) != cellWidth) {
        for (int i = 0; i < text.size(); ++i)
            m_p.drawText(QPoint(x + i * cellWidth, baseline), QString(text.at(i)));
    } else {
        m_p.drawText(QPoint(x, baseline), text);
    }
    m_p.restore();
}

int TCanvas::TextWidth(const QString& text) const
{
    return m_p.fontMetrics().horizontalAdvance(text);
}

// The same height TextOutCells fills behind text.
int TCanvas::TextHeight() const
{
    const QFontMetrics fm = m_p.fontMetrics();
    return fm.ascent() + fm.descent();
}

// y is the picture's lower edge. Its height is taken in device-independent units, so a picture 40
// pixels tall at ratio 2 spans 20 units upward.
void TCanvas::Draw(int x, int y, const QImage& image)
{
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A picture of a finer pixel ratio than 1 covers its size in units, not in pixels.
    m_p.drawImage(QPoint(x, m_height - y - qRound(image.deviceIndependentSize().height())), image);
    m_p.restore();
}

void TCanvas::Draw(int x, int y, const QPixmap& pixmap)
{
    m_p.save();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.drawPixmap(QPoint(x, m_height - y - qRound(pixmap.deviceIndependentSize().height())), pixmap);
    m_p.restore();
}

// MakeTransparencyMask's output is expected here. ANDing the mask keeps the destination where the
// mask is white and clears it where black. ORing the picture then changes nothing under its black
// key pixels and paints the rest. Without a mask, the picture replaces the destination. Placement
// uses the height in pixels.
void TCanvas::DrawMasked(int x, int y, const QImage& picture, const QImage& mask)
{
    const QPoint at(x, m_height - y - picture.height());
    m_p.save();
    if (!mask.isNull()) {
        m_p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        m_p.drawImage(at, mask.convertToFormat(QImage::Format_RGB32));
        m_p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    } else {
        m_p.setCompositionMode(QPainter::CompositionMode_Source);
    }
    m_p.drawImage(at, picture.convertToFormat(QImage::Format_RGB32));
    m_p.restore();
}

// Successive calls narrow the clip until DeleteClipRegion. An empty intersection clips everything
// away. The painter's clip is replaced, so an ExcludeClipPath exclusion is dropped.
void TCanvas::SetClipRect(const TRect& rect)
{
    m_clip = m_clipped ? m_clip.Intersected(rect) : rect;
    m_clipped = true;
    m_p.setClipRect(m_clip.IsEmpty() ? QRect(0, 0, 0, 0) : qt(m_clip));
}

TRect TCanvas::ClipRect() const
{
    // Unclipped, this is the whole canvas with inclusive edges: a 640×480 device gives right 639
    // and 479 for the height. Without a device the right edge is -1.
    return m_clipped ? m_clip : TRect{0, 0, m_p.device() ? m_p.device()->width() - 1 : -1, m_height - 1};
}

void TCanvas::DeleteClipRegion()
{
    // Painter clipping is switched off entirely, so any ExcludeClipPath exclusion goes too.
    m_clipped = false;
    m_p.setClipping(false);
}

} // namespace pm
