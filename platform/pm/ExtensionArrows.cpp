/*
 * TArrowStyle is a proxy over the application's style: it supplies drawn toolbar extension arrows
 * and title-bar button pictures, hands Fusion toolbars, header sections and scroll bars to drawing
 * helpers, falling back to the base style when they decline, and replaces the focus rectangle with
 * a solid inner frame shown only after keyboard focus moves. Title bars are drawn by the base
 * style into an image whose button glyphs are re-inked. A count of live TArrowStyle objects lets
 * UseArrowStyle check the current style without asking for one too early.
 */
#include "platform/pm/ExtensionArrows.h"

#include "platform/pm/LargeFills.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/TitleBar.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyleOption>

#include <atomic>

namespace pm {

namespace {

// Arrow styles alive: with none, the application's style cannot be one.
std::atomic<int> arrowStyles = 0;

// A frame of one pixel (two on a screen of twice the density) along the inside of `rect`.
void drawFocusMark(QPainter* painter, const QRect& rect, const QColor& ink)
{
    // Below 3 pixels the frame's sides would meet and fill the whole rect.
    if (rect.width() < 3 || rect.height() < 3)
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Ratio 1.5 still gives 1; only 2 or more gives 2.
    const int width = ratio >= 2 ? 2 : 1;
    // Saved and restored so the caller's pen, brush and antialiasing are untouched; without
    // antialiasing the strips land on whole pixels.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    const QRect r = rect;
    painter->drawRect(QRect(r.left(), r.top(), r.width(), width));
    // QRect's bottom() is top + height - 1, so with top 0, height 10 and width 2 the bottom strip
    // covers rows 8 and 9.
    painter->drawRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width));
    painter->drawRect(QRect(r.left(), r.top(), width, r.height()));
    painter->drawRect(QRect(r.right() - width + 1, r.top(), width, r.height()));
    painter->restore();
}

} // namespace

TArrowStyle::TArrowStyle()
{
    // Counted so UseArrowStyle knows whether any TArrowStyle exists.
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
    // Extension arrows first, then title-bar pictures, then the base style's icon.
    if (which == SP_ToolBarHorizontalExtensionButton)
        return ExtensionArrow(false, palette);
    if (which == SP_ToolBarVerticalExtensionButton)
        return ExtensionArrow(true, palette);
    if (QIcon drawn = TitleBarButtonPicture(which, palette); !drawn.isNull())
        return drawn;
    return QProxyStyle::standardIcon(which, option, widget);
}

void TArrowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // Toolbars are painted in pieces through DrawInPieces only when the base style is Fusion.
    if (element == CE_ToolBar && option && painter && IsFusion(*baseStyle())) {
        DrawInPieces(painter, option->rect,
                     [&] { QProxyStyle::drawControl(element, option, painter, widget); });
        return;
    }
    // DrawHeaderSection returning false falls through to the base style.
    if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        element == CE_HeaderSection && header && painter && DrawHeaderSection(*baseStyle(), *header, painter))
        return;
    // The base style draws the button first, so the focus mark lands on its face, 3 pixels inside
    // its edges.
    QProxyStyle::drawControl(element, option, painter, widget);
    // A push button with the keyboard: a frame inside its border, seen on its face.
    if (element == CE_PushButton && option && painter && (option->state & State_HasFocus)
        && (option->state & State_KeyboardFocusChange))
        drawFocusMark(painter, option->rect.adjusted(3, 3, -3, -3),
                      SeenInk(option->palette.color(QPalette::Button), option->palette.color(QPalette::Highlight).darker(125)));
}

void TArrowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // Replaces the base style's focus rectangle; mouse-only focus shows nothing.
    if (element == PE_FrameFocusRect && option && painter) {
        // As the style: only once the keyboard has moved the focus, or the window marks it from
        // the start.
        if (!(option->state & State_KeyboardFocusChange))
            return;
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        // The option's own background colour when valid, else the window colour, is what the ink
        // is chosen against, with the highlight darkened to 80% brightness.
        const QColor background = focus && focus->backgroundColor.isValid()
                                      ? focus->backgroundColor
                                      : option->palette.color(QPalette::Window);
        drawFocusMark(painter, option->rect, SeenInk(background, option->palette.color(QPalette::Highlight).darker(125)));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TArrowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // DrawScrollBar receives a callback that draws with the base style on a painter it chooses;
    // true means the bar is done.
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        control == CC_ScrollBar && slider && painter
        && DrawScrollBar(*baseStyle(), *slider, painter, widget,
                         [&](QPainter* on) { QProxyStyle::drawComplexControl(control, option, on, widget); }))
        return;
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    // Other controls, and title bars with an empty rect, go straight to the base style.
    if (control != CC_TitleBar || !bar || bar->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Drawn as the style draws it, into a picture whose glyphs are then inked anew.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels with the ratio set, so drawing stays in logical coordinates: a 200x20
    // bar at ratio 1.5 gives a 300x30 image.
    QImage picture((QSizeF(bar->rect.size()) * ratio).toSize(), QImage::Format_ARGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter onPicture(&picture);
    onPicture.setRenderHints(painter->renderHints());
    onPicture.setFont(painter->font());
    // Moves the bar's top-left to the image origin.
    onPicture.translate(-bar->rect.topLeft());
    QProxyStyle::drawComplexControl(control, option, &onPicture, widget);
    // The painter is ended before the image's pixels are changed.
    onPicture.end();
    for (const SubControl button : {SC_TitleBarMinButton, SC_TitleBarMaxButton, SC_TitleBarNormalButton,
                                    SC_TitleBarCloseButton, SC_TitleBarShadeButton, SC_TitleBarUnshadeButton,
                                    SC_TitleBarContextHelpButton}) {
        if (!(bar->subControls & button))
            continue;
        // Button rects come in widget coordinates and are moved into the image's.
        const QRect at = subControlRect(control, option, button, widget).translated(-bar->rect.topLeft());
        if (at.isEmpty())
            continue;
        // Inside the button's border, in the picture's pixels.
        const QRectF face = QRectF(at.adjusted(2, 2, -2, -2));
        // The face is converted to device pixels; toAlignedRect rounds outward to whole pixels.
        InkReadableGlyph(picture, QRectF(face.topLeft() * ratio, face.size() * ratio).toAlignedRect());
    }
    // The image's ratio makes it cover the bar at its logical size.
    painter->drawImage(bar->rect.topLeft(), picture);
}

QIcon ExtensionArrow(bool down)
{
    return ExtensionArrow(down, QApplication::palette());
}

// Two chevrons at x 4.5 and 8.5 on a 16x16 pixmap, each 3 wide and 7 tall, pointing right; for
// `down` the turn maps (x, y) to (16 - y, x), so the middle point (7.5, 8) goes to (8, 7.5) below
// the ends at y 4.5.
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
    // Nothing to style without an application object.
    if (!qApp)
        return;
    // Asked for while it has none, the application would make the platform's style first.
    if (arrowStyles > 0 && dynamic_cast<TArrowStyle*>(QApplication::style()))
        return;
    // QApplication takes ownership of the style it is given.
    QApplication::setStyle(new TArrowStyle);
}

} // namespace pm
