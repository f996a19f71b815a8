#include "file-manager/gbmsize/PictureConverter.h"
#include "file-manager/gbmsize/tests/LargePcx.h"

#include "platform/os/ErrorOutput.h"
#include "platform/testing/TempDrive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace gbmsize;
using qor::testing::TempDrive;

namespace {

// The pattern of the samples in data/: 16 by 16, the top half green, below it the left half
// red and the right half blue.
QImage Pattern()
{
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, y < 8 ? qRgb(0, 160, 0) : x < 8 ? qRgb(200, 0, 0) : qRgb(0, 0, 200));
    return image;
}

// Which of red, green and blue is strongest (JPEG changes colours a little).
char Strongest(QRgb c)
{
    return qRed(c) > qGreen(c) && qRed(c) > qBlue(c) ? 'r' : qGreen(c) > qBlue(c) ? 'g' : 'b';
}

QImage ReadPicture(const QString& host, const char* format)
{
    QImageReader reader(host, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

struct Drive : TempDrive {
    Drive()
    {
        mkdir(QStringLiteral("pics"));
        for (const char* name : {"sample.gif", "sample.tga", "sample.rle"}) {
            QFile f(QOR_DATA("") + QLatin1String(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            write(QStringLiteral("pics/") + QLatin1String(name), f.readAll());
        }
        const struct {
            const char* name;
            const char* format;
        } made[] = {{"sample.bmp", "bmp"}, {"sample.dib", "bmp"},  {"sample.jpg", "jpeg"}, {"sample.JPEG", "jpeg"},
                    {"sample.jpe", "jpeg"}, {"sample.tif", "tiff"}, {"sample.TIFF", "tiff"}, {"sample.png", "png"},
                    {"sample.xbm", "xbm"}};
        for (const auto& m : made) {
            QImageWriter writer(host(QStringLiteral("pics/") + QLatin1String(m.name)), m.format);
            writer.setQuality(100);
            EXPECT_TRUE(writer.write(Pattern())) << m.name;
        }
    }
    TConvertResult convert(const QString& source, const QString& target, QString* message = nullptr,
                           int width = 0, bool keepAspect = false)
    {
        TConvertRequest r;
        r.Source = source;
        r.Target = target;
        r.Width = width;
        r.KeepAspect = keepAspect;
        QString m;
        return ConvertPicture(r, message ? message : &m);
    }
    QStringList entries(const QString& folder) const
    {
        return QDir(host(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace

// Every kind it reads becomes a bitmap showing the same picture (an XBM has two colours).
TEST(PictureConverter, ReadsEveryKindItCan)
{
    Drive drive;
    for (const char* name : {"sample.bmp", "sample.dib", "sample.rle", "sample.jpg", "sample.JPEG", "sample.jpe",
                             "sample.gif", "sample.tif", "sample.TIFF", "sample.tga", "sample.png", "sample.xbm"}) {
        SCOPED_TRACE(name);
        const QString target = QStringLiteral("C:\\pics\\") + QLatin1String(name) + QStringLiteral(".bmp");
        ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\") + QLatin1String(name), target), crOk);
        const QImage out = ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(name) + ".bmp"), "bmp");
        ASSERT_EQ(out.size(), QSize(16, 16));
        if (QByteArray(name).endsWith("xbm")) {
            EXPECT_TRUE(out.pixel(2, 2) == qRgb(0, 0, 0) || out.pixel(2, 2) == qRgb(255, 255, 255));
            continue;
        }
        EXPECT_EQ(Strongest(out.pixel(2, 2)), 'g');
        EXPECT_EQ(Strongest(out.pixel(2, 13)), 'r');
        EXPECT_EQ(Strongest(out.pixel(13, 13)), 'b');
    }
}

// Every kind it writes is written by the target's extension and reads back.
TEST(PictureConverter, WritesEveryKindItCan)
{
    Drive drive;
    const struct {
        const char* target;
        const char* format;
    } cases[] = {{"out.bmp", "bmp"}, {"out.DIB", "bmp"},  {"out.jpg", "jpeg"}, {"out.jpeg", "jpeg"},
                 {"out.jpe", "jpeg"}, {"out.tif", "tiff"}, {"out.tiff", "tiff"}, {"out.xbm", "xbm"},
                 {"out.png", "png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\sample.gif"), QStringLiteral("C:\\pics\\") + QLatin1String(c.target)),
                  crOk);
        EXPECT_EQ(ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.target)), c.format).size(), QSize(16, 16));
    }
    // Transparent parts are put on white for a bitmap.
    QImage clear(2, 2, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(drive.host(QStringLiteral("pics/clear.png")), "png"));
    ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\clear.png"), QStringLiteral("C:\\pics\\clear.bmp")), crOk);
    EXPECT_EQ(ReadPicture(drive.host(QStringLiteral("pics/clear.bmp")), "bmp").pixel(1, 1), qRgb(255, 255, 255));
}

// "-b" puts transparent parts on the colour it gives, half-transparent ones blended with it,
// and says nothing of it; without it they go on white, as said.
TEST(PictureConverter, TransparencyOnTheGivenBackground)
{
    Drive drive;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(255, 255, 255, 128));
    ASSERT_TRUE(picture.save(drive.host(QStringLiteral("pics/half.png")), "png"));
    const struct {
        QStringList background;
        QRgb clear;
        QRgb half;
        bool said;
    } cases[] = {
        {{}, qRgb(255, 255, 255), qRgb(255, 255, 255), true},
        {{"-b", "004080"}, qRgb(0, 0x40, 0x80), qRgb(128, 160, 192), false},
        {{"-b", "A0b0C0"}, qRgb(0xa0, 0xb0, 0xc0), qRgb(208, 216, 224), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background.join(u' ').toStdString());
        const QString target = QStringLiteral("C:\\pics\\half%1.bmp").arg(++n);
        TConvertRequest r;
        QString message;
        ASSERT_EQ(ParseConvertArguments(c.background + QStringList{"C:\\pics\\half.png", target}, &r, &message), crOk);
        ASSERT_EQ(ConvertPicture(r, &message), crOk);
        EXPECT_EQ(!message.isEmpty(), c.said) << message.toStdString();
        const QImage out = ReadPicture(drive.host(QStringLiteral("pics/half%1.bmp").arg(n)), "bmp");
        ASSERT_EQ(out.size(), QSize(2, 1));
        EXPECT_EQ(out.pixel(0, 0), c.clear);
        for (const auto& [got, want] : {std::pair{qRed(out.pixel(1, 0)), qRed(c.half)},
                                        std::pair{qGreen(out.pixel(1, 0)), qGreen(c.half)},
                                        std::pair{qBlue(out.pixel(1, 0)), qBlue(c.half)}})
            EXPECT_NEAR(got, want, 2);
    }
    for (const QStringList& wrong : {QStringList{"-b"}, QStringList{"-b", "12345"}, QStringList{"-b", "1234567"},
                                     QStringList{"-b", "#12345"}, QStringList{"-b", "12345g"}}) {
        TConvertRequest r;
        QString message;
        EXPECT_EQ(ParseConvertArguments(wrong + QStringList{"a.png", "b.bmp"}, &r, &message), crUsage)
            << wrong.join(u' ').toStdString();
    }
}

