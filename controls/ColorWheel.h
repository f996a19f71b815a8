#pragma once
// The colour dialogs' two pickers: `TColorWheel`, a disc at full brightness on which the
// direction from the centre gives the hue and the distance the saturation, and
// `TValueBar`, a gradient from black (bottom) to the wheel's colour (top) on which the row
// gives the value. A wheel drives the one bar linked to it; the bar's `SelectedColor` is
// the colour picked.
//
// Coordinates are the platform's: origin at the control's lower-left pixel, y upwards.
// The disc is computed once per size into an image; the cross-hair and the bar's band
// move without the disc or the gradient being computed again.
//
// Both take the focus by Tab and show it by a dotted frame in their margin. On the wheel
// Left and Right turn the hue (a 96th of the circle a press), Up and Down change the
// saturation (a 20th), Page Up and Page Down the linked bar's value (a 20th); on the bar
// Up, Down, Page Up and Page Down change the value, Home and End take it to 1 and 0.

#include "platform/pm/Canvas.h"
#include "platform/pm/SysColors.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace qor {

class TValueBar;

// The class library's notify event.
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TColorWheel : public QWidget {
    Q_OBJECT
public:
    explicit TColorWheel(QWidget* owner = nullptr);
    ~TColorWheel() override;

    // The bar that the wheel drives; cleared when that bar is destroyed. Nothing is passed
    // to a newly linked bar until the next pick.
    TValueBar* ValueBar() const { return m_valueBar; }
    void SetValueBar(TValueBar* bar);

    int32_t MarginWidth() const { return m_marginWidth; }
    void SetMarginWidth(int32_t value);
    int32_t CursorSize() const { return m_cursorSize; }
    void SetCursorSize(int32_t value);
    // Percent of the radius that stays white; kept within 0..50.
    int32_t WhiteAreaPercent() const { return m_whiteAreaPercent; }
    void SetWhiteAreaPercent(int32_t value);

    int32_t Hue() const { return m_hue; }
    double Saturation() const { return m_saturation; }

    // The inner area: the disc's bounding box.
    int32_t WheelWidth() const { return width() - 2 * m_marginWidth; }
    int32_t WheelHeight() const { return height() - 2 * m_marginWidth; }

    // The hue (0..1535) and saturation (above 1 outside the disc) of a point given
    // relative to the inner area's lower-left pixel.
    void PointToHueSaturation(int32_t X, int32_t Y, int32_t& Hue, double& Saturation) const;

    // The cross-hair last drawn.
    bool CursorShown() const { return m_cursorShown; }
    pm::TPoint CursorPos() const { return {m_cursorX, m_cursorY}; }
    int32_t CursorArm() const { return m_cursorArm; }

    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool sizeTest() const;
    void pick(pm::TPoint pos);
    void DrawWheelCursor();
    void WheelChanged();
    void placeCursor();
    QRect cursorArea() const;
    // PointToHueSaturation at a point between pixels (a screen's finer pixel).
    void hueSaturationAt(double X, double Y, int32_t& Hue, double& Saturation) const;
    const QImage& disc();

    QPointer<TValueBar> m_valueBar;
    int32_t m_hue = 0;
    double m_saturation = 0.0;
    bool m_cursorShown = false;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    int32_t m_cursorArm = 0;
    int32_t m_marginWidth = 5;
    int32_t m_cursorSize = 5;
    int32_t m_whiteAreaPercent = 10;
    bool m_captured = false;
    QImage m_disc; // the inner area at the screen's pixel ratio, transparent outside the disc; null when stale
};

class TValueBar : public QWidget {
    Q_OBJECT
public:
    explicit TValueBar(QWidget* owner = nullptr);
    ~TValueBar() override;

    double Value() const { return m_value; }
    // Stored as given (the mouse keeps it within 0..1, a caller need not).
    void SetValue(double value);
    // From the wheel: repaints the gradient, then moves the band.
    void SetHueSaturation(int32_t Hue, double Saturation);
    int32_t Hue() const { return m_hue; }
    double Saturation() const { return m_saturation; }

    // The colour picked: without `Dither` the nearest one the display shows.
    pm::TColor SelectedColor() const;

    bool Dither() const { return m_dither; }
    void SetDither(bool value);
    // At least 3.
    int32_t CursorHeight() const { return m_cursorHeight; }
    void SetCursorHeight(int32_t value);
    // Not below 0.
    int32_t MarginWidth() const { return m_marginWidth; }
    void SetMarginWidth(int32_t value);

    int32_t BarHeight() const { return height() - 2 * m_marginWidth; }
    // The value of a row: 0 at the gradient's lowest row, 1 at its highest, clamped.
    double YToValue(int32_t Y) const;

    bool CursorShown() const { return m_cursorShown; }
    int32_t CursorRow() const { return m_cursorRow; }

    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool sizeTest() const;
    void DrawBarLine(pm::TCanvas& canvas, int32_t Y) const;
    void DrawBarCursor();
    void BarChanged();
    int32_t bandRow() const;
    QRect bandArea(int32_t row) const;
    void pick(pm::TPoint pos);

    int32_t m_hue = 0;
    double m_saturation = 0.0;
    double m_value = 0.0;
    bool m_cursorShown = false;
    int32_t m_cursorRow = 0;
    int32_t m_marginWidth = 5;
    int32_t m_cursorHeight = 10;
    bool m_dither = false;
    bool m_captured = false;
};

// The value a key gives the bar: a 20th up or down, or an end; false for another key.
bool ValueByKey(int key, double value, double* changed);

// The colour nearest to `color` that the screen shows (GpiQueryNearestColor): the colour
// itself on a true-colour screen, its channels cut to the screen's bits otherwise.
pm::TColor NearestDisplayColor(pm::TColor color);

} // namespace qor
