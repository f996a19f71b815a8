#include "file-manager/gbmsize/MagickPictures.h"

#include "file-manager/gbmsize/PictureConverter.h"

#include <Magick++.h>
#include <tiffio.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace gbmsize {

namespace {

// What GraphicsMagick may hold in memory at once: two pictures of MaxPixels in its pixel
// cache, eight bytes a pixel (a writer may copy the picture it writes), and a coder's own
// buffers.
constexpr int64_t MemoryLimit = MaxPixels * 8 * 2 + (128 << 20);

void InitializeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // The coders refuse pictures larger than the converter takes before they allocate
        // their pixels; what does not fit into memory is refused, never spilt onto the disk.
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, MaxEdge);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, MaxEdge);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, MaxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, MemoryLimit);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, 0);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
    });
}

Magick::Quantum FromByte(int value)
{
    using Magick::Quantum; // for GraphicsMagick's own scaling
    return ScaleCharToQuantum(value);
}

// Whether the first picture of a TIFF states its alpha multiplied into its colours.
bool AssociatedAlpha(const Magick::Blob& blob)
{
    Magick::Image header;
    try {
        header.subRange(1);
        header.magick("TIFF");
        header.ping(blob);
    } catch (const Magick::Warning&) {
        // What it read stays.
    } catch (const Magick::Exception&) {
        return false; // a header it cannot read: the picture is refused as it is read
    }
    return header.matte() && header.attribute("alpha") == "Associated";
}

int LittleEndian16(const QByteArray& data, int at)
{
    return int(uchar(data.at(at))) | int(uchar(data.at(at + 1))) << 8;
}

} // namespace

bool MagickEncode(QImage image, const char* magick, QByteArray* out, QString* error)
{
    InitializeOnce();
    try {
        // The converter puts transparent parts on white before it gets here.
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            throw std::bad_alloc();
        // Row by row into GraphicsMagick's own pixels, and the picture given up before the
        // coder, which may copy GraphicsMagick's, begins.
        const int w = image.width();
        const int h = image.height();
        Magick::Image picture(Magick::Geometry(unsigned(w), unsigned(h)), Magick::Color(0, 0, 0));
        // Made of one colour, it would be written from a palette of that one.
        picture.classType(Magick::DirectClass);
        picture.modifyImage();
        for (int y = 0; y < h; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            Magick::PixelPacket* to = picture.setPixels(0, y, unsigned(w), 1);
            for (int x = 0; x < w; ++x) {
                to[x].red = FromByte(qRed(from[x]));
                to[x].green = FromByte(qGreen(from[x]));
                to[x].blue = FromByte(qBlue(from[x]));
                to[x].opacity = 0; // opaque
            }
            picture.syncPixels();
        }
        image = QImage();
        Magick::Blob blob;
        picture.write(&blob, magick);
        *out = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
        // A TrueVision 2.0 file (no extension area, no developer area), as some readers of
        // the kind, Qt's among them, expect one.
        if (qstrcmp(magick, "TGA") == 0 && !out->isEmpty())
            out->append(QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18));
        return !out->isEmpty();
    } catch (const Magick::ErrorResourceLimit&) {
        // What would not fit into the memory allowed is told as the converter's own lack.
        throw std::bad_alloc();
    } catch (const Magick::Exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}

QSize MagickStatedSize(const QByteArray& data, const char* magick)
{
    // A PCX header: the maker byte 10, then the first and last column and row at 4 to 11.
    if (qstrcmp(magick, "PCX") == 0 && data.size() >= 128 && data.at(0) == '\x0a') {
        const int first = LittleEndian16(data, 4);
        const int top = LittleEndian16(data, 6);
        const int last = LittleEndian16(data, 8);
        const int bottom = LittleEndian16(data, 10);
        return last < first || bottom < top ? QSize() : QSize(last - first + 1, bottom - top + 1);
    }
    // A TGA header of 18 bytes: the kind of picture at 2 (palette, colour or grey, each
    // plain or run-length compressed), its width and height at 12 and 14.
    if (qstrcmp(magick, "TGA") == 0 && data.size() >= 18) {
        const int kind = data.at(2) & ~8; // without the compression
        if (kind >= 1 && kind <= 3)
            return QSize(LittleEndian16(data, 12), LittleEndian16(data, 14));
    }
    return QSize();
}

QImage MagickDecode(const QByteArray& data, const char* magick, QString* error)
{
    if (qstrcmp(magick, "PCX") == 0 && (data.isEmpty() || data.at(0) != '\x0a')) {
        *error = QStringLiteral("no PCX header");
        return QImage();
    }
    InitializeOnce();
    try {
        const Magick::Blob blob(data.constData(), size_t(data.size()));
        Magick::Image picture;
        // The first picture alone, of a file that holds several.
        picture.subRange(1);
        // GraphicsMagick divides the colours of some TIFF layouts by their associated alpha
        // (RGB) and leaves others (grey) as they are: it is told to divide none, and what its
        // header says decides here, for every layout alike.
        const bool associated = qstrcmp(magick, "TIFF") == 0 && AssociatedAlpha(blob);
        if (associated)
            picture.defineValue("tiff", "alpha", "unassociated");
        try {
            picture.read(blob, Magick::Geometry(), magick);
        } catch (const Magick::Warning&) {
            // A coder's warning leaves the picture it read.
        }
        if (picture.magick() != magick) {
            *error = QStringLiteral("no %1 picture").arg(QLatin1String(magick));
            return QImage();
        }
        // Printers' colours (a CMYK TIFF) as the screen's; its transparency stays.
        if (picture.colorSpace() != Magick::RGBColorspace)
            picture.colorSpace(Magick::RGBColorspace);
        const unsigned w = picture.columns();
        const unsigned h = picture.rows();
        if (w == 0 || h == 0 || TooLarge(w, h)) {
            *error = QStringLiteral("no picture of a size that can be read");
            return QImage();
        }
        // Without an alpha channel, what GraphicsMagick holds as one means nothing (a TGA
        // of a palette has it clear).
        const bool alpha = picture.matte();
        QImage image(int(w), int(h), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (image.isNull())
            throw std::bad_alloc();
        for (unsigned y = 0; y < h; ++y)
            picture.write(0, int(y), w, 1, alpha ? "RGBA" : "RGB", Magick::CharPixel, image.scanLine(int(y)));
        // Colours stored multiplied by their alpha are taken back to the colours themselves.
        if (alpha && associated) {
            for (unsigned y = 0; y < h; ++y) {
                uchar* p = image.scanLine(int(y));
                for (unsigned x = 0; x < w; ++x, p += 4) {
                    const int a = p[3];
                    for (int c = 0; a > 0 && a < 255 && c < 3; ++c)
                        p[c] = uchar(std::min(255, (p[c] * 255 + a / 2) / a));
                }
            }
        }
        return image;
    } catch (const Magick::ErrorResourceLimit&) {
        // What would not fit into the memory allowed is told as the converter's own lack.
        throw std::bad_alloc();
    } catch (const Magick::Exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return QImage();
}

TiffReportsSetAside::TiffReportsSetAside()
    : m_errors(TIFFSetErrorHandler(nullptr)), m_warnings(TIFFSetWarningHandler(nullptr))
{
}

TiffReportsSetAside::~TiffReportsSetAside()
{
    TIFFSetErrorHandler(m_errors);
    TIFFSetWarningHandler(m_warnings);
}

} // namespace gbmsize
