// The desktop's background and icons on the screen: painting, selecting, opening,
// arranging, and the about box.
#include "desktop/DesktopBackground.h"
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "desktop/tests/IconImages.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/os/SysInfo.h"
#include "platform/os/TextFile.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wex;
using qor::testing::TempDrive;
using wex::testing::DesktopProgsHeader;

namespace {

QByteArray object(const char* type, int x, int y, const char* fileName = "x.exe", const char* folder = "",
                  const char* parameters = "", int sessionType = 0)
{
    return QByteArray("\r\n") + type + "\r\nCaption\r\nnone.ico\r\n" + QByteArray::number(x) + "\r\n"
           + QByteArray::number(y) + "\r\n" + fileName + "\r\n" + folder + "\r\n" + parameters + "\r\n"
           + QByteArray::number(sessionType);
}

// What the about box was handed, and the about text as it was while the box showed.
struct AboutCall {
    QStringList arguments;
    uint32_t icon = 0;
    QStringList aboutLines;
};
std::vector<AboutCall> aboutCalls;

uint16_t fakeAbout(const QorShortString* aboutFile, const QorShortString* authors, const QorShortString* thanks,
                   const QorShortString* caption, const QorShortString* name, const QorShortString* licence,
                   uint32_t icon)
{
    AboutCall call;
    for (const QorShortString* s : {aboutFile, authors, thanks, caption, name, licence})
        call.arguments << qordlgs::FromShort(s);
    call.icon = icon;
    os2::TextLineReader::readAll(call.arguments[0], &call.aboutLines, {});
    aboutCalls.push_back(call);
    return 0;
}

class DesktopIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        aboutCalls.clear();
    }

    TMainForm& start(const QByteArray& objects = QByteArray())
    {
        drive.write(QStringLiteral("qor/QORConf/desktop.progs"), DesktopProgsHeader + objects);
        form = std::make_unique<TMainForm>(TDesktopImports{nullptr, nullptr, &fakeAbout}, QStringLiteral("C:\\qor\\"));
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        return *form;
    }

    // Reads wex.cfg and desktop.progs again; the icons show no picture of their own.
    void reload(const QByteArray& wexCfg)
    {
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), wexCfg);
        form->mReloadSettings->trigger();
        for (TDesktopObject& o : form->Objects)
            o.Icon->Picture = {};
    }

    QAction* item(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }

    TempDrive drive;
    os2::RecordedSessions recorded;
    os2::ScopedSessionRecorder scope{&recorded};
    std::unique_ptr<TMainForm> form;
};

QImage renderDesktop(TMainForm& f)
{
    QImage image(f.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    f.MainFormOnPaint(painter, f.rect());
    return image;
}

QImage renderIcon(const std::shared_ptr<TDImage>& icon)
{
    return wex::testing::PaintedIcon(*icon);
}

// A picture whose every pixel tells where it lies.
QImage patternPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    }
    return picture;
}

QColor rgb(uint32_t colour)
{
    return QColor(QRgb(0xFF000000u | colour));
}

} // namespace

