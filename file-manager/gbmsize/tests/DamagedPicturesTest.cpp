// Damaged and unusual pictures through the converter, run as a program of its own so that a
// signal would show: each ends in the pixels it holds or in the converter's refusal. Their
// random cuts go through the converter in this process.
#include "file-manager/gbmsize/MagickPictures.h"
#include "file-manager/gbmsize/PictureConverter.h"

#include "platform/os/ErrorOutput.h"
#include "platform/pm/Picture.h"
#include "platform/testing/TempDrive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace gbmsize;
using qor::testing::TempDrive;

namespace {

// What became of one run of the converter.
struct TRun {
    bool exited = false; // ended by itself, not by a signal
    int code = -1;
    QByteArray errors;
    QString said; // what its starter shows
};

// Runs the converter on each list of arguments, a few at a time, each to its end.
std::vector<TRun> RunConverters(const QList<QStringList>& runs)
{
    constexpr qsizetype AtOnce = 4;
    std::vector<TRun> results;
    for (qsizetype first = 0; first < runs.size(); first += AtOnce) {
        std::vector<std::unique_ptr<QProcess>> processes;
        std::vector<std::unique_ptr<os2::SessionErrorOutput>> said;
        for (qsizetype i = first; i < std::min(first + AtOnce, runs.size()); ++i) {
            said.push_back(std::make_unique<os2::SessionErrorOutput>());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            const QString entry = said.back()->environment();
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->setProcessEnvironment(environment);
            processes.back()->start(QCoreApplication::applicationDirPath() + QStringLiteral("/../gbmsize"), runs[i]);
        }
        for (size_t i = 0; i < processes.size(); ++i) {
            QProcess& p = *processes[i];
            EXPECT_TRUE(p.waitForFinished(120000)) << "the converter did not end within two minutes";
            results.push_back({p.exitStatus() == QProcess::NormalExit, p.exitCode(), p.readAllStandardError(),
                               said[i]->text()});
        }
    }
    return results;
}

// A picture as a function of its place: what a fixture writes and what is read back.
using TPixels = std::function<QRgb(int x, int y)>;

// A TIFF file through libtiff: `width` x `height` pixels of `spp` samples of `bits` bits,
// `sample(x, y, s)` a value of 0 to 65535 scaled down to `bits`.
QByteArray LibTiff(const QString& host, int width, int height, int spp, int bits, int photometric, int planar,
                   int compression, int extra, const std::function<int(int, int, int)>& sample)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(host).constData(), "w");
    if (!tiff)
        return QByteArray();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    if (extra) {
        const uint16_t kind = uint16_t(extra);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    const int perRow = separate ? 1 : spp;
    for (int plane = 0; plane < (separate ? spp : 1); ++plane) {
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row((size_t(width) * perRow * bits + 7) / 8, 0);
            size_t bit = 0;
            for (int x = 0; x < width; ++x) {
                for (int s = 0; s < perRow; ++s, bit += size_t(bits)) {
                    const uint32_t v = uint32_t(sample(x, y, separate ? plane : s)) >> (16 - bits);
                    if (bits == 16)
                        std::memcpy(&row[bit / 8], &v, 2); // in the machine's order, as libtiff writes
                    else
                        for (int b = 0; b < bits; ++b)
                            if (v >> (bits - 1 - b) & 1)
                                row[(bit + b) / 8] |= uint8_t(0x80 >> ((bit + b) % 8));
                }
            }
            TIFFWriteScanline(tiff, row.data(), uint32_t(y), uint16_t(plane));
        }
    }
    TIFFClose(tiff);
    QFile file(host);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture in the format Qt's writer or GraphicsMagick's makes.
QByteArray Written(const QImage& image, const char* format)
{
    QByteArray bytes;
    // Upper case: a kind Qt does not write.
    if (QByteArray(format).isUpper()) {
        QString why;
        EXPECT_TRUE(MagickEncode(image, format, &bytes, &why)) << why.toStdString();
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return bytes;
}

// An OS/2 1.x bitmap of 8 bits a pixel whose colour table holds only `colors` entries: the
// pixels follow it at once.
QByteArray Os2ShortPalette(int width, int height, const QList<QRgb>& colors, const std::function<int(int, int)>& index)
{
    QByteArray file("BM", 2);
    file.append(QByteArray(12 + 12, '\0'));
    const auto put = [&file](int at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            file[at + i] = char(value >> (8 * i));
    };
    put(14, 12, 4);
    put(18, uint32_t(width), 2);
    put(20, uint32_t(height), 2);
    put(22, 1, 2);
    put(24, 8, 2);
    for (const QRgb c : colors)
        file.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    put(10, uint32_t(file.size()), 4);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row((width + 3) / 4 * 4, '\0');
        for (int x = 0; x < width; ++x)
            row[x] = char(index(x, y));
        file += row;
    }
    put(2, uint32_t(file.size()), 4);
    return file;
}

QImage Picture(int width, int height, const TPixels& pixels)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixels(x, y));
    return image;
}

