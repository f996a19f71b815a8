#pragma once
// Icon handles as Presentation Manager hands them out.
//
// An HPOINTER is an integer standing for a loaded icon; 0 is none. Handles are loaded,
// drawn at a point in normal or mini size, and freed; `LiveIconHandles` tells how many are
// loaded, so that a test can see that every handle was freed.
//
// File icons (`WinLoadFileIcon`) follow the workplace shell: a folder shows the folder
// icon, an icon file (".ico") its own picture, any other file the icon of its type, looked
// up by MIME type in the icon theme (falling back to the generic icon of its kind); a path
// where nothing exists gives 0. The icon theme is set up on first use so that icons exist
// on the offscreen platform too.

#include "platform/pm/Geometry.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cstdint>

namespace pm {

class TCanvas;

using HPOINTER = uint32_t;
inline constexpr HPOINTER NULLHANDLE = 0;

// Drawing flags of WinDrawPointer.
enum : uint32_t {
    DP_NORMAL = 0x0000,
    DP_HALFTONED = 0x0001,
    DP_INVERTED = 0x0002,
    DP_MINI = 0x0004,
};

// The icon of a file or folder given as an OS/2 path; 0 when nothing is there. Every
// call gives a new handle (`privateCopy` is accepted for the system's signature).
HPOINTER WinLoadFileIcon(const QString& os2Path, bool privateCopy = false);
// Frees a handle; false for 0 or a handle that is not loaded.
bool WinFreeFileIcon(HPOINTER icon);

// A handle for an icon the program has in hand (a theme icon, a built-in picture).
HPOINTER LoadIconHandle(const QIcon& icon);
// A handle for the theme icon of that name (generic fallback as for file icons).
HPOINTER LoadThemeIconHandle(const QString& iconName);

// Draws an icon with its lower-left corner at (x, y) of the canvas: at the system's icon
// size (`SV_CXICON`), or at half of it with DP_MINI. False for a handle that is not loaded.
bool WinDrawPointer(TCanvas& canvas, int x, int y, HPOINTER icon, uint32_t flags = DP_NORMAL);

// The picture of a handle at a size in units (null for 0 or an unknown handle), for a device
// of that pixel ratio (the icon's picture of the size times the ratio, where it has one); the
// container and the icon buttons draw with it.
QPixmap IconPixmap(HPOINTER icon, int size, qreal pixelRatio = 1.0);
QIcon IconOf(HPOINTER icon);
bool IsIconHandle(HPOINTER icon);

// How many handles are loaded now.
int LiveIconHandles();

// Sets the icon theme up where none was chosen and none gives folder icons (search path
// /usr/share/icons, theme "Adwaita", hicolor behind it). Called by the loaders; harmless to
// call again.
void EnsureIconTheme();

// The theme icon for a host file by its name's MIME type, or the folder icon; falls back to
// the generic icon of its kind and then to "text-x-generic".
QIcon FileTypeIcon(const QString& hostPath, bool isFolder);

} // namespace pm
