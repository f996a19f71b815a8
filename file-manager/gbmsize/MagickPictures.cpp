#include "file-manager/gbmsize/MagickPictures.h"

#include "file-manager/gbmsize/PictureConverter.h"

#include <Magick++.h>
#include <tiffio.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace gbmsize {

namespace {

// What GraphicsMagick may hold in memory at once: two pictures of MaxPixels in its pixel
// cache, eight bytes a pixel (a writer may copy the picture it writes), and a coder's own
// buffers.
constexpr int64_t MemoryLimit = MaxPixels * 8 * 2 + (128 << 20);

// No file is opened, no URL fetched and no program run by GraphicsMagick: the converter
// hands it every picture in memory, and a coder or delegate that wants more (Ghostscript for
// PostScript, a file an SVG names) is refused.
MagickPassFail RefuseAccess(const MagickLib::ConfirmAccessMode, const char* path, MagickLib::ExceptionInfo* exception)
{
    MagickLib::ThrowException(exception, MagickLib::FileOpenError, "no file or program is used", path);
    return MagickFail;
}

// The coders the converter uses; GraphicsMagick forgets every other for the process, so that
// nothing it reads is handed to a coder of another kind.
constexpr const char* UsedCoders[] = {"TGA", "TIFF", "PCX", "GIF"};

void InitializeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickLib::MagickSetConfirmAccessHandler(RefuseAccess);
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        std::vector<std::string> others;
        if (MagickLib::MagickInfo** coders = MagickLib::GetMagickInfoArray(&exception)) {
            for (MagickLib::MagickInfo** c = coders; *c; ++c) {
                if (std::none_of(std::begin(UsedCoders), std::end(UsedCoders),
                                 [&](const char* used) { return qstrcmp((*c)->name, used) == 0; }))
                    others.emplace_back((*c)->name);
            }
            MagickLib::MagickFree(coders);
        }
        MagickLib::DestroyExceptionInfo(&exception);
        for (const std::string& name : others)
            MagickLib::UnregisterMagickInfo(name.c_str());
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

// The first picture of `data` as the coder of `magick` reads it, that coder called itself:
// GraphicsMagick's own reading looks at the bytes first and hands them to whichever coder
// knows them, whatever kind it was told. Its warnings leave the picture; an error is thrown.
Magick::Image DecodeWith(const QByteArray& data, const char* magick, bool headerOnly, bool unassociatedAlpha)
{
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    MagickLib::Image* image = nullptr;
    if (const MagickLib::MagickInfo* coder = MagickLib::GetMagickInfo(magick, &exception); coder && coder->decoder) {
        MagickLib::ImageInfo* info = MagickLib::CloneImageInfo(nullptr);
        qstrncpy(info->magick, magick, sizeof info->magick);
        info->affirm = MagickTrue;
        info->ping = headerOnly ? MagickTrue : MagickFalse;
        info->subimage = 0;
        info->subrange = 1;
        if (unassociatedAlpha)
            MagickLib::AddDefinition(info, "tiff", "alpha", "unassociated", &exception);
        // The data as GraphicsMagick's own reading from memory hands it to a coder.
        info->blob = reinterpret_cast<MagickLib::_BlobInfoPtr_>(const_cast<char*>(data.constData()));
        info->length = size_t(data.size());
        image = coder->decoder(info, &exception);
        info->blob = nullptr;
        info->length = 0;
        MagickLib::DestroyImageInfo(info);
    }
    if (image && image->next) {
        // Let go of the pictures after the first (a list is destroyed from its head).
        MagickLib::Image* rest = image->next;
        image->next = nullptr;
        rest->previous = nullptr;
        MagickLib::DestroyImageList(rest);
    }
    // What went wrong after the coder let go (its pixels could not be had) is told in the
    // picture itself.
    if (image && image->exception.severity > exception.severity)
        MagickLib::CopyException(&exception, &image->exception);
    if (image && exception.severity >= MagickLib::ErrorException) {
        MagickLib::DestroyImageList(image);
        image = nullptr;
    }
    if (!image) {
        const bool limit = exception.severity == MagickLib::ResourceLimitError;
        const std::string why = exception.reason ? exception.reason : "no picture";
        MagickLib::DestroyExceptionInfo(&exception);
        if (limit)
            throw std::bad_alloc();
        throw Magick::Error(why);
    }
    MagickLib::DestroyExceptionInfo(&exception);
    return Magick::Image(image);
}

Magick::Quantum FromByte(int value)
{
    using Magick::Quantum; // for GraphicsMagick's own scaling
    return ScaleCharToQuantum(value);
}

// Whether the first picture of a TIFF states its alpha multiplied into its colours.
bool AssociatedAlpha(const QByteArray& data)
{
    try {
        Magick::Image header = DecodeWith(data, "TIFF", true, false);
        return header.matte() && header.attribute("alpha") == "Associated";
    } catch (const Magick::Exception&) {
        return false; // a header it cannot read: the picture is refused as it is read
    }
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
        // Sized as a coder sizes what it reads: a picture made of a colour would be read from
        // a colour's name by a coder the converter does not keep.
        Magick::Image picture;
        picture.modifyImage();
        picture.image()->columns = unsigned(w);
        picture.image()->rows = unsigned(h);
        // Made of one colour, it would be written from a palette of that one.
        picture.classType(Magick::DirectClass);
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

bool MagickKindHeld(const QByteArray& data, const char* magick)
{
    const auto byte = [&](int at) { return int(uchar(data.at(at))); };
    if (qstrcmp(magick, "PCX") == 0) {
        // The maker byte 10, a version, plain or run-length coded, and bits of a plane.
        return data.size() >= 128 && byte(0) == 0x0A && (byte(1) <= 5 && byte(1) != 1) && byte(2) <= 1
            && (byte(3) == 1 || byte(3) == 2 || byte(3) == 4 || byte(3) == 8);
    }
    if (qstrcmp(magick, "TIFF") == 0) {
        // Intel's or Motorola's byte order, then 42 (or 43: a BigTIFF) in it.
        return data.size() >= 8
            && ((data.startsWith(QByteArrayLiteral("II")) && (byte(2) == 42 || byte(2) == 43) && byte(3) == 0)
                || (data.startsWith(QByteArrayLiteral("MM")) && byte(2) == 0 && (byte(3) == 42 || byte(3) == 43)));
    }
    if (qstrcmp(magick, "TGA") == 0) {
        // No magic in front: the 18 bytes of its header must describe a picture. A colour
        // map (type 1) of 15 to 32 bits an entry, which a picture of a palette must have; the
        // kind (palette, colour, grey; each plain or run-length coded) with the bits of a
        // pixel it takes; a size; and the name and colour map inside the data.
        if (data.size() < 18)
            return false;
        const int mapType = byte(1);
        const int kind = byte(2) & ~8;
        const int mapLength = LittleEndian16(data, 5);
        const int entryBits = byte(7);
        const int bits = byte(16);
        if (mapType > 1 || (byte(2) & ~0x0B) != 0 || kind < 1 || kind > 3 || (kind == 1 && mapType != 1))
            return false;
        if (mapType == 1 && (mapLength == 0 || (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)))
            return false;
        const bool pixelBits = kind == 2 ? (bits == 15 || bits == 16 || bits == 24 || bits == 32) : (bits == 8 || bits == 16);
        const qint64 mapBytes = mapType == 1 ? qint64(mapLength) * ((entryBits + 7) / 8) : 0;
        return pixelBits && LittleEndian16(data, 12) > 0 && LittleEndian16(data, 14) > 0
            && 18 + byte(0) + mapBytes <= data.size();
    }
    return false;
}

QSize MagickStatedSize(const QByteArray& data, const char* magick)
{
    if (!MagickKindHeld(data, magick))
        return QSize();
    // A PCX header: the first and last column and row at 4 to 11.
    if (qstrcmp(magick, "PCX") == 0) {
        const int first = LittleEndian16(data, 4);
        const int top = LittleEndian16(data, 6);
        const int last = LittleEndian16(data, 8);
        const int bottom = LittleEndian16(data, 10);
        return last < first || bottom < top ? QSize() : QSize(last - first + 1, bottom - top + 1);
    }
    // A TGA header: its width and height at 12 and 14.
    if (qstrcmp(magick, "TGA") == 0)
        return QSize(LittleEndian16(data, 12), LittleEndian16(data, 14));
    return QSize();
}

QImage MagickDecode(const QByteArray& data, const char* magick, QString* error)
{
    // Nothing reaches a decoder that does not begin as a picture of the kind named.
    if (!MagickKindHeld(data, magick)) {
        *error = QStringLiteral("no %1 picture").arg(QLatin1String(magick));
        return QImage();
    }
    InitializeOnce();
    try {
        // GraphicsMagick divides the colours of some TIFF layouts by their associated alpha
        // (RGB) and leaves others (grey) as they are: it is told to divide none, and what its
        // header says decides here, for every layout alike.
        const bool associated = qstrcmp(magick, "TIFF") == 0 && AssociatedAlpha(data);
        // The first picture alone, of a file that holds several.
        Magick::Image picture = DecodeWith(data, magick, false, associated);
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

const TMagickCoders* LinkedMagickCoders()
{
    static const TMagickCoders coders{MagickEncode, MagickStatedSize, MagickDecode, [](const std::function<bool()>& write) {
                                          const TiffReportsSetAside quiet;
                                          return write();
                                      }};
    return &coders;
}

} // namespace gbmsize