// GIF, TGA and PCX, which Qt cannot write, are written through GraphicsMagick and read back
// as the same picture: GIF and TGA by Qt's readers, PCX by the converter itself.
TEST(PictureConverter, WritesGifTgaAndPcxThatReadBack)
{
    Drive drive;
    const struct {
        const char* target;
        const char* back; // the picture read back, below pics
        const char* format;
    } cases[] = {{"out.gif", "out.gif", "gif"}, {"out.TGA", "out.TGA", "tga"}, {"out.pcx", "pcx.bmp", "bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString target = QStringLiteral("C:\\pics\\") + QLatin1String(c.target);
        ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\sample.bmp"), target), crOk);
        if (qstrcmp(c.target, c.back) != 0) {
            ASSERT_EQ(drive.convert(target, QStringLiteral("C:\\pics\\") + QLatin1String(c.back)), crOk);
        }
        const QImage back = ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.back)), c.format);
        ASSERT_EQ(back.size(), QSize(16, 16));
        EXPECT_EQ(back.pixel(2, 2), qRgb(0, 160, 0));
        EXPECT_EQ(back.pixel(2, 13), qRgb(200, 0, 0));
        EXPECT_EQ(back.pixel(13, 13), qRgb(0, 0, 200));
    }
}

// A refusal writes nothing and says why; a target that exists is never replaced.
TEST(PictureConverter, RefusalsWriteNothing)
{
    Drive drive;
    drive.write(QStringLiteral("pics/exists.bmp"), "keep");
    drive.write(QStringLiteral("pics/broken.jpg"), "no picture in here");
    // 64 bytes begin like a PCX file and are none.
    for (const char* kind : {"pcx", "iff", "img", "vga", "cvp", "lbm"})
        drive.write(QStringLiteral("pics/sample.") + QLatin1String(kind), QByteArray(64, '\x0a'));
    drive.mkdir(QStringLiteral("pics/folder.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(drive.host(QStringLiteral("pics/fifo.gif"))).constData(), 0600), 0);
    const QStringList before = drive.entries(QStringLiteral("pics"));
    const struct {
        const char* source;
        const char* target;
        TConvertResult result;
        const char* says;
    } cases[] = {
        {"sample.pcx", "a.bmp", crBadPicture, "PCX"},
        {"sample.iff", "a.bmp", crCannotRead, "IFF"},
        {"sample.img", "a.bmp", crCannotRead, "IMG"},
        {"sample.vga", "a.bmp", crCannotRead, "VGA"},
        {"sample.cvp", "a.bmp", crCannotRead, "CVP"},
        {"sample.lbm", "a.bmp", crCannotRead, "LBM"},
        {"sample.bmp", "a.iff", crCannotWrite, "IFF"},
        {"sample.bmp", "a.img", crCannotWrite, "IMG"},
        {"sample.bmp", "a.cvp", crCannotWrite, "CVP"},
        {"sample.bmp", "a.rle", crCannotWrite, "RLE"},
        {"sample.bmp", "noextension", crCannotWrite, "noextension"},
        {"missing.bmp", "a.bmp", crSourceUnreadable, "missing.bmp"},
        {"folder.bmp", "a.bmp", crSourceUnreadable, "folder.bmp"},
        {"fifo.gif", "a.bmp", crSourceUnreadable, "fifo.gif"},
        {"broken.jpg", "a.bmp", crBadPicture, "broken.jpg"},
        {"sample.gif", "exists.bmp", crTargetExists, "exists.bmp"},
        // The source itself, named with other capitals.
        {"sample.bmp", "sample.BMP", crTargetExists, "C:\\pics\\sample.bmp is a BMP picture already"},
        {"sample.gif", "folder.bmp", crTargetExists, "folder.bmp"},
        {"sample.gif", "nowhere\\a.bmp", crWriteFailed, "nowhere"},
    };
    qor::testing::FailIfStuck guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + std::string(" -> ") + c.target);
        QString message;
        EXPECT_EQ(drive.convert(QStringLiteral("C:\\pics\\") + QLatin1String(c.source),
                                QStringLiteral("C:\\pics\\") + QLatin1String(c.target), &message),
                  c.result);
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
    }
    EXPECT_EQ(drive.entries(QStringLiteral("pics")), before);
    EXPECT_EQ(drive.read(QStringLiteral("pics/exists.bmp")), QByteArray("keep"));
}

