#pragma once
// The picture loader of the class library and the bitmap files the suite reads and writes.
//
// `LoadPicture` chooses the reader by the file's extension, compared without regard to
// case: ".BMP" a bitmap, ".ICO" an icon, ".MET" a metafile (which this system cannot read);
// any other extension raises `EInvalidGraphic` with the message "Unknown extension".
// Paths are OS/2 paths.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <memory>
#include <stdexcept>

class QIODevice;
class QImageReader;

namespace pm {

// The largest picture file the readers take (Qt's own readers allocate no more).
constexpr qint64 MaxPictureFileBytes = 257 * 1024 * 1024;

// The class library's exceptions: a message, and a class to catch by.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// A file that cannot be opened (missing, unreadable).
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that holds no picture the chosen reader understands, or an unknown extension.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

enum class PictureKind { Bitmap, Icon, Metafile };

struct TPicture {
    PictureKind kind = PictureKind::Bitmap;
    QImage image;  // the picture (an icon at its largest size)
    QIcon icon;    // every size an icon file holds; empty for bitmaps
};

// Loads by extension (see above). Raises EInvalidGraphic ("Unknown extension", or the
// reader's complaint) or EFOpenError.
TPicture LoadPicture(const QString& os2Path);

// Reads a file as a bitmap, or as an icon, whatever its extension (raises as above).
QImage LoadBitmapFile(const QString& os2Path);
TPicture LoadIconFile(const QString& os2Path);
// Reads a bitmap file held in memory (a picture stored with a unit); `name` names it in
// the EInvalidGraphic it raises.
QImage LoadBitmapData(const QByteArray& data, const QString& name);

// Writes a picture as a 24-bit BMP file (through a temporary file, replacing the target
// only when the whole file was written). False when it cannot be written.
bool SaveBitmapFile(const QImage& image, const QString& os2Path);

// The readers above take the plain bitmaps and icons the suite ships with a reader of their
// own (PlainPictures.h) and every other bitmap and icon with the suite's reader of them all
// (BitmapReader.h), never with Qt's: each checks a file's header, sizes and offsets before it
// decodes, refuses a picture larger than MaxPicturePixels, and gives every pixel a value
// read from the file or a defined one.
//
// A reader of a picture in `format` ("bmp", "ico") on an open device: only that format's
// reader is asked; when it cannot read the device, the reader Qt chooses for that format
// with its own detection.
std::unique_ptr<QImageReader> FormatReader(QIODevice* device, const QByteArray& format);

// Non-raising forms for callers that only fall back: a null image / false on any failure.
QImage TryLoadBitmapFile(const QString& os2Path);

} // namespace pm
