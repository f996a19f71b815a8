#include "platform/pm/TitleBar.h"

#include "platform/pm/StartPreload.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <optional>

namespace pm {

namespace {

// Window managers draw titles larger than the text of dialogs: a third larger, in bold.
// Made once for the application's font, again only when that font changes; let go with
// the application object, whose font cache it holds.
struct Measure {
    QFont base;
    QFontMetrics metrics;
};
std::optional<Measure> measure;

void forgetMeasure()
{
    measure.reset();
}

const QFontMetrics& titleMetrics()
{
    const QFont base = QApplication::font();
    if (!measure)
        qAddPostRoutine(forgetMeasure);
    if (!measure || measure->base != base) {
        // The first measure may be the program's first look at its fonts: the configuration
        // read while it started is waited for, not read a second time beside it.
        FinishFontPreload();
        QFont font = base;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 4 / 3);
        else
            font.setPixelSize(font.pixelSize() * 4 / 3);
        font.setBold(true);
        measure.emplace(Measure{base, QFontMetrics(font)});
    }
    return measure->metrics;
}

} // namespace

int TitleBarWidth(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    const bool titleBar = !(f & Qt::FramelessWindowHint) && (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowTitleHint));
    if (!titleBar || window->windowTitle().isEmpty())
        return 0;
    const QFontMetrics& fm = titleMetrics();
    // The frame's picture and each of its buttons take a square of the bar's height.
    const int square = fm.height() + 6;
    int squares = 1;
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        squares += (f & button) ? 1 : 0;
    return fm.horizontalAdvance(window->windowTitle()) + squares * square + 2 * fm.averageCharWidth();
}

} // namespace pm