// "-w" and "-h" give the size, "-a" keeps the aspect (halves rounded up); a size beyond
// the largest edge is refused.
TEST(PictureConverter, Sizes)
{
    const struct {
        QSize from;
        int w, h;
        bool keep;
        QSize to;
    } cases[] = {
        {{400, 300}, 230, 0, true, {230, 173}}, {{400, 300}, 230, 0, false, {230, 300}},
        {{16, 16}, 230, 0, true, {230, 230}},     {{400, 300}, 0, 150, true, {200, 150}},
        {{400, 300}, 100, 100, true, {100, 75}}, {{300, 400}, 100, 100, true, {75, 100}},
        {{400, 300}, 100, 100, false, {100, 100}}, {{400, 300}, 0, 0, true, {400, 300}},
        {{1000, 1}, 230, 0, true, {230, 1}},
    };
    for (const auto& c : cases) {
        TConvertRequest r;
        r.Width = c.w;
        r.Height = c.h;
        r.KeepAspect = c.keep;
        EXPECT_EQ(ConvertedSize(c.from, r), c.to) << c.from.width() << "x" << c.from.height();
    }
    Drive drive;
    QImage tall(1, 1000, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(drive.host(QStringLiteral("pics/tall.bmp")), "bmp"));
    QString message;
    EXPECT_EQ(drive.convert(QStringLiteral("C:\\pics\\tall.bmp"), QStringLiteral("C:\\pics\\wide.bmp"), &message, 230, true),
              crBadPicture);
    EXPECT_FALSE(drive.exists(QStringLiteral("pics/wide.bmp")));
}

