#pragma once
// Pictures of the user's icon theme: an installed application's icon, and a MIME type's
// (its own name, then its generic one), as the rest of the desktop shows them.

#include "platform/os/DesktopApps.h"

#include <QIcon>
#include <QImage>
#include <QString>

namespace pm {

// The application's icon from the theme, or its picture file; null when it has none.
QIcon DesktopAppIcon(const os2::TDesktopApp& app);
// The theme's icon of a MIME type, the generic one where the theme has no own; null when
// the theme has neither.
QIcon MimeTypeIcon(const QString& mimeType);
// An icon drawn at a size (device-independent pixels), or a null image.
QImage IconImage(const QIcon& icon, int size);

} // namespace pm
