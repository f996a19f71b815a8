// Pictures that once ran another kind's reader, an outside program, or showed memory the file
// never held: each is read twice, in a probe of its own with the memory filled differently
// each time, and with no program started and no file opened once the picture is in memory.
// The two reads must agree, and end in the picture or the refusal the row expects.
#include "file-manager/gbmsize/MagickPictures.h"
#include "file-manager/gbmsize/PictureConverter.h"

#include "platform/testing/TempDrive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <memory>
#include <vector>

using qor::testing::TempDrive;

namespace {

// A row: a file of that name and content, and what it must give.
struct TFinding {
    QString name;
    QByteArray data;
    QByteArray expected; // "picture", or "refused CODE"
    const char* reader = "convert";
};

// What the probe printed, and how it ended.
struct TRead {
    int code = -1;
    bool exited = false;
    QByteArray said;
    QByteArray errors;
};

// Each list of files read by a probe of its own, side by side, with the memory filled with
// `fill`: the C library's MALLOC_PERTURB_ and, in the sanitized build, AddressSanitizer's own
// fill. Each probe's lines, one a file.
std::vector<TRead> ReadAll(const std::vector<QStringList>& runs, int fill)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(fill));
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":")
                           + QStringLiteral("malloc_fill_byte=%1:max_malloc_fill_size=536870912").arg(fill));
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QStringList& arguments : runs) {
        probes.push_back(std::make_unique<QProcess>());
        probes.back()->setProcessEnvironment(environment);
        probes.back()->start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_gbmsize_read_probe"), arguments);
    }
    std::vector<TRead> reads;
    for (const auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(120000)) << "the probe did not end within two minutes";
        reads.push_back({p->exitCode(), p->exitStatus() == QProcess::NormalExit, p->readAllStandardOutput().trimmed(),
                         p->readAllStandardError()});
    }
    return reads;
}

