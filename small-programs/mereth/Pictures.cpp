#include "small-programs/mereth/Pictures.h"

#include "platform/pm/Picture.h"

#include <QBitmap>
#include <QResource>

namespace mereth {

namespace {

// Stored rather than drawn at start: two of them hold letters, which would load a font face
// of their own size, with its shaping tables, for two glyphs.
const char* const names[] = {
    "translate", "view", "menu", "shortmode", "exit", "close", "smallmenu", "fullsize", "book",
};

} // namespace

QImage Picture(TPicture picture)
{
    // Stored unpacked, a resource is read where it lies, without a copy.
    const QString name = QStringLiteral(":/mereth/%1.bmp").arg(QLatin1String(names[static_cast<int>(picture)]));
    return pm::LoadBitmapData(QResource(name).uncompressedData(), name);
}

QPixmap TransparentPicture(TPicture picture)
{
    const QImage image = Picture(picture);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    return pixmap;
}

} // namespace mereth
