#include "platform/pm/TitleBar.h"

#include "platform/pm/StartPreload.h"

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
// the dearest step of a small window's start. Advances scale with the size; each part is
// rounded as it would be at the larger size.
// Made once for the application's font, again only when that font changes; let go with
// the application object, whose font cache it holds.
struct Measure {
    QFont base;
    QFontMetricsF metrics;
};
std::optional<Measure> measure;

void forgetMeasure()
{
    measure.reset();
}

const QFontMetricsF& titleMetrics()
{
    const QFont base = QApplication::font();
    if (!measure)
        qAddPostRoutine(forgetMeasure);
    if (!measure || measure->base != base) {
        // The first measure may be the program's first look at its fonts: the configuration
        // read while it started is waited for, not read a second time beside it.
        FinishFontPreload();
        QFont font = base;
        font.setBold(true);
        measure.emplace(Measure{base, QFontMetricsF(font)});
    }
    return measure->metrics;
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
    const QFontMetricsF& fm = titleMetrics();
    // The frame's picture and each of its buttons take a square of the bar's height.
    const int square = scaled(fm.height()) + 6;
    int squares = 1;
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        squares += (f & button) ? 1 : 0;
    return scaled(fm.horizontalAdvance(window->windowTitle())) + squares * square + 2 * scaled(fm.averageCharWidth());
}

} // namespace pm
