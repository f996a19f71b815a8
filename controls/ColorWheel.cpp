/*
 * Two linked colour pickers. TColorWheel maps a point on a disc to a hue and a saturation, and
 * TValueBar maps a row to a value. Mouse picks and key presses change the stored colour and then
 * call WheelChanged or BarChanged, which move the marker, inform accessibility and fire OnChange.
 * The wheel passes its colour to the linked bar through SetHueSaturation. Each marker move
 * repaints only the old and new marker areas. paintEvent redraws those areas from the cached disc
 * or from the gradient rows.
 */
#include "controls/ColorWheel.h"

#include "controls/ColorHelpers.h"
#include "controls/ColorWheelAccessible.h"
#include "platform/pm/FocusCues.h"
#include "platform/pm/Mouse.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

constexpr double pi = std::numbers::pi;
// What one key press changes: a 96th of the hue circle, a 20th of saturation or value.
constexpr int32_t HueKeyStep = HueSteps / 96;
constexpr double KeyStep = 0.05;

// The focus frame of a picker: a dotted line along its edge, in its margin.
void paintFocusFrame(QPainter& painter, const QWidget* picker)
{
    if (picker->hasFocus())
        pm::DrawFocusFrame(painter, picker->rect(), pm::ToQColor(pm::PenColorOf(picker)));
}

// 768 / pi: radians to hue steps.
constexpr double HuePerRadian = 244.46199258915124;

// Counter-clockwise from the rightward horizontal, 0 up to but not including 2 pi.
double AngleOf(double DX, double DY)
{
    if (DX == 0)
        return DY > 0 ? pi / 2 : 3 * pi / 2;
    const double T = std::atan(std::fabs(DY) / std::fabs(DX));
    if (DX > 0)
        return DY >= 0 ? T : 2 * pi - T;
    return DY >= 0 ? pi - T : pi + T;
}

// Halves to the even neighbour (the default rounding mode).
int32_t RoundEven(double x)
{
    return static_cast<int32_t>(std::nearbyint(x));
}

// Offset of a point from a centre, in units of the half axis. A half axis of 0 (an inner
// area under 2 pixels) leaves nothing to divide by: its centre line is 0 and anything
// beside it lies beyond the rim.
double AxisOffset(double at, int32_t centre)
{
    if (centre <= 0)
        return at == centre ? 0.0 : (at > centre ? 1.0 : -1.0);
    return (at - centre) / centre;
}

} // namespace

pm::TColor NearestDisplayColor(pm::TColor color)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 24;
    if (depth >= 24)
        return color;
    // 16 bits: 5, 6 and 5 bits per channel; fewer: 3, 3 and 2.
    const int bits[3] = {depth >= 15 ? 5 : 3, depth >= 15 ? 6 : 3, depth >= 15 ? 5 : 2};
    int out = 0;
    for (int i = 0; i < 3; ++i) {
        const int c = (color >> (16 - 8 * i)) & 0xFF;
        const int levels = (1 << bits[i]) - 1;
        // At 16 bits a red channel of 200 with 31 levels gives q = 24, shown as Round(24 * 255 /
        // 31) = 197.
        const int q = Round(c * levels / 255.0);
        out |= Round(q * 255.0 / levels) << (16 - 8 * i);
    }
    return out;
}

// --- TColorWheel -----------------------------------------------------------------------

TColorWheel::TColorWheel(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("ColorWheel"));
    setFocusPolicy(Qt::TabFocus);
    resize(100, 100);
    RegisterColorWheelAccessible();
}

TColorWheel::~TColorWheel() = default;

void TColorWheel::SetValueBar(TValueBar* bar)
{
    m_valueBar = bar;
}

void TColorWheel::SetMarginWidth(int32_t value)
{
    m_marginWidth = value;
    // A null disc makes the next paint rebuild it with the new inner area.
    m_disc = QImage();
    update();
}

void TColorWheel::SetCursorSize(int32_t value)
{
    m_cursorSize = value;
    DrawWheelCursor();
}

void TColorWheel::SetWhiteAreaPercent(int32_t value)
{
    // At most half the radius can be white.
    m_whiteAreaPercent = std::clamp(value, 0, 50);
    m_disc = QImage();
    update();
}

bool TColorWheel::sizeTest() const
{
    return width() >= 2 * m_marginWidth && height() >= 2 * m_marginWidth;
}

void TColorWheel::PointToHueSaturation(int32_t X, int32_t Y, int32_t& Hue, double& Saturation) const
{
    hueSaturationAt(X, Y, Hue, Saturation);
}

