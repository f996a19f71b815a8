#include "platform/pm/SysColors.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace pm {

namespace {

// The system's default scheme.
std::array<uint32_t, SystemColorCount>& systemValues()
{
    static std::array<uint32_t, SystemColorCount> values = {
        0xCCCCCC, // clScrollbar
        0x008080, // clBackGround: the desktop
        0x000080, // clActiveCaption
        0x808080, // clInactiveCaption
        0xCCCCCC, // clMenu
        0xFFFFFF, // clWindow
        0x000000, // clWindowFrame
        0x000000, // clMenuText
        0x000000, // clWindowText
        0xFFFFFF, // clCaptionText
        0xCCCCCC, // clActiveBorder
        0xCCCCCC, // clInactiveBorder
        0xCCCCCC, // clAppWorkSpace
        0x000080, // clHighlight
        0xFFFFFF, // clHighlightText
        0xCCCCCC, // clBtnFace
        0x808080, // clBtnShadow
        0x808080, // clGrayText
        0x000000, // clBtnText
        0xCCCCCC, // clInactiveCaptionText
        0xFFFFFF, // clBtnHighlight
        0x000000, // cl3DDkShadow
        0xE0E0E0, // cl3DLight
        0x000000, // clInfoText
        0xFFFFE0, // clInfo
        0xCCCCCC, // clDlgWindow
    };
    return values;
}

const char* const colorProperty = "pmColor";
const char* const penColorProperty = "pmPenColor";

} // namespace

uint32_t ColorToRGB(TColor color)
{
    if (color >= 0)
        return static_cast<uint32_t>(color) & 0xFFFFFF;
    const uint32_t index = static_cast<uint32_t>(color) & 0x7FFFFFFF;
    return index < SystemColorCount ? systemValues()[index] : 0;
}

QColor ToQColor(TColor color)
{
    return QColor::fromRgb(ColorToRGB(color) | 0xFF000000u);
}

TColor FromQColor(const QColor& color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

void SetSystemColorValue(TColor systemColor, uint32_t rgb)
{
    const uint32_t index = static_cast<uint32_t>(systemColor) & 0x7FFFFFFF;
    if (IsSystemColor(systemColor) && index < SystemColorCount)
        systemValues()[index] = rgb & 0xFFFFFF;
}

void SetColor(QWidget* control, TColor color)
{
    QPalette p = control->palette();
    const QColor c = ToQColor(color);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    if (!control->property(penColorProperty).isValid()) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(group, role, ReadableInk(c, p.color(group, role)));
    }
    control->setPalette(p);
    control->setAutoFillBackground(true);
    control->setProperty(colorProperty, color);
}

void SetPenColor(QWidget* control, TColor color)
{
    QPalette p = control->palette();
    const QColor c = ToQColor(color);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    control->setPalette(p);
    control->setProperty(penColorProperty, color);
}

TColor ColorOf(const QWidget* control)
{
    const QVariant v = control->property(colorProperty);
    return v.isValid() ? v.toInt() : FromQColor(control->palette().color(QPalette::Window));
}

TColor PenColorOf(const QWidget* control)
{
    const QVariant v = control->property(penColorProperty);
    return v.isValid() ? v.toInt() : FromQColor(control->palette().color(QPalette::WindowText));
}

namespace {

// An sRGB channel (0..1) made linear.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The relative luminance of WCAG 2 (sRGB channels made linear, weighted by the eye).
double luminance(const QColor& c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The same of a pixel, its channels' linear values looked up: a picture's pixels are many.
// The values are those of the channels as a colour made of the pixel gives them.
double luminance(QRgb pixel)
{
    static const std::array<double, 256> linearOf = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i)
            values[size_t(i)] = linear(QColor::fromRgb(qRgb(i, 0, 0)).redF());
        return values;
    }();
    return 0.2126 * linearOf[size_t(qRed(pixel))] + 0.7152 * linearOf[size_t(qGreen(pixel))]
         + 0.0722 * linearOf[size_t(qBlue(pixel))];
}

double ratioOf(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    return ratioOf(luminance(a), luminance(b));
}

QColor ContrastingInk(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

QColor ReadableInk(const QColor& background, const QColor& ink)
{
    return ContrastRatio(background, ink) >= ReadableContrast ? ink : ContrastingInk(background);
}

QColor SeenInk(const QColor& background, const QColor& ink)
{
    return ContrastRatio(background, ink) >= GlyphContrast ? ink : ContrastingInk(background);
}

QImage SeenGlyphs(const QImage& picture, const QColor& background)
{
    if (picture.isNull())
        return picture;
    const QRgb ink = ContrastingInk(background).rgb();
    QImage seen = picture.convertToFormat(QImage::Format_ARGB32);
    // A bitmap without alpha is transparent where it has the colour of its lower-left pixel.
    const bool keyed = !picture.hasAlphaChannel();
    const QRgb key = seen.pixel(0, seen.height() - 1);
    const double white = luminance(QColor(Qt::white));
    const double face = luminance(background);
    bool changed = false;
    for (int y = 0; y < seen.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(seen.scanLine(y));
        for (int x = 0; x < seen.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0 || (keyed && p == key))
                continue;
            // Only the strokes drawn to be seen on a light face: its light parts stay as drawn.
            const double l = luminance(p);
            if (ratioOf(white, l) < GlyphContrast || ratioOf(face, l) >= GlyphContrast)
                continue;
            line[x] = (ink & 0x00FFFFFFu) | (p & 0xFF000000u);
            changed = true;
        }
    }
    return changed ? seen.convertToFormat(picture.format()) : picture;
}

} // namespace pm
