#include "platform/pm/TitleBar.h"

#include "platform/pm/SysColors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace pm {

namespace {

// Window managers draw titles larger than the text of dialogs: a third larger, in bold.
constexpr qreal TitleScale = 4.0 / 3.0;

// The title font is measured at the application font's own size, bold, and scaled: a window
// with bold text already draws with that font, where the larger one would be loaded for this
// measure alone (its own match in the font configuration, its glyphs and shaping tables),
// the dearest step of a small window's start. Advances scale with the size.
//
// Kept for the application's font at the resolution of the window's screen (its logical
// dots per inch and its device pixel ratio), made again when one of them changes; let go
// with the application object, whose font cache it holds.
struct Measure {
    QFont base;
    int dpi = 0;
    qreal pixelRatio = 0;
    QFontMetricsF metrics;
};
std::optional<Measure> measure;

void forgetMeasure()
{
    measure.reset();
}

const Measure& titleMeasure(const QWidget* window)
{
    const QFont base = QApplication::font();
    const int dpi = window->logicalDpiY();
    const qreal pixelRatio = window->devicePixelRatioF();
    if (!measure)
        qAddPostRoutine(forgetMeasure);
    if (!measure || measure->base != base || measure->dpi != dpi || measure->pixelRatio != pixelRatio) {
        QFont font = base;
        font.setBold(true);
        measure.emplace(Measure{base, dpi, pixelRatio, QFontMetricsF(font, window)});
    }
    return *measure;
}

int scaled(qreal length)
{
    return qRound(length * TitleScale);
}

// One title-bar button's picture on 16 by 16 units, at `ratio` pixels a unit.
QPixmap drawnButton(QStyle::StandardPixmap which, const QColor& ink, qreal ratio)
{
    constexpr int size = 16;
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A window's outline: a frame one pixel wide under a title bar two pixels high.
    const auto window = [&](const QRect& r) {
        p.drawRect(r.left(), r.top(), r.width(), 2);
        p.drawRect(r.left(), r.top(), 1, r.height());
        p.drawRect(r.right(), r.top(), 1, r.height());
        p.drawRect(r.left(), r.bottom(), r.width(), 1);
    };
    switch (which) {
    case QStyle::SP_TitleBarMinButton:
        p.drawRect(4, 10, 8, 2);
        break;
    case QStyle::SP_TitleBarMaxButton:
        window(QRect(3, 3, 10, 10));
        break;
    case QStyle::SP_TitleBarNormalButton:
        // The window behind shows only where the one in front leaves it.
        window(QRect(6, 2, 8, 7));
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawRect(2, 6, 8, 8);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        window(QRect(2, 6, 8, 8));
        break;
    case QStyle::SP_TitleBarCloseButton:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default:
        window(QRect(2, 3, 12, 10));
        p.drawRect(4, 7, 8, 1);
        break;
    }
    return pixmap;
}

} // namespace

int TitleBarWidth(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    const bool titleBar = !(f & Qt::FramelessWindowHint) && (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowTitleHint));
    if (!titleBar || window->windowTitle().isEmpty())
        return 0;
    const QFontMetricsF& fm = titleMeasure(window).metrics;
    // The frame's picture and each of its buttons take a square of the bar's height.
    const int square = scaled(fm.height()) + 6;
    int squares = 1;
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        squares += (f & button) ? 1 : 0;
    return scaled(fm.horizontalAdvance(window->windowTitle())) + squares * square + 2 * scaled(fm.averageCharWidth());
}

QIcon TitleBarButtonPicture(QStyle::StandardPixmap which, const QPalette& palette)
{
    switch (which) {
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarMenuButton:
        break;
    default:
        return QIcon();
    }
    const QColor ink = ButtonGlyphInk(palette);
    QIcon icon;
    // Drawn again for each pixel ratio a screen may have, so that none shows it blurred.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(drawnButton(which, ink, ratio));
    return icon;
}

QColor ButtonGlyphInk(const QPalette& palette)
{
    return ReadableInk(palette.color(QPalette::Button), QColor(0x30, 0x30, 0x30));
}

void InkReadableGlyph(QImage& picture, const QRect& area)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty())
        return;
    const auto stroke = [](QRgb p) {
        return p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255);
    };
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (const QRgb p = picture.pixel(x, y); !stroke(p))
                ++counts[p];
    if (counts.isEmpty())
        return;
    QRgb face = counts.cbegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(face))
            face = it.key();
    // Black and white strokes, each in the ink that reads on the face: nothing to do where
    // both read already.
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb forBlack = ReadableInk(QColor(face), QColor(black)).rgb();
    const QRgb forWhite = ReadableInk(QColor(face), QColor(white)).rgb();
    if (forBlack == black && forWhite == white)
        return;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (const QRgb p = picture.pixel(x, y); stroke(p))
                picture.setPixel(x, y, p == black ? forBlack : forWhite);
}

} // namespace pm
