#pragma once
// What a window's title bar needs: the width that shows its title whole, and the pictures of
// its buttons where the suite draws a title bar itself (a document window inside a frame).

#include <QIcon>
#include <QPalette>
#include <QStyle>

class QWidget;

namespace pm {

// The width a window needs (its frame's borders aside) for its title bar to show the whole
// title beside the frame's picture and buttons, the window manager's title font taken as the
// application's, a third larger and bold, at the resolution of the window's screen; 0 for a
// window without a title bar or title.
int TitleBarWidth(const QWidget* window);

// The picture of a title-bar button (QStyle::SP_TitleBarMinButton, ...MaxButton,
// ...NormalButton, ...CloseButton, ...MenuButton), drawn in strokes of ButtonGlyphInk on 16
// by 16 pixels, and on 32 by 32 for screens of twice the density: the style's own are
// picture files, and the first picture file a program reads costs it the scan of every
// picture plugin. A null icon for any other picture.
QIcon TitleBarButtonPicture(QStyle::StandardPixmap which, const QPalette& palette);

// The ink of glyphs drawn on the palette's buttons: dark grey, or where that does not read
// on them (a dark palette), black or white.
QColor ButtonGlyphInk(const QPalette& palette);

// Makes the glyph in `area` of a picture of a title-bar button read: its strokes of pure
// black or white that do not reach ReadableContrast on the button's face (the colour most
// of the area shows) take the ink that contrasts with the face. Styles draw the glyphs of an
// inactive title bar black whatever the palette, which a dark palette's bar hides.
void InkReadableGlyph(QImage& picture, const QRect& area);

} // namespace pm