void TColorWheel::hueSaturationAt(double X, double Y, int32_t& Hue, double& Saturation) const
{
    const int32_t CX = WheelWidth() / 2;
    const int32_t CY = WheelHeight() / 2;
    const double DX = AxisOffset(X, CX);
    const double DY = AxisOffset(Y, CY);
    // The modulo folds an angle just under 2 pi, which rounds to 1536, back to 0.
    Hue = RoundEven(AngleOf(DX, DY) * HuePerRadian) % HueSteps;
    const double R = std::sqrt(DX * DX + DY * DY);
    const double A = m_whiteAreaPercent / 100.0;
    // Saturation rises from 0 at a radius of A / (1 + A) to 1 at the rim: with A 0.1, points
    // within about 9 percent of the radius are white, and a point on the rim gives 1.1 - 0.1 = 1.
    Saturation = std::max(0.0, R * (1 + A) - A);
}

// Computed at the pixel ratio of the window's screen: each pixel of the screen gets the
// colour of its own place on the disc, not that of the unit it lies in.
const QImage& TColorWheel::disc()
{
    const int w = WheelWidth();
    const int h = WheelHeight();
    const qreal ratio = devicePixelRatioF();
    const int pw = std::max(qRound(w * ratio), 0);
    const int ph = std::max(qRound(h * ratio), 0);
    // The image is rebuilt only when the inner size or the screen's pixel ratio has changed;
    // resizes and setters null it to force this.
    if (m_disc.isNull() || m_disc.width() != pw || m_disc.height() != ph || m_disc.devicePixelRatio() != ratio) {
        m_disc = QImage(pw, ph, QImage::Format_ARGB32);
        m_disc.setDevicePixelRatio(ratio);
        m_disc.fill(Qt::transparent);
        for (int X = 0; X < pw; ++X) {
            for (int Y = 0; Y < ph; ++Y) {
                int32_t H = 0;
                double S = 0;
                hueSaturationAt(X / ratio, Y / ratio, H, S);
                // Points beyond the rim stay transparent, so the background shows around the disc.
                // Image rows run downwards while platform Y runs upwards, hence the flipped row.
                if (S <= 1)
                    m_disc.setPixel(X, ph - 1 - Y, 0xFF000000u | uint32_t(HSVToRGB(H, S, 1.0)));
            }
        }
    }
    return m_disc;
}

void TColorWheel::placeCursor()
{
    const double Angle = m_hue / HuePerRadian;
    const double A = m_whiteAreaPercent / 100.0;
    // The cross's distance from the centre as a fraction of the half axis. Saturation 0 puts it on
    // the centre rather than at the white ring's edge.
    const double F = m_saturation == 0 ? 0.0 : A + (1 - A) * m_saturation;
    // The inner area's centre is the widget's centre, as the margins are equal on both sides.
    m_cursorX = RoundEven(std::cos(Angle) * F * (WheelWidth() / 2) + width() / 2);
    m_cursorY = RoundEven(std::sin(Angle) * F * (WheelHeight() / 2) + height() / 2);
    m_cursorArm = m_cursorSize;
}

QRect TColorWheel::cursorArea() const
{
    // The arms and the 2-pixel pen around them.
    const pm::TRect r{m_cursorX - m_cursorArm - 2, m_cursorY - m_cursorArm - 2,
                      m_cursorX + m_cursorArm + 2, m_cursorY + m_cursorArm + 2};
    return pm::QtRect(this, r);
}

// The cross is inverted onto the disc in every paint; moving it repaints the two small
// squares it leaves and enters, from the disc image.
void TColorWheel::DrawWheelCursor()
{
    if (!sizeTest())
        return;
    // The old area is only worth repainting if a cross was drawn there.
    const QRect old = m_cursorShown ? cursorArea() : QRect();
    placeCursor();
    m_cursorShown = true;
    // Repainting both areas redraws the disc under the old cross and inverts it fresh under the
    // new one, so no part of the disc is inverted twice.
    update(old.united(cursorArea()));
}

void TColorWheel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetClipRect(pm::PmRect(this, event->rect()));
    canvas.FillRect(pm::ClientRect(this), pm::ColorOf(this));
    // Too small for the margins: no disc and no cross, so the next move has no old area to clear.
    if (!sizeTest()) {
        m_cursorShown = false;
        return;
    }
    canvas.Draw(m_marginWidth, m_marginWidth, disc());

    // Recomputed on every paint, because a resize moves the centre without going through
    // DrawWheelCursor.
    placeCursor();
    canvas.SetPenWidth(2);
    // The not mode inverts the disc's pixels, keeping the cross visible on any hue.
    canvas.SetPenMode(pm::pmNot);
    canvas.Line(m_cursorX - m_cursorArm, m_cursorY, m_cursorX + m_cursorArm, m_cursorY);
    canvas.Line(m_cursorX, m_cursorY - m_cursorArm, m_cursorX, m_cursorY + m_cursorArm);
    canvas.SetPenMode(pm::pmCopy);
    m_cursorShown = true;
    paintFocusFrame(painter, this);
}

