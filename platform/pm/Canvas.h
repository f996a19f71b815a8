#pragma once
// The class library's canvas over a QPainter, in PM coordinates.
//
// Coordinates are those of the painted area: origin at its lower-left pixel, y upwards,
// rectangles inclusive (Left, Bottom, Right, Top). A canvas is made for one paint pass
// (in paintEvent, or on a QImage) and keeps the painter's state only while it lives.
//
// What Qt does not offer directly and the suite draws a lot:
//  - inverting drawing (`pmNot`): lines and outlines that invert the pixels under the pen,
//    so that drawing them twice restores the picture (cross-hairs, drag frames, marks);
//  - masked bitmaps: a mask blitted with AND, then the picture with OR, and the
//    transparency mask made from one transparent colour;
//  - dotted and long-dashed pens measured in pixels;
//  - text written at a character cell with its own foreground and background;
//  - the system's paths: outlines recorded with lines and partial arcs, then filled or cut
//    out of the clipping area, boundary pixels included as the system fills them.

#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QVector>

class QWidget;

namespace pm {

enum TPenStyle {
    psSolid,
    psDash,        // short dashes
    psDot,         // every other pixel
    psDashDot,
    psDashDotDot,
    psClear,       // draws nothing
    psLongDash,    // long dashes (outlines shown only while a form is designed)
};

enum TPenMode {
    pmCopy,  // the pen's colour
    pmNot,   // inverts the pixels under the pen
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsDiagCross,
};

enum TBrushMode {
    bmOpaque,       // text cells are filled with the brush colour
    bmTransparent,  // text is drawn over what is there
};

class TCanvas {
public:
    // `height`: of the painted area, for the bottom-up coordinates.
    TCanvas(QPainter& painter, int height);
    TCanvas(QPainter& painter, const QWidget* widget);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter& Painter() { return m_p; }
    int Height() const { return m_height; }

    // Pen, brush and font.
    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetPenStyle(TPenStyle style);
    void SetPenMode(TPenMode mode);
    TPenMode PenMode() const { return m_penMode; }
    void SetBrushColor(TColor color);
    void SetBrushStyle(TBrushStyle style);
    void SetBrushMode(TBrushMode mode);
    void SetFont(const QFont& font);

    // Lines: both end points are drawn.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void SetPixel(int x, int y, TColor color);

    void FillRect(const TRect& rect, TColor color);
    // The outline with the pen, the inside with the brush (unless `bsClear`).
    void Rectangle(const TRect& rect);
    // A 1-pixel frame: top and left edges in one colour, bottom and right in another.
    void ShadowedFrame(const TRect& rect, TColor topLeft, TColor bottomRight);
    // Outline of an ellipse around a centre, with the pen.
    void Ellipse(int centreX, int centreY, int radiusX, int radiusY);
    // A closed polygon: the inside and the boundary with the brush (unless `bsClear`), then
    // the boundary with the pen.
    void Polygon(const QVector<TPoint>& points);
    // A partial arc: a line from the current position to the arc's start, then the arc
    // counter-clockwise from `startAngle` through `sweepAngle` degrees (0 points right);
    // the current position ends at the arc's end.
    void Arc(int centreX, int centreY, int radius, double startAngle, double sweepAngle);

    // Paths: between BeginPath and EndPath, MoveTo, LineTo and Arc record an outline
    // instead of drawing it. FillPath fills the recorded area, boundary included, with the
    // brush; ExcludeClipPath cuts it out of the clipping area. Either consumes the path.
    void BeginPath();
    void EndPath();
    void FillPath();
    void ExcludeClipPath();

    // Tiles a picture over a rectangle so that the canvas pixel (x, y) shows the picture's
    // pixel ((x - originX) mod width, (y - originY) mod height), counted from its
    // lower-left pixel.
    void TileImage(const TRect& rect, const QImage& picture, int originX, int originY);

    // Text with its cell's lower-left corner at (x, y); the cell is filled with the brush
    // colour unless the brush mode is `bmTransparent`.
    void TextOut(int x, int y, const QString& text);
    // Text at a character cell with its own colours; with `cellWidth` > 0 every character
    // is placed on its cell, whatever the font's own advances.
    void TextOutCells(int x, int y, const QString& text, TColor foreground, TColor background,
                      int cellWidth = 0);
    int TextWidth(const QString& text) const;
    int TextHeight() const;

    // Pictures with their lower-left corner at (x, y).
    void Draw(int x, int y, const QImage& image);
    void Draw(int x, int y, const QPixmap& pixmap);
    // The mask with AND, then the picture with OR: black mask pixels show the picture,
    // white ones keep what is there (the picture must be black there).
    void DrawMasked(int x, int y, const QImage& picture, const QImage& mask);

    // Clipping to a rectangle (intersected with the clipping in force), and back.
    void SetClipRect(const TRect& rect);
    TRect ClipRect() const;
    void DeleteClipRegion();

private:
    void applyPen();
    QRect qt(const TRect& r) const { return QtRect(r, m_height); }
    QPoint qt(int x, int y) const { return QtPoint(TPoint{x, y}, m_height); }
    // The centre of a pixel, where recorded outlines run.
    QPointF centre(double x, double y) const { return {x + 0.5, m_height - y - 0.5}; }
    // The pixels a recorded outline covers: its inside and its boundary.
    QPainterPath area(QPainterPath outline) const;
    QBrush brush() const;

    QPainter& m_p;
    int m_height;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
    TPenStyle m_penStyle = psSolid;
    TPenMode m_penMode = pmCopy;
    TColor m_brushColor = clWhite;
    TBrushStyle m_brushStyle = bsSolid;
    TBrushMode m_brushMode = bmOpaque;
    TPoint m_pos;
    bool m_recording = false;
    QPainterPath m_path;
    bool m_clipped = false;
    TRect m_clip;
};

// A pen of the class library's styles, dashes measured in pixels.
QPen MakePen(TColor color, int width, TPenStyle style);

// The transparency mask of a picture whose transparent pixels have the colour
// `transparent`: the mask is white where the picture is transparent and black elsewhere,
// and the picture's transparent pixels become black, ready for `DrawMasked`.
QImage MakeTransparencyMask(QImage& picture, QRgb transparent);

// The picture as DrawMasked shows it through that mask, for `Draw`: opaque where the
// picture is not `transparent`, clear where it is.
QImage MakeKeyedPicture(const QImage& picture, QRgb transparent);

// The colour of a picture's lower-left pixel, which the suite's pictures use as their
// transparent colour.
QRgb LowerLeftPixel(const QImage& picture);

} // namespace pm