// Whether a pixel read back is the one written, but for rounding: of 16 bits to 8, and of
// colours divided by a small alpha again (which 8 bits a sample hold less exactly).
bool Near(QRgb got, QRgb want)
{
    const int colour = 2 + (qAlpha(want) < 255 ? 255 / qAlpha(want) : 0);
    return std::abs(qRed(got) - qRed(want)) <= colour && std::abs(qGreen(got) - qGreen(want)) <= colour
        && std::abs(qBlue(got) - qBlue(want)) <= colour && std::abs(qAlpha(got) - qAlpha(want)) <= 1;
}

// Grey of 0 to 65535 across and down a picture of 8 x 4.
int Ramp(int x, int y)
{
    return (x * 8 + y) * 1100;
}

// A sample of 16 bits in 8.
int Level(int value)
{
    return (value + 128) / 257;
}

QRgb Grey(int value)
{
    return qRgb(Level(value), Level(value), Level(value));
}

constexpr int W = 8;
constexpr int H = 4;

struct TPictureCase {
    const char* name; // the source's name, whose extension names its kind
    QByteArray data;
    const char* target; // the kind written: "bmp" read back by the suite's reader, "png"
    TPixels pixels;     // the pixels of W x H it holds; none: it must be refused
};

// The sources of the table, written into the drive's "pics".
QList<TPictureCase> PictureCases(const TempDrive& drive)
{
    const auto tiff = [&drive](const char* name, int spp, int bits, int photometric, int planar, int compression,
                               int extra, const std::function<int(int, int, int)>& sample) {
        return LibTiff(drive.host(QStringLiteral("pics/") + QLatin1String(name)), W, H, spp, bits, photometric,
                       planar, compression, extra, sample);
    };
    const TPixels ramp = [](int x, int y) { return Grey(Ramp(x, y)); };
    const auto grey = [](int x, int y, int) { return Ramp(x, y); };
    // Colour of every channel its own: red across, green down, blue fixed.
    const auto colour = [](int x, int y, int s) { return s == 0 ? x * 9000 : s == 1 ? y * 20000 : 40000; };
    const TPixels coloured = [](int x, int y) { return qRgb(Level(x * 9000), Level(y * 20000), Level(40000)); };
    // Red, green and blue at alpha across the picture: clear, then more and more opaque;
    // the file holds each colour multiplied by its alpha.
    const auto alphaOf = [](int x) { return x * 65535 / (W - 1); };
    const auto premultiplied = [alphaOf](int x, int, int s) {
        const int value[] = {52000, 26000, 13000};
        return s == 3 ? alphaOf(x) : int(int64_t(value[s]) * alphaOf(x) / 65535);
    };
    const TPixels unpremultiplied = [alphaOf](int x, int) {
        const int a = Level(alphaOf(x));
        return a == 0 ? qRgba(0, 0, 0, 0) : qRgba(Level(52000), Level(26000), Level(13000), a);
    };
    const TPixels bilevel = [](int x, int y) { return (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); };
    const QList<QRgb> five = {qRgb(200, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 200), qRgb(250, 250, 0), qRgb(10, 20, 30)};
    const TPixels diagonal = [five](int x, int y) { return five[(x + y) % 5]; };
    const QByteArray grey16 = tiff("grey16.tif", 1, 16, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0, grey);
    const QByteArray bmp24 = Written(Picture(W, H, coloured), "bmp");
    QByteArray tall = bmp24;
    tall[22] = char(64); // 64 rows stated, 4 held
    return {
        {"grey16.tif", grey16, "bmp", ramp},
        {"grey12.tif", tiff("grey12.tif", 1, 12, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0, grey),
         "bmp", ramp},
        {"bilevel.tif",
         tiff("bilevel.tif", 1, 1, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0,
              [](int x, int y, int) { return (x + y) % 2 ? 65535 : 0; }),
         "bmp", bilevel},
        {"planar16lzw.tif", tiff("planar16lzw.tif", 3, 16, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, COMPRESSION_LZW, 0, colour),
         "bmp", coloured},
        {"planar8.tif", tiff("planar8.tif", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, COMPRESSION_NONE, 0, colour),
         "bmp", coloured},
        {"associated16.tif",
         tiff("associated16.tif", 4, 16, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_NONE,
              EXTRASAMPLE_ASSOCALPHA, premultiplied),
         "png", unpremultiplied},
        {"associated8.tif",
         tiff("associated8.tif", 4, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_NONE, EXTRASAMPLE_ASSOCALPHA,
              premultiplied),
         "png", unpremultiplied},
        {"grey16-half.tif", grey16.left(grey16.size() / 2), "bmp", nullptr},
        {"grey16-header.tif", grey16.left(8), "bmp", nullptr},
        {"short-palette.bmp", Os2ShortPalette(W, H, five, [](int x, int y) { return (x + y) % 5; }), "bmp", diagonal},
        {"bmp24.bmp", bmp24, "bmp", coloured},
        {"bmp24-half.bmp", bmp24.left(bmp24.size() / 2), "bmp", nullptr},
        {"bmp24-tall.bmp", tall, "bmp", nullptr},
        {"png.png", Written(Picture(W, H, unpremultiplied), "png"), "png", unpremultiplied},
        {"png-cut.png", Written(Picture(W, H, coloured), "png").chopped(40), "bmp", nullptr},
        {"gif.gif", Written(Picture(W, H, diagonal), "GIF"), "bmp", diagonal},
        {"tga.tga", Written(Picture(W, H, coloured), "TGA"), "bmp", coloured},
        {"tga-half.tga", Written(Picture(W, H, coloured), "TGA").left(60), "bmp", nullptr},
        {"pcx.pcx", Written(Picture(W, H, coloured), "PCX"), "bmp", coloured},
    };
}