// The two layouts its callers use, and the arguments it refuses.
TEST(PictureConverter, Arguments)
{
    TConvertRequest r;
    QString message;
    ASSERT_EQ(ParseConvertArguments({"-w", "230", "-a", "C:\\a b\\x.gif", "C:\\t\\~v.bmp"}, &r, &message), crOk);
    EXPECT_EQ(r.Width, 230);
    EXPECT_EQ(r.Height, 0);
    EXPECT_TRUE(r.KeepAspect);
    EXPECT_EQ(r.Source, QStringLiteral("C:\\a b\\x.gif"));
    EXPECT_EQ(r.Target, QStringLiteral("C:\\t\\~v.bmp"));
    ASSERT_EQ(ParseConvertArguments({"C:\\x.tga", "C:\\x.bmp"}, &r, &message), crOk);
    EXPECT_EQ(r.Width, 0);
    EXPECT_FALSE(r.KeepAspect);
    const QStringList wrong[] = {
        {}, {"C:\\x.gif"}, {"a.gif", "b.bmp", "c.bmp"}, {"-w", "a.gif", "b.bmp"}, {"-w", "0", "a.gif", "b.bmp"},
        {"-w", "99999", "a.gif", "b.bmp"}, {"-q", "a.gif", "b.bmp"}, {"a.gif", "b.bmp", "-h"}, {"", "b.bmp"},
    };
    for (const QStringList& args : wrong) {
        EXPECT_EQ(ParseConvertArguments(args, &r, &message), crUsage) << args.join(u' ').toStdString();
        EXPECT_FALSE(message.isEmpty());
    }
}