// The icon paints exactly what the desktop paints under it, whatever the background; under
// the gradient only its lowest row shows a step of its own.
TEST_F(DesktopIcons, AnIconShowsTheDesktopUnderIt)
{
    ASSERT_TRUE(patternPicture(37, 23).save(drive.host(QStringLiteral("qor/small.bmp")), "BMP"));
    ASSERT_TRUE(patternPicture(300, 200).save(drive.host(QStringLiteral("qor/large.bmp")), "BMP"));
    start(object("APP", 40, 40) + object("APP", 500, 700) + object("APP", 1000, 300) + object("APP", 3, 750));
    const struct {
        const char* wexCfg;
        bool gradient;
    } cases[] = {
        {"wallpaper=large.bmp\r\nwallpaperstyle=center\r\n", false},
        {"wallpaper=small.bmp\r\nwallpaperstyle=tile\r\n", false},
        {"wallpaper=large.bmp\r\nwallpaperstyle=lefttop\r\n", false},
        {"wallpaper=large.bmp\r\nwallpaperstyle=righttop\r\n", false},
        {"wallpaper=large.bmp\r\nwallpaperstyle=leftbottom\r\n", false},
        {"wallpaper=large.bmp\r\nwallpaperstyle=rightbottom\r\n", false},
        {"wallpaper=small.bmp\r\nwallpaperstyle=stretch\r\n", false},
        {"wallpaper=large.bmp\r\nwallpaperstyle=Center\r\n", false},
        {"secondcolor=255\r\nwallpaperstyle=vgradient\r\n", true},
        {"secondcolor=255\r\nwallpaperstyle=VGradient\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wexCfg);
        reload(QByteArray("desktopcolor=1234567\r\n") + c.wexCfg);
        const QImage desktop = renderDesktop(*form);
        for (const TDesktopObject& o : form->Objects) {
            const QRect place = o.Icon->geometry();
            const QImage icon = renderIcon(o.Icon);
            ASSERT_EQ(icon.size(), place.size());
            for (int y = 0; y < icon.height(); ++y) {
                const bool lowest = y == icon.height() - 1;
                for (int x = 0; x < icon.width(); ++x) {
                    const QPoint at = place.topLeft() + QPoint(x, y);
                    if (!desktop.rect().contains(at))
                        continue;
                    if (c.gradient && lowest) {
                        const int step = IconGradientStep(place.top(), place.height(), y, 768);
                        ASSERT_EQ(icon.pixelColor(x, y), rgb(GradientStepColor(1234567, 255, 768, step)));
                    } else {
                        ASSERT_EQ(icon.pixelColor(x, y), desktop.pixelColor(at))
                            << "icon at " << place.x() << "," << place.y() << " pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(DesktopIcons, TheBackgroundByStyle)
{
    const QImage picture = patternPicture(100, 50);
    ASSERT_TRUE(picture.save(drive.host(QStringLiteral("qor/wall.bmp")), "BMP"));
    start(object("APP", 40, 100));

    // Black to white down 768 rows.
    reload("secondcolor=16777215\r\nwallpaperstyle=vgradient\r\n");
    QImage desktop = renderDesktop(*form);
    EXPECT_EQ(desktop.pixelColor(0, 0), QColor(1, 1, 1));
    EXPECT_EQ(desktop.pixelColor(500, 100), QColor(34, 34, 34));
    EXPECT_EQ(desktop.pixelColor(1023, 766), QColor(255, 255, 255));
    EXPECT_EQ(desktop.pixelColor(0, 767), QColor(255, 255, 255));
    // The icon with its top at 100 shows step 102 in its top row, as the desktop does there.
    EXPECT_EQ(renderIcon(form->Objects[0].Icon).pixelColor(10, 0), QColor(34, 34, 34));

    // Equal colours, and a style word that is not exactly "vgradient": one plain colour.
    for (const char* cfg : {"desktopcolor=4210752\r\nsecondcolor=4210752\r\nwallpaperstyle=vgradient\r\n",
                            "desktopcolor=4210752\r\nsecondcolor=16777215\r\nwallpaperstyle=VGradient\r\n"}) {
        reload(cfg);
        desktop = renderDesktop(*form);
        QImage plain(desktop.size(), QImage::Format_RGB32);
        plain.fill(QColor(64, 64, 64));
        EXPECT_EQ(desktop, plain) << cfg;
    }

    // "lefttop": an icon at left 40 shows the wallpaper's columns from 40 on.
    reload("desktopcolor=255\r\nwallpaper=wall.bmp\r\nwallpaperstyle=lefttop\r\n");
    QImage icon = renderIcon(form->Objects[0].Icon);
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(0, 0, 255)); // below the picture: the desktop colour
    form->Objects[0].Icon->move(40, 10);
    icon = renderIcon(form->Objects[0].Icon);
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 7), QPoint(33, 33)})
        EXPECT_EQ(icon.pixelColor(p), picture.pixelColor(p + QPoint(40, 10))) << p.x() << "," << p.y();

    // "center" places the picture at (462, 359) with the desktop colour around it; "Center"
    // is no style word and stretches it over the whole desktop.
    reload("desktopcolor=255\r\nwallpaper=wall.bmp\r\nwallpaperstyle=center\r\n");
    desktop = renderDesktop(*form);
    EXPECT_EQ(desktop.pixelColor(462, 359), picture.pixelColor(0, 0));
    EXPECT_EQ(desktop.pixelColor(561, 408), picture.pixelColor(99, 49));
    EXPECT_EQ(desktop.pixelColor(461, 359), QColor(0, 0, 255));
    EXPECT_EQ(desktop.pixelColor(0, 0), QColor(0, 0, 255));
    reload("desktopcolor=255\r\nwallpaper=wall.bmp\r\nwallpaperstyle=Center\r\n");
    desktop = renderDesktop(*form);
    EXPECT_EQ(desktop.pixelColor(0, 0), picture.pixelColor(0, 0));
    EXPECT_EQ(desktop.pixelColor(1023, 767), picture.pixelColor(99, 49));
}

// The wallpaper wex.cfg names at the start is on the first frame, on the desktop and under
// every icon; a stretched one fills the desktop at whatever size it has when painted.
TEST_F(DesktopIcons, TheWallpaperOfTheStart)
{
    const QImage picture = patternPicture(100, 50);
    ASSERT_TRUE(picture.save(drive.host(QStringLiteral("qor/wall.bmp")), "BMP"));
    QImage centred(1024, 768, QImage::Format_RGB32);
    centred.fill(QColor(0, 0, 255));
    QPainter(&centred).drawImage(462, 359, picture);
    QImage plain(1024, 768, QImage::Format_RGB32);
    plain.fill(QColor(0, 0, 255));
    const struct {
        const char* wexCfg;
        bool loaded;
        QImage expected; // null: the picture stretched smoothly over the desktop
    } cases[] = {
        {"wallpaper=wall.bmp\r\nwallpaperstyle=stretch\r\n", true, QImage()},
        {"wallpaper=wall.bmp\r\nwallpaperstyle=center\r\n", true, centred},
        {"wallpaper=\r\nwallpaperstyle=stretch\r\n", false, plain},
        {"wallpaper=gone.bmp\r\nwallpaperstyle=stretch\r\n", false, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wexCfg);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), QByteArray("desktopcolor=255\r\n") + c.wexCfg);
        TMainForm& f = start(object("APP", 40, 40) + object("APP", 500, 380));
        ASSERT_EQ(f.size(), QSize(1024, 768));
        EXPECT_EQ(f.WallpaperLoaded, c.loaded);
        for (const TDesktopObject& o : f.Objects)
            EXPECT_EQ(o.Icon->WallpaperRef, c.loaded ? f.WallpaperPicture.get() : nullptr);
        const QImage expected = c.expected.isNull()
                                    ? picture.scaled(f.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    : c.expected;
        const QImage desktop = renderDesktop(f);
        EXPECT_EQ(desktop, expected);
        for (const TDesktopObject& o : f.Objects) {
            o.Icon->Picture = {};
            EXPECT_EQ(renderIcon(o.Icon), desktop.copy(o.Icon->geometry()));
        }
        if (c.expected.isNull()) {
            // The screen's size changed: the picture is stretched anew.
            f.resize(700, 500);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.size() == QSize(700, 500); }, 5000));
            EXPECT_EQ(renderDesktop(f),
                      picture.scaled(QSize(700, 500), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        form.reset();
    }
}

// What the screen shows after the start is the desktop as it paints itself, every pixel of
// the frame.
TEST_F(DesktopIcons, TheFirstFrameOnTheScreenIsTheWholeDesktop)
{
    ASSERT_TRUE(patternPicture(100, 50).save(drive.host(QStringLiteral("qor/wall.bmp")), "BMP"));
    for (const char* wexCfg : {"desktopcolor=1234567\r\n", "wallpaper=wall.bmp\r\nwallpaperstyle=stretch\r\n"}) {
        SCOPED_TRACE(wexCfg);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), wexCfg);
        TMainForm& f = start(object("APP", 40, 40) + object("FOLDER", 600, 500));
        const QImage shown = f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, f.grab().toImage().convertToFormat(QImage::Format_RGB32));
        form.reset();
    }
}

