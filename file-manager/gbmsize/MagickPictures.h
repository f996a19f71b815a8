#pragma once
// The picture kinds that Qt's readers and writers lack, through GraphicsMagick: GIF and TGA
// written, PCX read and written. Only the coder of the kind named is used; a PCX file must
// begin as one (its maker byte 10) before any decoder sees it.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace gbmsize {

// A picture in the kind GraphicsMagick calls `magick` ("GIF", "TGA", "PCX"); false and
// *error when it cannot be made.
bool MagickEncode(const QImage& image, const char* magick, QByteArray* out, QString* error);

// The picture in `data` of that kind, no larger than maxEdge pixels each way; a null image
// and *error when it holds none.
QImage MagickDecode(const QByteArray& data, const char* magick, int maxEdge, QString* error);

} // namespace gbmsize
