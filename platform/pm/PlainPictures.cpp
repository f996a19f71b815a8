#include "platform/pm/PlainPictures.h"

#include "platform/pm/BitmapReader.h"
#include "platform/pm/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pm {

namespace {

// An icon's picture is at most 256 pixels square; a file holds at most this many.
constexpr int64_t MaxIconSide = 256;
constexpr int64_t MaxIconPictures = 256;

constexpr int64_t FileHeaderSize = 14;
constexpr int64_t InfoHeaderSize = 40;
// The header of an OS/2 1.x bitmap, whose colour table holds three bytes an entry.
constexpr int64_t CoreHeaderSize = 12;

using Bytes = FileBytes;

// The 40-byte information header of a bitmap, as far as the plain forms use it.
struct InfoHeader {
    int64_t width = 0;
    int64_t height = 0; // rows; negative: top-down
    uint32_t bits = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    int64_t colors = 0; // colour table entries that follow the header
    int64_t entrySize = 4; // bytes a colour table entry
    // Colour table entries the picture holds: more than the file gives where an OS/2
    // bitmap's table is shorter than its pixels can index; those are black.
    int64_t tableSize = 0;
};

// The header at `offset`, when it is one of a plain picture.
bool readInfoHeader(const Bytes& bytes, int64_t offset, InfoHeader* header)
{
    if (!bytes.holds(offset, InfoHeaderSize) || bytes.u32(offset) != InfoHeaderSize)
        return false;
    header->width = bytes.i32(offset + 4);
    header->height = bytes.i32(offset + 8);
    const uint32_t planes = bytes.u16(offset + 12);
    header->bits = bytes.u16(offset + 14);
    const uint32_t compression = bytes.u32(offset + 16);
    header->xPelsPerMeter = bytes.i32(offset + 24);
    header->yPelsPerMeter = bytes.i32(offset + 28);
    const uint32_t colorsUsed = bytes.u32(offset + 32);
    if (planes != 1 || compression != 0 /* BI_RGB */)
        return false;
    switch (header->bits) {
    case 1:
    case 4:
    case 8: {
        const int64_t full = int64_t(1) << header->bits;
        header->colors = colorsUsed == 0 ? full : int64_t(colorsUsed);
        // A one-bit picture has two colours; a table longer than the pixels can index is
        // not a plain one.
        if (header->colors > full || (header->bits == 1 && header->colors != 2))
            return false;
        header->tableSize = header->colors;
        break;
    }
    case 24:
    case 32:
        if (colorsUsed != 0)
            return false;
        header->colors = 0;
        break;
    default:
        return false;
    }
    return true;
}

// The 12-byte header of an OS/2 1.x bitmap at `offset`, its pixels at `pixels`: it states
// no length of its colour table, which fills the space up to the pixels and may hold fewer
// entries than the pixels can index.
bool readCoreHeader(const Bytes& bytes, int64_t offset, int64_t pixels, InfoHeader* header)
{
    if (!bytes.holds(offset, CoreHeaderSize) || bytes.u32(offset) != CoreHeaderSize)
        return false;
    header->width = bytes.u16(offset + 4);
    header->height = bytes.u16(offset + 6);
    header->bits = bytes.u16(offset + 10);
    header->entrySize = 3;
    if (bytes.u16(offset + 8) != 1 /* planes */)
        return false;
    if (header->bits == 24)
        return true;
    if (header->bits != 1 && header->bits != 4 && header->bits != 8)
        return false;
    const int64_t full = int64_t(1) << header->bits;
    header->colors = std::min(full, (pixels - offset - CoreHeaderSize) / 3);
    header->tableSize = full;
    return header->colors > 0;
}

int64_t strideOf(int64_t width, uint32_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

// A picture's pixels: `rows` rows of `stride` bytes from `offset`, the first row the
// picture's bottom one unless `topDown`.
QImage readPixels(const Bytes& bytes, const InfoHeader& header, int64_t colorTable, int64_t offset, int64_t rows,
                  bool topDown, QImage::Format rgbFormat)
{
    const int64_t width = header.width;
    const int64_t stride = strideOf(width, header.bits);
    const QImage::Format format = header.bits == 1  ? QImage::Format_Mono
                                  : header.bits <= 8 ? QImage::Format_Indexed8
                                                     : rgbFormat;
    QImage image(int(width), int(rows), format);
    if (image.isNull())
        return QImage();
    if (header.tableSize > 0) {
        QList<QRgb> table(qsizetype(header.tableSize), qRgb(0, 0, 0));
        for (qsizetype i = 0; i < header.colors; ++i) {
            const uint8_t* entry = bytes.at(colorTable + header.entrySize * i);
            table[i] = qRgb(entry[2], entry[1], entry[0]);
        }
        image.setColorTable(table);
    }
    // Qt's reader puts the lighter of a one-bit picture's two colours first and turns every
    // byte of its rows over to show the same: so does this one, alike.
    const bool turnedOver = header.bits == 1 && qGray(image.color(0)) < qGray(image.color(1));
    if (turnedOver) {
        const QRgb first = image.color(0);
        image.setColor(0, image.color(1));
        image.setColor(1, first);
    }
    for (int64_t row = 0; row < rows; ++row) {
        const uint8_t* from = bytes.at(offset + row * stride);
        uchar* to = image.scanLine(int(topDown ? row : rows - 1 - row));
        switch (header.bits) {
        case 1:
            // The file's rows and Format_Mono's are the same bits, most significant first.
            if (turnedOver) {
                for (int64_t i = 0; i < stride; ++i)
                    to[i] = uint8_t(~from[i]);
            } else {
                std::memcpy(to, from, size_t(stride));
            }
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x)
                to[x] = (x & 1) ? from[x / 2] & 0x0F : from[x / 2] >> 4;
            break;
        case 8:
            std::memcpy(to, from, size_t(stride));
            break;
        case 24: {
            auto* line = reinterpret_cast<QRgb*>(to);
            for (int64_t x = 0; x < width; ++x, from += 3)
                line[x] = qRgb(from[2], from[1], from[0]);
            break;
        }
        case 32: {
            auto* line = reinterpret_cast<QRgb*>(to);
            const bool alpha = rgbFormat == QImage::Format_ARGB32;
            for (int64_t x = 0; x < width; ++x, from += 4)
                line[x] = qRgba(from[2], from[1], from[0], alpha ? from[3] : 0xFF);
            break;
        }
        }
    }
    return image;
}

} // namespace

