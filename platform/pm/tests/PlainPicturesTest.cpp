#include "platform/pm/Picture.h"
#include "platform/pm/PlainPictures.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace pm;
using qor::testing::TempDrive;

namespace {

// What Qt's reader of the format gives for the same bytes: every picture, in order.
QList<QImage> qtPictures(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QList<QImage> pictures;
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        pictures << image;
    } while (reader.jumpToNextImage());
    return pictures;
}

// The same picture to the bit: format, size, colour table, resolution and every byte of the
// pixels (a one-bit row whole, padding bits too).
void expectSamePicture(const QImage& plain, const QImage& qt)
{
    ASSERT_EQ(plain.format(), qt.format());
    ASSERT_EQ(plain.size(), qt.size());
    EXPECT_EQ(plain.colorTable(), qt.colorTable());
    EXPECT_EQ(plain.dotsPerMeterX(), qt.dotsPerMeterX());
    EXPECT_EQ(plain.dotsPerMeterY(), qt.dotsPerMeterY());
    const qsizetype rowBytes = plain.depth() == 1 ? plain.bytesPerLine() : (plain.width() * plain.depth() + 7) / 8;
    for (int y = 0; y < plain.height(); ++y)
        ASSERT_EQ(std::memcmp(plain.constScanLine(y), qt.constScanLine(y), size_t(rowBytes)), 0) << "row " << y;
}

void put16(QByteArray& bytes, int offset, uint32_t value)
{
    qToLittleEndian(quint16(value), bytes.data() + offset);
}

void put32(QByteArray& bytes, int offset, uint32_t value)
{
    qToLittleEndian(quint32(value), bytes.data() + offset);
}

// Pixels and colour tables of fixtures: varied bytes, the same every run.
QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    uint32_t state = 2463534242u + uint32_t(seed);
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state >> 24);
    }
    return bytes;
}

// The 40-byte information header.
QByteArray infoHeader(int width, int height, int bits, uint32_t compression = 0, uint32_t colorsUsed = 0)
{
    QByteArray h(40, '\0');
    put32(h, 0, 40);
    put32(h, 4, uint32_t(width));
    put32(h, 8, uint32_t(height));
    put16(h, 12, 1);
    put16(h, 14, uint32_t(bits));
    put32(h, 16, compression);
    put32(h, 24, 3780);
    put32(h, 28, 2835);
    put32(h, 32, colorsUsed);
    return h;
}

int strideOf(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

struct BitmapSpec {
    int width;
    int height; // negative: top-down
    int bits;
    uint32_t colorsUsed = 0;
    uint32_t compression = 0;
};

// A well-formed bitmap file, with a correct offset to its pixels.
QByteArray bitmapFile(const BitmapSpec& s, int seed = 1)
{
    const int colors = s.bits > 8 ? 0 : (s.colorsUsed ? int(s.colorsUsed) : 1 << s.bits);
    const int rows = s.height < 0 ? -s.height : s.height;
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    file += infoHeader(s.width, s.height, s.bits, s.compression, s.colorsUsed);
    file += pattern(4 * colors, seed);
    put32(file, 10, uint32_t(file.size()));
    file += pattern(strideOf(s.width, s.bits) * rows, seed + 1);
    put32(file, 2, uint32_t(file.size()));
    return file;
}

// One picture of an icon file: a BMP without its file header, colour rows then mask rows.
QByteArray iconPicture(int size, int bits, int seed)
{
    QByteArray picture = infoHeader(size, 2 * size, bits);
    if (bits <= 8)
        picture += pattern(4 << bits, seed);
    QByteArray colour = pattern(strideOf(size, bits) * size, seed + 1);
    // Fully clear, fully opaque and half-clear pixels all occur.
    if (bits == 32)
        for (int i = 3; i < colour.size(); i += 4)
            colour[i] = i % 12 == 3 ? char(0) : i % 12 == 7 ? char(0xFF) : colour[i];
    return picture + colour + pattern(strideOf(size, 1) * size, seed + 2);
}

// An icon file of pictures given as (size, bits).
QByteArray iconFile(const QList<std::pair<int, int>>& pictures)
{
    QByteArray file(6 + 16 * int(pictures.size()), '\0');
    put16(file, 2, 1);
    put16(file, 4, uint32_t(pictures.size()));
    for (int i = 0; i < pictures.size(); ++i) {
        const auto [size, bits] = pictures[i];
        const QByteArray picture = iconPicture(size, bits, 10 * i);
        const int entry = 6 + 16 * i;
        file[entry] = char(size & 0xFF);
        file[entry + 1] = char(size & 0xFF);
        put16(file, entry + 4, 1);
        put16(file, entry + 6, uint32_t(bits));
        put32(file, entry + 8, uint32_t(picture.size()));
        put32(file, entry + 12, uint32_t(file.size()));
        file += picture;
    }
    return file;
}

QList<QImage> plainPictures(const QByteArray& data, bool icon)
{
    if (icon)
        return ReadPlainIcon(data);
    const QImage image = ReadPlainBitmap(data);
    return image.isNull() ? QList<QImage>() : QList<QImage>{image};
}

} // namespace

