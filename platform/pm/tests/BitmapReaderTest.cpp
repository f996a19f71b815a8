/*
 * Tests the suite's bitmap and icon readers on files built byte by byte. The helpers write a file
 * header, one of several info-header sizes, bit-field masks, a colour table and pixel rows, and
 * patch single fields. The tests then check four things: every pixel of each supported kind, what
 * run-length data leaves unset, headers and sizes that must be refused, and icon files whose
 * entries are bitmaps with masks or PNGs. Where Qt's own BMP reader decodes a file, its picture
 * serves as a second reference.
 */
#include "platform/pm/BitmapReader.h"
#include "platform/pm/Picture.h"
#include "platform/pm/PlainPictures.h"
#include "platform/testing/TempDrive.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using namespace pm;
using qor::testing::TempDrive;

namespace {

// Writes `value` little-endian into `size` bytes; for example put(file, 14, 40, 4) stores 28 00 00
// 00. The array must already hold offset + size bytes, because put never grows it.
void put(QByteArray& bytes, int offset, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// A bitmap file of a header of `headerSize` bytes (12 an OS/2 1.x one), `masks` after it
// (bit fields of a 40-byte header), a colour table and the pixel data.
QByteArray bitmapFile(int headerSize, int width, int height, int bits, uint32_t compression, const QList<QRgb>& table,
                      const QByteArray& pixels, const QList<uint32_t>& masks = {})
{
    // An OS/2 1.x header keeps its colour table as 3-byte triples; all other headers use 4-byte
    // entries.
    const int entry = headerSize == 12 ? 3 : 4;
    // The 14-byte file header is followed by the info header, both zeroed, so any field not
    // written reads as 0.
    QByteArray file(14 + headerSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put(file, 14, uint32_t(headerSize), 4);
    // A 12-byte header has 16-bit width, height, planes and bit count.
    if (headerSize == 12) {
        put(file, 18, uint32_t(width), 2);
        put(file, 20, uint32_t(height), 2);
        put(file, 22, 1, 2);
        put(file, 24, uint32_t(bits), 2);
    } else {
        // A negative height, such as -h for a top-down bitmap, keeps its two's-complement bits
        // through the uint32_t cast.
        put(file, 18, uint32_t(width), 4);
        put(file, 22, uint32_t(height), 4);
        put(file, 26, 1, 2);
        put(file, 28, uint32_t(bits), 2);
        // A 16-byte header ends at the bit count (14 + 16 = 30), so it has no room for compression
        // or a colour count.
        if (headerSize > 16) {
            put(file, 30, compression, 4);
            put(file, 46, uint32_t(table.size()), 4);
        }
        // Headers of 52 bytes or more hold the masks inside themselves, from offset 54. A 52-byte
        // header ends at 66, so it has room for three masks.
        for (qsizetype i = 0; i < masks.size() && headerSize >= 52; ++i)
            put(file, 54 + int(i) * 4, masks[i], 4);
    }
    // With a 40-byte header, the bit-field masks follow the header and come before any colour
    // table.
    if (headerSize == 40) {
        for (uint32_t m : masks) {
            file += QByteArray(4, '\0');
            put(file, int(file.size()) - 4, m, 4);
        }
    }
    for (QRgb c : table) {
        file += QByteArray(entry, '\0');
        // Only the low 24 bits of each QRgb are written; little-endian order makes them blue,
        // green, red, and the fourth byte stays 0.
        put(file, int(file.size()) - entry, c & 0xFFFFFF, entry);
    }
    // The pixel offset is the size so far, so the pixels begin right after the table.
    put(file, 10, uint32_t(file.size()), 4);
    file += pixels;
    put(file, 2, uint32_t(file.size()), 4);
    return file;
}

// A fixed table built from the index; colours(256).mid(0, 16) therefore equals colours(16). For
// example, i = 1 gives (37, 244, 91).
QList<QRgb> colours(int count)
{
    QList<QRgb> table;
    for (int i = 0; i < count; ++i)
        table << qRgb((i * 37) & 0xFF, 255 - ((i * 11) & 0xFF), (i * 91) & 0xFF);
    return table;
}

// Rows of `stride` bytes bottom-up, each made by `row(y)` (y from the top).
QByteArray rows(int height, const std::function<QByteArray(int)>& row)
{
    QByteArray data;
    // row(height - 1) is written first, because a bottom-up bitmap stores its bottom row first.
    for (int y = height - 1; y >= 0; --y)
        data += row(y);
    return data;
}

QImage argb(const QImage& image)
{
    // Pictures are compared in one format, whatever format a reader returned.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage qtRead(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With detection off, Qt decodes the bytes only as `format` and returns a null image if it
    // cannot.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

// Every kind of bitmap the suite reads, with every pixel set by its data: the colours it
// states, and where Qt's reader reads the kind, the same picture as Qt's.
TEST(BitmapReader, ReadsEveryKindAsItStates)
{
    const QList<QRgb> table16 = colours(16);
    const QList<QRgb> table256 = colours(256);
    const int w = 7;
    const int h = 5;
    // Palette indices vary with x and y; for example, (2, 1) gives (6 + 5) % 16 = 11.
    const auto index = [](int x, int y) { return (x * 3 + y * 5) % 16; };
    // RLE8 and RLE4: each row one run and an absolute part, then the end of its line.
    QByteArray rle8;
    QByteArray rle4;
    for (int y = h - 1; y >= 0; --y) {
        // An encoded run of one pixel, then an absolute part of w - 1 = 6 literal indices.
        rle8 += char(1);
        rle8 += char(index(0, y));
        rle8 += char(0);
        rle8 += char(w - 1); // an even count: no padding
        for (int x = 1; x < w; ++x)
            rle8 += char(index(x, y));
        rle8 += QByteArray("\x00\x00", 2);
        // One run of all w pixels, with the same index in both nibbles, so the whole row is
        // index(0, y); this is why the RLE4 case expects firstRun.
        rle4 += char(w);
        rle4 += char(index(0, y) << 4 | index(0, y));
        rle4 += QByteArray("\x00\x00", 2);
    }
    // The end-of-bitmap marker follows the last row's end-of-line.
    rle8 += QByteArray("\x00\x01", 2);
    rle4 += QByteArray("\x00\x01", 2);
    const auto bits4 = [&](int y) {
        // Seven 4-bit pixels fill 3.5 bytes, padded to a 4-byte row; even x goes in the high
        // nibble.
        QByteArray row(4, '\0');
        for (int x = 0; x < w; ++x)
            row[x / 2] = char(row[x / 2] | index(x, y) << (x % 2 ? 0 : 4));
        return row;
    };
    // Masked to 15 bits, so the top bit stays clear in the 5-5-5 layout. For example, (1, 1) gives
    // 1004.
    const auto pixel16 = [](int x, int y) { return uint32_t((x * 4 + y * 1000) & 0x7FFF); };
    const auto bits16 = [&](int y) {
        // Seven 2-byte pixels take 14 bytes, padded to 16.
        QByteArray row(16, '\0');
        for (int x = 0; x < w; ++x)
            put(row, x * 2, pixel16(x, y), 2);
        return row;
    };
    // The top byte 0x80 is the alpha; x * 30 and y * 40 stay below 256 for this 7x5 size.
    const auto pixel32 = [](int x, int y) { return uint32_t(0x80000000u | (x * 30) << 16 | (y * 40) << 8 | (x + y)); };
    const auto bits32 = [&](int y) {
        QByteArray row(w * 4, '\0');
        for (int x = 0; x < w; ++x)
            put(row, x * 4, pixel32(x, y), 4);
        return row;
    };
    // Widens five bits to eight by repeating the top bits: 31 gives 248 | 7 = 255, and 16 gives
    // 128 | 4 = 132.
    const auto expand5 = [](uint32_t v) { return int(v << 3 | v >> 2); };
    const std::function<QRgb(int, int)> fromTable = [&](int x, int y) { return table16[index(x, y)]; };
    const std::function<QRgb(int, int)> from555 = [&](int x, int y) {
        const uint32_t p = pixel16(x, y);
        return qRgb(expand5(p >> 10 & 31), expand5(p >> 5 & 31), expand5(p & 31));
    };
    // Without an alpha mask the 0x80 byte is dropped and each pixel reads opaque.
    const std::function<QRgb(int, int)> from32 = [&](int x, int y) {
        const uint32_t p = pixel32(x, y);
        return qRgb(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
    };
    const std::function<QRgb(int, int)> from32Alpha = [&](int x, int y) {
        const uint32_t p = pixel32(x, y);
        return qRgba(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), 0x80);
    };
    const std::function<QRgb(int, int)> firstRun = [&](int, int y) { return table16[index(0, y)]; };
    // Red, green, blue and alpha masks; cases without alpha take the first three.
    const QList<uint32_t> bgra{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    struct Case {
        const char* name;
        QByteArray data;
        std::function<QRgb(int, int)> expected;
        bool qtReadsIt;
    };
    // Compression 1 is RLE8, 2 is RLE4, 3 is bit fields and 6 is fields with alpha.
    const Case cases[] = {
        {"RLE8", bitmapFile(40, w, h, 8, 1, table256.mid(0, 16), rle8), fromTable, true},
        {"RLE4", bitmapFile(40, w, h, 4, 2, table16, rle4), firstRun, true},
        {"4 bits, version 4 header", bitmapFile(108, w, h, 4, 0, table16, rows(h, bits4)), fromTable, true},
        {"4 bits, version 5 header", bitmapFile(124, w, h, 4, 0, table16, rows(h, bits4)), fromTable, true},
        {"4 bits, OS/2 2.x header of 16 bytes", bitmapFile(16, w, h, 4, 0, table16, rows(h, bits4)), fromTable, false},
        {"4 bits, OS/2 2.x header of 64 bytes", bitmapFile(64, w, h, 4, 0, table16, rows(h, bits4)), fromTable, false},
        {"4 bits, OS/2 1.x header", bitmapFile(12, w, h, 4, 0, table16, rows(h, bits4)), fromTable, true},
        // Qt's reader widens five bits otherwise than by repeating them.
        {"16 bits, 5-5-5", bitmapFile(40, w, h, 16, 0, {}, rows(h, bits16)), from555, false},
        {"16 bits, fields 5-5-5", bitmapFile(40, w, h, 16, 3, {}, rows(h, bits16), {0x7C00, 0x03E0, 0x001F}), from555,
         false},
        {"32 bits, fields", bitmapFile(40, w, h, 32, 3, {}, rows(h, bits32), bgra.mid(0, 3)), from32, true},
        {"32 bits, alpha fields", bitmapFile(40, w, h, 32, 6, {}, rows(h, bits32), bgra), from32Alpha, false},
        {"32 bits, version 5 fields with alpha", bitmapFile(124, w, h, 32, 3, {}, rows(h, bits32), bgra), from32Alpha,
         false},
        {"32 bits, top-down", [&] {
             QByteArray topDown;
             for (int y = 0; y < h; ++y)
                 topDown += bits32(y);
             // A negative height makes the file top-down, so its rows are stored top row first.
             return bitmapFile(40, w, -h, 32, 0, {}, topDown);
         }(), from32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ReadBitmap(c.data);
        ASSERT_EQ(image.size(), QSize(w, h));
        const QImage shown = argb(image);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(shown.pixel(x, y), c.expected(x, y)) << x << "," << y;
        if (c.qtReadsIt) {
            const QImage qt = qtRead(c.data, "bmp");
            // Qt refusing a file is not a failure; only a picture Qt does read must match.
            if (!qt.isNull()) {
                EXPECT_EQ(argb(qt), shown);
            }
        }
    }
}

// What run-length data skips (the rest of a line, a delta, everything after an early end of
// the bitmap or the end of the data) is the table's first colour, never what the memory held.
TEST(BitmapReader, SkippedPixelsAreTheFirstColour)
{
    const QList<QRgb> table = colours(16);
    struct Case {
        const char* name;
        QByteArray data;
        QList<QPoint> set; // the pixels the data sets to colour 5, from the top-left
    };
    // Width 8, height 4, RLE8. A run of 2 pixels of index 5 fills the bottom row's first two
    // pixels, then 00 01 ends the bitmap, so the trailing bytes are never read.
    const Case cases[] = {
        {"one run then the end of the bitmap", bitmapFile(40, 8, 4, 8, 1, table, QByteArray("\x02\x05\x00\x01\x00\x00\x00\x00", 8)),
         {{0, 3}, {1, 3}}},
        {"an end of line, a delta, the end of the data",
         bitmapFile(40, 8, 4, 8, 1, table, QByteArray("\x01\x05\x00\x00\x00\x02\x03\x01\x01\x05", 10)), {{0, 3}, {3, 1}}},
        {"RLE4 runs cut off at the row's end, a delta, no end",
         bitmapFile(40, 4, 4, 4, 2, table, QByteArray("\x06\x55\x00\x00\x00\x02\x01\x01\x01\x55", 10)),
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 1}}},
        {"an absolute run cut short", bitmapFile(40, 8, 2, 8, 1, table, QByteArray("\x00\x05\x05\x05", 4)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = argb(ReadBitmap(c.data));
        ASSERT_FALSE(image.isNull());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), c.set.contains(QPoint(x, y)) ? table[5] : table[0]) << x << "," << y;
    }
}

// Headers of no kind the suite reads, offsets inside the header, sizes more than the bytes
// describe: refused before anything is decoded.
TEST(BitmapReader, RefusesWhatItsBytesCannotHold)
{
    const QList<QRgb> table = colours(4);
    // Four rows of 12 bytes each (4 pixels of 3 bytes); `patched` takes its data by value, so each
    // case alters a fresh copy.
    const QByteArray plain24 = bitmapFile(40, 4, 4, 24, 0, {}, QByteArray(48, '\x10'));
    const auto patched = [](QByteArray data, int at, uint32_t value, int size = 4) {
        put(data, at, value, size);
        return data;
    };
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"header size 0x00020001", patched(plain24, 14, 0x00020001)},
        {"header size 41", patched(plain24, 14, 41)},
        {"header size 20", patched(plain24, 14, 20)},
        {"pixels inside the header", patched(plain24, 10, 30)},
        {"pixels inside the fields", patched(bitmapFile(40, 2, 2, 32, 3, {}, QByteArray(16, '\1'), {0xFF0000, 0xFF00, 0xFF}), 10, 54)},
        {"pixels past the end", patched(plain24, 10, 0xFFFFFFF0u)},
        {"no width", patched(plain24, 18, 0)},
        {"negative width", patched(plain24, 18, uint32_t(-4))},
        {"no rows", patched(plain24, 22, 0)},
        {"most negative height", patched(plain24, 22, 0x80000000u)},
        {"two planes", patched(plain24, 26, 2, 2)},
        {"2 bits a pixel", patched(plain24, 28, 2, 2)},
        {"RLE8 of 4 bits", bitmapFile(40, 4, 4, 4, 1, table, QByteArray(64, '\1'))},
        {"RLE8 top-down", bitmapFile(40, 4, -4, 8, 1, table, QByteArray(64, '\1'))},
        {"JPEG inside", bitmapFile(40, 4, 4, 24, 4, {}, QByteArray(64, '\1'))},
        {"PNG inside", bitmapFile(40, 4, 4, 24, 5, {}, QByteArray(64, '\1'))},
        {"OS/2 Huffman", bitmapFile(64, 4, 4, 1, 3, table.mid(0, 2), QByteArray(64, '\1'))},
        {"bit fields of 8 bits", bitmapFile(40, 4, 4, 8, 3, table, QByteArray(64, '\1'), {1, 2, 4})},
        {"alpha fields ending with a 52-byte header",
         bitmapFile(52, 2, 2, 32, 6, {}, QByteArray(), {0xFF0000, 0xFF00, 0xFF}).left(66)},
        {"16-bit fields wider than the pixel", bitmapFile(40, 4, 4, 16, 3, {}, QByteArray(64, '\1'), {0x1F0000, 0x7E0, 0x1F})},
        {"paletted without a colour", bitmapFile(40, 4, 4, 8, 0, {}, QByteArray(16, '\1'))},
        {"24 bits cut short", plain24.left(plain24.size() - 1)},
        {"RLE8 stating more than its runs can fill", bitmapFile(40, 8192, 4096, 8, 1, colours(256), QByteArray("\x00\x01", 2))},
        {"RLE8 of one row, stating 64 x 64", bitmapFile(40, 64, 64, 8, 1, table, QByteArray("\x40\x01\x00\x01", 4))},
        {"larger than the readers take", bitmapFile(40, 16385, 1, 8, 1, table, QByteArray(200, '\1'))},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ReadBitmap(c.data).isNull()) << c.name;
    // The unpatched file reads, so each refusal comes from its own patch.
    EXPECT_FALSE(ReadBitmap(plain24).isNull());
    // The loaders refuse them alike.
    EXPECT_THROW(LoadBitmapData(cases[0].data, QStringLiteral("odd")), EInvalidGraphic);
}

// No prefix of a run-length file or an icon is read past its end, and each prefix gives a
// picture or nothing.
TEST(BitmapReader, ReadsNoPrefixPastItsEnd)
{
    // 6x3 RLE8 data with runs, an absolute part, an end of line, a delta and the end marker.
    const QByteArray rle = bitmapFile(40, 6, 3, 8, 1, colours(4),
                                      QByteArray("\x03\x01\x00\x03\x02\x03\x01\x00\x00\x00\x02\x01\x01\x02\x02\x00\x01", 17));
    // Each length from 0 to the full size is copied into its own buffer, so the buffer ends
    // exactly at the prefix. The results are discarded; only reading them matters.
    for (qsizetype length = 0; length <= rle.size(); ++length)
        (void)ReadBitmap(QByteArray(rle.constData(), length));
}

// An icon's bitmaps with their masks and its PNG pictures, read by the suite; a picture that
// is neither ends the list.
TEST(BitmapReader, ReadsIconsOfBitmapsAndPngs)
{
    const int size = 8;
    QByteArray header(40, '\0');
    put(header, 0, 40, 4);
    put(header, 4, size, 4);
    // An icon's bitmap states twice its height, because the colour rows are followed by the 1-bit
    // mask rows.
    put(header, 8, 2 * size, 4);
    put(header, 12, 1, 2);
    put(header, 14, 4, 2);
    QByteArray dib = header;
    const QList<QRgb> table = colours(16);
    for (QRgb c : table) {
        dib += QByteArray(4, '\0');
        put(dib, int(dib.size()) - 4, c, 4);
    }
    // Eight 4-bit pixels make exactly 4 bytes, so no padding is needed.
    for (int y = 0; y < size; ++y)
        dib += QByteArray("\x12\x34\x56\x78", 4);
    // One mask bit per pixel, padded to 4 bytes; 0xF0 sets the bits of pixels 0–3.
    for (int y = 0; y < size; ++y)
        dib += QByteArray("\xF0\x00\x00\x00", 4); // the left half of each row transparent
    QImage sample(5, 6, QImage::Format_ARGB32);
    sample.fill(QColor(1, 2, 3, 200));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(sample);
    }
    // The 6-byte icon directory holds type 1 (icon) and a count of 3, followed by three 16-byte
    // entries.
    QByteArray file(6 + 3 * 16, '\0');
    put(file, 2, 1, 2);
    put(file, 4, 3, 2);
    const QList<QByteArray> pictures{dib, png, QByteArray("no picture at all")};
    for (int i = 0; i < 3; ++i) {
        put(file, 6 + i * 16 + 8, uint32_t(pictures[i].size()), 4);
        // Each entry's offset is the file size before its picture is appended, so every picture
        // starts right where the previous one ended.
        put(file, 6 + i * 16 + 12, uint32_t(file.size()), 4);
        file += pictures[i];
    }
    const QList<QImage> read = ReadIcon(file);
    ASSERT_EQ(read.size(), 2);
    // A cursor file is read alike.
    QByteArray cursor = file;
    // Type 2 marks a cursor file.
    put(cursor, 2, 2, 2);
    EXPECT_EQ(ReadIcon(cursor).size(), 2);
    const QImage icon = argb(read[0]);
    ASSERT_EQ(icon.size(), QSize(size, size));
    for (int x = 0; x < size; ++x)
        EXPECT_EQ(icon.pixel(x, 0), x < 4 ? 0u : table[QByteArray("\x12\x34\x56\x78", 4).at(x / 2) >> (x % 2 ? 0 : 4) & 15])
            << x;
    // The expected picture goes through premultiplied form, whose rounding at alpha 200 shifts the
    // low colour values.
    EXPECT_EQ(argb(read[1]), argb(sample.convertToFormat(QImage::Format_ARGB32_Premultiplied)));

    // A PNG picture larger than an icon's directory can say is no icon's picture.
    QImage large(257, 4, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    QByteArray largePng;
    {
        QBuffer buffer(&largePng);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(large);
    }
    // The directory plus one entry is 22 bytes, so the PNG starts at offset 22.
    QByteArray largeIcon(22, '\0');
    put(largeIcon, 2, 1, 2);
    put(largeIcon, 4, 1, 2);
    put(largeIcon, 6 + 8, uint32_t(largePng.size()), 4);
    put(largeIcon, 6 + 12, 22, 4);
    EXPECT_TRUE(ReadIcon(largeIcon + largePng).isEmpty());

    // The loader shows the same.
    TempDrive drive;
    drive.write(QStringLiteral("both.ico"), file);
    // The loader's picture equals the first picture ReadIcon gave, the bitmap with its mask.
    EXPECT_EQ(argb(LoadIconFile(QStringLiteral("C:\\both.ico")).image), icon);

    // An icon file whose 256 entries each name one picture of 256 pixels square gives no more
    // of them than MaxIconFilePixels holds, by the plain reader and by the suite's.
    QImage flat(256, 256, QImage::Format_ARGB32);
    flat.fill(QColor(9, 8, 7, 255));
    QByteArray flatPng;
    {
        QBuffer buffer(&flatPng);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(flat);
    }
    QByteArray flatDib(40, '\0');
    put(flatDib, 0, 40, 4);
    put(flatDib, 4, 256, 4);
    // Height 512 covers the 256 colour rows and 256 mask rows.
    put(flatDib, 8, 512, 4);
    put(flatDib, 12, 1, 2);
    put(flatDib, 14, 32, 2);
    // The 32-bit colour rows are followed by mask rows of 32 bytes each (256 bits), all clear.
    flatDib += QByteArray("\x07\x08\x09\xFF", 4).repeated(256 * 256) + QByteArray(32 * 256, '\0');
    const struct {
        const char* what;
        QByteArray picture;
        std::function<QList<QImage>(const QByteArray&)> read;
    } repeated[] = {
        {"PNG", flatPng, [](const QByteArray& data) { return ReadIcon(data); }},
        {"bitmap", flatDib, [](const QByteArray& data) { return ReadIcon(data); }},
        {"plain bitmap", flatDib, [](const QByteArray& data) { return ReadPlainIcon(data); }},
    };
    for (const auto& r : repeated) {
        QByteArray many(6 + 256 * 16, '\0');
        put(many, 2, 1, 2);
        put(many, 4, 256, 2);
        for (int i = 0; i < 256; ++i) {
            put(many, 6 + i * 16 + 8, uint32_t(r.picture.size()), 4);
            // many.size() does not change inside this loop, so all 256 entries point at the single
            // copy of the picture appended after the directory.
            put(many, 6 + i * 16 + 12, uint32_t(many.size()), 4);
        }
        // 256 entries of 65536 pixels each are cut down to as many pictures as MaxIconFilePixels
        // allows.
        EXPECT_EQ(r.read(many + r.picture).size(), MaxIconFilePixels / (256 * 256)) << r.what;
    }
}
