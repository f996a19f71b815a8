#include "file-manager/gbmsize/MagickPictures.h"

#include "file-manager/gbmsize/PictureConverter.h"

#include <Magick++.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace gbmsize {

namespace {

void InitializeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // The coders refuse pictures larger than the converter takes before they allocate.
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, MaxEdge);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, MaxEdge);
    });
}

} // namespace

bool MagickEncode(const QImage& image, const char* magick, QByteArray* out, QString* error)
{
    InitializeOnce();
    // Rows without padding, three bytes a pixel: the converter puts transparent parts on
    // white before it gets here.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const size_t row = size_t(rgb.width()) * 3;
    std::vector<unsigned char> pixels(row * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(pixels.data() + row * size_t(y), rgb.constScanLine(y), row);
    try {
        Magick::Image picture;
        picture.read(unsigned(rgb.width()), unsigned(rgb.height()), "RGB", Magick::CharPixel, pixels.data());
        Magick::Blob blob;
        picture.write(&blob, magick);
        *out = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
        // A TrueVision 2.0 file (no extension area, no developer area), as readers of the
        // kind, Qt's too, expect one.
        if (qstrcmp(magick, "TGA") == 0 && !out->isEmpty())
            out->append(QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18));
        return !out->isEmpty();
    } catch (const Magick::Exception& e) {
        *error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

QImage MagickDecode(const QByteArray& data, const char* magick, int maxEdge, QString* error)
{
    if (qstrcmp(magick, "PCX") == 0 && (data.isEmpty() || data.at(0) != '\x0a')) {
        *error = QStringLiteral("no PCX header");
        return QImage();
    }
    InitializeOnce();
    try {
        const Magick::Blob blob(data.constData(), size_t(data.size()));
        Magick::Image picture;
        try {
            picture.read(blob, Magick::Geometry(), magick);
        } catch (const Magick::Warning&) {
            // A coder's warning leaves the picture it read.
        }
        if (picture.magick() != magick) {
            *error = QStringLiteral("no %1 picture").arg(QLatin1String(magick));
            return QImage();
        }
        const unsigned w = picture.columns();
        const unsigned h = picture.rows();
        if (w == 0 || h == 0 || w > unsigned(maxEdge) || h > unsigned(maxEdge)) {
            *error = QStringLiteral("no picture of a size that can be read");
            return QImage();
        }
        QImage image(int(w), int(h), QImage::Format_RGBA8888);
        for (unsigned y = 0; y < h; ++y)
            picture.write(0, int(y), w, 1, "RGBA", Magick::CharPixel, image.scanLine(int(y)));
        return image;
    } catch (const Magick::Exception& e) {
        *error = QString::fromLocal8Bit(e.what());
        return QImage();
    }
}

} // namespace gbmsize