// A picture with transparent parts shows the desktop's colour through them, in every style,
// on the desktop and under its icons alike.
TEST_F(DesktopIcons, ATransparentWallpaperShowsTheDesktopColour)
{
    // A bitmap of 32 bits a pixel with an alpha mask (a version 4 header): the left half
    // clear, the right half opaque white.
    const int w = 40;
    const int h = 20;
    QByteArray bmp;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((value >> (8 * i)) & 0xFF));
    };
    bmp.append("BM");
    put(14 + 108 + w * h * 4, 4);
    put(0, 4);
    put(14 + 108, 4);
    put(108, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(32, 2);
    put(3, 4); // bit fields
    put(w * h * 4, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        put(mask, 4);
    put(0x73524742, 4); // sRGB
    for (int i = 0; i < 12; ++i)
        put(0, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(x < w / 2 ? 0u : 0xFFFFFFFFu, 4);
    drive.write(QStringLiteral("qor/clear.bmp"), bmp);
    for (const char* style : {"tile", "stretch", "center"}) {
        SCOPED_TRACE(style);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"),
                    QByteArray("desktopcolor=255\r\nwallpaper=clear.bmp\r\nwallpaperstyle=") + style + "\r\n");
        TMainForm& f = start(object("APP", 40, 40));
        ASSERT_TRUE(f.WallpaperLoaded);
        ASSERT_TRUE(f.WallpaperPicture->hasAlphaChannel());
        const QRgb colour = pm::ToQColor(f.Color()).rgb();
        const QImage desktop = renderDesktop(f);
        QSet<QRgb> seen;
        for (int y = 0; y < desktop.height(); ++y)
            for (int x = 0; x < desktop.width(); ++x)
                seen.insert(desktop.pixel(x, y));
        // Nothing of what lay under the desktop shows (magenta in renderDesktop).
        EXPECT_FALSE(seen.contains(QColor(Qt::magenta).rgb()));
        EXPECT_TRUE(seen.contains(colour));
        const TDesktopObject& o = f.Objects.front();
        o.Icon->Picture = {};
        EXPECT_EQ(renderIcon(o.Icon), desktop.copy(o.Icon->geometry()));
        form.reset();
    }
}

// A caption reads on any picture: on a white one its white text is outlined in black. On a
// plain colour it stays as it was, the text alone.
TEST_F(DesktopIcons, CaptionsReadOnAPicture)
{
    QImage white(40, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(drive.host(QStringLiteral("qor/white.bmp")), "BMP"));
    struct Case {
        const char* wexCfg;
        bool outlined;
    };
    const Case cases[] = {
        {"desktopcolor=255\r\nwallpaper=white.bmp\r\nwallpaperstyle=stretch\r\n", true},
        {"desktopcolor=255\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wexCfg);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), c.wexCfg);
        TMainForm& f = start(object("APP", 40, 40));
        const TDLabel& caption = *f.Objects.front().CaptionLabel;
        ASSERT_EQ(pm::ToQColor(caption.PenColor()), QColor(Qt::white));
        const QImage shown = f.grab(caption.PaintedArea()).toImage().convertToFormat(QImage::Format_RGB32);
        int outline = 0;
        int strange = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor p(shown.pixel(x, y));
                outline += pm::ContrastRatio(p, Qt::white) >= pm::ReadableContrast ? 1 : 0;
                // On blue, white text blends only towards white: blue stays full.
                strange += p.blue() != 255 ? 1 : 0;
            }
        if (c.outlined)
            EXPECT_GT(outline, 10);
        else
            EXPECT_EQ(strange, 0);
        form.reset();
    }
}

TEST_F(DesktopIcons, ATinyTiledWallpaper)
{
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(QColor(10, 20, 30));
    ASSERT_TRUE(dot.save(drive.host(QStringLiteral("qor/dot.bmp")), "BMP"));
    start(object("APP", 40, 40));
    reload("wallpaper=dot.bmp\r\nwallpaperstyle=tile\r\n");
    QImage expected(1024, 768, QImage::Format_RGB32);
    expected.fill(QColor(10, 20, 30));
    EXPECT_EQ(renderDesktop(*form), expected);
    EXPECT_EQ(renderIcon(form->Objects[0].Icon), expected.copy(0, 0, 34, 34));
}

// The selection frame is the outermost ring, every other pixel; the picture lies inside it,
// an icon image with its shadow, a bitmap without.
TEST_F(DesktopIcons, TheIconsPictureAndSelectionFrame)
{
    start(object("APP", 100, 100));
    reload("desktopcolor=255\r\n");
    const std::shared_ptr<TDImage> icon = form->Objects[0].Icon;
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QColor blue(0, 0, 255);

    icon->Picture = {pm::PictureKind::Icon, red, {}};
    QImage shown = renderIcon(icon);
    EXPECT_EQ(shown.pixelColor(0, 0), blue);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(33, 33), QColor(Qt::red)); // the shadow
    EXPECT_EQ(shown.pixelColor(33, 1), blue);
    icon->Picture.kind = pm::PictureKind::Bitmap;
    shown = renderIcon(icon);
    EXPECT_EQ(shown.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(33, 33), blue);

    icon->Picture = {};
    icon->Selected = true;
    shown = renderIcon(icon);
    int dots = 0;
    for (int x = 0; x < 34; ++x) {
        // Along the top and left edges, each pixel differs from its neighbour.
        if (x + 1 < 34) {
            EXPECT_NE(shown.pixelColor(x, 0), shown.pixelColor(x + 1, 0)) << x;
            EXPECT_NE(shown.pixelColor(0, x), shown.pixelColor(0, x + 1)) << x;
        }
        dots += shown.pixelColor(x, 33) == QColor(Qt::black);
    }
    EXPECT_EQ(dots, 17); // the bottom edge too
    EXPECT_EQ(shown.pixelColor(1, 1), blue);
    // The desktop shows the icon at its place as the icon paints itself.
    icon->repaint();
    EXPECT_EQ(wex::testing::ShownAt(*form, icon->geometry()), shown);
    icon->Selected = false;
    shown = renderIcon(icon);
    QImage plain(34, 34, QImage::Format_RGB32);
    plain.fill(blue);
    EXPECT_EQ(shown, plain);
}

