#include "file-manager/gbmsize/PictureConverter.h"

#include "file-manager/gbmsize/MagickPictures.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "platform/pm/BitmapReader.h"
#include "platform/pm/PlainPictures.h"
#include "platform/pm/Thumbnails.h"
#include "settings/Translate.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

namespace gbmsize {

namespace {

// The largest source file read, in bytes.
constexpr qint64 MaxSourceBytes = 256 * 1024 * 1024;

// Who reads or writes a kind: Qt's own picture readers and writers, or GraphicsMagick
// where Qt has none.
enum class TCoder { None, Qt, Magick };

struct TKind {
    const char* extensions; // upper case, separated by blanks
    const char* format;     // Qt's name of the format, or GraphicsMagick's
    TCoder read;
    TCoder write;
    bool transparent;       // keeps transparent parts when written
    bool plainPalettes;     // its writer's palettes hold no transparency, and two colours only
                            // as black and white
};

constexpr TKind kinds[] = {
    {"BMP DIB", "bmp", TCoder::Qt, TCoder::Qt, false, false},
    {"RLE", "bmp", TCoder::Qt, TCoder::None, false, false},
    {"JPG JPEG JPE", "jpeg", TCoder::Qt, TCoder::Qt, false, false},
    // Qt reads 16-bit planes as noise, 12 bits a sample not at all, and grey and CMYK
    // without their transparency; and libtiff has one place for its complaints, which
    // GraphicsMagick takes: one reader for every TIFF.
    {"TIF TIFF", "tiff", TCoder::Magick, TCoder::Qt, true, true},
    {"XBM", "xbm", TCoder::Qt, TCoder::Qt, false, false},
    {"PNG", "png", TCoder::Qt, TCoder::Qt, true, false},
    {"GIF", "gif", TCoder::Qt, TCoder::Magick, false, false},
    // Qt reads only TrueVision 2.0 files without run-length compression.
    {"TGA", "tga", TCoder::Magick, TCoder::Magick, false, false},
    {"PCX", "pcx", TCoder::Magick, TCoder::Magick, false, false},
};

// Whether the coder is there: Qt's plugins may be missing, GraphicsMagick linked in or not.
bool Available(TCoder coder, const char* format, bool reading)
{
    switch (coder) {
    case TCoder::Qt:
        return (reading ? QImageReader::supportedImageFormats() : QImageWriter::supportedImageFormats())
            .contains(format);
    case TCoder::Magick:
        return LinkedMagickCoders() != nullptr;
    case TCoder::None:
        break;
    }
    return false;
}

QString ExtensionOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot + 1).toUpper() : QString();
}

const TKind* KindOf(const QString& path)
{
    const QString ext = ExtensionOf(path);
    if (ext.isEmpty())
        return nullptr;
    for (const TKind& k : kinds) {
        if (QString::fromLatin1(k.extensions).split(u' ').contains(ext))
            return &k;
    }
    return nullptr;
}

// What a path is called in messages: its extension, or the path when it has none.
QString KindName(const QString& path)
{
    const QString ext = ExtensionOf(path);
    return ext.isEmpty() ? QStringLiteral("\"%1\"").arg(path) : ext;
}

bool ParseEdge(const QString& text, int* value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > MaxEdge)
        return false;
    *value = n;
    return true;
}

// "RRGGBB": exactly six hexadecimal digits.
bool ParseBackground(const QString& text, QColor* colour)
{
    bool ok = text.size() == 6;
    for (const QChar c : text)
        ok = ok && ((c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f'));
    if (!ok)
        return false;
    *colour = QColor::fromRgb(QRgb(text.toUInt(nullptr, 16)));
    return true;
}

QString HostPathOf(const QString& os2Path)
{
    const QString full = os2::FullPath(os2Path);
    return full.isEmpty() ? QString() : os2::ToHostPath(full);
}

QString TooLargeText(const QString& what, const QSize& size)
{
    return QStringLiteral("%1 is too large: %2 x %3 pixels; the converter takes at most %4 pixels, %5 each way")
        .arg(what)
        .arg(size.width())
        .arg(size.height())
        .arg(MaxPixels)
        .arg(MaxEdge);
}

// A source that holds no picture of its kind: damaged, cut short, or of a layout no reader
// knows. The readers' own words are no help to the user.
QString UnreadableText(const QString& source)
{
    return qor::Translate(QStringLiteral("bkPictureUnreadable"),
                          QStringLiteral("%1 не содержит рисунка %2, который можно прочесть"))
        .arg(source, KindName(source));
}

QString NoMemoryText(const QString& source)
{
    return QStringLiteral("not enough memory to convert %1").arg(source);
}

// Whether any pixel of the picture is not wholly opaque.
bool HasTransparentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    if (alpha.isNull())
        return true; // no memory to look: rather said than kept quiet
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        if (std::any_of(row, row + alpha.width(), [](uchar a) { return a != 255; }))
            return true;
    }
    return false;
}

