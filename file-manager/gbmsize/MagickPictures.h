#pragma once
// The picture kinds that Qt's readers and writers lack, through GraphicsMagick: GIF
// written, TGA and PCX read and written, TIFF read (Qt's reader gets some layouts wrong,
// and one TIFF reader a process keeps libtiff's reports with the reader that caused them).
//
// Only the coder of the kind named reads a picture, and only one that begins as a picture of
// that kind (MagickKindHeld): GraphicsMagick's own reading hands the bytes to whichever coder
// recognises them (a PostScript file named .tga to Ghostscript, an SVG to its reader, which
// follows the files it names). For the whole process GraphicsMagick keeps no coder but the
// converter's (TGA, TIFF, PCX, GIF), opens no file, fetches no URL and runs no program. It is
// held to the converter's limits (MaxEdge, MaxPixels) and to memory alone, never a disk cache;
// what does not fit into that memory throws std::bad_alloc, as any other allocation does.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdarg>
#include <functional>

namespace gbmsize {

// A picture in the kind GraphicsMagick calls `magick` ("GIF", "TGA", "PCX"); false and
// *error when it cannot be made. The picture is let go of as soon as GraphicsMagick holds
// it: pass it moved.
bool MagickEncode(QImage image, const char* magick, QByteArray* out, QString* error);

// Whether `data` begins as a picture of that kind ("TGA", "TIFF", "PCX") does: TIFF's byte
// order and 42, PCX's maker byte, version, coding and bits, a TGA header whose fields
// describe a picture (TGA has no magic in front).
bool MagickKindHeld(const QByteArray& data, const char* magick);

// The size the header of a picture of that kind (PCX, TGA) states, without decoding it; an
// invalid size when it states none or is no header of the kind.
QSize MagickStatedSize(const QByteArray& data, const char* magick);

// The picture in `data` of that kind (its first, where it holds several), in RGB with its
// transparency, no larger than the converter takes; a null image and *error when it holds
// none, or does not begin as one.
QImage MagickDecode(const QByteArray& data, const char* magick, QString* error);

// While it lives, libtiff tells its errors and warnings to nobody. GraphicsMagick, once
// used, has libtiff tell them to it for the whole process, and it ends the program on one
// that none of its own reads caused: Qt's TIFF writer works inside one of these.
class TiffReportsSetAside {
public:
    TiffReportsSetAside();
    ~TiffReportsSetAside();
    TiffReportsSetAside(const TiffReportsSetAside&) = delete;
    TiffReportsSetAside& operator=(const TiffReportsSetAside&) = delete;

private:
    using Handler = void (*)(const char*, const char*, va_list); // libtiff's TIFFErrorHandler
    Handler m_errors;
    Handler m_warnings;
};

// The GraphicsMagick coders as the readers and writers of the converter take them. A program
// links either qor_gbmsize, whose table holds the functions above, or qor_gbmsize_readers,
// which has none: the file manager reads pictures for its thumbnails in its own process, and
// leaves the kinds only GraphicsMagick reads to the converter's process.
struct TMagickCoders {
    bool (*Encode)(QImage image, const char* magick, QByteArray* out, QString* error);
    QSize (*StatedSize)(const QByteArray& data, const char* magick);
    QImage (*Decode)(const QByteArray& data, const char* magick, QString* error);
    // Runs a write of Qt's with libtiff's reports set aside.
    bool (*WriteQuietly)(const std::function<bool()>& write);
};
// The program's table; none where it links no GraphicsMagick.
const TMagickCoders* LinkedMagickCoders();

} // namespace gbmsize