// Every bitmap and icon the suite ships is read by the plain reader, as Qt reads it.
TEST(PlainPictures, ShippedPicturesReadAsQtReadsThem)
{
    int files = 0;
    const QString root = qor::testing::sourceDir() + QStringLiteral("/home");
    for (QDirIterator it(root, {QStringLiteral("*.bmp"), QStringLiteral("*.ico")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const bool icon = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
        const QList<QImage> plain = plainPictures(data, icon);
        const QList<QImage> qt = qtPictures(data, icon ? "ico" : "bmp");
        ASSERT_FALSE(qt.isEmpty());
        ASSERT_EQ(plain.size(), qt.size());
        for (qsizetype i = 0; i < plain.size(); ++i)
            expectSamePicture(plain[i], qt[i]);
        ++files;
    }
    EXPECT_GT(files, 50);
}

// The forms the reader takes, each as Qt reads it.
TEST(PlainPictures, PlainFormsReadAsQtReadsThem)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool icon;
    };
    QByteArray dark(bitmapFile({9, 3, 1}));
    // A one-bit bitmap whose first colour is the darker: Qt turns it over.
    for (int i = 0; i < 4; ++i) {
        dark[54 + i] = char(0x10);
        dark[58 + i] = char(0xF0);
    }
    const Case cases[] = {
        {"1 bit", bitmapFile({13, 7, 1}), false},
        {"1 bit, first colour darker", dark, false},
        {"1 bit, top-down", bitmapFile({33, -2, 1}, 3), false},
        {"4 bits", bitmapFile({9, 5, 4}), false},
        {"4 bits, short colour table", bitmapFile({3, 3, 4, 3}), false},
        {"8 bits", bitmapFile({7, 6, 8}), false},
        {"8 bits, 16 colours", bitmapFile({5, 4, 8, 16}), false},
        {"8 bits, top-down", bitmapFile({6, -3, 8}), false},
        {"24 bits", bitmapFile({5, 3, 24}), false},
        {"24 bits, top-down", bitmapFile({5, -3, 24}), false},
        {"32 bits", bitmapFile({4, 3, 32}), false},
        {"32 bits, top-down", bitmapFile({3, -2, 32}), false},
        {"icon, one picture", iconFile({{32, 32}}), true},
        {"icon, three sizes", iconFile({{16, 32}, {48, 32}, {32, 32}}), true},
        {"icon, odd size", iconFile({{7, 32}}), true},
        {"icon, 256 pixels", iconFile({{256, 32}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QImage> plain = plainPictures(c.data, c.icon);
        const QList<QImage> qt = qtPictures(c.data, c.icon ? "ico" : "bmp");
        ASSERT_FALSE(plain.isEmpty());
        ASSERT_EQ(plain.size(), qt.size());
        for (qsizetype i = 0; i < plain.size(); ++i)
            expectSamePicture(plain[i], qt[i]);
    }
}

// What is not one of the plain forms, or does not hold together, is left to Qt's readers.
TEST(PlainPictures, LeavesEverythingElse)
{
    const auto changed = [](QByteArray data, const std::function<void(QByteArray&)>& change) {
        change(data);
        return data;
    };
    const QByteArray bmp = bitmapFile({8, 4, 24});
    const QByteArray paletted = bitmapFile({8, 4, 8});
    const QByteArray ico = iconFile({{16, 32}, {32, 32}});
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(16, 16, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    struct Case {
        const char* name;
        QByteArray data;
        bool icon;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"no BM", changed(bmp, [](QByteArray& d) { d[0] = 'X'; }), false},
        {"pixels cut short", bmp.left(bmp.size() - 1), false},
        {"header cut short", bmp.left(40), false},
        {"colour table cut short", paletted.left(54 + 100), false},
        {"OS/2 header", changed(bmp, [](QByteArray& d) { put32(d, 14, 12); }), false},
        {"version 5 header", changed(bmp, [](QByteArray& d) { put32(d, 14, 124); }), false},
        {"run-length coded", bitmapFile({8, 4, 8, 0, 1 /* RLE8 */}), false},
        {"bit fields", bitmapFile({8, 4, 32, 0, 3 /* BI_BITFIELDS */}), false},
        {"16 bits", bitmapFile({8, 4, 16}), false},
        {"two planes", changed(bmp, [](QByteArray& d) { put16(d, 26, 2); }), false},
        {"no width", changed(bmp, [](QByteArray& d) { put32(d, 18, 0); }), false},
        {"negative width", changed(bmp, [](QByteArray& d) { put32(d, 18, uint32_t(-8)); }), false},
        {"no height", changed(bmp, [](QByteArray& d) { put32(d, 22, 0); }), false},
        {"huge height", changed(bmp, [](QByteArray& d) { put32(d, 22, 0x7FFFFFFF); }), false},
        {"most negative height", changed(bmp, [](QByteArray& d) { put32(d, 22, 0x80000000u); }), false},
        {"huge width", changed(bmp, [](QByteArray& d) { put32(d, 18, 0x40000000); }), false},
        {"large, pixels not in the data", changed(bmp, [](QByteArray& d) {
             put32(d, 18, 16000);
             put32(d, 22, 16000);
         }), false},
        {"pixels past the end", changed(bmp, [](QByteArray& d) { put32(d, 10, uint32_t(d.size())); }), false},
        {"pixels far past the end", changed(bmp, [](QByteArray& d) { put32(d, 10, 0xFFFFFFF0u); }), false},
        {"pixels inside the colour table", changed(paletted, [](QByteArray& d) { put32(d, 10, 54 + 16); }), false},
        {"pixels inside the header", changed(bmp, [](QByteArray& d) { put32(d, 10, 20); }), false},
        {"colour table longer than 8 bits index", bitmapFile({8, 4, 8, 257}), false},
        {"one-bit picture of one colour", bitmapFile({8, 4, 1, 1}), false},
        {"24 bits with a colour table", bitmapFile({8, 4, 24, 4}), false},
        {"an icon read as a bitmap", ico, false},
        {"icon: empty", QByteArray(), true},
        {"icon: cursor file", changed(ico, [](QByteArray& d) { put16(d, 2, 2); }), true},
        {"icon: no pictures", changed(ico, [](QByteArray& d) { put16(d, 4, 0); }), true},
        {"icon: directory cut short", ico.left(6 + 16), true},
        {"icon: last picture cut short", ico.left(ico.size() - 1), true},
        {"icon: picture past the end", changed(ico, [](QByteArray& d) { put32(d, 6 + 12, 0xFFFFFFF0u); }), true},
        {"icon: length past the end", changed(ico, [](QByteArray& d) { put32(d, 6 + 8, 0xFFFFFFF0u); }), true},
        {"icon: length too short for the pixels", changed(ico, [](QByteArray& d) { put32(d, 6 + 8, 100); }), true},
        {"icon: directory size differs from the picture's",
         changed(ico, [](QByteArray& d) { d[6] = char(20); }), true},
        {"icon: height not twice the size", changed(ico, [](QByteArray& d) {
             put32(d, int(qFromLittleEndian<quint32>(d.constData() + 6 + 12)) + 8, 16);
         }), true},
        {"icon: 8-bit picture", iconFile({{16, 32}, {16, 8}}), true},
        {"icon: 24-bit picture", iconFile({{16, 24}}), true},
        {"icon: PNG picture", [&] {
             QByteArray d(22, '\0');
             put16(d, 2, 1);
             put16(d, 4, 1);
             put32(d, 6 + 8, uint32_t(png.size()));
             put32(d, 6 + 12, 22);
             return d + png;
         }(), true},
        {"a bitmap read as an icon", bmp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(plainPictures(c.data, c.icon).isEmpty());
    }
}

// No prefix of a plain file is taken for a picture: the reader never reads past the end.
TEST(PlainPictures, RefusesEveryCutShortFile)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool icon;
    };
    const Case cases[] = {
        {"4-bit bitmap", bitmapFile({5, 3, 4}), false},
        {"top-down 32-bit bitmap", bitmapFile({3, -2, 32}), false},
        {"icon of two sizes", iconFile({{16, 32}, {8, 32}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(plainPictures(c.data, c.icon).isEmpty());
        for (qsizetype length = 0; length < c.data.size(); ++length) {
            // A copy of its own, so that a read past the prefix would leave the buffer.
            const QByteArray prefix(c.data.constData(), length);
            EXPECT_TRUE(plainPictures(prefix, c.icon).isEmpty()) << "length " << length;
        }
    }
}

// The loaders read the plain forms with the plain reader and the rest as before; an icon
// of several sizes shows its largest as its picture and keeps every size.
TEST(PlainPictures, LoadersUseThePlainReaderAndFallBack)
{
    TempDrive drive;
    const QByteArray sizes = iconFile({{16, 32}, {48, 32}, {32, 32}});
    drive.write(QStringLiteral("sizes.ico"), sizes);
    const TPicture icon = LoadIconFile(QStringLiteral("C:\\sizes.ico"));
    const QList<QImage> qt = qtPictures(sizes, "ico");
    ASSERT_EQ(qt.size(), 3);
    expectSamePicture(icon.image, qt[1]);
    const QList<QSize> held = icon.icon.availableSizes();
    EXPECT_EQ(held.size(), 3);
    for (const QSize size : {QSize(16, 16), QSize(48, 48), QSize(32, 32)})
        EXPECT_TRUE(held.contains(size)) << size.width();

    // An icon whose picture is a PNG: not plain, read by Qt's reader as before.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(QColor(10, 200, 30));
        picture.save(&buffer, "PNG");
    }
    QByteArray pngIcon(22, '\0');
    put16(pngIcon, 2, 1);
    put16(pngIcon, 4, 1);
    pngIcon[6] = char(24);
    pngIcon[7] = char(24);
    put32(pngIcon, 6 + 8, uint32_t(png.size()));
    put32(pngIcon, 6 + 12, 22);
    drive.write(QStringLiteral("other.ico"), pngIcon + png);
    EXPECT_EQ(LoadIconFile(QStringLiteral("C:\\other.ico")).image.pixel(5, 5), qRgb(10, 200, 30));

    const QByteArray bitmap = bitmapFile({6, -4, 8});
    drive.write(QStringLiteral("plain.bmp"), bitmap);
    expectSamePicture(LoadBitmapFile(QStringLiteral("C:\\plain.bmp")), qtPictures(bitmap, "bmp").value(0));
    expectSamePicture(LoadBitmapData(bitmap, QStringLiteral("PLAIN")), qtPictures(bitmap, "bmp").value(0));
    expectSamePicture(TryLoadBitmapFile(QStringLiteral("C:\\plain.bmp")), qtPictures(bitmap, "bmp").value(0));
    // The non-raising reader: nothing for a folder, a file that is no bitmap, a missing file.
    drive.write(QStringLiteral("garbage.bmp"), "BMgarbage");
    for (const char* path : {"C:\\", "C:\\garbage.bmp", "C:\\missing.bmp"})
        EXPECT_TRUE(TryLoadBitmapFile(QString::fromLatin1(path)).isNull()) << path;
    // Run-length coded: Qt's reader.
    QByteArray rle = bitmapFile({2, 1, 8, 2, 1});
    rle.chop(4);
    rle += QByteArray("\x02\x01\x00\x01", 4); // two pixels of colour 1, end of picture
    put32(rle, 34, 4);
    drive.write(QStringLiteral("rle.bmp"), rle);
    const QImage coded = LoadBitmapFile(QStringLiteral("C:\\rle.bmp"));
    ASSERT_EQ(coded.size(), QSize(2, 1));
    EXPECT_EQ(coded.pixel(1, 0), coded.color(1));
}

namespace {

// An OS/2 1.x bitmap file (12-byte header, three bytes a colour table entry) of `width` x
// `rows` pixels, `index(x, y)` each (y from the top; for 24 bits the colour's index in
// `table`, whose colours are then written as they are), with `table` as its colour table,
// however short.
QByteArray os2Bitmap(int width, int rows, int bits, const QList<QRgb>& table, const std::function<int(int, int)>& index)
{
    QByteArray file(14 + 12, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 14, 12);
    put16(file, 18, uint32_t(width));
    put16(file, 20, uint32_t(rows));
    put16(file, 22, 1);
    put16(file, 24, uint32_t(bits));
    if (bits <= 8)
        for (const QRgb c : table)
            file.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    put32(file, 10, uint32_t(file.size()));
    for (int y = rows - 1; y >= 0; --y) {
        QByteArray row(strideOf(width, bits), '\0');
        for (int x = 0; x < width; ++x) {
            const int i = index(x, y);
            if (bits == 24) {
                row[3 * x] = char(qBlue(table[i]));
                row[3 * x + 1] = char(qGreen(table[i]));
                row[3 * x + 2] = char(qRed(table[i]));
            } else {
                const int bit = x * bits;
                row[bit / 8] = char(uchar(row[bit / 8]) | i << (8 - bits - bit % 8));
            }
        }
        file += row;
    }
    put32(file, 2, uint32_t(file.size()));
    return file;
}

} // namespace

// OS/2 1.x bitmaps read with the colours they hold, a colour table shorter than the pixels
// can index too (its length is what lies before the pixels); an index past its end is black.
TEST(PlainPictures, Os2BitmapsShowTheirColours)
{
    const QList<QRgb> colours = {qRgb(200, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 200), qRgb(250, 250, 0),
                                 qRgb(10, 20, 30)};
    // Of every picture: a diagonal of colours, the last row the colour past the table.
    const auto diagonal = [](int count) { return [count](int x, int y) { return (x + y) % count; }; };
    const struct {
        const char* name;
        int bits;
        QList<QRgb> table;
        std::function<int(int, int)> index;
        bool pastTheTable;
    } cases[] = {
        {"8 bits, a table of five of 256", 8, colours, diagonal(5), false},
        {"8 bits, a pixel past the table", 8, colours.mid(0, 3), [](int x, int y) { return y == 3 ? 4 : (x + y) % 3; }, true},
        {"4 bits, a table of three of 16", 4, colours.mid(0, 3), diagonal(3), false},
        {"4 bits, a full table", 4, colours + QList<QRgb>(11, qRgb(1, 2, 3)), diagonal(5), false},
        {"1 bit", 1, colours.mid(1, 2), diagonal(2), false},
        {"24 bits", 24, colours, diagonal(5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = os2Bitmap(7, 4, c.bits, c.table, c.index);
        QImage image;
        try {
            image = LoadBitmapData(data, QStringLiteral("OS2"));
        } catch (const Exception& e) {
            FAIL() << e.Message().toStdString();
        }
        ASSERT_EQ(image.size(), QSize(7, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x) {
                const int i = c.index(x, y);
                const QRgb expected = c.pastTheTable && y == 3 ? qRgb(0, 0, 0) : c.table[i];
                EXPECT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
    }
}

// A bitmap whose rows the file does not hold whole is no picture (Qt's reader reads it as
// far as it goes and leaves the rest as the memory was), for every header and row form; a
// run-length coded one is Qt's to read as before.
TEST(PlainPictures, BitmapsCutShortAreNoPictures)
{
    const QByteArray os2 = os2Bitmap(16, 16, 8, {qRgb(1, 2, 3), qRgb(4, 5, 6)}, [](int x, int y) { return (x ^ y) & 1; });
    QByteArray fields = bitmapFile({16, 16, 32, 0, 3 /* BI_BITFIELDS */});
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"24 bits cut in half", bitmapFile({16, 16, 24}).left(54 + 16 * 48 / 2)},
        {"8 bits, a row short", bitmapFile({16, 16, 8}).chopped(16)},
        {"16 bits cut in half", bitmapFile({16, 16, 16}).left(54 + 16 * 32 / 2)},
        {"bit fields cut in half", fields.left(fields.size() / 2 + 20)},
        {"OS/2 cut in half", os2.left(os2.size() / 2)},
        {"more rows stated than held", [] {
             QByteArray d = bitmapFile({16, 16, 24});
             put32(d, 22, 64);
             return d;
         }()},
        {"wider rows stated than held", [] {
             QByteArray d = bitmapFile({16, 16, 24});
             put32(d, 18, 4000);
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(BitmapCutShort(c.data));
        EXPECT_THROW(LoadBitmapData(c.data, QStringLiteral("CUT")), EInvalidGraphic);
    }
    for (const QByteArray& whole : {bitmapFile({16, 16, 24}), bitmapFile({16, 16, 8, 0, 1 /* RLE8 */}), os2})
        EXPECT_FALSE(BitmapCutShort(whole));
}

// Random cuts and changed bytes of every form the readers take: each is a picture or
// EInvalidGraphic, never a fault (the sanitizers watch every read).
TEST(PlainPictures, DamagedFilesEndInAPictureOrARefusal)
{
    const struct {
        QByteArray data;
        bool icon;
    } wholes[] = {
        {bitmapFile({9, 7, 24}), false},
        {bitmapFile({9, 7, 8, 20}), false},
        {bitmapFile({9, -7, 4}), false},
        {bitmapFile({9, 7, 32, 0, 3 /* BI_BITFIELDS */}), false},
        {bitmapFile({9, 7, 8, 0, 1 /* RLE8 */}), false},
        {os2Bitmap(9, 7, 8, {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)}, [](int x, int y) { return (x + y) % 3; }),
         false},
        {iconFile({{16, 32}, {8, 32}}), true},
        {iconFile({{16, 8}}), true},
    };
    uint32_t state = 20240601u;
    const auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    TempDrive drive;
    for (const auto& w : wholes) {
        for (int round = 0; round < 40; ++round) {
            QByteArray data = w.data.left(qsizetype(next(uint32_t(w.data.size()))));
            if (round % 2 == 1 && !data.isEmpty())
                data[next(uint32_t(data.size()))] = char(next(256));
            SCOPED_TRACE(data.toHex().toStdString());
            try {
                if (w.icon) {
                    drive.write(QStringLiteral("damaged.ico"), data);
                    EXPECT_FALSE(LoadIconFile(QStringLiteral("C:\\damaged.ico")).image.isNull());
                } else {
                    EXPECT_FALSE(LoadBitmapData(data, QStringLiteral("DAMAGED")).isNull());
                }
            } catch (const EInvalidGraphic&) {
            }
        }
    }
}
