#include "platform/pm/BitmapReader.h"

#include "platform/pm/FileBytes.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace pm {

// Named apart from the plain reader's helpers, with which it shares a unit of compilation.
namespace bitmapfile {
namespace {

constexpr int64_t FileHeaderSize = 14;
// An icon's picture is at most 256 pixels square (its directory cannot say more), a bitmap or
// a PNG picture alike; an icon file holds at most this many: 64 MiB of pictures at most, even
// when every entry names the same PNG picture of a few bytes.
constexpr int64_t MaxIconSide = 256;
constexpr int64_t MaxIconPictures = 256;

enum : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitFields = 3, BiAlphaBitFields = 6 };

using Bytes = FileBytes;

// One channel of bit fields: where it lies in a pixel, and how wide it is.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            bits = 32 - std::countl_zero(m >> shift);
        }
    }
    // The channel of a pixel as eight bits: narrower ones repeat their bits, as every
    // reader of the kind does, so that the largest value is 255.
    uint32_t value(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        uint32_t r = v << (8 - bits);
        for (int filled = bits; filled < 8; filled *= 2)
            r |= r >> filled;
        return r & 0xFF;
    }
};

// The header of a bitmap, as checked before anything is decoded.
struct Header {
    int64_t size = 0;
    int64_t width = 0;
    int64_t rows = 0;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = BiRgb;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    int64_t colors = 0;    // colour table entries it states (bitmaps of a palette)
    int64_t entrySize = 4; // bytes a colour table entry
    int64_t tableStart = 0; // where the colour table begins, past the header and its masks
    Channel red, green, blue, alpha;
};

// The header at `at`: one of the sizes the kind has, one plane, bits and compression that
// go together, a width and a number of rows within the limits.
bool readHeader(const Bytes& b, int64_t at, Header* h)
{
    if (!b.holds(at, 4))
        return false;
    h->size = b.u32(at);
    switch (h->size) {
    case 12:  // OS/2 1.x
    case 16:  // OS/2 2.x, its fields up to the bits
    case 40:  // Windows
    case 52:  // with the colour masks
    case 56:  // and the alpha mask
    case 64:  // OS/2 2.x whole
    case 108: // version 4
    case 124: // version 5
        break;
    default:
        return false;
    }
    if (!b.holds(at, h->size))
        return false;
    const bool os2 = h->size == 12 || h->size == 16 || h->size == 64;
    uint32_t planes = 0;
    uint32_t colorsUsed = 0;
    if (h->size == 12) {
        h->width = b.u16(at + 4);
        h->rows = b.u16(at + 6);
        planes = b.u16(at + 8);
        h->bits = b.u16(at + 10);
        h->entrySize = 3;
    } else {
        h->width = b.i32(at + 4);
        const int64_t height = b.i32(at + 8);
        h->topDown = height < 0;
        h->rows = h->topDown ? -height : height;
        planes = b.u16(at + 12);
        h->bits = b.u16(at + 14);
        if (h->size > 16) {
            h->compression = b.u32(at + 16);
            h->xPelsPerMeter = b.i32(at + 24);
            h->yPelsPerMeter = b.i32(at + 28);
            colorsUsed = b.u32(at + 32);
        }
    }
    if (planes != 1 || h->width <= 0 || h->rows <= 0 || PictureTooLarge(h->width, h->rows))
        return false;
    switch (h->bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    case 16:
    case 32:
        if (h->size == 12)
            return false;
        break;
    default:
        return false;
    }
    // OS/2's compressions 3 and 4 are Huffman and RLE24, which the suite does not read.
    switch (h->compression) {
    case BiRgb:
        break;
    case BiRle8:
    case BiRle4:
        if (h->bits != (h->compression == BiRle8 ? 8u : 4u) || h->topDown)
            return false;
        break;
    case BiBitFields:
    case BiAlphaBitFields:
        if (os2 || (h->bits != 16 && h->bits != 32))
            return false;
        break;
    default:
        return false;
    }
    if (os2 && h->topDown)
        return false;
    int64_t maskBytes = 0;
    if (h->compression == BiBitFields || h->compression == BiAlphaBitFields) {
        const bool withAlpha = h->compression == BiAlphaBitFields;
        // The masks are in a header of 52 bytes or more, else right after it.
        int64_t masks = at + 40;
        if (h->size == 40) {
            maskBytes = withAlpha ? 16 : 12;
            if (!b.holds(masks, maskBytes))
                return false;
        } else if (h->size == 52 && withAlpha) {
            // A header with room for the colours' masks alone: the alpha mask follows it.
            maskBytes = 4;
            if (!b.holds(at + 52, maskBytes))
                return false;
        }
        h->red = Channel(b.u32(masks));
        h->green = Channel(b.u32(masks + 4));
        h->blue = Channel(b.u32(masks + 8));
        if (withAlpha || h->size >= 56)
            h->alpha = Channel(b.u32(masks + 12));
        const uint32_t all = h->red.mask | h->green.mask | h->blue.mask | h->alpha.mask;
        if (h->bits == 16 && all > 0xFFFF)
            return false;
    } else if (h->bits == 16) {
        h->red = Channel(0x7C00);
        h->green = Channel(0x03E0);
        h->blue = Channel(0x001F);
    } else if (h->bits == 32) {
        h->red = Channel(0x00FF0000);
        h->green = Channel(0x0000FF00);
        h->blue = Channel(0x000000FF);
    }
    if (h->bits <= 8) {
        const int64_t full = int64_t(1) << h->bits;
        h->colors = colorsUsed == 0 ? full : std::min<int64_t>(colorsUsed, full);
    }
    h->tableStart = at + h->size + maskBytes;
    return true;
}