// Pressing on an icon belongs to the icon: the desktop is neither activated nor sees a press.
TEST_F(DesktopIcons, APressOnAnIconLeavesTheDesktopAlone)
{
    start(object("APP", 100, 100));
    QWidget other;
    other.setGeometry(500, 500, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const QPoint onIcon = form->Objects[0].Icon->geometry().center();
    QTest::mousePress(form.get(), Qt::LeftButton, Qt::NoModifier, onIcon);
    QTest::mouseRelease(form.get(), Qt::LeftButton, Qt::NoModifier, onIcon);
    const QPoint onCaption = form->Objects[0].CaptionLabel->geometry().center();
    QTest::mousePress(form.get(), Qt::RightButton, Qt::NoModifier, onCaption);
    QTest::mouseRelease(form.get(), Qt::RightButton, Qt::NoModifier, onCaption);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_TRUE(form->Objects[0].Icon->Selected);
}

// The click repaints every icon and caption at once; the frame shows on the clicked icon
// alone.
TEST_F(DesktopIcons, AClickSelectsOneIconAndRepaintsThemAll)
{
    // On a blue desktop, where the black dots show.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=255\r\n");
    TMainForm& f = start(object("APP", 100, 100) + object("APP", 200, 100) + object("APP", 300, 100));
    f.Objects[1].Icon->Selected = true;
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } log;
    f.installEventFilter(&log);
    QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[2].Icon->geometry().center());
    f.removeEventFilter(&log);
    EXPECT_FALSE(f.Objects[0].Icon->Selected);
    EXPECT_FALSE(f.Objects[1].Icon->Selected);
    EXPECT_TRUE(f.Objects[2].Icon->Selected);
    for (const TDesktopObject& o : f.Objects) {
        EXPECT_TRUE((QRegion(o.Icon->geometry()) - log.painted).isEmpty()) << o.Icon->ObjectIndex;
        EXPECT_TRUE((QRegion(o.CaptionLabel->geometry()) - log.painted).isEmpty()) << o.Icon->ObjectIndex;
        // Along the top edge a frame changes colour from pixel to pixel.
        const QImage shown = wex::testing::ShownAt(f, o.Icon->geometry());
        EXPECT_EQ(shown.pixelColor(4, 0) != shown.pixelColor(5, 0), o.Icon->Selected) << o.Icon->ObjectIndex;
    }
    QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, QPoint(700, 600));
    for (const TDesktopObject& o : f.Objects)
        EXPECT_FALSE(o.Icon->Selected) << o.Icon->ObjectIndex;
}

