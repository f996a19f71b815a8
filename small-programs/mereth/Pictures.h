#pragma once
// The dictionary's pictures, stored with the program as plain bitmaps: each on a ground of
// the colour of its lower-left pixel, which the buttons leave transparent.

#include <QImage>
#include <QPixmap>

namespace mereth {

enum class TPicture {
    // The full window's buttons, 24 by 24.
    Translate,
    View,
    Menu,
    ShortMode,
    Exit,
    // The compact bar's buttons, 12 by 12.
    Close,
    SmallMenu,
    FullSize,
    // The stripe of the add-word dialog and the about box, 32 by 32.
    Book,
};

QImage Picture(TPicture picture);
// The same with its ground transparent, for a label.
QPixmap TransparentPicture(TPicture picture);

} // namespace mereth
