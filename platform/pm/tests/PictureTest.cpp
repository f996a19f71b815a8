#include "platform/pm/Canvas.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/Picture.h"
#include "platform/pm/SysValues.h"
#include "platform/pm/ThemeIcons.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace pm;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

// Encodes a single-colour ARGB32 image of the given size in the named format, in memory; if
// writing fails the expectation fails and the bytes written so far are returned.
QByteArray pictureBytes(const char* format, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QByteArray iconBytes(QColor colour)
{
    return pictureBytes("ico", QSize(32, 32), colour);
}

// Reads a file from the test data folder; if it cannot be opened the expectation fails and an
// empty array is returned.
QByteArray fixture(const char* name)
{
    QFile f(qor::testing::dataFile(QOR_TEST_FOLDER, QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(PictureLoader, ChoosesTheReaderByExtension)
{
    TempDrive drive;
    // Written as "Pics/os2.BMP" but loaded below as "C:\PICS\OS2.bmp": folder and file names are
    // matched regardless of case.
    drive.write(QStringLiteral("Pics/os2.BMP"), fixture("os2-core.bmp"));
    drive.write(QStringLiteral("Pics/app.ico"), iconBytes(Qt::red));
    // A .met file has a known extension, so its unreadable contents give EInvalidGraphic rather
    // than "Unknown extension".
    drive.write(QStringLiteral("Pics/chart.met"), QByteArray("not a picture we can read"));
    // A .png name is refused as an unknown extension whatever the file holds.
    drive.write(QStringLiteral("Pics/photo.png"), QByteArray("whatever"));
    drive.write(QStringLiteral("Pics/bad.bmp"), QByteArray("BMgarbage"));

    // An OS/2 1.x bitmap (12-byte header), read bottom row first.
    const TPicture bmp = LoadPicture(QStringLiteral("C:\\PICS\\OS2.bmp"));
    EXPECT_EQ(bmp.kind, PictureKind::Bitmap);
    ASSERT_EQ(bmp.image.size(), QSize(2, 2));
    // Masking with 0xFFFFFF drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(bmp.image.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bmp.image.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(bmp.image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);

    const TPicture ico = LoadPicture(QStringLiteral("C:\\Pics\\app.ICO"));
    EXPECT_EQ(ico.kind, PictureKind::Icon);
    EXPECT_EQ(ico.image.size(), QSize(32, 32));
    EXPECT_FALSE(ico.icon.isNull());

    struct Failure {
        const char* path;
        const char* message; // "" when only the class matters
        bool openError;
    };
    // The dot in "Pics.d" is in a folder name, so the file itself has no extension and is refused
    // as unknown.
    const Failure failures[] = {
        {"C:\\Pics\\photo.png", "Unknown extension", false},
        {"C:\\Pics\\noextension", "Unknown extension", false},
        {"C:\\Pics.d\\file", "Unknown extension", false},
        {"C:\\Pics\\chart.MET", "", false},
        {"C:\\Pics\\bad.bmp", "", false},
        {"C:\\Pics\\missing.bmp", "", true},
    };
    for (const Failure& f : failures) {
        try {
            LoadPicture(QString::fromLatin1(f.path));
            ADD_FAILURE() << f.path << " loaded";
        } catch (const EFOpenError&) {
            EXPECT_TRUE(f.openError) << f.path;
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(f.openError) << f.path;
            // An empty message string means only the exception's class is checked.
            if (*f.message) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(f.message)) << f.path;
            }
        }
    }
}

// A file is read in the format its name says; one that holds another format, or nothing
// readable, is refused (an icon file then shows the icon of its kind).
TEST(PictureLoader, ReadsTheFormatTheNameSays)
{
    TempDrive drive;
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size; // 0 x 0 when the file is refused
        QRgb colour;
    };
    // Refused files expect size 0 x 0 and colour 0, as a null QImage has size 0 x 0.
    const Case cases[] = {
        {"core.bmp", fixture("os2-core.bmp"), QSize(2, 2), 0x0000FF},
        {"written.bmp", pictureBytes("bmp", QSize(4, 3), Qt::green), QSize(4, 3), 0x00FF00},
        {"png.bmp", pictureBytes("png", QSize(5, 2), Qt::blue), QSize(0, 0), 0},
        {"app.ico", iconBytes(Qt::red), QSize(32, 32), 0xFF0000},
        {"png.ico", pictureBytes("png", QSize(16, 16), Qt::yellow), QSize(0, 0), 0},
        {"small.ico", pictureBytes("ico", QSize(16, 16), Qt::yellow), QSize(16, 16), 0xFFFF00},
        {"broken.bmp", QByteArray("BMgarbage"), QSize(0, 0), 0},
        {"broken.ico", QByteArray("\0\0\1\0garbage", 11), QSize(0, 0), 0},
        {"empty.ico", QByteArray(), QSize(0, 0), 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        drive.write(QStringLiteral("Pics/") + name, c.bytes);
        const QString path = QStringLiteral("C:\\Pics\\") + name;
        QImage image;
        try {
            // A refusal is caught and leaves image null, so it is checked by its 0 x 0 size below.
            image = LoadPicture(path).image;
        } catch (const EInvalidGraphic&) {
        }
        EXPECT_EQ(image.size(), c.size);
        if (!image.isNull()) {
            EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.colour);
        }
        if (name.endsWith(QLatin1String(".bmp"))) {
            QImage held;
            try {
                // The same bytes read from memory must give the same picture, or the same null
                // image when refused, as two null QImages compare equal.
                held = LoadBitmapData(c.bytes, name);
            } catch (const EInvalidGraphic&) {
            }
            EXPECT_EQ(held, image);
        } else {
            // A folder's icon file shows its own picture, or the icon of its kind.
            const HPOINTER icon = WinLoadFileIcon(path, false);
            // Asserted for every icon file, refused ones included, since a refused file still gets
            // the icon of its kind.
            ASSERT_NE(icon, NULLHANDLE);
            // Only readable icon files are checked for their own colour, at the centre of the
            // pixmap drawn at their size.
            if (!c.size.isEmpty()) {
                const QImage shown = IconPixmap(icon, c.size.width()).toImage();
                EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, c.colour);
            }
            WinFreeFileIcon(icon);
        }
    }
}

