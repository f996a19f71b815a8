/*
 * Keeps a table, shared by the whole process, that maps integer handles to Qt icons, each with the
 * pixmaps already rendered from it for a size and pixel ratio. The loaders (LoadIconHandle,
 * LoadThemeIconHandle, WinLoadFileIcon) add an entry and return a new handle. WinFreeFileIcon
 * removes the entry, and IconOf, IconPixmap and WinDrawPointer read it. A file's icon comes from
 * the file itself when its name ends in .ico or .ptr and it holds a picture; otherwise it comes
 * from the icon theme by MIME type. EnsureIconTheme sets that theme up once, before any theme
 * lookup. The table and the theme flag are function-local statics with no lock.
 */
#include "platform/pm/IconHandles.h"

#include "platform/pm/BitmapReader.h"
#include "platform/pm/Canvas.h"
#include "platform/pm/Picture.h"
#include "platform/pm/PlainPictures.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/pm/SysValues.h"

#include <QHash>
#include <QMimeDatabase>

#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

// One loaded icon and its rendered pixmaps; the cache is dropped together with the handle.
struct Entry {
    QIcon icon;
    QHash<std::pair<int, qreal>, QPixmap> pixmaps; // by size and pixel ratio
};

// `next` is where the search for a free handle starts; it skips 0 and any handle still in use.
struct Table {
    std::unordered_map<HPOINTER, Entry> entries;
    HPOINTER next = 1;
};

Table& table()
{
    // Made on first call, so it is empty until a loader runs.
    static Table t;
    return t;
}

QIcon themeIcon(const QStringList& names)
{
    // Each name is tried in order; empty names are skipped, since a MIME type may have no icon
    // name. The first name the theme holds wins, and a null icon is returned when none match.
    EnsureIconTheme();
    for (const QString& n : names)
        if (!n.isEmpty() && QIcon::hasThemeIcon(n))
            return QIcon::fromTheme(n);
    return QIcon();
}

