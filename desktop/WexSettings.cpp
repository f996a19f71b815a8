#include "desktop/WexSettings.h"

#include "settings/Settings.h"

namespace wex {

namespace {

// A value on its one line: a line break would start a line of its own in the file.
QString oneLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

QString WexCfgName()
{
    return QStringLiteral("wex.cfg");
}

TWexSettings ReadWexSettings()
{
    TWexSettings s;
    s.DesktopColor = qor::ReadConfigLong(WexCfgName(), QStringLiteral("desktopcolor"));
    s.SecondColor = qor::ReadConfigLong(WexCfgName(), QStringLiteral("secondcolor"));
    s.Wallpaper = qor::ReadConfigValue(WexCfgName(), QStringLiteral("wallpaper"));
    s.WallpaperStyle = qor::GetConfigValue(WexCfgName(), QStringLiteral("wallpaperstyle"), QStringLiteral("stretch"));
    s.ScreenSaver = qor::ReadConfigValue(WexCfgName(), QStringLiteral("screensaver"));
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

QStringList WexCfgLines(const TWexSettings& s, const QString& iconSizeText, const QString& saverTimeText)
{
    return {
        QStringLiteral("//config file of the QOR desktop manager (wex.exe)"),
        QStringLiteral("iconsize=") + (iconSizeText.isEmpty() ? QStringLiteral("32") : oneLine(iconSizeText)),
        QStringLiteral("//desktop color"),
        QStringLiteral("desktopcolor=") + QString::number(s.DesktopColor),
        QStringLiteral("secondcolor=") + QString::number(s.SecondColor),
        QStringLiteral("//wallpaper (full path or path from \\..\\qor\\)"),
        QStringLiteral("wallpaper=") + oneLine(s.Wallpaper),
        QStringLiteral("//center, tile, stretch, vgradient, lefttop, righttop, leftbottom, rightbottom"),
        QStringLiteral("wallpaperstyle=") + oneLine(s.WallpaperStyle),
        QStringLiteral("//Screen-saver application"),
        QStringLiteral("screensaver=") + oneLine(s.ScreenSaver),
        QStringLiteral("//Time (msec) for screen-saver"),
        QStringLiteral("savertime=") + (saverTimeText.isEmpty() ? QStringLiteral("300000") : oneLine(saverTimeText)),
    };
}

os2::APIRET SaveWexSettings(const TWexSettings& settings)
{
    const QStringList lines = WexCfgLines(settings, qor::ReadConfigValue(WexCfgName(), QStringLiteral("iconsize")),
                                          qor::ReadConfigValue(WexCfgName(), QStringLiteral("savertime")));
    return qor::SaveConfigFile(WexCfgName(), lines);
}

} // namespace wex