QImage ReadPlainBitmap(QByteArrayView data)
{
    const Bytes bytes(data);
    if (!bytes.holds(0, FileHeaderSize) || bytes.at(0)[0] != 'B' || bytes.at(0)[1] != 'M')
        return QImage();
    const int64_t pixels = bytes.u32(10);
    InfoHeader header;
    if (!readInfoHeader(bytes, FileHeaderSize, &header) && !readCoreHeader(bytes, FileHeaderSize, pixels, &header))
        return QImage();
    const bool topDown = header.height < 0;
    const int64_t rows = topDown ? -header.height : header.height;
    if (header.width <= 0 || rows <= 0 || PictureTooLarge(header.width, rows))
        return QImage();
    const int64_t colorTable = FileHeaderSize + bytes.u32(FileHeaderSize);
    // The colour table lies between the header and the pixels, which end inside the data.
    if (!bytes.holds(colorTable, header.colors * header.entrySize)
        || pixels < colorTable + header.colors * header.entrySize
        || !bytes.holds(pixels, strideOf(header.width, header.bits) * rows))
        return QImage();
    QImage image = readPixels(bytes, header, colorTable, pixels, rows, topDown, QImage::Format_RGB32);
    if (!image.isNull()) {
        image.setDotsPerMeterX(header.xPelsPerMeter);
        image.setDotsPerMeterY(header.yPelsPerMeter);
    }
    return image;
}

