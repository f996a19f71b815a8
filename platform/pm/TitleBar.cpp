#include "platform/pm/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace pm {

int TitleBarWidth(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    const bool titleBar = !(f & Qt::FramelessWindowHint) && (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowTitleHint));
    if (!titleBar || window->windowTitle().isEmpty())
        return 0;
    // Window managers draw titles larger than the text of dialogs: a third larger, in bold.
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 4 / 3);
    else
        font.setPixelSize(font.pixelSize() * 4 / 3);
    font.setBold(true);
    const QFontMetrics fm(font);
    // The frame's picture and each of its buttons take a square of the bar's height.
    const int square = fm.height() + 6;
    int squares = 1;
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        squares += (f & button) ? 1 : 0;
    return fm.horizontalAdvance(window->windowTitle()) + squares * square + 2 * fm.averageCharWidth();
}

} // namespace pm