int64_t strideOf(int64_t width, uint32_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

// The picture's colour table: the entries the data holds, the rest of the 2^bits black.
QList<QRgb> colorTable(const Bytes& b, const Header& h, int64_t entries)
{
    QList<QRgb> table(qsizetype(int64_t(1) << h.bits), qRgb(0, 0, 0));
    for (int64_t i = 0; i < entries; ++i) {
        const uint8_t* e = b.at(h.tableStart + i * h.entrySize);
        table[qsizetype(i)] = qRgb(e[2], e[1], e[0]);
    }
    return table;
}

// Rows of a fixed length from `pixels` into the image, bottom-up unless the header says.
void readRows(const Bytes& b, const Header& h, int64_t pixels, QImage* image)
{
    const int64_t stride = strideOf(h.width, h.bits);
    const bool alpha = image->format() == QImage::Format_ARGB32;
    for (int64_t row = 0; row < h.rows; ++row) {
        const uint8_t* from = b.at(pixels + row * stride);
        uchar* to = image->scanLine(int(h.topDown ? row : h.rows - 1 - row));
        auto* line = reinterpret_cast<QRgb*>(to);
        switch (h.bits) {
        case 1:
        case 4:
        case 8: {
            const uint32_t perByte = 8 / h.bits;
            const uint32_t mask = (1u << h.bits) - 1;
            for (int64_t x = 0; x < h.width; ++x) {
                const uint32_t shift = 8 - h.bits * (1 + uint32_t(x) % perByte);
                to[x] = uchar(from[x / perByte] >> shift & mask);
            }
            break;
        }
        case 24:
            for (int64_t x = 0; x < h.width; ++x, from += 3)
                line[x] = qRgb(from[2], from[1], from[0]);
            break;
        case 16:
        case 32:
            for (int64_t x = 0; x < h.width; ++x) {
                const uint32_t p = h.bits == 16 ? uint32_t(from[0]) | uint32_t(from[1]) << 8
                                                : uint32_t(from[0]) | uint32_t(from[1]) << 8
                                                      | uint32_t(from[2]) << 16 | uint32_t(from[3]) << 24;
                from += h.bits / 8;
                line[x] = qRgba(int(h.red.value(p)), int(h.green.value(p)), int(h.blue.value(p)),
                                alpha ? int(h.alpha.value(p)) : 0xFF);
            }
            break;
        }
    }
}

// Run-length coded pixels (RLE8, RLE4) of `length` bytes from `pixels`. The image holds the
// first colour everywhere before: what the data skips stays so.
void readRuns(const Bytes& b, const Header& h, int64_t pixels, int64_t length, QImage* image)
{
    const bool four = h.compression == BiRle4;
    const Bytes data = b.part(pixels, length);
    int64_t x = 0;
    int64_t y = 0; // from the bottom
    const auto put = [&](uint32_t index) {
        if (x < h.width)
            image->scanLine(int(h.rows - 1 - y))[x] = uchar(index);
        ++x;
    };
    int64_t p = 0;
    while (p + 2 <= length && y < h.rows) {
        const uint32_t count = data.u8(p);
        const uint32_t value = data.u8(p + 1);
        p += 2;
        if (count > 0) {
            // A run: one index, or two that take turns.
            const uint32_t n = uint32_t(std::min<int64_t>(count, std::max<int64_t>(0, h.width - x)));
            for (uint32_t i = 0; i < n; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            x += count - n;
            continue;
        }
        if (value == 0) { // end of the line
            x = 0;
            ++y;
        } else if (value == 1) { // end of the bitmap
            break;
        } else if (value == 2) { // a move right and up
            if (p + 2 > length)
                break;
            x += data.u8(p);
            y += data.u8(p + 1);
            p += 2;
        } else { // `value` indexes as they are, padded to a whole 16-bit word
            const int64_t bytes = four ? (int64_t(value) + 1) / 2 : value;
            if (p + bytes > length)
                break;
            for (uint32_t i = 0; i < value; ++i)
                put(four ? ((i & 1) ? data.u8(p + i / 2) & 0x0F : data.u8(p + i / 2) >> 4) : data.u8(p + i));
            p += bytes + (bytes & 1);
        }
    }
}

// The picture of a bitmap whose header is at `at` and whose pixels are at `pixels` and run
// to the end of the data.
QImage readDib(const Bytes& b, const Header& h, int64_t pixels)
{
    // The pixels begin past the header and its masks; the table is what lies between.
    if (pixels < h.tableStart || pixels > b.size())
        return QImage();
    const int64_t entries = std::min(h.colors, (pixels - h.tableStart) / h.entrySize);
    if (h.bits <= 8 && entries <= 0)
        return QImage();
    const int64_t length = b.size() - pixels;
    const bool runs = h.compression == BiRle8 || h.compression == BiRle4;
    if (runs) {
        // At best a run of 255 pixels in two bytes, and every row needs its own runs.
        if ((h.width + 254) / 255 * 2 * h.rows > length)
            return QImage();
    } else if (strideOf(h.width, h.bits) * h.rows > length) {
        return QImage();
    }
    const QImage::Format format = h.bits <= 8       ? QImage::Format_Indexed8
                                  : h.alpha.bits > 0 ? QImage::Format_ARGB32
                                                     : QImage::Format_RGB32;
    QImage image(int(h.width), int(h.rows), format);
    if (image.isNull())
        return QImage();
    if (h.bits <= 8)
        image.setColorTable(colorTable(b, h, entries));
    if (runs) {
        image.fill(0);
        readRuns(b, h, pixels, length, &image);
    } else {
        readRows(b, h, pixels, &image);
    }
    image.setDotsPerMeterX(h.xPelsPerMeter);
    image.setDotsPerMeterY(h.yPelsPerMeter);
    return image;
}

// A PNG picture of an icon, by Qt's PNG reader alone, once its header states a size the
// icon may have.
QImage readIconPng(const Bytes& b)
{
    if (!b.holds(0, 24) || std::memcmp(b.at(0), "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(b.at(12), "IHDR", 4) != 0)
        return QImage();
    const auto bigEndian = [&](int64_t at) {
        return uint32_t(b.u8(at)) << 24 | uint32_t(b.u8(at + 1)) << 16 | uint32_t(b.u8(at + 2)) << 8 | b.u8(at + 3);
    };
    const int64_t width = bigEndian(16);
    const int64_t height = bigEndian(20);
    if (width <= 0 || height <= 0 || width > MaxIconSide || height > MaxIconSide)
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(b.at(0)), qsizetype(b.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.size() != QSize(int(width), int(height)))
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A bitmap of an icon: its colour rows, then its AND mask (a set bit is transparent); a
// picture of 32 bits brings its own alpha.
QImage readIconBitmap(const Bytes& b)
{
    Header h;
    if (!readHeader(b, 0, &h) || h.compression != BiRgb || h.topDown || h.rows % 2 != 0)
        return QImage();
    h.rows /= 2; // the colour rows, then as many mask rows
    if (h.width > MaxIconSide || h.rows > MaxIconSide)
        return QImage();
    const int64_t pixels = h.tableStart + h.colors * h.entrySize;
    const int64_t maskStride = strideOf(h.width, 1);
    const int64_t colorBytes = strideOf(h.width, h.bits) * h.rows;
    const bool withMask = h.bits != 32;
    if (!b.holds(pixels, colorBytes + (withMask ? maskStride * h.rows : 0)))
        return QImage();
    QImage image(int(h.width), int(h.rows), h.bits <= 8 ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    if (h.bits <= 8)
        image.setColorTable(colorTable(b, h, h.colors));
    if (h.bits == 32) {
        // Its fourth byte is its alpha.
        h.alpha = Channel(0xFF000000);
    }
    readRows(b, h, pixels, &image);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    if (withMask) {
        const int64_t mask = pixels + colorBytes;
        for (int64_t row = 0; row < h.rows; ++row) {
            const uint8_t* bits = b.at(mask + row * maskStride);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(h.rows - 1 - row)));
            for (int64_t x = 0; x < h.width; ++x) {
                if (bits[x / 8] & (0x80 >> (x % 8)))
                    line[x] = 0;
            }
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage readBitmapFile(QByteArrayView data)
{
    const Bytes b(data);
    if (!b.holds(0, FileHeaderSize) || b.u8(0) != 'B' || b.u8(1) != 'M')
        return QImage();
    Header h;
    if (!readHeader(b, FileHeaderSize, &h))
        return QImage();
    return readDib(b, h, b.u32(10));
}

QList<QImage> readIconFile(QByteArrayView data)
{
    const Bytes b(data);
    constexpr int64_t DirectorySize = 6;
    constexpr int64_t EntrySize = 16;
    // An icon, or a cursor (its hot spot where an icon has planes and bits) as Qt's reader
    // took it.
    if (!b.holds(0, DirectorySize) || b.u16(0) != 0 || (b.u16(2) != 1 && b.u16(2) != 2))
        return {};
    const int64_t count = b.u16(4);
    if (count == 0 || count > MaxIconPictures || !b.holds(DirectorySize, count * EntrySize))
        return {};
    QList<QImage> pictures;
    int64_t pixels = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t entry = DirectorySize + i * EntrySize;
        const int64_t length = b.u32(entry + 8);
        const int64_t offset = b.u32(entry + 12);
        if (!b.holds(offset, length))
            break;
        const Bytes picture = b.part(offset, length);
        QImage image = picture.holds(0, 4) && picture.u8(0) == 0x89 ? readIconPng(picture) : readIconBitmap(picture);
        pixels += int64_t(image.width()) * image.height();
        if (image.isNull() || pixels > MaxIconFilePixels)
            break;
        pictures << std::move(image);
    }
    return pictures;
}
} // namespace
} // namespace bitmapfile

bool PictureTooLarge(qint64 width, qint64 height)
{
    return width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels;
}

QImage ReadBitmap(QByteArrayView data)
{
    return bitmapfile::readBitmapFile(data);
}

QList<QImage> ReadIcon(QByteArrayView data)
{
    return bitmapfile::readIconFile(data);
}

} // namespace pm
