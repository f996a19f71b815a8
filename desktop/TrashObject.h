#pragma once
// The desktop's Trash: an object of desktop.progs of the type "TRASH", with the caption,
// icon and place every object has and its other lines empty, so that the file keeps its
// format and a desktop that does not know the type still reads the rest. Opening it shows
// the Trash, and files and folders dropped on it go into the Trash.

#include <QString>

namespace wex {

// Whether an object's type line names the Trash: "TRASH" in any case, blanks around it
// ignored.
bool IsTrashObject(const QString& objectType);

// The shipped pictures of the Trash, below the program folder.
QString EmptyTrashIcon(); // "bitmaps\wex\Trash.ico"
QString FullTrashIcon();  // "bitmaps\wex\TrashFull.ico"

// The picture a Trash object shows: the full Trash's while the Trash holds anything, when
// the object names the shipped empty one; a picture of the user's own shows as it is.
QString TrashIconShown(const QString& iconPath, bool full);

} // namespace wex
