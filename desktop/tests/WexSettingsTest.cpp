/*
 * Tests the desktop settings kept in wex.cfg. ReadWexSettings reads the desktop's keys with their
 * defaults, and SaveWexSettings rebuilds the file as thirteen fixed lines built by WexCfgLines.
 * DesktopIconSize reads the icon size alone, and LoadsWallpaperFile decides from the style whether
 * a wallpaper file is loaded. The helper thirteenLines builds the exact expected file, comments
 * included, from the seven values that vary.
 */
#include "desktop/WexSettings.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace wex;
using qor::testing::TempDrive;

namespace {

const QString wexCfg = QStringLiteral("qor/QORConf/wex.cfg");

QByteArray thirteenLines(const char* iconSize, const char* color, const char* second, const char* wallpaper,
                         const char* style, const char* saver, const char* saverTime)
{
    return QByteArray("//config file of the QOR desktop manager (wex.exe)\r\n") + "iconsize=" + iconSize
           + "\r\n//desktop color\r\ndesktopcolor=" + color + "\r\nsecondcolor=" + second
           + "\r\n//wallpaper (full path or path from \\..\\qor\\)\r\nwallpaper=" + wallpaper
           + "\r\n//center, tile, stretch, vgradient, lefttop, righttop, leftbottom, rightbottom\r\nwallpaperstyle="
           + style + "\r\n//Screen-saver application\r\nscreensaver=" + saver
           + "\r\n//Time (msec) for screen-saver\r\nsavertime=" + saverTime + "\r\n";
}

} // namespace

// The close rebuilds the file from 13 lines: what the desktop holds, the file's own icon
// size and saver time, defaults for what is missing, nothing else of the old file.
TEST(WexSettings, ThirteenLinesFromTheFileAndTheDesktop)
{
    // Keys match without regard to case: the capitalised Wallpaper line still fills the wallpaper.
    // The old comment and foo are dropped. The second case keeps an icon size of 0 and the
    // negative second colour as written.
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"sparse", "// mine\r\ndesktopcolor=255\r\nWallpaper=bitmaps\\sea.bmp\r\nfoo=bar\r\n",
         thirteenLines("32", "255", "0", "bitmaps\\sea.bmp", "stretch", "", "300000")},
        {"own texts kept", "iconsize=0\r\nsavertime=60000\r\nwallpaperstyle=vgradient\r\nsecondcolor=-2147483643\r\n"
                           "screensaver=C:\\Savers\\stars.exe\r\n",
         thirteenLines("0", "0", "-2147483643", "", "vgradient", "C:\\Savers\\stars.exe", "60000")},
        {"no file", QByteArray(), thirteenLines("32", "0", "0", "", "stretch", "", "300000")},
    };
    for (const auto& c : cases) {
        TempDrive drive;
        drive.mkdir(QStringLiteral("qor/QORConf"));
        // A null before means no file at all, so SaveWexSettings must create it from defaults.
        if (!c.before.isNull())
            drive.write(wexCfg, c.before);
        ASSERT_EQ(SaveWexSettings(ReadWexSettings()), os2::NO_ERROR) << c.name;
        EXPECT_EQ(drive.read(wexCfg), c.after) << c.name;
    }
}

TEST(WexSettings, ReadsItsKeysWithTheirDefaults)
{
    TempDrive drive;
    EXPECT_EQ(ReadWexSettings(), (TWexSettings{0, 0, QString(), QStringLiteral("stretch"), QString()}));
    // DesktopIconSize gives 32 both with no file and for iconsize=0. Only a nonzero value such as
    // 48 is taken.
    EXPECT_EQ(DesktopIconSize(), 32);
    // desktopcolor written as $FF must read as 255.
    drive.write(wexCfg, "iconsize=0\r\ndesktopcolor=$FF\r\nsecondcolor=16777215\r\nwallpaperstyle=center\r\n"
                        "screensaver=saver\r\n");
    EXPECT_EQ(ReadWexSettings(), (TWexSettings{255, 16777215, QString(), QStringLiteral("center"),
                                               QStringLiteral("saver")}));
    EXPECT_EQ(DesktopIconSize(), 32);
    drive.write(wexCfg, "iconsize=48\r\n");
    EXPECT_EQ(DesktopIconSize(), 48);
}

TEST(WexSettings, OnlyTheExactWordVgradientSkipsTheWallpaperFile)
{
    EXPECT_FALSE(LoadsWallpaperFile(QStringLiteral("vgradient")));
    // Any other text, even another case or a trailing blank, loads the file.
    for (const char* style : {"VGradient", "vgradient ", "stretch", "center", ""})
        EXPECT_TRUE(LoadsWallpaperFile(QString::fromLatin1(style))) << style;
}

// A value on several lines would add keys of its own to the file.
TEST(WexSettings, AValueStaysOnItsLine)
{
    TWexSettings s;
    s.Wallpaper = QStringLiteral("C:\\a\nscreensaver=evil");
    const QStringList lines = WexCfgLines(s, QString(), QString());
    ASSERT_EQ(lines.size(), 13);
    // The newline inside the value comes out as a blank, so the seventh line stays one wallpaper
    // line and no screensaver key appears.
    EXPECT_EQ(lines[6], QStringLiteral("wallpaper=C:\\a screensaver=evil"));
}
