#pragma once
// The pictures the desktop's own forms carry with them: drawn here, so that a form shows
// them whatever the home folder holds.

#include <QImage>

namespace wex {

// 120 x 180: the picture at the left of the logon and logout forms.
QImage LogonPicture();
QImage LogoutPicture();
// 64 x 64: the good-bye form's picture.
QImage GoodbyePicture();
// 16 x 16: the logout form's small cancel button.
QImage CancelGlyph();
// 32 x 32: the new-object dialog's own icon.
QImage NewObjectIcon();

} // namespace wex
