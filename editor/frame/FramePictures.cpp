#include "editor/frame/FramePictures.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace editor {

namespace {

#include "editor/frame/FramePicturePixels.inc"

constexpr int Small = 16;
constexpr int Large = 32;

QPixmap Picture(const uint32_t* pixels, int size)
{
    // The image reads the constant pixels where they are; the pixmap takes its own copy.
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels), size, size, size * 4,
                                     QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QIcon FramePicture(TFramePicture picture)
{
    QIcon icon(Picture(SmallPixels + Small * Small * int(picture), Small));
    if (picture == TFramePicture::Frame)
        icon.addPixmap(Picture(LargePixels, Large));
    return icon;
}

} // namespace editor