// The picture a case's target holds, read as its users read it: a bitmap by the suite's
// reader (the preview's, the wallpaper's).
QImage ReadBack(const TempDrive& drive, const QString& name, const char* kind)
{
    if (qstrcmp(kind, "bmp") == 0) {
        try {
            return pm::LoadBitmapFile(QStringLiteral("C:\\pics\\") + name);
        } catch (const pm::Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            return QImage();
        }
    }
    QImageReader reader(drive.host(QStringLiteral("pics/") + name), kind);
    return reader.read();
}

} // namespace

// Every picture of the table ends in its pixels or in the converter's refusal, said in its
// own words; none ends the converter by a signal, and a refusal writes nothing.
TEST(DamagedPictures, EndInTheirPixelsOrARefusal)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("pics"));
    const QList<TPictureCase> cases = PictureCases(drive);
    QList<QStringList> runs;
    for (const TPictureCase& c : cases) {
        drive.write(QStringLiteral("pics/") + QLatin1String(c.name), c.data);
        runs.append({QStringLiteral("C:\\pics\\") + QLatin1String(c.name),
                     QStringLiteral("C:\\pics\\") + QLatin1String(c.name) + u'.' + QLatin1String(c.target)});
    }
    const std::vector<TRun> results = RunConverters(runs);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const TPictureCase& c = cases[i];
        const TRun& run = results[size_t(i)];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(run.exited) << run.errors.left(300).toStdString();
        if (!run.exited)
            continue;
        const QString target = QLatin1String(c.name) + u'.' + QLatin1String(c.target);
        if (!c.pixels) {
            EXPECT_EQ(run.code, crBadPicture);
            const QString kind = QString::fromLatin1(c.name).section(u'.', -1).toUpper();
            // The converter's words alone, not what a picture library printed.
            EXPECT_EQ(run.said, QStringLiteral("gbmsize: C:\\pics\\%1 не содержит рисунка %2, который можно прочесть")
                                    .arg(QLatin1String(c.name), kind));
            EXPECT_FALSE(drive.exists(QStringLiteral("pics/") + target));
            continue;
        }
        EXPECT_EQ(run.code, crOk) << run.errors.toStdString();
        if (run.code != crOk)
            continue;
        const QImage back = ReadBack(drive, target, c.target).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), QSize(W, H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QRgb got = back.pixel(x, y);
                const QRgb want = c.pixels(x, y);
                // A clear pixel has no colour.
                if (qAlpha(want) == 0)
                    EXPECT_EQ(qAlpha(got), 0) << x << "," << y;
                else
                    EXPECT_TRUE(Near(got, want)) << x << "," << y << ": " << std::hex << got << " for " << want;
            }
    }
}

// Random cuts of every picture of the table the converter reads, a few bytes changed in
// some: the converter ends by itself each time, converted or refused. The cuts are the
// same every run. They run in this process, as the fuzzing does: a signal ends the test, and
// so does a cut the converter has not finished with in two minutes.
TEST(DamagedPictures, RandomCutsNeverEndTheConverterBySignal)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("pics"));
    uint32_t state = 84u;
    const auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % std::max(bound, 1u);
    };
    QList<QStringList> runs;
    for (const TPictureCase& c : PictureCases(drive)) {
        if (!c.pixels)
            continue;
        for (int round = 0; round < 3; ++round) {
            QByteArray data = c.data.left(qsizetype(next(uint32_t(c.data.size()))));
            if (round == 2 && !data.isEmpty())
                for (int i = 0; i < 4; ++i)
                    data[next(uint32_t(data.size()))] = char(next(256));
            const QString name = QStringLiteral("cut%1-%2").arg(round).arg(QLatin1String(c.name));
            drive.write(QStringLiteral("pics/") + name, data);
            runs.append({QStringLiteral("C:\\pics\\") + name, QStringLiteral("C:\\pics\\") + name + QStringLiteral(".bmp")});
        }
    }
    // What the converter says is no part of this test.
    const int words = ::memfd_create("words", MFD_CLOEXEC);
    ASSERT_GE(words, 0);
    for (const QStringList& run : runs) {
        SCOPED_TRACE(run[0].toStdString());
        const qor::testing::FailIfStuck withinTwoMinutes(120);
        const int code = RunConverter(run, words);
        EXPECT_TRUE(code == crOk || code == crBadPicture) << code;
    }
    ::close(words);
}