// The program: both layouts as the file manager and the desktop pass them, and its exit
// codes with a message on the error output.
TEST(PictureConverter, TheProgram)
{
    Drive drive;
    drive.mkdir(QStringLiteral("my pics"));
    drive.write(QStringLiteral("my pics/a.gif"), drive.read(QStringLiteral("pics/sample.gif")));
    auto run = [&](const QStringList& args, QByteArray* err = nullptr, const QString& environment = QString()) {
        QProcess p;
        if (!environment.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(environment.section(u'=', 0, 0), environment.section(u'=', 1));
            p.setProcessEnvironment(env);
        }
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../gbmsize"), args);
        EXPECT_TRUE(p.waitForFinished(20000));
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    EXPECT_EQ(run({"-w", "230", "-a", "C:\\my pics\\a.gif", "C:\\pics\\preview.bmp"}), crOk);
    EXPECT_EQ(ReadPicture(drive.host(QStringLiteral("pics/preview.bmp")), "bmp").size(), QSize(230, 230));
    EXPECT_EQ(run({"C:\\my pics\\a.gif", "C:\\my pics\\a.TIF"}), crOk);
    EXPECT_EQ(ReadPicture(drive.host(QStringLiteral("my pics/a.TIF")), "tiff").size(), QSize(16, 16));

    QByteArray err;
    EXPECT_EQ(run({"C:\\my pics\\a.gif", "C:\\my pics\\a.TIF"}, &err), crTargetExists);
    EXPECT_TRUE(err.startsWith("gbmsize: ")) << err.toStdString();
    EXPECT_EQ(run({"C:\\my pics\\a.gif", "C:\\my pics\\a.gif.IMG"}, &err), crCannotWrite);
    EXPECT_TRUE(err.contains("IMG")) << err.toStdString();
    // Its starter's file takes the error output: the file manager and the desktop show it.
    {
        const os2::SessionErrorOutput errors;
        ASSERT_FALSE(errors.environment().isEmpty());
        EXPECT_EQ(run({"C:\\my pics\\a.gif", "C:\\my pics\\a.cvp"}, &err, errors.environment()), crCannotWrite);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_EQ(errors.text(), QStringLiteral("gbmsize: cannot write pictures of the kind CVP"));
    }
    EXPECT_EQ(run({"-x"}, &err), crUsage);
    EXPECT_TRUE(err.contains("usage") || err.contains("-x")) << err.toStdString();
    EXPECT_EQ(drive.entries(QStringLiteral("my pics")), (QStringList{"a.gif", "a.TIF"}));
}

namespace {

// The converter as a program, held to `megabytes` of memory: its address space in a plain
// build; under AddressSanitizer, which reserves terabytes of address space for itself, the
// size of one allocation (a larger one fails, as it would without memory), and 1.5 GiB of
// resident memory in all. Its exit code (-1 for a crash), and its error output.
int RunWithin(int megabytes, const QStringList& arguments, QByteArray* errors)
{
    QProcess p;
#if defined(__SANITIZE_ADDRESS__)
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS"))
                   + QStringLiteral(":allocator_may_return_null=1:max_allocation_size_mb=%1:hard_rss_limit_mb=1536").arg(megabytes));
    p.setProcessEnvironment(env);
#else
    p.setChildProcessModifier([megabytes] {
        const rlimit bound{rlim_t(megabytes) << 20, rlim_t(megabytes) << 20};
        setrlimit(RLIMIT_AS, &bound);
    });
#endif
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../gbmsize"), arguments);
    EXPECT_TRUE(p.waitForFinished(120000)) << "the converter did not end within two minutes";
    *errors = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The check sum of a PNG chunk.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// The most memory any program this test started has held at once, in MiB.
long LargestChildMiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

// A picture that declares more pixels than the converter takes is refused from its header,
// in bounded memory and without a crash: a 25 MB run-length PCX of 16384 x 16384 pixels (it
// took 3.1 GiB), and a PNG header of 6000 x 6000 pixels.
TEST(PictureConverter, RefusesAPictureTooLargeInBoundedMemory)
{
    Drive drive;
    drive.write(QStringLiteral("pics/huge.pcx"), gbmsize::testing::RunLengthPcx(16384, 16384));
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    // The width and height of the header (IHDR) stated anew, with the chunk's check sum;
    // the decoder is never reached.
    png.replace(16, 8, QByteArray::fromHex("0000177000001770"));
    png.replace(29, 4, BigEndian32(Crc32(png.mid(12, 17))));
    drive.write(QStringLiteral("pics/huge.png"), png);
    const QStringList before = drive.entries(QStringLiteral("pics"));
    for (const char* name : {"huge.pcx", "huge.png"}) {
        SCOPED_TRACE(name);
        QByteArray errors;
        EXPECT_EQ(RunWithin(1536, {QStringLiteral("C:\\pics\\") + QLatin1String(name), QStringLiteral("C:\\pics\\huge.bmp")},
                            &errors),
                  crBadPicture);
        EXPECT_TRUE(errors.startsWith("gbmsize: C:\\pics\\" + QByteArray(name) + " is too large: ")) << errors.toStdString();
    }
    EXPECT_LE(LargestChildMiB(), 1024);
    EXPECT_EQ(drive.entries(QStringLiteral("pics")), before);
}

// A picture the converter takes, with less memory than it needs: every allocation is
// checked, and the converter refuses it instead of crashing.
TEST(PictureConverter, MemoryThatRunsOutEndsInARefusal)
{
    Drive drive;
    drive.write(QStringLiteral("pics/large.pcx"), gbmsize::testing::RunLengthPcx(8000, 4000));
    QByteArray errors;
    EXPECT_EQ(RunWithin(200, {QStringLiteral("C:\\pics\\large.pcx"), QStringLiteral("C:\\pics\\large.bmp")}, &errors),
              crBadPicture);
    // (AddressSanitizer warns of the allocation it refused before.)
    EXPECT_TRUE(errors.endsWith("gbmsize: not enough memory to convert C:\\pics\\large.pcx\n")) << errors.toStdString();
    EXPECT_FALSE(drive.exists(QStringLiteral("pics/large.bmp")));
}

// Two colours that are not black and white keep their colours in TIFF, and so does a
// transparent entry of a PNG's palette; where the target's kind keeps no transparency, the
// converter says that it put the picture on a white background.
TEST(PictureConverter, ColoursAndTransparencyOfPalettes)
{
    Drive drive;
    QImage two(8, 2, QImage::Format_Mono);
    two.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 200)});
    two.fill(0);
    for (int x = 4; x < 8; ++x)
        two.setPixel(x, 1, 1);
    ASSERT_TRUE(two.save(drive.host(QStringLiteral("pics/two.bmp")), "BMP"));
    QImage clear(8, 2, QImage::Format_Indexed8);
    clear.setColorTable({qRgb(0, 160, 0), qRgba(128, 128, 128, 0)});
    clear.fill(0);
    for (int x = 4; x < 8; ++x)
        clear.setPixel(x, 1, 1);
    ASSERT_TRUE(clear.save(drive.host(QStringLiteral("pics/clear.png")), "PNG"));

    const struct {
        const char* source;
        const char* target;
        const char* format;
        QRgb first;  // at 0,0
        QRgb second; // at 5,1
        const char* says;
    } cases[] = {
        {"two.bmp", "two.tif", "tiff", qRgb(200, 0, 0), qRgb(0, 0, 200), ""},
        {"clear.png", "clear.tif", "tiff", qRgb(0, 160, 0), qRgba(0, 0, 0, 0), ""},
        {"clear.png", "clear.bmp", "bmp", qRgb(0, 160, 0), qRgb(255, 255, 255),
         "C:\\pics\\clear.bmp: прозрачные части положены на белый фон"},
        {"two.bmp", "two.bmp.bmp", "bmp", qRgb(200, 0, 0), qRgb(0, 0, 200), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        QString message;
        ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\") + QLatin1String(c.source),
                                QStringLiteral("C:\\pics\\") + QLatin1String(c.target), &message),
                  crOk);
        EXPECT_EQ(message, QString::fromUtf8(c.says));
        const QImage back =
            ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.target)), c.format).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), QSize(8, 2));
        EXPECT_EQ(back.pixel(0, 0), c.first);
        if (qAlpha(c.second) == 0)
            EXPECT_EQ(qAlpha(back.pixel(5, 1)), 0);
        else
            EXPECT_EQ(back.pixel(5, 1), c.second);
    }
}

