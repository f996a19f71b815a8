#pragma once
// The picture kinds that Qt's readers and writers lack, through GraphicsMagick: GIF
// written, TGA and PCX read and written, TIFF with transparency read. Only the coder of the
// kind named is used; a PCX file must begin as one (its maker byte 10) before any decoder
// sees it. GraphicsMagick is held to
// the converter's limits (MaxEdge, MaxPixels) and to memory alone, never a disk cache; what
// does not fit into that memory throws std::bad_alloc, as any other allocation does.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace gbmsize {

// A picture in the kind GraphicsMagick calls `magick` ("GIF", "TGA", "PCX"); false and
// *error when it cannot be made. The picture is let go of as soon as GraphicsMagick holds
// it: pass it moved.
bool MagickEncode(QImage image, const char* magick, QByteArray* out, QString* error);

// The size the header of a picture of that kind (PCX, TGA) states, without decoding it; an
// invalid size when it states none.
QSize MagickStatedSize(const QByteArray& data, const char* magick);

// Whether the header of a picture of that kind says it has an alpha channel, without
// decoding it.
bool MagickHoldsAlpha(const QByteArray& data, const char* magick);

// The picture in `data` of that kind (its first, where it holds several), in RGB with its
// transparency, no larger than the converter takes; a null image and *error when it holds
// none.
QImage MagickDecode(const QByteArray& data, const char* magick, QString* error);

} // namespace gbmsize