void TColorWheel::resizeEvent(QResizeEvent*)
{
    m_disc = QImage();
    update();
}

void TColorWheel::WheelChanged()
{
    DrawWheelCursor();
    // The bar gets what survives 8-bit channels at full brightness, not the wheel's values.
    int32_t H2 = 0;
    double S2 = 0;
    // Hue 100 at saturation 0.01 becomes channels 255, 253 and 252, which read back as hue 85 and
    // saturation 3/255; the bar gets these.
    RGBToHSV(HSVToRGB(m_hue, m_saturation, 1.0), H2, S2);
    if (m_valueBar)
        m_valueBar->SetHueSaturation(H2, S2);
    NotifyColorValueChanged(this);
    if (OnChange)
        OnChange(this);
}

void TColorWheel::pick(pm::TPoint pos)
{
    // Moves the click into the inner area; stores the result straight into the wheel's hue and
    // saturation.
    PointToHueSaturation(pos.x - m_marginWidth, pos.y - m_marginWidth, m_hue, m_saturation);
    // Outside the disc: the hue of the direction at full saturation.
    if (m_saturation > 1)
        m_saturation = 1;
    WheelChanged();
}

void TColorWheel::mousePressEvent(QMouseEvent* event)
{
    pick(pm::MouseInfoOf(event, this).pos);
    // Set after the first pick so that moves until release keep picking.
    m_captured = true;
}

void TColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_captured)
        pick(pm::MouseInfoOf(event, this).pos);
}

void TColorWheel::mouseReleaseEvent(QMouseEvent*)
{
    m_captured = false;
}

// --- TValueBar -------------------------------------------------------------------------

TValueBar::TValueBar(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("ValueBar"));
    setFocusPolicy(Qt::TabFocus);
    resize(100, 100);
    RegisterColorWheelAccessible();
}

TValueBar::~TValueBar() = default;

void TValueBar::SetValue(double value)
{
    m_value = value;
    BarChanged();
}

void TValueBar::SetHueSaturation(int32_t Hue, double Saturation)
{
    m_hue = Hue;
    m_saturation = Saturation;
    update();
    BarChanged();
}

pm::TColor TValueBar::SelectedColor() const
{
    const pm::TColor C = HSVToRGB(m_hue, m_saturation, m_value);
    // With Dither the exact colour is returned; otherwise the one the screen can show.
    return m_dither ? C : NearestDisplayColor(C);
}

void TValueBar::SetDither(bool value)
{
    m_dither = value;
    update();
}

void TValueBar::SetCursorHeight(int32_t value)
{
    // A band below 3 rows would leave no room between its frame lines.
    m_cursorHeight = std::max(value, 3);
    update();
}

void TValueBar::SetMarginWidth(int32_t value)
{
    m_marginWidth = std::max(value, 0);
    update();
}

bool TValueBar::sizeTest() const
{
    return width() >= 2 * m_marginWidth && height() >= 2 * m_marginWidth;
}

double TValueBar::YToValue(int32_t Y) const
{
    // A gradient of one row (or none) has no span to divide by: above it is 1, the rest 0.
    if (BarHeight() <= 1)
        return Y > m_marginWidth ? 1.0 : 0.0;
    // With BarHeight 100 and margin 5, row 5 gives 0 and row 104 gives 1.
    const double V = double(Y - m_marginWidth) / (BarHeight() - 1);
    return std::clamp(V, 0.0, 1.0);
}

void TValueBar::DrawBarLine(pm::TCanvas& canvas, int32_t Y) const
{
    const pm::TColor C = HSVToRGB(m_hue, m_saturation, YToValue(Y));
    if (m_dither) {
        // With Dither the exact colour goes to FillRect; without it, a line drawn with the nearest
        // displayable pen colour.
        canvas.FillRect(pm::TRect{m_marginWidth, Y, width() - m_marginWidth, Y}, C);
    } else {
        canvas.SetPenColor(NearestDisplayColor(C));
        canvas.Line(m_marginWidth, Y, width() - m_marginWidth - 1, Y);
    }
}

int32_t TValueBar::bandRow() const
{
    // The inverse of YToValue: value 0.5 with BarHeight 100 and margin 5 gives 54.5, which rounds
    // to even, 54.
    return static_cast<int32_t>(std::nearbyint(m_value * (BarHeight() - 1) + m_marginWidth));
}