// A caption takes the room a label of its text takes in the desktop's font, shows its text
// as written (never as markup; a tab as "\t", as names show) in white, and lies centred
// under its icon.
TEST_F(DesktopIcons, ACaptionTakesTheRoomOfALabel)
{
    const char* captions[] = {"Editor", "A long folder caption", "<b>not bold</b>", "Tab\there", "Программы", ""};
    QByteArray objects;
    for (int i = 0; i < 6; ++i)
        objects += QByteArray("\r\nAPP\r\n") + captions[i] + "\r\nnone.ico\r\n" + QByteArray::number(100 + i * 150)
                   + "\r\n100\r\nx.exe\r\n\r\n\r\n0";
    TMainForm& f = start(objects);
    ASSERT_EQ(f.ObjectCount(), 6);
    EXPECT_EQ(f.Objects[3].CaptionLabel->ShownText(), QStringLiteral("Tab\\there"));
    for (const TDesktopObject& o : f.Objects) {
        SCOPED_TRACE(o.CaptionLabel->text().toStdString());
        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setFont(f.font());
        label.setText(o.CaptionLabel->ShownText());
        label.adjustSize();
        EXPECT_EQ(o.CaptionLabel->geometry().size(), label.size());
        EXPECT_EQ(o.CaptionLabel->x(), o.Icon->x() + (o.Icon->width() - label.width()) / 2);
        const QImage shown = wex::testing::ShownAt(f, o.CaptionLabel->geometry());
        // White over the black desktop.
        bool light = false;
        for (int y = 0; y < shown.height() && !light; ++y) {
            for (int x = 0; x < shown.width() && !light; ++x)
                light = qGray(shown.pixel(x, y)) > 128;
        }
        EXPECT_EQ(light, !o.CaptionLabel->text().isEmpty());
    }
}

