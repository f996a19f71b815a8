#pragma once
// wex.cfg: the desktop's own settings in the home folder's settings folder, read through
// the settings routines at every look-up and rebuilt whole when the desktop closes.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace wex {

QString WexCfgName(); // "wex.cfg"

// The settings the desktop holds while it runs.
struct TWexSettings {
    int32_t DesktopColor = 0; // "desktopcolor": the window's background colour (RGB or a system colour)
    int32_t SecondColor = 0;  // "secondcolor": the gradient's bottom colour
    QString Wallpaper;           // "wallpaper": absolute, or below the program folder
    QString WallpaperStyle;      // "wallpaperstyle", default "stretch"
    QString ScreenSaver;         // "screensaver": the program of the screen-saver command

    bool operator==(const TWexSettings&) const = default;
};

// Reads the five keys now, from one look-up of the file.
TWexSettings ReadWexSettings();

// "iconsize" with the default 32 (a stored 0 gives 32 too), read anew at each call.
int16_t DesktopIconSize();

// Only the exact word "vgradient" means a gradient without a wallpaper file: "VGradient"
// still loads the picture.
bool LoadsWallpaperFile(const QString& wallpaperStyle);

// What the writer puts for an empty "iconsize" or "savertime" text: the close writes "32"
// and "300000", the settings dialog leaves the value empty.
enum class TEmptyTexts { Defaults, Kept };

// The 13 lines of the file. The desktop's close passes the file's own "iconsize" and
// "savertime" texts; the settings dialog its icon-size field and the file's "savertime".
// A line break inside a value becomes a blank.
QStringList WexCfgLines(const TWexSettings& settings, const QString& iconSizeText, const QString& saverTimeText,
                        TEmptyTexts empty = TEmptyTexts::Defaults);

// Rebuilds wex.cfg from the 13 lines (other keys and comments are not kept). NO_ERROR or the
// failure's result code, with the old file intact.
os2::APIRET SaveWexSettings(const TWexSettings& settings);

// wexadded.cfg beside it: what the desktop has added once to a table made before it had
// it, never to add again (a user who removed it keeps it removed). A file of its own, as no
// desktop rebuilds it: an older one, closing, would drop a key of wex.cfg it does not know.
QString WexAddedCfgName(); // "wexadded.cfg"
// "trash=1": the Trash object.
bool TrashObjectAdded();
os2::APIRET SaveTrashObjectAdded();

} // namespace wex
