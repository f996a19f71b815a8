#include "platform/pm/ThemeIcons.h"

#include <QPixmap>

namespace pm {

namespace {

QIcon FirstOfTheme(const QStringList& names)
{
    for (const QString& name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon();
}

} // namespace

QIcon DesktopAppIcon(const os2::TDesktopApp& app)
{
    if (!app.IconFile.isEmpty())
        return QIcon(app.IconFile);
    return FirstOfTheme(app.IconNames);
}

QIcon MimeTypeIcon(const QString& mimeType)
{
    return FirstOfTheme(os2::MimeTypeIconNames(mimeType));
}

QImage IconImage(const QIcon& icon, int size)
{
    if (icon.isNull())
        return QImage();
    return icon.pixmap(size, size).toImage();
}

} // namespace pm