TEST(PictureLoader, BitmapsHeldInMemory)
{
    const QImage os2 = LoadBitmapData(fixture("os2-core.bmp"), QStringLiteral("CORE"));
    ASSERT_EQ(os2.size(), QSize(2, 2));
    EXPECT_EQ(os2.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    try {
        LoadBitmapData(QByteArray("BMgarbage"), QStringLiteral("BROKEN"));
        ADD_FAILURE() << "garbage read as a bitmap";
    } catch (const EInvalidGraphic& e) {
        // The name given to LoadBitmapData appears in the error message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BROKEN")));
    }
}

TEST(PictureLoader, BitmapFilesWrittenAs24BitBmp)
{
    TempDrive drive;
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(4, 2, qRgb(200, 100, 50));
    ASSERT_TRUE(SaveBitmapFile(image, QStringLiteral("C:\\~wex.bmp")));
    const QByteArray bytes = drive.read(QStringLiteral("~wex.bmp"));
    // Longer than 30 bytes, so the byte at index 28 read below is inside the file.
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(bytes.at(28)), 24); // bits per pixel
    // Read back under a name in other letters, so the lookup ignoring case holds for written files
    // too.
    const QImage back = LoadBitmapFile(QStringLiteral("C:\\~WEX.BMP"));
    EXPECT_EQ(back.size(), QSize(5, 3));
    // qRgb(200, 100, 50) is 0xC86432, as 200, 100 and 50 are 0xC8, 0x64 and 0x32.
    EXPECT_EQ(back.pixel(4, 2) & 0xFFFFFF, 0xC86432u);
    // A folder that does not exist gives false rather than an exception.
    EXPECT_FALSE(SaveBitmapFile(image, QStringLiteral("C:\\no\\such\\folder\\x.bmp")));
    // The Try form gives a null image for a missing file instead of throwing.
    EXPECT_TRUE(TryLoadBitmapFile(QStringLiteral("C:\\nothing.bmp")).isNull());
}

