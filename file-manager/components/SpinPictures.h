#pragma once
// The arrow pictures of the spin button, stored with the component as bitmap files: "SPUP"
// and "SPDOWN" (names compared without regard to case), each a 130-byte OS/2 bitmap of
// 9 by 7 pixels in 16 colours, a black triangle on light grey one pixel clear of every
// edge, pointing up and down.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace brenvik {

// The bitmap file of a picture resource; empty for a name that is not one.
QByteArray SpinBitmapResource(const QString& name);

// The picture of a resource, read by the platform's bitmap reader; a null image for a
// name that is not one.
QImage LoadSpinBitmap(const QString& name);

} // namespace brenvik
