#pragma once
// Points and rectangles as Presentation Manager counts them, and their Qt counterparts.
//
// PM window coordinates have their origin at the lower-left corner of the window and y
// grows upwards; a rectangle is written (Left, Bottom, Right, Top). The class library's
// rectangles (client rectangles, record rectangles, the canvas) include all four edges:
// a window 100 pixels wide and 50 high has the client rectangle (0, 0, 99, 49).
//
// Qt counts y downwards from the top. Converting needs the height of the window (or of
// the painted area) the coordinates belong to.

#include <QPoint>
#include <QRect>

class QWidget;

namespace pm {

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Edges inclusive: (Left, Bottom) is the lower-left pixel, (Right, Top) the upper-right one.
struct TRect {
    int Left = 0;
    int Bottom = 0;
    int Right = -1;
    int Top = -1;

    int Width() const { return Right - Left + 1; }
    int Height() const { return Top - Bottom + 1; }
    bool IsEmpty() const { return Right < Left || Top < Bottom; }
    // All four edges count as inside.
    bool Contains(TPoint p) const { return p.x >= Left && p.x <= Right && p.y >= Bottom && p.y <= Top; }
    TRect Inflated(int d) const { return {Left - d, Bottom - d, Right + d, Top + d}; }
    TRect Intersected(const TRect& r) const;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A pixel position between the two systems, within an area `height` pixels high.
inline TPoint PmPoint(QPoint qt, int height) { return {qt.x(), height - 1 - qt.y()}; }
inline QPoint QtPoint(TPoint pm, int height) { return {pm.x, height - 1 - pm.y}; }

// Rectangles of pixels, within an area `height` pixels high.
TRect PmRect(const QRect& qt, int height);
QRect QtRect(const TRect& pm, int height);

// The same for a widget's own coordinates (its height is the area's).
TPoint PmPoint(const QWidget* widget, QPoint qt);
QPoint QtPoint(const QWidget* widget, TPoint pm);
TRect PmRect(const QWidget* widget, const QRect& qt);
QRect QtRect(const QWidget* widget, const TRect& pm);

// The client rectangle of a widget: (0, 0, width - 1, height - 1).
TRect ClientRect(const QWidget* widget);

// Screen coordinates: origin at the lower-left corner of the primary screen.
TPoint PmScreenPoint(QPoint global);
QPoint QtScreenPoint(TPoint pm);
int ScreenWidth();
int ScreenHeight();

} // namespace pm