namespace {

void PutLittleEndian(QByteArray* bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->append(char(value >> (8 * i)));
}

// An uncompressed TIFF of one strip, byte by byte: `samples` a pixel of `bits` bits each
// (little-endian), the last `extra` of them an extra sample of the kind ExtraSamples names
// (1 alpha premultiplied, 2 alpha as it is).
QByteArray Tiff(int width, int height, int photometric, int samples, int bits, int extra, const QByteArray& pixels)
{
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    constexpr quint16 Short = 3, Long = 4;
    const int entries = extra > 0 ? (photometric == 5 ? 12 : 11) : 10;
    const quint32 bitsAt = 8 + 2 + 12 * entries + 4;
    const quint32 pixelsAt = bitsAt + 2 * samples;
    QList<Entry> ifd = {
        {256, Short, 1, quint32(width)},
        {257, Short, 1, quint32(height)},
        {258, Short, quint32(samples), samples <= 2 ? quint32(bits | (samples == 2 ? bits << 16 : 0)) : bitsAt},
        {259, Short, 1, 1},
        {262, Short, 1, quint32(photometric)},
        {273, Long, 1, pixelsAt},
        {277, Short, 1, quint32(samples)},
        {278, Short, 1, quint32(height)},
        {279, Long, 1, quint32(pixels.size())},
        {284, Short, 1, 1},
    };
    if (photometric == 5 && extra > 0)
        ifd.append({332, Short, 1, 1}); // InkSet: CMYK
    if (extra > 0)
        ifd.append({338, Short, 1, quint32(extra)});
    EXPECT_EQ(ifd.size(), entries);
    QByteArray bytes("II*\0", 4);
    PutLittleEndian(&bytes, 8, 4);
    PutLittleEndian(&bytes, quint32(ifd.size()), 2);
    for (const Entry& e : ifd) {
        PutLittleEndian(&bytes, e.tag, 2);
        PutLittleEndian(&bytes, e.type, 2);
        PutLittleEndian(&bytes, e.count, 4);
        PutLittleEndian(&bytes, e.value, 4);
    }
    PutLittleEndian(&bytes, 0, 4);
    for (int i = 0; i < samples; ++i)
        PutLittleEndian(&bytes, quint32(bits), 2);
    return bytes + pixels;
}

// Samples of 8 or 16 bits, from 8-bit values.
QByteArray Samples(std::initializer_list<int> values, int bits)
{
    QByteArray bytes;
    for (const int v : values)
        PutLittleEndian(&bytes, quint32(bits == 16 ? v * 257 : v), bits / 8);
    return bytes;
}

} // namespace

// TIFF pictures of grey or CMYK with an alpha channel keep their transparency in PNG and
// TIFF; for a bitmap it is put on white, and the converter says so. Three pixels: opaque,
// clear, half clear.
TEST(PictureConverter, TiffTransparencyOfGreyAndCmyk)
{
    const struct {
        const char* name;
        QByteArray tiff;
        QRgb opaque;
        QRgb half; // not premultiplied
    } cases[] = {
        {"grey.tif", Tiff(3, 1, 1, 2, 8, 2, Samples({200, 255, 90, 0, 100, 128}, 8)), qRgb(200, 200, 200),
         qRgba(100, 100, 100, 128)},
        {"grey-premultiplied.tif", Tiff(3, 1, 1, 2, 8, 1, Samples({200, 255, 0, 0, 50, 128}, 8)),
         qRgb(200, 200, 200), qRgba(100, 100, 100, 128)},
        {"grey16.tif", Tiff(3, 1, 1, 2, 16, 2, Samples({200, 255, 90, 0, 100, 128}, 16)), qRgb(200, 200, 200),
         qRgba(100, 100, 100, 128)},
        {"cmyk.tif",
         Tiff(3, 1, 5, 5, 8, 2, Samples({0, 255, 255, 0, 255, 30, 30, 30, 30, 0, 0, 0, 0, 128, 128}, 8)),
         qRgb(255, 0, 0), qRgba(127, 127, 127, 128)},
        {"cmyk16.tif",
         Tiff(3, 1, 5, 5, 16, 2, Samples({0, 255, 255, 0, 255, 30, 30, 30, 30, 0, 0, 0, 0, 128, 128}, 16)),
         qRgb(255, 0, 0), qRgba(127, 127, 127, 128)},
    };
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3
            && std::abs(qBlue(a) - qBlue(b)) <= 3 && std::abs(qAlpha(a) - qAlpha(b)) <= 1;
    };
    Drive drive;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.write(QStringLiteral("pics/") + QLatin1String(c.name), c.tiff);
        const QString source = QStringLiteral("C:\\pics\\") + QLatin1String(c.name);
        for (const char* kind : {"png", "tif"}) {
            const QString target = source + u'.' + QLatin1String(kind);
            QString message;
            ASSERT_EQ(drive.convert(source, target, &message), crOk) << message.toStdString();
            EXPECT_EQ(message, QString());
            const QImage back = ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.name) + u'.'
                                                       + QLatin1String(kind)),
                                            qstrcmp(kind, "png") == 0 ? "png" : "tiff")
                                    .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(back.size(), QSize(3, 1)) << kind;
            EXPECT_TRUE(near(back.pixel(0, 0), c.opaque)) << kind << " " << std::hex << back.pixel(0, 0);
            EXPECT_EQ(qAlpha(back.pixel(1, 0)), 0) << kind;
            EXPECT_TRUE(near(back.pixel(2, 0), c.half)) << kind << " " << std::hex << back.pixel(2, 0);
        }
        QString message;
        ASSERT_EQ(drive.convert(source, source + QStringLiteral(".bmp"), &message), crOk);
        EXPECT_EQ(message, source + QStringLiteral(".bmp: прозрачные части положены на белый фон"));
        const QImage flat = ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.name) + ".bmp"), "bmp");
        EXPECT_TRUE(near(flat.pixel(0, 0), c.opaque)) << std::hex << flat.pixel(0, 0);
        EXPECT_EQ(flat.pixel(1, 0), qRgb(255, 255, 255));
    }
}

