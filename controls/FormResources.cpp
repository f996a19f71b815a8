/*
 * `TResourceStream` collects named entries, `Serialize` joins them into one block, and `Parse`
 * reads the block back until it ends or reaches the first damaged record. A picture travels as a
 * one-entry stream: `BitmapResourceData` writes it as BMP under `bitmapEntry`, and
 * `BitmapFromResourceData` decodes the first entry with that name.
 */
#include "controls/FormResources.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace qor {

namespace {

const QString bitmapEntry = QStringLiteral("rnBitmap");

} // namespace

bool TResourceStream::NewResourceEntry(const QString& name, const QByteArray& data)
{
    // Example: with capacity 100 and 80 bytes used, a 30-byte entry is refused and nothing is
    // recorded. Only the data bytes count toward the capacity, not the names.
    if (m_capacity >= 0 && m_used + data.size() > m_capacity)
        return false;
    m_used += data.size();
    m_entries.append({name, data});
    return true;
}

QByteArray TResourceStream::Serialize() const
{
    QByteArray block;
    for (const TResource& r : m_entries) {
        block += r.name.toUtf8();
        block += '\0';
        char length[4];
        qToLittleEndian<quint32>(quint32(r.data.size()), length);
        block.append(length, 4);
        block += r.data;
    }
    return block;
}

QVector<TResource> TResourceStream::Parse(const QByteArray& block)
{
    QVector<TResource> entries;
    qsizetype at = 0;
    while (at < block.size()) {
        const qsizetype nul = block.indexOf('\0', at);
        // A record needs its NUL and four length bytes after it; a shorter tail stops the parse.
        if (nul < 0 || nul + 5 > block.size())
            break;
        const quint32 length = qFromLittleEndian<quint32>(block.constData() + nul + 1);
        const qsizetype start = nul + 5;
        // The length is compared unsigned against the bytes left, so a huge length cannot wrap
        // past the end of the block.
        if (length > quint32(block.size() - start))
            break;
        entries.append({QString::fromUtf8(block.mid(at, nul - at)), block.mid(start, length)});
        at = start + length;
    }
    return entries;
}

QByteArray BitmapResourceData(const QImage& picture)
{
    QByteArray bmp;
    // A null picture still gets an entry, with empty data, which `QImage::fromData` reads back as
    // a null image.
    if (!picture.isNull()) {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "BMP");
        writer.write(picture.convertToFormat(QImage::Format_RGB888));
    }
    TResourceStream stream;
    stream.NewResourceEntry(bitmapEntry, bmp);
    return stream.Serialize();
}

QImage BitmapFromResourceData(const QByteArray& data)
{
    for (const TResource& r : TResourceStream::Parse(data)) {
        if (r.name != bitmapEntry)
            continue;
        // The first entry named `rnBitmap` decides the result, even when its data does not decode.
        return QImage::fromData(r.data, "BMP");
    }
    return QImage();
}

} // namespace qor
