/*
 * Recognises the Trash's type line and picks its picture; only the shipped empty-Trash path,
 * trimmed and compared in any case, is swapped for the full one.
 */
#include "desktop/TrashObject.h"

namespace wex {

bool IsTrashObject(const QString& objectType)
{
    return objectType.trimmed().compare(QLatin1String("TRASH"), Qt::CaseInsensitive) == 0;
}

QString EmptyTrashIcon()
{
    return QStringLiteral("bitmaps\\wex\\Trash.ico");
}

QString FullTrashIcon()
{
    return QStringLiteral("bitmaps\\wex\\TrashFull.ico");
}

QString TrashIconShown(const QString& iconPath, bool full)
{
    if (full && iconPath.trimmed().compare(EmptyTrashIcon(), Qt::CaseInsensitive) == 0)
        return FullTrashIcon();
    return iconPath;
}

} // namespace wex
