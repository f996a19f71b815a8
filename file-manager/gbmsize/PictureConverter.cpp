#include "file-manager/gbmsize/PictureConverter.h"

#include "file-manager/gbmsize/MagickPictures.h"

#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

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
};

constexpr TKind kinds[] = {
    {"BMP DIB", "bmp", TCoder::Qt, TCoder::Qt, false},
    {"RLE", "bmp", TCoder::Qt, TCoder::None, false},
    {"JPG JPEG JPE", "jpeg", TCoder::Qt, TCoder::Qt, false},
    {"TIF TIFF", "tiff", TCoder::Qt, TCoder::Qt, true},
    {"XBM", "xbm", TCoder::Qt, TCoder::Qt, false},
    {"PNG", "png", TCoder::Qt, TCoder::Qt, true},
    {"GIF", "gif", TCoder::Qt, TCoder::Magick, false},
    {"TGA", "tga", TCoder::Qt, TCoder::Magick, false},
    {"PCX", "pcx", TCoder::Magick, TCoder::Magick, false},
};

// Whether the coder is there: Qt's plugins may be missing, GraphicsMagick is linked in.
bool Available(TCoder coder, const char* format, bool reading)
{
    switch (coder) {
    case TCoder::Qt:
        return (reading ? QImageReader::supportedImageFormats() : QImageWriter::supportedImageFormats())
            .contains(format);
    case TCoder::Magick:
        return true;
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

QString HostPathOf(const QString& os2Path)
{
    const QString full = os2::FullPath(os2Path);
    return full.isEmpty() ? QString() : os2::ToHostPath(full);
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
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *message = QStringLiteral("unknown option %1").arg(a);
            return crUsage;
        } else {
            paths << a;
        }
    }
    if (paths.size() != 2 || paths[0].isEmpty() || paths[1].isEmpty()) {
        *message = QStringLiteral("usage: gbmsize [-w width] [-h height] [-a] source target");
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

TConvertResult ConvertPicture(const TConvertRequest& request, QString* message)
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
    if (source.isEmpty() || os2::ReadRegularHostFile(source, MaxSourceBytes + 1, &data) != os2::NO_ERROR) {
        *message = QStringLiteral("cannot read %1").arg(request.Source);
        return crSourceUnreadable;
    }
    if (data.size() > MaxSourceBytes) {
        *message = QStringLiteral("%1 is larger than %2 bytes").arg(request.Source).arg(MaxSourceBytes);
        return crSourceUnreadable;
    }

    QImage image;
    if (from->read == TCoder::Magick) {
        QString why;
        image = MagickDecode(data, QByteArray(from->format).toUpper().constData(), MaxEdge, &why);
        if (image.isNull()) {
            *message = QStringLiteral("%1 holds no %2 picture that can be read (%3)")
                           .arg(request.Source, KindName(request.Source), why);
            return crBadPicture;
        }
    } else {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, from->format);
        // Only the reader of the extension's kind, never one chosen by the file's content.
        reader.setAutoDetectImageFormat(false);
        const QSize stated = reader.size();
        if (stated.width() > MaxEdge || stated.height() > MaxEdge) {
            *message = QStringLiteral("%1 is larger than %2 pixels").arg(request.Source).arg(MaxEdge);
            return crBadPicture;
        }
        image = reader.read();
        if (image.isNull() || image.width() > MaxEdge || image.height() > MaxEdge) {
            *message =
                QStringLiteral("%1 holds no %2 picture that can be read").arg(request.Source, KindName(request.Source));
            return crBadPicture;
        }
    }
    const QSize size = ConvertedSize(image.size(), request);
    if (size.width() > MaxEdge || size.height() > MaxEdge) {
        *message = QStringLiteral("the new picture would be larger than %1 pixels").arg(MaxEdge);
        return crBadPicture;
    }
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.hasAlphaChannel() && !to->transparent) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    if (qstrcmp(to->format, "bmp") == 0 && !image.hasAlphaChannel() && image.format() != QImage::Format_Mono
        && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_RGB888);

    QByteArray written;
    if (to->write == TCoder::Magick) {
        QString why;
        if (!MagickEncode(image, QByteArray(to->format).toUpper().constData(), &written, &why)) {
            *message = QStringLiteral("cannot make the %1 picture: %2").arg(KindName(request.Target), why);
            return crWriteFailed;
        }
    } else {
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, to->format);
        if (!writer.write(image)) {
            *message =
                QStringLiteral("cannot make the %1 picture: %2").arg(KindName(request.Target), writer.errorString());
            return crWriteFailed;
        }
    }
    switch (os2::CreateFileAtomically(target, written)) {
    case os2::NO_ERROR:
        return crOk;
    case os2::ERROR_ALREADY_EXISTS:
        *message = QStringLiteral("%1 exists already; it is not replaced").arg(request.Target);
        return crTargetExists;
    default:
        *message = QStringLiteral("cannot write %1").arg(request.Target);
        return crWriteFailed;
    }
}

int RunConverter(const QStringList& arguments)
{
    TConvertRequest request;
    QString message;
    TConvertResult result = ParseConvertArguments(arguments, &request, &message);
    if (result == crOk)
        result = ConvertPicture(request, &message);
    if (result != crOk)
        std::fprintf(stderr, "gbmsize: %s\n", qPrintable(message));
    return result;
}

} // namespace gbmsize
