/*
 * Maps wex.cfg and wexadded.cfg to values. ReadWexSettings loads the five held settings from one
 * read of the file. WexCfgLines builds the file's fixed 13 lines, and SaveWexSettings writes them.
 * The "iconsize" and "savertime" texts pass through unchanged because TWexSettings does not hold
 * them. wexadded.cfg only records objects added once.
 */
#include "desktop/WexSettings.h"

#include "desktop/DesktopFiles.h"

#include "settings/Settings.h"

namespace wex {

QString WexCfgName()
{
    return QStringLiteral("wex.cfg");
}

TWexSettings ReadWexSettings()
{
    // One look-up of the file for the five keys.
    const qor::ConfigFileValues file(WexCfgName());
    TWexSettings s;
    s.DesktopColor = file.Long(QStringLiteral("desktopcolor"));
    s.SecondColor = file.Long(QStringLiteral("secondcolor"));
    s.Wallpaper = file.Value(QStringLiteral("wallpaper"));
    s.WallpaperStyle = file.Value(QStringLiteral("wallpaperstyle"));
    // A missing or blank key reads as "stretch".
    if (s.WallpaperStyle.isEmpty())
        s.WallpaperStyle = QStringLiteral("stretch");
    s.ScreenSaver = file.Value(QStringLiteral("screensaver"));
    return s;
}

int16_t DesktopIconSize()
{
    return qor::GetConfigInt(WexCfgName(), QStringLiteral("iconsize"), 32);
}

bool LoadsWallpaperFile(const QString& wallpaperStyle)
{
    return wallpaperStyle != u"vgradient";
}

QStringList WexCfgLines(const TWexSettings& s, const QString& iconSizeText, const QString& saverTimeText,
                        TEmptyTexts empty)
{
    // With Defaults, an empty iconsize text writes "iconsize=32"; with Kept it writes "iconsize="
    // and leaves the value empty.
    const auto text = [empty](const QString& value, const char* fallback) {
        return value.isEmpty() && empty == TEmptyTexts::Defaults ? QString::fromLatin1(fallback) : OneLineValue(value);
    };
    return {
        QStringLiteral("//config file of the QOR desktop manager (wex.exe)"),
        QStringLiteral("iconsize=") + text(iconSizeText, "32"),
        QStringLiteral("//desktop color"),
        QStringLiteral("desktopcolor=") + QString::number(s.DesktopColor),
        QStringLiteral("secondcolor=") + QString::number(s.SecondColor),
        QStringLiteral("//wallpaper (full path or path from \\..\\qor\\)"),
        QStringLiteral("wallpaper=") + OneLineValue(s.Wallpaper),
        QStringLiteral("//center, tile, stretch, vgradient, lefttop, righttop, leftbottom, rightbottom"),
        QStringLiteral("wallpaperstyle=") + OneLineValue(s.WallpaperStyle),
        QStringLiteral("//Screen-saver application"),
        QStringLiteral("screensaver=") + OneLineValue(s.ScreenSaver),
        QStringLiteral("//Time (msec) for screen-saver"),
        QStringLiteral("savertime=") + text(saverTimeText, "300000"),
    };
}

os2::APIRET SaveWexSettings(const TWexSettings& settings)
{
    // The file's current texts are read before it is rebuilt, so the two values the desktop does
    // not hold survive the save.
    const QStringList lines = WexCfgLines(settings, qor::ReadConfigValue(WexCfgName(), QStringLiteral("iconsize")),
                                          qor::ReadConfigValue(WexCfgName(), QStringLiteral("savertime")));
    return qor::SaveConfigFile(WexCfgName(), lines);
}

QString WexAddedCfgName()
{
    return QStringLiteral("wexadded.cfg");
}

bool TrashObjectAdded()
{
    // A missing key or any value other than 1 counts as not added.
    return qor::ReadConfigInt(WexAddedCfgName(), QStringLiteral("trash")) == 1;
}

os2::APIRET SaveTrashObjectAdded()
{
    // The file is written with these two lines alone.
    return qor::SaveConfigFile(WexAddedCfgName(), {QStringLiteral("//objects the desktop added once to desktop.progs, never again"),
                                                  QStringLiteral("trash=1")});
}

} // namespace wex
