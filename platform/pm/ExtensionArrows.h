#pragma once
// The arrows of a menu bar or tool bar too narrow for its items. The style's own come from a
// picture file, and the first picture file a program reads costs its start the scan of every
// picture plugin; these are drawn instead, and so are the buttons of the title bars the suite
// draws itself (a document window's, TitleBar.h).

#include <QProxyStyle>

namespace pm {

// The application's style with drawn extension arrows and title-bar buttons, and focus marks
// seen in every palette.
// Programs that need more of the style (a hint pause, say) derive from it, so that these stay.
// Tool bars, scroll bars and header sections it draws as the style does, in pieces or by
// rectangles (LargeFills.h): a program's first frame then starts no painting threads.
class TArrowStyle : public QProxyStyle {
public:
    TArrowStyle();
    ~TArrowStyle() override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // The focus marks: a solid frame in an ink seen on what it is drawn on (SeenInk), the
    // style's highlight where that is seen; a push button's inside its border.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A title bar's button glyphs in an ink that reads on their faces.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// The arrow pointing right (a menu bar's, a horizontal tool bar's) or down (a vertical tool
// bar's), two chevrons on 16 by 16 pixels in the ink of glyphs on the palette's buttons
// (TitleBar.h), the application's palette unless one is given.
QIcon ExtensionArrow(bool down);
QIcon ExtensionArrow(bool down, const QPalette& palette);

// Gives the application a TArrowStyle unless its style already is one. Call it before the
// windows are made: a style set later is taken again by every control.
void UseArrowStyle();

} // namespace pm