bool BitmapCutShort(QByteArrayView data)
{
    const Bytes bytes(data);
    if (!bytes.holds(0, FileHeaderSize) || bytes.at(0)[0] != 'B' || bytes.at(0)[1] != 'M')
        return false;
    if (!bytes.holds(FileHeaderSize, 4))
        return true;
    const int64_t headerSize = bytes.u32(FileHeaderSize);
    int64_t width = 0;
    int64_t rows = 0;
    int64_t bits = 0;
    if (headerSize == CoreHeaderSize) {
        if (!bytes.holds(FileHeaderSize, CoreHeaderSize))
            return true;
        width = bytes.u16(FileHeaderSize + 4);
        rows = bytes.u16(FileHeaderSize + 6);
        bits = bytes.u16(FileHeaderSize + 10);
    } else if (headerSize >= InfoHeaderSize) {
        if (!bytes.holds(FileHeaderSize, InfoHeaderSize))
            return true;
        width = bytes.i32(FileHeaderSize + 4);
        rows = bytes.i32(FileHeaderSize + 8);
        rows = rows < 0 ? -rows : rows;
        bits = bytes.u16(FileHeaderSize + 14);
        const uint32_t compression = bytes.u32(FileHeaderSize + 16);
        // Rows of a fixed length: plain (BI_RGB), or of bit fields (BI_BITFIELDS,
        // BI_ALPHABITFIELDS).
        if (compression != 0 && compression != 3 && compression != 6)
            return false;
    } else {
        return false;
    }
    if (width <= 0 || rows <= 0 || bits <= 0)
        return false; // no picture Qt's reader makes anything of
    const int64_t stride = strideOf(width, uint32_t(bits));
    return stride > bytes.size() || rows > bytes.size() || !bytes.holds(bytes.u32(10), stride * rows);
}

QList<QImage> ReadPlainIcon(QByteArrayView data)
{
    const Bytes bytes(data);
    constexpr int64_t DirectorySize = 6;
    constexpr int64_t EntrySize = 16;
    if (!bytes.holds(0, DirectorySize) || bytes.u16(0) != 0 || bytes.u16(2) != 1 /* icon */)
        return {};
    const int64_t count = bytes.u16(4);
    if (count == 0 || count > MaxIconPictures || !bytes.holds(DirectorySize, count * EntrySize))
        return {};
    QList<QImage> pictures;
    int64_t pixels = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t entry = DirectorySize + i * EntrySize;
        // The directory's sizes count 256 as 0; the picture's header must say the same.
        const int64_t width = bytes.at(entry)[0] == 0 ? 256 : bytes.at(entry)[0];
        const int64_t height = bytes.at(entry + 1)[0] == 0 ? 256 : bytes.at(entry + 1)[0];
        const int64_t length = bytes.u32(entry + 8);
        const int64_t offset = bytes.u32(entry + 12);
        InfoHeader header;
        if (!bytes.holds(offset, length) || length < InfoHeaderSize)
            return {};
        const Bytes picture(QByteArrayView(reinterpret_cast<const char*>(bytes.at(offset)), qsizetype(length)));
        // The header's height counts the colour rows and the mask rows below them.
        if (!readInfoHeader(picture, 0, &header) || header.bits != 32 || header.width != width
            || header.height != 2 * height || width > MaxIconSide || height > MaxIconSide)
            return {};
        const int64_t maskStride = strideOf(width, 1);
        if (!picture.holds(InfoHeaderSize, (strideOf(width, 32) + maskStride) * height))
            return {};
        // The pictures past the most a file holds are not read (see MaxIconFilePixels).
        pixels += width * height;
        if (pixels > MaxIconFilePixels)
            break;
        header.height = height;
        // Qt's icon reader gives its pictures premultiplied; so does this one, alike.
        const QImage image = readPixels(picture, header, InfoHeaderSize, InfoHeaderSize, height, false,
                                        QImage::Format_ARGB32)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        pictures << image;
    }
    return pictures;
}

} // namespace pm