// An object dropped from a folder takes its file's name as its caption: a byte of it that
// is not UTF-8 shows as "\xFF" and takes that text's room, while the object opens its file
// and the caption goes back to desktop.progs as it came.
TEST_F(DesktopIcons, ACaptionShowsItsBytesAsNamesAreShown)
{
    drive.mkdir(QStringLiteral("APPS"));
    const QByteArray caption = os2::HostNameFromBytes("bad\xff.exe").toUtf8(); // as the desktop writes it
    const QByteArray objects = "\r\nAPP\r\n" + caption + "\r\nnone.ico\r\n100\r\n100\r\nC:\\APPS\\" + caption
        + "\r\n\r\n\r\n0" + "\r\nAPP\r\nplain\r\nnone.ico\r\n300\r\n100\r\nx.exe\r\n\r\n\r\n0";
    TMainForm& f = start(objects);
    ASSERT_EQ(f.ObjectCount(), 2);
    const char* const shown[] = {"bad\\xFF.exe", "plain"};
    for (int i = 0; i < 2; ++i) {
        const TDesktopObject& o = f.Objects[i];
        SCOPED_TRACE(shown[i]);
        EXPECT_EQ(o.CaptionLabel->ShownText(), QString::fromUtf8(shown[i]));
        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setFont(f.font());
        label.setText(QString::fromUtf8(shown[i]));
        label.adjustSize();
        EXPECT_EQ(o.CaptionLabel->geometry().size(), label.size());
    }

    QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[0].Icon->geometry().center());
    ASSERT_EQ(recorded.starts.size(), 1);
    EXPECT_EQ(os2::HostNameToBytes(recorded.starts[0].data.PgmName), QByteArray("C:\\APPS\\bad\xff.exe"));

    ASSERT_EQ(f.SaveDesktopObjects(), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")), DesktopProgsHeader + objects);
}