// An icon file's own picture; null when the file holds none. Icon files are named by folder
// listings: only a regular file is read, and a bounded part of it.
QIcon iconFileIcon(const QString& hostPath)
{
    // Caps the read so that a large file named .ico is not read whole.
    constexpr qint64 MaxIconFileBytes = 8 * 1024 * 1024;
    QByteArray bytes;
    if (os2::ReadRegularHostFile(hostPath, MaxIconFileBytes, &bytes) != os2::NO_ERROR)
        return QIcon();
    QIcon icon;
    // The second reader runs only when the first finds no pictures. Each picture becomes one size
    // of the icon, so a file with none gives a null icon.
    QList<QImage> pictures = ReadPlainIcon(bytes);
    if (pictures.isEmpty())
        pictures = ReadIcon(bytes);
    for (const QImage& image : pictures)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace

void EnsureIconTheme()
{
    static bool done = false;
    if (done)
        return;
    // Set before the checks, so the setup is tried once even when it returns early.
    done = true;
    // A theme the desktop or the program chose stays, whatever it holds.
    const QString chosen = QIcon::themeName();
    // Leaves the setup alone when a theme other than hicolor was chosen, or when the current theme
    // already has a folder icon.
    if ((!chosen.isEmpty() && chosen != QLatin1String("hicolor")) || QIcon::hasThemeIcon(QStringLiteral("folder")))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    // Put first, so that the Adwaita theme is looked for there before the other paths.
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths.prepend(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QIcon FileTypeIcon(const QString& hostPath, bool isFolder)
{
    if (isFolder)
        return themeIcon({QStringLiteral("folder"), QStringLiteral("inode-directory")});
    static QMimeDatabase db;
    // Matches by name only; the file's contents are not read.
    const QMimeType mime = db.mimeTypeForFile(hostPath, QMimeDatabase::MatchExtension);
    QStringList names{mime.iconName(), mime.genericIconName()};
    // isDefault means no type matched the name; an executable file of that kind is given the
    // executable icon first.
    if (mime.isDefault() && access(os2::HostNameToBytes(hostPath).constData(), X_OK) == 0)
        names.prepend(QStringLiteral("application-x-executable"));
    names << QStringLiteral("text-x-generic") << QStringLiteral("unknown");
    return themeIcon(names);
}

HPOINTER LoadIconHandle(const QIcon& icon)
{
    if (icon.isNull())
        return NULLHANDLE;
    Table& t = table();
    // For example, with next = 5 and handle 5 still loaded, this returns 6 and sets next to 7.
    // After unsigned wraparound the loop steps past 0.
    HPOINTER h = t.next;
    while (h == NULLHANDLE || t.entries.count(h))
        ++h;
    t.next = h + 1;
    t.entries.emplace(h, Entry{icon, {}});
    return h;
}

HPOINTER LoadThemeIconHandle(const QString& iconName)
{
    return LoadIconHandle(themeIcon({iconName, QStringLiteral("text-x-generic"), QStringLiteral("unknown")}));
}

HPOINTER WinLoadFileIcon(const QString& os2Path, bool /*privateCopy*/)
{
    // Empty when the OS/2 path has no host equivalent.
    const QString host = os2::ToHostPath(os2::FullPath(os2Path));
    if (host.isEmpty())
        return NULLHANDLE;
    struct stat st;
    // stat follows links, so a link to a folder gets the folder icon; a path where nothing exists
    // gives NULLHANDLE.
    if (stat(os2::HostNameToBytes(host).constData(), &st) != 0)
        return NULLHANDLE;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder) {
        const QString name = host.mid(host.lastIndexOf(u'/') + 1);
        const qsizetype dot = name.lastIndexOf(u'.');
        // The suffix is taken from the last path component and lowercased: "A.ICO" gives "ico",
        // and a name with no dot gives an empty suffix.
        const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
        if (suffix == QLatin1String("ico") || suffix == QLatin1String("ptr")) {
            const QIcon own = iconFileIcon(host);
            // An icon file with no readable picture falls through to its type's icon.
            if (!own.isNull())
                return LoadIconHandle(own);
        }
    }
    return LoadIconHandle(FileTypeIcon(host, folder));
}

bool WinFreeFileIcon(HPOINTER icon)
{
    // Erasing also drops the cached pixmaps; handle 0 is never in the table, so it gives false.
    return table().entries.erase(icon) > 0;
}

bool IsIconHandle(HPOINTER icon)
{
    return table().entries.count(icon) > 0;
}

QIcon IconOf(HPOINTER icon)
{
    const auto it = table().entries.find(icon);
    return it == table().entries.end() ? QIcon() : it->second.icon;
}

QPixmap IconPixmap(HPOINTER icon, int size, qreal pixelRatio)
{
    const auto it = table().entries.find(icon);
    if (it == table().entries.end() || size <= 0)
        return QPixmap();
    Entry& e = it->second;
    // The pixel ratio is part of the key, so size 32 at ratio 1 and at ratio 2 are cached apart.
    const std::pair key{size, pixelRatio};
    auto cached = e.pixmaps.constFind(key);
    if (cached != e.pixmaps.constEnd())
        return cached.value();
    QPixmap p = e.icon.pixmap(QSize(size, size), pixelRatio);
    e.pixmaps.insert(key, p);
    return p;
}

bool WinDrawPointer(TCanvas& canvas, int x, int y, HPOINTER icon, uint32_t flags)
{
    if (!IsIconHandle(icon))
        return false;
    int size = WinQuerySysValue(SV_CXICON);
    // With a system icon size of 32, for example, the mini icon is 16.
    if (flags & DP_MINI)
        size /= 2;
    // The icon's own picture for the pixels it is drawn on (a fine screen's), not a small one enlarged.
    const QPaintDevice* device = canvas.Painter().device();
    const QPixmap p = IconPixmap(icon, size, device ? device->devicePixelRatioF() : 1.0);
    // Halves whatever opacity is set and then restores it: 0.8 becomes 0.4 for this one draw.
    if (flags & DP_HALFTONED) {
        QPainter& painter = canvas.Painter();
        const qreal old = painter.opacity();
        painter.setOpacity(old * 0.5);
        canvas.Draw(x, y, p);
        painter.setOpacity(old);
    } else {
        canvas.Draw(x, y, p);
    }
    return true;
}

int LiveIconHandles()
{
    return int(table().entries.size());
}

} // namespace pm
