#include "platform/pm/Picture.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "platform/pm/BitmapReader.h"
#include "platform/pm/PlainPictures.h"

#include <QBuffer>
#include <QImageReader>

#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

QString hostPathOf(const QString& os2Path)
{
    return os2::ToHostPath(os2::FullPath(os2Path));
}

// The extension of an OS/2 path, upper case, without the dot ("" when it has none).
QString extensionOf(const QString& os2Path)
{
    const int slash = std::max(os2Path.lastIndexOf(QLatin1Char('\\')), os2Path.lastIndexOf(QLatin1Char('/')));
    const int dot = os2Path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? os2Path.mid(dot + 1).toUpper() : QString();
}

// The host file behind an OS/2 path when it is a readable file, else an empty text.
QString readableFile(const QString& os2Path)
{
    const QString host = hostPathOf(os2Path);
    if (host.isEmpty())
        return QString();
    const QByteArray bytes = os2::HostNameToBytes(host);
    struct stat st;
    return stat(bytes.constData(), &st) == 0 && S_ISREG(st.st_mode) && access(bytes.constData(), R_OK) == 0
        ? host
        : QString();
}

// The host file behind an OS/2 path, which must be a readable file.
QString openableFile(const QString& os2Path)
{
    const QString host = readableFile(os2Path);
    if (host.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(os2Path));
    return host;
}

// The file behind an OS/2 path that openableFile accepted, read as a regular file only (it
// may have been swapped for a FIFO since) and no further than the largest picture Qt's readers
// take; empty when it cannot be read.
QByteArray fileBytes(const QString& host)
{
    QByteArray bytes;
    (void)os2::ReadRegularHostFile(host, MaxPictureFileBytes, &bytes);
    return bytes;
}

// A bitmap from the plain reader, or else from the suite's reader of every bitmap; never
// Qt's, which leaves what run-length data skips as the memory was.
QImage readBitmap(const QByteArray& data)
{
    QImage image = ReadPlainBitmap(data);
    return image.isNull() ? ReadBitmap(data) : image;
}

// The pictures of an icon file's bytes, in the file's order, up to the first that cannot be
// read; empty when none can.
QList<QImage> readIconImages(const QByteArray& data)
{
    QList<QImage> images = ReadPlainIcon(data);
    return images.isEmpty() ? ReadIcon(data) : images;
}

} // namespace

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

std::unique_ptr<QImageReader> FormatReader(QIODevice* device, const QByteArray& format)
{
    const qint64 start = device->pos();
    auto reader = std::make_unique<QImageReader>(device, format);
    reader->setAutoDetectImageFormat(false);
    if (reader->canRead())
        return reader;
    device->seek(start);
    return std::make_unique<QImageReader>(device, format);
}

QImage LoadBitmapFile(const QString& os2Path)
{
    // A file that will not open reads as no picture.
    QImage image = readBitmap(fileBytes(openableFile(os2Path)));
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Invalid bitmap \"%1\"").arg(os2Path));
    return image;
}

QImage LoadBitmapData(const QByteArray& data, const QString& name)
{
    QImage image = readBitmap(data);
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Invalid bitmap \"%1\"").arg(name));
    return image;
}

TPicture LoadIconFile(const QString& os2Path)
{
    // A file that will not open reads as no picture.
    TPicture picture;
    picture.kind = PictureKind::Icon;
    for (const QImage& image : readIconImages(fileBytes(openableFile(os2Path)))) {
        picture.icon.addPixmap(QPixmap::fromImage(image));
        if (image.width() * image.height() > picture.image.width() * picture.image.height())
            picture.image = image;
    }
    if (picture.image.isNull())
        throw EInvalidGraphic(QStringLiteral("Invalid icon \"%1\"").arg(os2Path));
    return picture;
}

TPicture LoadPicture(const QString& os2Path)
{
    const QString ext = extensionOf(os2Path);
    if (ext == QLatin1String("BMP")) {
        TPicture picture;
        picture.image = LoadBitmapFile(os2Path);
        return picture;
    }
    if (ext == QLatin1String("ICO"))
        return LoadIconFile(os2Path);
    if (ext == QLatin1String("MET")) {
        openableFile(os2Path);
        throw EInvalidGraphic(QStringLiteral("Metafiles cannot be read: \"%1\"").arg(os2Path));
    }
    throw EInvalidGraphic(QStringLiteral("Unknown extension"));
}

QImage TryLoadBitmapFile(const QString& os2Path)
{
    // Callers that only fall back ask often for what is not there (no wallpaper set): that
    // costs no exception.
    const QString host = readableFile(os2Path);
    return host.isEmpty() ? QImage() : readBitmap(fileBytes(host));
}

bool SaveBitmapFile(const QImage& image, const QString& os2Path)
{
    if (image.isNull())
        return false;
    const QString host = hostPathOf(os2Path);
    if (host.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    return os2::ReplaceFileAtomically(host, bytes) == os2::NO_ERROR;
}

} // namespace pm
