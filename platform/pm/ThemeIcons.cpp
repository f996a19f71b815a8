#include "platform/pm/ThemeIcons.h"

#include "platform/os/RegularFile.h"

#include <QPixmap>

namespace pm {

namespace {

// An icon's picture larger than this is no icon.
constexpr qint64 IconFileBytes = 8 * 1024 * 1024;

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
    if (!app.IconFile.isEmpty()) {
        // A file the launcher names, read now as a regular file only, bounded: it was one when
        // the launcher was read, but anyone who may write its folder may since have put a
        // FIFO there, which a picture reader would wait on for ever.
        QByteArray bytes;
        QPixmap picture;
        if (os2::ReadRegularHostFile(app.IconFile, IconFileBytes + 1, &bytes) != os2::NO_ERROR
            || bytes.size() > IconFileBytes || !picture.loadFromData(bytes))
            return QIcon();
        return QIcon(picture);
    }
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