// The picture for a writer of plain palettes: a palette with transparent entries becomes
// full colour with transparency, two colours other than black and white a palette of eight
// bits. A null image when the memory for it cannot be had.
QImage ForPlainPalettes(const QImage& image)
{
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    if (!mono && image.format() != QImage::Format_Indexed8)
        return image;
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32);
    const QList<QRgb> table = image.colorTable();
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const bool blackAndWhite =
        table.size() == 2 && ((table[0] == black && table[1] == white) || (table[0] == white && table[1] == black));
    return mono && !blackAndWhite ? image.convertToFormat(QImage::Format_Indexed8) : image;
}

// The most scans a JPEG may have (a progressive one of its usual encoders has about ten):
// every scan is decoded over the whole picture, and a scan without data takes ten bytes, so that a file
// of a few kilobytes would keep the converter busy for minutes. The pair that begins a scan
// is no part of coded data (there 0xFF is followed by 0 or a restart marker).
constexpr qsizetype MaxJpegScans = 500;

bool TooManyScans(const QByteArray& data)
{
    qsizetype scans = 0;
    for (qsizetype at = data.indexOf("\xFF\xDA"); at >= 0; at = data.indexOf("\xFF\xDA", at + 2)) {
        if (++scans > MaxJpegScans)
            return true;
    }
    return false;
}

} // namespace

TConvertResult ParseConvertArguments(const QStringList& arguments, TConvertRequest* request, QString* message)
{
    *request = TConvertRequest{};
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == u"-w" || a == u"-h") {
            int* edge = a == u"-w" ? &request->Width : &request->Height;
            if (i + 1 >= arguments.size() || !ParseEdge(arguments.at(i + 1), edge)) {
                *message = QStringLiteral("%1 wants a size from 1 to %2").arg(a).arg(MaxEdge);
                return crUsage;
            }
            ++i;
        } else if (a == u"-a") {
            request->KeepAspect = true;
        } else if (a == u"-b") {
            if (i + 1 >= arguments.size() || !ParseBackground(arguments.at(i + 1), &request->Background)) {
                *message = QStringLiteral("-b wants a colour as six hexadecimal digits RRGGBB");
                return crUsage;
            }
            ++i;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *message = QStringLiteral("unknown option %1").arg(a);
            return crUsage;
        } else {
            paths << a;
        }
    }
    if (paths.size() != 2 || paths[0].isEmpty() || paths[1].isEmpty()) {
        *message = QStringLiteral("usage: gbmsize [-w width] [-h height] [-a] [-b RRGGBB] source target");
        return crUsage;
    }
    request->Source = paths[0];
    request->Target = paths[1];
    return crOk;
}

QSize ConvertedSize(const QSize& size, const TConvertRequest& request)
{
    const qint64 w = size.width();
    const qint64 h = size.height();
    auto scaled = [](qint64 value, qint64 to, qint64 from) { return from > 0 ? (value * to * 2 + from) / (2 * from) : value; };
    qint64 outW = w;
    qint64 outH = h;
    if (request.Width > 0 && request.Height > 0) {
        outW = request.Width;
        outH = request.Height;
        if (request.KeepAspect && w > 0 && h > 0) {
            // As large as fits into both.
            if (w * request.Height > h * request.Width)
                outH = scaled(h, request.Width, w);
            else
                outW = scaled(w, request.Height, h);
        }
    } else if (request.Width > 0) {
        outW = request.Width;
        if (request.KeepAspect)
            outH = scaled(h, request.Width, w);
    } else if (request.Height > 0) {
        outH = request.Height;
        if (request.KeepAspect)
            outW = scaled(w, request.Height, h);
    }
    return QSize(int(std::clamp<qint64>(outW, 1, MaxEdge + 1)), int(std::clamp<qint64>(outH, 1, MaxEdge + 1)));
}