void Put(QByteArray& bytes, int at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A bitmap file: a header of `headerSize` bytes (40 the Windows one), its colour table and
// pixel data; `offset` where the file says its pixels begin (-1: right after the table).
QByteArray Bitmap(uint32_t headerSize, int32_t width, int32_t height, int bits, uint32_t compression,
                  const QList<QRgb>& table, const QByteArray& pixels, int64_t offset = -1)
{
    const int tableAt = 14 + int(std::min<uint32_t>(headerSize, 124));
    QByteArray file(tableAt + int(table.size()) * 4, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 10, uint32_t(offset >= 0 ? offset : file.size()), 4);
    Put(file, 14, headerSize, 4);
    Put(file, 18, uint32_t(width), 4);
    Put(file, 22, uint32_t(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, uint32_t(bits), 2);
    Put(file, 30, compression, 4);
    Put(file, 34, uint32_t(pixels.size()), 4);
    Put(file, 46, uint32_t(table.size()), 4);
    for (qsizetype i = 0; i < table.size(); ++i)
        Put(file, tableAt + int(i) * 4, table[i], 4);
    file += pixels;
    Put(file, 2, uint32_t(file.size()), 4);
    return file;
}

const QList<QRgb> Four{qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200), qRgb(250, 250, 0)};

QList<QRgb> Colours(int count)
{
    QList<QRgb> table;
    for (int i = 0; i < count; ++i)
        table << qRgb(i * 15, 255 - i * 15, (i * 77) & 0xFF);
    return table;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// An icon file of one picture.
QByteArray Icon(int size, const QByteArray& picture)
{
    QByteArray file(22, '\0');
    Put(file, 2, 1, 2);
    Put(file, 4, 1, 2);
    file[6] = char(size);
    file[7] = char(size);
    Put(file, 6 + 8, uint32_t(picture.size()), 4);
    Put(file, 6 + 12, 22, 4);
    return file + picture;
}

// A bitmap of an icon: 4 bits a pixel, its colour rows, then its mask rows.
QByteArray IconBitmap(int size)
{
    QByteArray header(40, '\0');
    Put(header, 0, 40, 4);
    Put(header, 4, uint32_t(size), 4);
    Put(header, 8, uint32_t(2 * size), 4);
    Put(header, 12, 1, 2);
    Put(header, 14, 4, 2);
    QByteArray table;
    for (QRgb c : Colours(16))
        table += QByteArray(reinterpret_cast<const char*>(&c), 4);
    const int stride = (size * 4 + 31) / 32 * 4;
    const int maskStride = (size + 31) / 32 * 4;
    QByteArray pixels;
    for (int y = 0; y < size; ++y)
        for (int i = 0; i < stride; ++i)
            pixels += char((y * 16 + i * 3) & 0xFF);
    for (int y = 0; y < size; ++y)
        for (int i = 0; i < maskStride; ++i)
            pixels += char(y % 2 ? 0xF0 : 0x0F);
    return header + table + pixels;
}

// A progressive grey JPEG of `scans` scans of its DC coefficients, each without data.
QByteArray ProgressiveScans(int width, int height, int scans)
{
    QByteArray file("\xFF\xD8" "\xFF\xDB\x00\x43\x00", 7);
    file += QByteArray(64, '\x01');
    QByteArray frame("\xFF\xC2\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00", 13);
    frame[5] = char(height >> 8);
    frame[6] = char(height);
    frame[7] = char(width >> 8);
    frame[8] = char(width);
    file += frame;
    file += QByteArray("\xFF\xC4\x00\x14\x00\x01", 6) + QByteArray(16, '\0');
    file += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x00", 11).repeated(scans);
    return file + QByteArray("\xFF\xD9", 2);
}

} // namespace

TEST(PictureFindings, EachReadsAloneAndAlikeEveryTime)
{
    TempDrive drive;
    // What a picture that follows the files it names would open.
    QImage secret(8, 8, QImage::Format_RGB32);
    secret.fill(Qt::red);
    drive.write(QStringLiteral("secret.png"), Encoded(secret, "png"));
    const QByteArray secretPath = QFile::encodeName(drive.host(QStringLiteral("secret.png")));

    QImage sample(8, 8, QImage::Format_RGB32);
    sample.fill(QColor(30, 60, 90));
    const struct {
        const char* kind;
        QByteArray data;
    } contents[] = {
        {"ps", "%!PS-Adobe-3.0\n/Times-Roman findfont 12 scalefont setfont 10 10 moveto (x) show showpage\n"},
        {"svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\"><image xlink:href=\"file://"
                    + secretPath + "\" width=\"8\" height=\"8\"/></svg>\n"},
        {"png", Encoded(sample, "png")},
        {"jpg", Encoded(sample, "jpeg")},
        {"mvg", "push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 '" + secretPath + "'\npop graphic-context\n"},
    };
    std::vector<TFinding> rows;
    // Every kind the converter reads, named for content of another kind: refused. Content of
    // the kind named is read.
    for (const char* name : {"bmp", "rle", "jpg", "tif", "xbm", "png", "gif", "tga", "pcx"}) {
        for (const auto& c : contents) {
            const bool same = qstrcmp(name, c.kind) == 0;
            rows.push_back({QStringLiteral("x.%1").arg(QLatin1String(name)), c.data,
                            same ? "picture" : "refused " + QByteArray::number(gbmsize::crBadPicture)});
        }
    }
    for (const char* name : {"dib", "jpe", "jpeg", "tiff", "TGA", "Tif"})
        rows.push_back({QStringLiteral("y.%1").arg(QLatin1String(name)), contents[0].data,
                        "refused " + QByteArray::number(gbmsize::crBadPicture)});
    // Kinds the converter does not read: refused as such, whatever they hold.
    for (const char* name : {"ps", "eps", "svg", "mvg", "pdf"})
        rows.push_back({QStringLiteral("z.%1").arg(QLatin1String(name)), contents[0].data,
                        "refused " + QByteArray::number(gbmsize::crCannotRead)});

    // Bitmaps whose data leaves pixels unset, whose headers are odd or whose sizes are more
    // than their bytes hold.
    const QByteArray refused = "refused " + QByteArray::number(gbmsize::crBadPicture);
    const QByteArray oneRowThenEnd = QByteArray("\x10\x01\x00\x01", 4) + QByteArray(28, '\0');
    const QByteArray linesAndDelta = QByteArray("\x03\x02\x00\x00" "\x02\x03\x00\x02\x02\x01" "\x00\x04\x01\x02\x03\x01"
                                                "\x00\x00\x05\x01\x00\x01", 22)
        + QByteArray(16, '\0');
    const QByteArray rle4 = QByteArray("\x05\x1F\x00\x00\x00\x03\xAB\xC0\x00\x02\x03\x01\x04\x77\x00\x01", 16)
        + QByteArray(16, '\0');
    const QByteArray cutShort = QByteArray("\x04\x01\x00\x00\x00\x08\x01\x02\x03", 9);
    const auto patched = [](QByteArray data, int at, uint32_t value) {
        Put(data, at, value, 4);
        return data;
    };
    const QByteArray fields565 = QByteArray("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12) + QByteArray(16, '\x5A');
    const struct {
        const char* name;
        QByteArray data;
        QByteArray expected;
    } bitmaps[] = {
        {"rle8 one row then the end", Bitmap(40, 16, 16, 8, 1, Four, oneRowThenEnd), "picture"},
        {"rle8 64x64 one row then the end", Bitmap(40, 64, 64, 8, 1, Four, QByteArray("\x40\x01\x00\x01", 4)), refused},
        {"rle8 ends of lines and a delta", Bitmap(40, 16, 8, 8, 1, Four, linesAndDelta), "picture"},
        {"rle8 cut short in a run", Bitmap(40, 8, 2, 8, 1, Four, cutShort), "picture"},
        {"rle8 with no end", Bitmap(40, 8, 4, 8, 1, Four, QByteArray("\x08\x02", 2).repeated(8)), "picture"},
        {"rle4 skips past a 16-entry table", Bitmap(40, 12, 6, 4, 2, Colours(16), rle4), "picture"},
        {"rle8 of 1,080 bytes stating 8192 x 4096", Bitmap(40, 8192, 4096, 8, 1, Colours(256), QByteArray("\x00\x01", 2)),
         refused},
        {"rle8 stating 1.4 million rows", Bitmap(40, 4, 1400000, 8, 1, Four, QByteArray(200, '\x04')), refused},
        {"header size 0x00020001", patched(Bitmap(40, 64, 64, 24, 0, {}, QByteArray()), 14, 0x00020001), refused},
        {"32 bits, pixels inside the header", Bitmap(40, 2, 2, 32, 0, {}, QByteArray(16, '\x7F'), 20), refused},
        {"negative width", Bitmap(40, -4, 4, 8, 0, Four, QByteArray(16, '\x01')), refused},
        {"rle8 top-down", Bitmap(40, 4, -4, 8, 1, Four, QByteArray(16, '\x00')), refused},
        {"most negative height", Bitmap(40, 4, INT32_MIN, 24, 0, {}, QByteArray(64, '\x01')), refused},
        {"24 bits cut short", Bitmap(40, 8, 8, 24, 0, {}, QByteArray(100, '\x01')), refused},
        {"16 bits of 5-6-5 fields", Bitmap(40, 3, 2, 16, 3, {}, fields565, 54 + 12), "picture"},
        {"16 bits, pixels inside the fields", Bitmap(40, 3, 2, 16, 3, {}, fields565), refused},
        {"OS/2 2.x header of 64 bytes", Bitmap(64, 4, 2, 8, 0, Four, QByteArray(8, '\x02')), "picture"},
    };
    for (const auto& b : bitmaps) {
        rows.push_back({QStringLiteral("%1.bmp").arg(QLatin1String(b.name)), b.data, b.expected, "load"});
        rows.push_back({QStringLiteral("%1.bmp").arg(QLatin1String(b.name)), b.data, b.expected, "convert"});
    }
    // A JPEG whose scans are each decoded over the whole picture: one of a few kilobytes and
    // thousands of scans would take minutes.
    rows.push_back({QStringLiteral("ten scans.jpg"), ProgressiveScans(64, 32, 10), "picture"});
    rows.push_back({QStringLiteral("thousand scans.jpg"), ProgressiveScans(64, 32, 1000), refused});
    rows.push_back({QStringLiteral("bitmap inside.ico"), Icon(16, IconBitmap(16)), "picture", "load"});
    rows.push_back({QStringLiteral("png inside.ico"), Icon(8, Encoded(sample, "png")), "picture", "load"});
    rows.push_back({QStringLiteral("rle inside.ico"), Icon(4, Bitmap(40, 4, 8, 8, 1, Four, QByteArray(8, '\x04')).mid(14)),
                    "refused " + QByteArray::number(gbmsize::crBadPicture), "load"});

    // One probe for the converter's reads, one for the loader's, each run twice.
    QStringList convert{QStringLiteral("convert")};
    QStringList load{QStringLiteral("load")};
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString file = QStringLiteral("%1/%2").arg(i).arg(rows[i].name);
        drive.mkdir(QString::number(i));
        drive.write(file, rows[i].data);
        (qstrcmp(rows[i].reader, "convert") == 0 ? convert : load) << drive.host(file);
    }
    // The filter itself: a file opened or a program started once it is on ends the probe.
    const QString secretHost = drive.host(QStringLiteral("secret.png"));
    const std::vector<TRead> checks = ReadAll({{QStringLiteral("open"), secretHost}, {QStringLiteral("start"), secretHost}}, 0);
    ASSERT_EQ(checks.size(), 2u);
    if (checks[0].said == "no filter")
        GTEST_SKIP() << "no seccomp filter on this machine";
    EXPECT_EQ(checks[0].code, 90) << checks[0].said.toStdString();
    EXPECT_TRUE(checks[0].errors.contains(secretPath)) << checks[0].errors.toStdString();
    EXPECT_EQ(checks[1].code, 90) << checks[1].said.toStdString();
    EXPECT_TRUE(checks[1].errors.contains("/bin/true")) << checks[1].errors.toStdString();

    const std::vector<TRead> first = ReadAll({convert, load}, 0x55);
    const std::vector<TRead> second = ReadAll({convert, load}, 0xAA);
    for (const std::vector<TRead>* reads : {&first, &second}) {
        for (const TRead& read : *reads)
            ASSERT_TRUE(read.exited && read.code == 0) << "exit " << read.code << ": " << read.errors.toStdString();
    }
    QList<QByteArray> said[2][2] = {{first[0].said.split('\n'), first[1].said.split('\n')},
                                   {second[0].said.split('\n'), second[1].said.split('\n')}};
    qsizetype next[2] = {0, 0};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(rows[i].name, QLatin1String(rows[i].reader)).toStdString());
        const int probe = qstrcmp(rows[i].reader, "convert") == 0 ? 0 : 1;
        const qsizetype line = next[probe]++;
        ASSERT_LT(line, said[0][probe].size());
        ASSERT_LT(line, said[1][probe].size());
        EXPECT_TRUE(said[0][probe][line].startsWith(rows[i].expected)) << said[0][probe][line].toStdString();
        EXPECT_EQ(said[0][probe][line], said[1][probe][line]) << "the same file read differently";
    }
    EXPECT_EQ(next[0], said[0][0].size());
    EXPECT_EQ(next[1], said[0][1].size());
}

// A TIFF of several pictures gives its first; the others are let go of.
TEST(PictureFindings, TheFirstPictureOfSeveral)
{
    TempDrive drive;
    const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("pages.tif")));
    TIFF* tiff = TIFFOpen(host.constData(), "w");
    ASSERT_NE(tiff, nullptr);
    for (const int size : {4, 8}) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, size);
        for (int y = 0; y < size; ++y) {
            QByteArray row;
            for (int x = 0; x < size; ++x)
                row += size == 4 ? QByteArray("\xC8\x0A\x0A", 3) : QByteArray("\x0A\xC8\x0A", 3);
            TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    QString why;
    const QImage first = gbmsize::MagickDecode(drive.read(QStringLiteral("pages.tif")), "TIFF", &why);
    ASSERT_EQ(first.size(), QSize(4, 4)) << why.toStdString();
    EXPECT_EQ(first.pixel(1, 1), qRgb(200, 10, 10));
}
