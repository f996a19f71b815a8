/*
 * Serves the control's bitmap resources by name: both names, compared after upper-casing, give the
 * same 16 by 16 XPM picture converted to 24-bit RGB; any other name gives a null image.
 */
#include "controls/FolderPictures.h"

namespace qor {

namespace {

// Both resources hold the same picture.
const char* const folderXpm[] = {
    "16 16 5 1",
    "  c #FFFFFF",
    ". c #1C3F8C",
    "+ c #4F7FD9",
    "@ c #8FB4F0",
    "# c #C9DBF8",
    "                ",
    "                ",
    "  .....         ",
    " .@@@@@.        ",
    " .@###@@......  ",
    " .@##########+. ",
    " .@#@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .@@@@@@@@@@@+. ",
    " .++++++++++++. ",
    "  ............  ",
    "                ",
};

} // namespace

QImage LoadBitmapResource(const QString& name)
{
    const QString key = name.toUpper();
    if (key == u"FOLDEROPEN" || key == u"FOLDERCLOSED")
        return QImage(folderXpm).convertToFormat(QImage::Format_RGB888);
    return QImage();
}

} // namespace qor