bool ReadsKind(const QString& name)
{
    // Asked for every name of a listing: the extensions are split once.
    static const QSet<QString> read = [] {
        QSet<QString> extensions;
        for (const TKind& k : kinds) {
            if (k.read == TCoder::Qt || (k.read == TCoder::Magick && LinkedMagickCoders())) {
                for (const QString& e : QString::fromLatin1(k.extensions).split(u' '))
                    extensions.insert(e);
            }
        }
        return extensions;
    }();
    return read.contains(ExtensionOf(name));
}

TConvertResult ReadSourcePicture(const QByteArray& data, const QString& source, QImage* image, QString* message)
{
    *image = QImage();
    const TKind* from = KindOf(source);
    if (!from || !Available(from->read, from->format, true)) {
        if (message)
            *message = QStringLiteral("cannot read pictures of the kind %1").arg(KindName(source));
        return crCannotRead;
    }
    // What the header states is asked before anything is decoded.
    const QByteArray magick = QByteArray(from->format).toUpper();
    const bool bitmap = qstrcmp(from->format, "bmp") == 0;
    QByteArray bytes = data; // shared, never copied
    if (qstrcmp(from->format, "png") == 0) {
        // Qt's reader inflates every compressed text, and image data past its pixels, whole.
        bytes = pm::BoundedPng(data);
        if (bytes.isEmpty()) {
            if (message)
                *message = UnreadableText(source);
            return crBadPicture;
        }
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Qt's readers refuse to allocate more than a picture of MaxPixels in 32 bits takes.
    static std::once_flag limited;
    std::call_once(limited, [] { QImageReader::setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024))); });
    QImageReader reader(&buffer, from->format);
    // Only the reader of the extension's kind, never one chosen by the file's content.
    reader.setAutoDetectImageFormat(false);
    const QSize stated = from->read == TCoder::Magick ? LinkedMagickCoders()->StatedSize(data, magick.constData())
                         : bitmap                     ? QSize()
                                                      : reader.size();
    if (qstrcmp(from->format, "jpeg") == 0 && TooManyScans(data)) {
        if (message)
            *message = UnreadableText(source);
        return crBadPicture;
    }
    if (stated.isValid() && TooLarge(stated.width(), stated.height())) {
        if (message)
            *message = TooLargeText(source, stated);
        return crBadPicture;
    }
    if (from->read == TCoder::Magick) {
        QString why;
        *image = LinkedMagickCoders()->Decode(data, magick.constData(), &why);
    } else if (bitmap) {
        // Every bitmap through the suite's own reader, which checks its header, sizes and
        // offsets before it decodes and gives every pixel the data skips a defined value.
        *image = pm::ReadPlainBitmap(data);
        if (image->isNull())
            *image = pm::ReadBitmap(data);
    } else {
        *image = reader.read();
    }
    if (image->isNull() || TooLarge(image->width(), image->height())) {
        *image = QImage();
        if (message)
            *message = UnreadableText(source);
        return crBadPicture;
    }
    return crOk;
}

