#pragma once
// The bitmap resources of the file-system controls, looked up by name without regard to
// case: "FolderOpen" and "FolderClosed", a 16 by 16 folder in shades of blue on a white
// ground (the lower-left pixel, white, is the transparent colour).

#include <QImage>
#include <QString>

namespace qor {

// A registered bitmap resource, or a null image for an unknown name.
QImage LoadBitmapResource(const QString& name);

} // namespace qor
