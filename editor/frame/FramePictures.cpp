/*
 * Loads the frame's pictures from icon files compiled into the program's resources. The picture's
 * enum value indexes the name table to form ":/editor/<name>.ico". Every image the file holds
 * becomes one pixmap of a single QIcon. The second overload passes each image through
 * pm::SeenGlyphs with the given background first.
 */
#include "editor/frame/FramePictures.h"

#include "platform/pm/PlainPictures.h"
#include "platform/pm/SysColors.h"

#include <QPixmap>
#include <QResource>

namespace editor {

namespace {

// Order must match TFramePicture, since the cast enum value indexes this table: for example, Save
// (3) gives "save".
const char* const names[] = {"frame", "new", "open", "save", "undo", "redo", "tile", "cascade", "help"};

} // namespace

QIcon FramePicture(TFramePicture picture)
{
    // Stored unpacked, a resource is read where it lies, without a copy.
    const QString name = QStringLiteral(":/editor/%1.ico").arg(QLatin1String(names[static_cast<int>(picture)]));
    QIcon icon;
    for (const QImage& size : pm::ReadPlainIcon(QResource(name).uncompressedData()))
        icon.addPixmap(QPixmap::fromImage(size));
    return icon;
}

QIcon FramePicture(TFramePicture picture, const QColor& background)
{
    const QString name = QStringLiteral(":/editor/%1.ico").arg(QLatin1String(names[static_cast<int>(picture)]));
    QIcon icon;
    for (const QImage& size : pm::ReadPlainIcon(QResource(name).uncompressedData()))
        icon.addPixmap(QPixmap::fromImage(pm::SeenGlyphs(size, background)));
    return icon;
}

} // namespace editor