TEST_F(DesktopIcons, ADoubleClickOpensTheObject)
{
    drive.mkdir(QStringLiteral("APPS"));
    drive.mkdir(QStringLiteral("qor/bin"));
    TMainForm& f = start(object("APP", 10, 10, "C:\\APPS\\X.EXE", "C:\\APPS\\", "-a", 2)
                         + object("APP", 60, 10, "bin\\x.exe", "bin\\", "-b c", 3)
                         + object("FOLDER", 110, 10, "D:\\DATA", "", "ignored", 4)
                         + object("FOLDER", 160, 10, "root\\Home", "", "", 0)
                         + object("app", 210, 10, "C:\\APPS\\X.EXE") + object("SHORTCUT", 260, 10, "C:\\APPS\\X.EXE"));
    const struct {
        int icon;
        const char* program;
        const char* parameters;
        os2::USHORT sessionType;
        const char* folderAfter;
    } cases[] = {
        {0, "C:\\APPS\\X.EXE", "-a", 2, "C:\\APPS"},
        {1, "C:\\qor\\bin\\x.exe", "-b c", 3, "C:\\qor\\bin"},
        {2, "C:\\qor\\brenvik.exe", "\"D:\\DATA\"", 0, "C:\\qor"},
        {3, "C:\\qor\\brenvik.exe", "\"C:\\qor\\root\\Home\"", 0, "C:\\qor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        os2::DosSetCurrentDir(QStringLiteral("C:\\"));
        recorded.starts.clear();
        QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[c.icon].Icon->geometry().center());
        ASSERT_EQ(recorded.starts.size(), 1);
        const os2::STARTDATA& d = recorded.starts[0].data;
        EXPECT_EQ(d.PgmName, QString::fromLatin1(c.program));
        EXPECT_EQ(d.PgmInputs, QString::fromLatin1(c.parameters));
        EXPECT_EQ(d.SessionType, c.sessionType);
        EXPECT_EQ(d.FgBg, os2::SSF_FGBG_FORE);
        EXPECT_EQ(os2::CurrentFolder(), QString::fromLatin1(c.folderAfter));
    }
    recorded.starts.clear();
    for (const int n : {4, 5})
        QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[n].Icon->geometry().center());
    EXPECT_TRUE(recorded.starts.isEmpty());
}

// A start that fails (a program that is not there, a data file dropped as a program) shows
// the file manager's start error box when general.cfg has execerrors=1, and nothing with 0.
TEST_F(DesktopIcons, AFailedStartIsShownWhenTheSettingsAskForIt)
{
    drive.mkdir(QStringLiteral("APPS"));
    drive.write(QStringLiteral("APPS/notes.txt"), "a data file\r\n");
    TMainForm& f = start(object("APP", 10, 10, "C:\\APPS\\MISSING.EXE", "C:\\APPS\\")
                         + object("APP", 60, 10, "C:\\APPS\\notes.txt", "C:\\APPS\\"));
    for (const char* general : {"execerrors=1\r\n", "execerrors=0\r\n"}) {
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), general);
        for (int icon : {0, 1}) {
            SCOPED_TRACE(std::string(general) + f.Objects[icon].FileName.toStdString());
            const auto open = [&] {
                QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[icon].Icon->geometry().center());
            };
            if (general[11] == '1') {
                qor::testing::WhileModal(open, [&](QWidget* modal) {
                    EXPECT_EQ(modal->windowTitle(), QStringLiteral("Ошибка запуска"));
                    const QLabel* text = modal->findChild<QLabel*>(QStringLiteral("LABEL1"));
                    ASSERT_NE(text, nullptr);
                    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Программа: ") + f.Objects[icon].FileName))
                        << text->text().toStdString();
                });
            } else {
                qor::testing::WithoutModal(open);
            }
        }
    }
}