namespace {

// A TGA file without the TrueVision 2.0 footer, byte by byte, of the 16 by 16 pattern
// (Pattern()): `kind` 1 (palette), 2 (colour), 3 (grey), plus 8 when run-length
// compressed; `depth` bits a pixel; rows from the top when `topDown`. Where the pattern is
// blue, a 32-bit picture is clear; a grey one shows the three parts as 50, 150 and 250.
QByteArray Tga(int kind, int depth, bool topDown)
{
    const bool palette = (kind & 7) == 1;
    const bool grey = (kind & 7) == 3;
    QByteArray bytes;
    bytes.append(char(0));                // no identification
    bytes.append(char(palette ? 1 : 0));  // a palette
    bytes.append(char(kind));
    PutLittleEndian(&bytes, 0, 2);        // the palette's first entry
    PutLittleEndian(&bytes, palette ? 3 : 0, 2);
    bytes.append(char(palette ? 24 : 0)); // bits an entry
    PutLittleEndian(&bytes, 0, 4);        // where the picture lies
    PutLittleEndian(&bytes, 16, 2);
    PutLittleEndian(&bytes, 16, 2);
    bytes.append(char(depth));
    bytes.append(char((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0)));
    const QRgb colours[] = {qRgb(0, 160, 0), qRgb(200, 0, 0), qRgb(0, 0, 200)};
    const auto bgr = [](QRgb c) {
        QByteArray p;
        p.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        return p;
    };
    if (palette) {
        for (const QRgb c : colours)
            bytes += bgr(c);
    }
    // Each pixel as the file holds it.
    const auto pixel = [&](int part) {
        if (palette)
            return QByteArray(1, char(part));
        if (grey)
            return QByteArray(1, char(50 + 100 * part));
        QByteArray p = bgr(colours[part]);
        if (depth == 32)
            p.append(char(part == 2 ? 0 : 255));
        return p;
    };
    for (int row = 0; row < 16; ++row) {
        const int y = topDown ? row : 15 - row;
        // Two halves of eight pixels: each one run, or eight pixels as they are.
        for (const int half : {0, 1}) {
            const int part = y < 8 ? 0 : half == 0 ? 1 : 2;
            if (kind & 8) {
                bytes.append(char(0x80 | 7));
                bytes += pixel(part);
            } else {
                for (int x = 0; x < 8; ++x)
                    bytes += pixel(part);
            }
        }
    }
    return bytes;
}

} // namespace

