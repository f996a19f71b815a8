#pragma once
// What a file or folder dropped on the desktop from the file manager becomes: a picture
// becomes the background, anything else a new desktop object.

#include "desktop/DesktopObject.h"

#include <QString>

#include <functional>

namespace wex {

// The icon files of dropped objects, below the program folder.
QString DroppedFolderIcon(); // "bitmaps\wex\Folder.ico"
QString DroppedFileIcon();   // "bitmaps\wex\Exec.ico"

// A picture by its extension (LowerExtension, IsPictureExtension): "PHOTO.GIF" and
// "photo.Jpeg" are, "photo.bmp.zip" and "photo" are not.
bool IsDroppedPicture(const QString& path);

// The nine lines of the object for a dropped path, its icon's upper-left corner at
// (left, top) from the desktop's top-left corner. The caption is the path's last part. A
// folder opens itself, with a trailing "\"; a file ("APP") runs in its own folder.
TDesktopObjectLines DroppedObjectLines(const QString& path, bool isFolder, int left, int top);

// The icon of a new object that names none: a folder's for a "FOLDER", the empty Trash's for
// a "TRASH"; for a program, the
// picture its program gives, when it is one of the suite's programs of the program folder
// ("editor", "C:\qor\Editor.exe") and `shipped` finds that picture below the program folder
// ("Bitmaps\Programs\editor.ico"); else a program's.
QString NewObjectIcon(const TDesktopObjectLines& lines, const QString& programFolder,
                      const std::function<bool(const QString& relative)>& shipped);

} // namespace wex