TEST_F(DesktopIcons, AligningAndGrouping)
{
    // Nothing to arrange: nothing happens.
    start();
    EXPECT_TRUE(item("mAlignIcons")->isEnabled());
    EXPECT_TRUE(item("mGroupIcons")->isEnabled());
    item("mAlignIcons")->trigger();
    item("mGroupIcons")->trigger();
    EXPECT_EQ(form->ObjectCount(), 0);
    form.reset();

    QByteArray objects;
    for (int i = 0; i < 12; ++i)
        objects += object("APP", i * 37 - 20, 700 - i * 45);
    TMainForm& f = start(objects);
    const auto captionUnderIcon = [](const TDesktopObject& o) {
        const QRect icon = o.Icon->geometry();
        EXPECT_EQ(o.CaptionLabel->y(), icon.top() + icon.height() + 5);
        EXPECT_EQ(o.CaptionLabel->x(), icon.left() + (icon.width() - o.CaptionLabel->width()) / 2);
    };
    item("mAlignIcons")->trigger();
    for (const TDesktopObject& o : f.Objects) {
        EXPECT_GE(o.Icon->x(), 32);
        EXPECT_GE(o.Icon->y(), 32);
        captionUnderIcon(o);
    }
    EXPECT_EQ(f.Objects[0].Icon->pos(), QPoint(32, 704));
    EXPECT_EQ(f.Objects[3].Icon->pos(), QPoint(64, 576)); // from (91, 565)

    item("mGroupIcons")->trigger();
    EXPECT_EQ(f.Objects[0].Icon->pos(), QPoint(32, 64));
    EXPECT_EQ(f.Objects[10].Icon->pos(), QPoint(32, 704));
    EXPECT_EQ(f.Objects[11].Icon->pos(), QPoint(96, 0));
    for (const TDesktopObject& o : f.Objects)
        captionUnderIcon(o);
}

TEST_F(DesktopIcons, TheAboutBox)
{
    qor::testing::ScopedEnv version("QOR_SYSTEM_VERSION", "20.40");
    qor::testing::ScopedEnv boot("QOR_BOOT_DRIVE", "C");
    start();
    ASSERT_TRUE(item("mAbout")->isEnabled());
    item("mAbout")->trigger();
    item("mAbout")->trigger();
    ASSERT_EQ(aboutCalls.size(), 2u);
    EXPECT_EQ(aboutCalls[1].arguments,
              (QStringList{"C:\\qor\\~ABOUT", "C:\\qor\\AUTHORS", "C:\\qor\\THANKS", "Информация о продукте",
                           "Рабочий стол", "C:\\qor\\COPYING"}));
    const QStringList& lines = aboutCalls[1].aboutLines;
    ASSERT_EQ(lines.size(), 10);
    os2::COUNTRYINFO country;
    ASSERT_EQ(os2::DosQueryCtryInfo(&country), os2::NO_ERROR);
    EXPECT_EQ(lines[6], QStringLiteral("OS/2 Warp 4") + country.szDecimal + QStringLiteral("0 ( 20.40 )"));
    EXPECT_EQ(lines[7], QStringLiteral("Системная папка: C:\\OS2\\"));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Физическая память: ")));
    EXPECT_TRUE(lines[8].endsWith(QStringLiteral("Мб")));
    EXPECT_EQ(lines[9], QStringLiteral("Видеорежим: 1024x768"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/~ABOUT")), os2::JoinLinesCrLf(lines));
}
