#include "platform/pm/TitleBar.h"


#include <QApplication>
#include <QFontMetrics>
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

} // namespace pm
