#pragma once
// Contrast as the eye meets it, measured from drawn pixels (a window's grab): what a glyph or
// a mark stands out from the face it is drawn on.

#include "platform/pm/SysColors.h"

#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <utility>

namespace qor::testing {

// The face of `area` (the colour most of its pixels have) and the strongest contrast with it
// among the colours that draw a glyph there, each on at least 3% of the area: a glyph of one
// weak ink reads as weak, whatever few pixels of its edges happen to stand out.
inline std::pair<QColor, double> GlyphOnFace(const QImage& picture, const QRect& area)
{
    const QRect inside = area & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    if (counts.isEmpty())
        return {QColor(), 1.0};
    QRgb face = counts.cbegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(face))
            face = it.key();
    double strongest = 1;
    const int least = std::max(1, inside.width() * inside.height() * 3 / 100);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != face && it.value() >= least)
            strongest = std::max(strongest, pm::ContrastRatio(QColor(it.key()), QColor(face)));
    return {QColor(face), strongest};
}

// The palettes a window is measured in: a light one and a dark one (Fusion's dark background).
struct MeasuredPalette {
    const char* name;
    QColor window;
    QColor text;

    // `base` with this palette's faces and inks.
    QPalette On(QPalette base) const
    {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            base.setColor(role, window);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            base.setColor(role, text);
        return base;
    }
};
inline const MeasuredPalette kLightAndDark[] = {{"light", QColor(0xEFEFEF), QColor(Qt::black)},
                                               {"dark", QColor(0x2B2B2B), QColor(0xF0F0F0)}};

} // namespace qor::testing