QRect TValueBar::bandArea(int32_t row) const
{
    // Height 10 gives H 5, a band of 11 rows centred on the row.
    const int32_t H = m_cursorHeight / 2;
    return pm::QtRect(this, pm::TRect{0, row - H, width() - 1, row + H});
}

// Only the rows that the old and the new band cover are painted again.
void TValueBar::DrawBarCursor()
{
    if (!sizeTest())
        return;
    const QRect old = m_cursorShown ? bandArea(m_cursorRow) : QRect();
    m_cursorRow = bandRow();
    m_cursorShown = true;
    update(old.united(bandArea(m_cursorRow)));
}

void TValueBar::BarChanged()
{
    DrawBarCursor();
    NotifyColorValueChanged(this);
    if (OnChange)
        OnChange(this);
}

void TValueBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    const pm::TRect clip = pm::PmRect(this, event->rect());
    canvas.SetClipRect(clip);
    const int32_t w = width();
    const int32_t h = height();
    const int32_t M = m_marginWidth;
    const pm::TColor color = pm::ColorOf(this);
    // The four margin strips are filled on their own, so the gradient rows are not painted twice.
    canvas.FillRect(pm::TRect{0, 0, M - 1, h - 1}, color);
    canvas.FillRect(pm::TRect{w - M, 0, w - 1, h - 1}, color);
    canvas.FillRect(pm::TRect{M, h - M, w - M - 1, h - 1}, color);
    canvas.FillRect(pm::TRect{M, 0, w - M - 1, M - 1}, color);
    if (!sizeTest()) {
        m_cursorShown = false;
        return;
    }
    // Only gradient rows inside the clip are recomputed; a band move repaints just a few rows.
    const int32_t from = std::max(M, clip.Bottom);
    const int32_t to = std::min(M + BarHeight() - 1, clip.Top);
    for (int32_t Y = from; Y <= to; ++Y)
        DrawBarLine(canvas, Y);

    m_cursorRow = bandRow();
    m_cursorShown = true;
    const int32_t H = m_cursorHeight / 2;
    const pm::TRect band{0, m_cursorRow - H, w - 1, m_cursorRow + H};
    // The band shows the picked colour, framed to stand out from the gradient.
    canvas.FillRect(band, SelectedColor());
    canvas.ShadowedFrame(band, pm::clBtnHighlight, pm::clBtnShadow);
    paintFocusFrame(painter, this);
}

void TValueBar::resizeEvent(QResizeEvent*)
{
    update();
}

void TValueBar::pick(pm::TPoint pos)
{
    m_value = YToValue(pos.y);
    BarChanged();
}

void TValueBar::mousePressEvent(QMouseEvent* event)
{
    pick(pm::MouseInfoOf(event, this).pos);
    m_captured = true;
}

void TValueBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_captured)
        pick(pm::MouseInfoOf(event, this).pos);
}

void TValueBar::mouseReleaseEvent(QMouseEvent*)
{
    m_captured = false;
}

void TColorWheel::keyPressEvent(QKeyEvent* event)
{
    // Any modifier other than keypad passes the key on, so shortcuts still reach the parent.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int32_t step = event->key() == Qt::Key_Right ? HueKeyStep : -HueKeyStep;
        // Adding HueSteps keeps the sum positive: Left at hue 0 gives 1520.
        m_hue = (m_hue + step + HueSteps) % HueSteps;
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_saturation = std::clamp(m_saturation + (event->key() == Qt::Key_Up ? KeyStep : -KeyStep), 0.0, 1.0);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_valueBar) {
            double value = 0;
            // The bar's SetValue notifies and fires its own OnChange; the wheel's hue and
            // saturation stay the same, so WheelChanged is skipped.
            ValueByKey(event->key(), m_valueBar->Value(), &value);
            m_valueBar->SetValue(value);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    WheelChanged();
}

void TColorWheel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repaints so the focus frame appears or goes away.
    update();
}

void TColorWheel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool ValueByKey(int key, double value, double* changed)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        *changed = std::min(1.0, value + KeyStep);
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        *changed = std::max(0.0, value - KeyStep);
        return true;
    case Qt::Key_Home:
        *changed = 1.0;
        return true;
    case Qt::Key_End:
        *changed = 0.0;
        return true;
    default:
        return false;
    }
}

void TValueBar::keyPressEvent(QKeyEvent* event)
{
    double value = 0;
    // A key ValueByKey does not know, or any modifier, goes to the base handler.
    if ((event->modifiers() & ~Qt::KeypadModifier) || !ValueByKey(event->key(), m_value, &value)) {
        QWidget::keyPressEvent(event);
        return;
    }
    SetValue(value);
}

void TValueBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TValueBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace qor