// TGA pictures without the TrueVision 2.0 footer, and run-length compressed ones, of every
// kind: read, not refused; a clear part of one stays clear in PNG.
TEST(PictureConverter, TgaWithoutFooterAndRunLength)
{
    const struct {
        const char* name;
        int kind, depth;
        bool topDown;
    } cases[] = {
        {"colour.tga", 2, 24, false},   {"colour-top.tga", 2, 24, true}, {"rle.tga", 10, 24, false},
        {"rle-top.tga", 10, 24, true},  {"rle32.tga", 10, 32, false},    {"grey.tga", 3, 8, false},
        {"grey-rle.tga", 11, 8, true},  {"palette.tga", 1, 8, false},    {"palette-rle.tga", 9, 8, true},
    };
    Drive drive;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.write(QStringLiteral("pics/") + QLatin1String(c.name), Tga(c.kind, c.depth, c.topDown));
        const QString source = QStringLiteral("C:\\pics\\") + QLatin1String(c.name);
        QString message;
        ASSERT_EQ(drive.convert(source, source + QStringLiteral(".png"), &message), crOk) << message.toStdString();
        const QImage out = ReadPicture(drive.host(QStringLiteral("pics/") + QLatin1String(c.name) + ".png"), "png")
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(out.size(), QSize(16, 16));
        if ((c.kind & 7) == 3) {
            EXPECT_EQ(out.pixel(2, 2), qRgb(50, 50, 50));
            EXPECT_EQ(out.pixel(2, 13), qRgb(150, 150, 150));
            EXPECT_EQ(out.pixel(13, 13), qRgb(250, 250, 250));
            continue;
        }
        EXPECT_EQ(out.pixel(2, 2), qRgb(0, 160, 0));
        EXPECT_EQ(out.pixel(2, 13), qRgb(200, 0, 0));
        if (c.depth == 32) {
            EXPECT_EQ(qAlpha(out.pixel(13, 13)), 0);
        } else {
            EXPECT_EQ(out.pixel(13, 13), qRgb(0, 0, 200));
        }
    }
    // A TGA header that states more pixels than the converter takes is refused from it.
    QByteArray huge = Tga(10, 24, false);
    huge[12] = huge[13] = huge[14] = huge[15] = char(0xff);
    drive.write(QStringLiteral("pics/huge.tga"), huge);
    QString message;
    EXPECT_EQ(drive.convert(QStringLiteral("C:\\pics\\huge.tga"), QStringLiteral("C:\\pics\\huge.bmp"), &message),
              crBadPicture);
    EXPECT_TRUE(message.contains(QStringLiteral("is too large: 65535 x 65535"))) << message.toStdString();
}

// A picture of a palette (a PNG of 256 colours) made larger or smaller is scaled in full
// colour: each part keeps its very colour, and the edges between them are smooth, never
// dithered into a palette again (which looks speckled).
TEST(PictureConverter, PalettePicturesScaleInFullColour)
{
    // 64 by 64: green, red and blue as in the pattern, and along its top four rows the
    // other 253 colours of the palette.
    QImage palette(64, 64, QImage::Format_Indexed8);
    QList<QRgb> colours{qRgb(0, 160, 0), qRgb(200, 0, 0), qRgb(0, 0, 200)};
    for (int i = 3; i < 256; ++i)
        colours.append(qRgb(i, 255 - i, (i * 7) % 256));
    palette.setColorTable(colours);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            palette.setPixel(x, y, y < 4 ? 3 + (y * 64 + x) % 253 : y < 32 ? 0 : x < 32 ? 1 : 2);
    Drive drive;
    ASSERT_TRUE(palette.save(drive.host(QStringLiteral("pics/palette.png")), "png"));
    ASSERT_EQ(ReadPicture(drive.host(QStringLiteral("pics/palette.png")), "png").format(), QImage::Format_Indexed8);
    ASSERT_EQ(drive.convert(QStringLiteral("C:\\pics\\palette.png"), QStringLiteral("C:\\pics\\preview.bmp"),
                            nullptr, 230, true),
              crOk);
    const QImage out = ReadPicture(drive.host(QStringLiteral("pics/preview.bmp")), "bmp");
    ASSERT_EQ(out.size(), QSize(230, 230));
    const struct {
        QRect part;
        QRgb colour;
    } parts[] = {{{10, 25, 210, 75}, qRgb(0, 160, 0)},
                 {{10, 130, 90, 90}, qRgb(200, 0, 0)},
                 {{130, 130, 90, 90}, qRgb(0, 0, 200)}};
    for (const auto& p : parts) {
        int other = 0;
        for (int y = p.part.top(); y <= p.part.bottom(); ++y)
            for (int x = p.part.left(); x <= p.part.right(); ++x)
                other += out.pixel(x, y) != p.colour;
        EXPECT_EQ(other, 0) << std::hex << p.colour;
    }
    // Across the edge between green and red the colour goes over in steps.
    QSet<QRgb> edge;
    for (int y = 100; y < 130; ++y)
        edge.insert(out.pixel(50, y));
    EXPECT_GE(edge.size(), 4);
}
