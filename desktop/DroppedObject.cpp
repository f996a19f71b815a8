/*
 * Turns a path dropped from the file manager into a new desktop object's lines, and picks the icon
 * file a new object gets. A folder becomes a FOLDER object that opens the path with a trailing
 * backslash; any other file becomes an APP object run in its own folder. NewObjectIcon checks the
 * folder type, then the Trash type, then a shipped per-program picture.
 */
#include "desktop/DroppedObject.h"

#include "desktop/DesktopFiles.h"
#include "desktop/PictureConversion.h"
#include "desktop/TrashObject.h"

namespace wex {

QString DroppedFolderIcon()
{
    return QStringLiteral("bitmaps\\wex\\Folder.ico");
}

QString DroppedFileIcon()
{
    return QStringLiteral("bitmaps\\wex\\Exec.ico");
}

bool IsDroppedPicture(const QString& path)
{
    return IsPictureExtension(LowerExtension(path));
}

TDesktopObjectLines DroppedObjectLines(const QString& path, bool isFolder, int left, int top)
{
    TDesktopObjectLines lines;
    lines[dolCaption] = NamePartOf(path);
    lines[dolX] = QString::number(left);
    lines[dolY] = QString::number(top);
    lines[dolParameters] = QStringLiteral("");
    lines[dolSessionType] = QStringLiteral("0");
    if (isFolder) {
        // A path already ending in a backslash is kept as is, so the backslash is never doubled.
        const QString folder = path.endsWith(u'\\') ? path : path + u'\\';
        lines[dolType] = QStringLiteral("FOLDER");
        lines[dolIconPath] = DroppedFolderIcon();
        lines[dolFileName] = folder;
        lines[dolWorkFolder] = folder;
    } else {
        lines[dolType] = QStringLiteral("APP");
        lines[dolIconPath] = DroppedFileIcon();
        lines[dolFileName] = path;
        lines[dolWorkFolder] = FolderPartOf(path);
    }
    return lines;
}

QString NewObjectIcon(const TDesktopObjectLines& lines, const QString& programFolder,
                      const std::function<bool(const QString& relative)>& shipped)
{
    if (lines[dolType].trimmed().compare(QLatin1String("FOLDER"), Qt::CaseInsensitive) == 0)
        return DroppedFolderIcon();
    if (IsTrashObject(lines[dolType]))
        return EmptyTrashIcon();
    const QString program = lines[dolFileName].trimmed();
    const QString folder = FolderPartOf(program);
    // Example: Editor.EXE in the program folder asks shipped for Bitmaps\Programs\editor.ico.
    QString name = NamePartOf(program).toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    if (!name.isEmpty() && (folder.isEmpty() || folder.compare(programFolder, Qt::CaseInsensitive) == 0)) {
        const QString picture = QStringLiteral("Bitmaps\\Programs\\") + name + QStringLiteral(".ico");
        if (shipped(picture))
            return picture;
    }
    // Reached also when the file name is empty or the picture is not shipped.
    return DroppedFileIcon();
}

} // namespace wex
