#include "platform/pm/ExtensionArrows.h"

#include "platform/pm/TitleBar.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <atomic>

namespace pm {

namespace {

// Arrow styles alive: with none, the application's style cannot be one.
std::atomic<int> arrowStyles = 0;

} // namespace

TArrowStyle::TArrowStyle()
{
    ++arrowStyles;
}

TArrowStyle::~TArrowStyle()
{
    --arrowStyles;
}

QIcon TArrowStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    // Qt asks for some without an option or a control: the application's palette then.
    const QPalette palette = option ? option->palette : widget ? widget->palette() : QApplication::palette();
    if (which == SP_ToolBarHorizontalExtensionButton)
        return ExtensionArrow(false, palette);
    if (which == SP_ToolBarVerticalExtensionButton)
        return ExtensionArrow(true, palette);
    if (QIcon drawn = TitleBarButtonPicture(which, palette); !drawn.isNull())
        return drawn;
    return QProxyStyle::standardIcon(which, option, widget);
}

QIcon ExtensionArrow(bool down)
{
    return ExtensionArrow(down, QApplication::palette());
}

QIcon ExtensionArrow(bool down, const QPalette& palette)
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (down) {
        p.translate(size, 0);
        p.rotate(90);
    }
    p.setPen(QPen(ButtonGlyphInk(palette), 1.5));
    for (const qreal x : {4.5, 8.5})
        p.drawPolyline(QPolygonF({QPointF(x, 4.5), QPointF(x + 3, 8), QPointF(x, 11.5)}));
    p.end();
    return QIcon(pixmap);
}

void UseArrowStyle()
{
    if (!qApp)
        return;
    // Asked for while it has none, the application would make the platform's style first.
    if (arrowStyles > 0 && dynamic_cast<TArrowStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new TArrowStyle);
}

} // namespace pm