TEST(Picture, ReadOnlyBitmapIsNotReplaced)
{
    TempDrive drive; // a folder everyone may write: the file's own mark must hold
    drive.write(QStringLiteral("kept.bmp"), "old picture");
    // Only the read bits are set, for owner, group and others.
    QFile::setPermissions(drive.host(QStringLiteral("kept.bmp")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        // Within this scope the save runs as a user to whom the file's read-only bits apply.
        AsUnprivilegedUser user;
        EXPECT_FALSE(SaveBitmapFile(image, QStringLiteral("C:\\kept.bmp")));
    }
    // The refused save left the file's bytes as they were.
    EXPECT_EQ(drive.read(QStringLiteral("kept.bmp")), QByteArray("old picture"));
}

TEST(IconHandles, FileIconsDrawnAndAllFreed)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Folder"));
    drive.write(QStringLiteral("notes.txt"), QByteArray("text"));
    drive.write(QStringLiteral("FileTypes/own.ico"), iconBytes(Qt::red));
    // Taken before any handle is loaded; the four kept handles below must raise the count by
    // exactly 4.
    const int before = LiveIconHandles();

    const HPOINTER folder = WinLoadFileIcon(QStringLiteral("C:\\Folder"), false);
    const HPOINTER text = WinLoadFileIcon(QStringLiteral("C:\\NOTES.TXT"), false);
    const HPOINTER own = WinLoadFileIcon(QStringLiteral("C:\\FileTypes\\own.ico"), false);
    // Loading the same file again gives a second, distinct handle that is counted and freed
    // separately.
    const HPOINTER again = WinLoadFileIcon(QStringLiteral("C:\\FileTypes\\own.ico"), true);
    // A missing file gives NULLHANDLE and adds no live handle.
    EXPECT_EQ(WinLoadFileIcon(QStringLiteral("C:\\missing.txt"), false), NULLHANDLE);
    {
        // Icon files a listing names that are none: never waited on, never read without end;
        // they get the icon of their kind.
        qor::testing::FailIfStuck guard;
        for (const QString& name : drive.plantSpecialFiles(QStringLiteral("Special"), QStringLiteral(".ico"))) {
            const HPOINTER h = WinLoadFileIcon(QStringLiteral("C:\\Special\\") + name, false);
            EXPECT_NE(h, NULLHANDLE) << name.toStdString();
            // Each special file's handle is freed at once, so these do not change the count
            // checked below.
            WinFreeFileIcon(h);
        }
    }
    for (HPOINTER h : {folder, text, own, again})
        EXPECT_NE(h, NULLHANDLE);
    EXPECT_NE(own, again);
    EXPECT_EQ(LiveIconHandles(), before + 4);
    EXPECT_FALSE(IconPixmap(folder, 32).isNull());
    EXPECT_FALSE(IconPixmap(text, 16).isNull());

    // The icon file shows its own picture, at the system's icon size or half of it.
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The canvas is given the image's height because its y runs up from the bottom: y 0 is the
        // image's last row, 63.
        TCanvas c(p, img.height());
        // Normal size is the system icon size, 32 here, so at (0,0) the icon covers x 0 to 31 and
        // rows 32 to 63: (31,32) is red and (32,32) white.
        EXPECT_TRUE(WinDrawPointer(c, 0, 0, own, DP_NORMAL));
        // Mini is half that, 16: at (40,40) it covers x 40 to 55, and its top row is 63 - 40, so
        // (40,23) is red and (56,23) white.
        EXPECT_TRUE(WinDrawPointer(c, 40, 40, own, DP_MINI));
        // A null handle draws nothing and gives false.
        EXPECT_FALSE(WinDrawPointer(c, 0, 0, NULLHANDLE, DP_NORMAL));
    }
    EXPECT_EQ(img.pixel(0, 63) & 0xFFFFFF, 0xFF0000u);                 // lower-left corner
    EXPECT_EQ(img.pixel(31, 32) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(32, 32) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(40, 63 - 40) & 0xFFFFFF, 0xFF0000u);           // mini: 16 pixels
    EXPECT_EQ(img.pixel(56, 63 - 40) & 0xFFFFFF, 0xFFFFFFu);

    for (HPOINTER h : {folder, text, own, again})
        EXPECT_TRUE(WinFreeFileIcon(h));
    // A handle already freed gives false, as does NULLHANDLE, and neither changes the live count.
    EXPECT_FALSE(WinFreeFileIcon(own));
    EXPECT_FALSE(WinFreeFileIcon(NULLHANDLE));
    EXPECT_EQ(LiveIconHandles(), before);
}