namespace {

TConvertResult Convert(const TConvertRequest& request, QString* message)
{
    // Everything that can refuse is asked before anything is written.
    const TKind* to = KindOf(request.Target);
    if (!to || !Available(to->write, to->format, false)) {
        *message = QStringLiteral("cannot write pictures of the kind %1").arg(KindName(request.Target));
        return crCannotWrite;
    }
    const TKind* from = KindOf(request.Source);
    if (!from || !Available(from->read, from->format, true)) {
        *message = QStringLiteral("cannot read pictures of the kind %1").arg(KindName(request.Source));
        return crCannotRead;
    }
    const QString target = HostPathOf(request.Target);
    if (target.isEmpty()) {
        *message = QStringLiteral("%1 is on no drive").arg(request.Target);
        return crWriteFailed;
    }
    QByteArray data;
    const QString source = HostPathOf(request.Source);
    // A target named as the source but for the case of its letters names the source itself.
    if (!source.isEmpty() && target == source) {
        *message = QStringLiteral("%1 is a %2 picture already").arg(request.Source, KindName(request.Target));
        return crTargetExists;
    }
    if (source.isEmpty() || os2::ReadRegularHostFile(source, MaxSourceBytes + 1, &data) != os2::NO_ERROR) {
        *message = QStringLiteral("cannot read %1").arg(request.Source);
        return crSourceUnreadable;
    }
    if (data.size() > MaxSourceBytes) {
        *message = QStringLiteral("%1 is larger than %2 bytes").arg(request.Source).arg(MaxSourceBytes);
        return crSourceUnreadable;
    }

    QImage image;
    const TConvertResult read = ReadSourcePicture(data, request.Source, &image, message);
    if (read != crOk)
        return read;
    data = QByteArray(); // what the picture was read from is not needed any more

    const QSize size = ConvertedSize(image.size(), request);
    if (TooLarge(size.width(), size.height())) {
        *message = TooLargeText(QStringLiteral("the new picture"), size);
        return crBadPicture;
    }
    if (size != image.size()) {
        // A picture of a palette is scaled in full colour, whatever Qt's scaling would make
        // of it: never dithered into a palette again, which looks speckled. A writer that
        // needs a palette makes its own.
        if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
            || image.format() == QImage::Format_MonoLSB)
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (!image.isNull())
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QString lost;
    if (!image.isNull() && image.hasAlphaChannel() && !to->transparent) {
        if (!request.Background.isValid() && HasTransparentPixels(image))
            lost = request.Target + QStringLiteral(": ")
                + qor::Translate(QStringLiteral("bkPutOnWhite"), QStringLiteral("прозрачные части положены на белый фон"));
        QImage flat(image.size(), QImage::Format_RGB32);
        if (!flat.isNull()) {
            flat.fill(request.Background.isValid() ? request.Background : QColor(Qt::white));
            QPainter painter(&flat);
            painter.drawImage(0, 0, image);
        }
        image = flat;
    }
    if (!image.isNull() && to->plainPalettes)
        image = ForPlainPalettes(image);
    if (qstrcmp(to->format, "bmp") == 0 && !image.hasAlphaChannel() && image.format() != QImage::Format_Mono
        && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) {
        *message = NoMemoryText(request.Source);
        return crBadPicture;
    }

    QByteArray written;
    if (to->write == TCoder::Magick) {
        QString why;
        if (!LinkedMagickCoders()->Encode(std::move(image), QByteArray(to->format).toUpper().constData(), &written,
                                          &why)) {
            *message = QStringLiteral("cannot make the %1 picture: %2").arg(KindName(request.Target), why);
            return crWriteFailed;
        }
    } else {
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, to->format);
        const auto write = [&] { return writer.write(image); };
        const TMagickCoders* magick = LinkedMagickCoders();
        if (!(magick ? magick->WriteQuietly(write) : write())) {
            *message =
                QStringLiteral("cannot make the %1 picture: %2").arg(KindName(request.Target), writer.errorString());
            return crWriteFailed;
        }
    }
    image = QImage();
    switch (os2::CreateFileAtomically(target, written)) {
    case os2::NO_ERROR:
        *message = lost;
        return crOk;
    case os2::ERROR_ALREADY_EXISTS:
        *message = QStringLiteral("%1 exists already; it is not replaced").arg(request.Target);
        return crTargetExists;
    default:
        *message = QStringLiteral("cannot write %1").arg(request.Target);
        return crWriteFailed;
    }
}

} // namespace

TConvertResult ConvertPicture(const TConvertRequest& request, QString* message)
{
    message->clear();
    try {
        return Convert(request, message);
    } catch (const std::bad_alloc&) {
        *message = NoMemoryText(request.Source);
        return crBadPicture;
    }
}

int RunConverter(const QStringList& arguments, int words)
{
    TConvertRequest request;
    QString message;
    TConvertResult result = ParseConvertArguments(arguments, &request, &message);
    if (result == crOk)
        result = ConvertPicture(request, &message);
    // A refusal, or what the target could not keep.
    if (!message.isEmpty())
        dprintf(words, "gbmsize: %s\n", os2::HostNameToBytes(message).constData());
    return result;
}

} // namespace gbmsize