// On a device of twice the pixels (a fine screen's) an icon is drawn from its picture of that
// many pixels, not enlarged from the smaller one, and covers the same units.
TEST(IconHandles, DrawnFromThePictureForTheDevicesPixels)
{
    const int size = WinQuerySysValue(SV_CXICON);
    const auto plain = [](int pixels, Qt::GlobalColor colour) {
        QPixmap p(pixels, pixels);
        p.fill(colour);
        return p;
    };
    QIcon icon;
    icon.addPixmap(plain(size, Qt::red));
    // The two pictures differ in colour, so the colour drawn shows which one was used.
    icon.addPixmap(plain(2 * size, Qt::blue));
    const HPOINTER handle = LoadIconHandle(icon);
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        // The target covers 2*size by 2*size units, at ratio times as many pixels.
        QImage target(QSize(2 * size, 2 * size) * ratio, QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            // With the canvas height of 2*size units, the icon at (0,0) covers units x 0 to size-1
            // and, from the top, y size to 2*size-1; the four checks take two points inside it and
            // one to its right and one above.
            TCanvas canvas(painter, 2 * size);
            ASSERT_TRUE(WinDrawPointer(canvas, 0, 0, handle));
        }
        // Units (x, y from the top): inside the icon at the lower left, then beside it.
        const auto at = [&](int x, int y) { return QColor(target.pixel(x * ratio, y * ratio)); };
        EXPECT_EQ(at(1, 2 * size - 1), QColor(ratio == 1 ? Qt::red : Qt::blue));
        EXPECT_EQ(at(size - 1, size), QColor(ratio == 1 ? Qt::red : Qt::blue));
        EXPECT_EQ(at(size + 1, 2 * size - 1), QColor(Qt::white));
        EXPECT_EQ(at(1, size - 1), QColor(Qt::white));
    }
    WinFreeFileIcon(handle);
}

TEST(SysValues, IconSizeAndOverrides)
{
    // The icon size is 32 until overridden; the screen width is only read.
    EXPECT_EQ(WinQuerySysValue(SV_CXICON), 32);
    EXPECT_GT(WinQuerySysValue(SV_CXSCREEN), 0);
    EXPECT_TRUE(WinSetSysValue(SV_CXICON, 40));
    EXPECT_EQ(WinQuerySysValue(SV_CXICON), 40);
    // The screen width cannot be overridden, while the icon size can.
    EXPECT_FALSE(WinSetSysValue(SV_CXSCREEN, 10));
    // Overrides hold until reset, so without this later tests in the process would see an icon
    // size of 40.
    ResetSysValues();
    EXPECT_EQ(WinQuerySysValue(SV_CXICON), 32);
}

// The picture file a launcher names is read when it is drawn, by then perhaps swapped for
// what a picture reader would wait on or read without end: only a regular file of an
// icon's size is drawn, and nothing waits.
TEST(ThemeIcons, ALaunchersPictureFileIsDrawnOnlyFromARegularFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("i/icon.png"), pictureBytes("png", QSize(16, 16), Qt::red));
    // A readable 16-pixel PNG followed by 9 MiB of zeros: its head is readable, but the file is
    // larger than an icon's, so it is not drawn.
    drive.write(QStringLiteral("i/huge.png"), pictureBytes("png", QSize(16, 16), Qt::red) + QByteArray(9 * 1024 * 1024, '\0'));
    // Puts special files, such as FIFOs, links to them and a folder, under .png names in i; the
    // cases below name them.
    drive.plantSpecialFiles(QStringLiteral("i"), QStringLiteral(".png"));
    // Fails the test if anything below blocks, as reading a FIFO could.
    qor::testing::FailIfStuck guard;
    const struct {
        const char* name;
        bool drawn;
    } cases[] = {
        {"icon.png", true}, {"huge.png", false}, {"fifo.png", false},
        {"to-fifo.png", false}, {"to-zero.png", false}, {"folder.png", false},
    };
    for (const auto& c : cases) {
        // A new app for each case, so no earlier case's icon is reused.
        os2::TDesktopApp app;
        app.IconFile = drive.host(QStringLiteral("i/") + QLatin1String(c.name));
        // Drawn means a non-null image at 16 pixels; only the regular icon-sized file may give
        // one.
        EXPECT_EQ(!IconImage(DesktopAppIcon(app), 16).isNull(), c.drawn) << c.name;
    }
}
