#include "desktop/DesktopFiles.h"

#include <gtest/gtest.h>

using namespace wex;

// A file right in the shipped icon folder is named below the program folder, however the
// folder is spelt; anything else keeps its full path.
TEST(DesktopFiles, IconLineForAChosenFile)
{
    const struct {
        const char* chosen;
        const char* line;
    } cases[] = {
        {"C:\\qor\\bitmaps\\wex\\Folder.ico", "bitmaps\\wex\\Folder.ico"},
        {"C:\\qor\\Bitmaps\\wex\\Folder.ico", "bitmaps\\wex\\Folder.ico"}, // the home tree's spelling
        {"c:\\QOR\\BITMAPS\\WEX\\Folder.ico", "bitmaps\\wex\\Folder.ico"},
        {"d:\\icons\\a.ico", "d:\\icons\\a.ico"},
        {"C:\\qor\\bitmaps\\wex\\sub\\a.ico", "C:\\qor\\bitmaps\\wex\\sub\\a.ico"},
        // Another folder that only ends alike names another file.
        {"D:\\old\\bitmaps\\wex\\a.ico", "D:\\old\\bitmaps\\wex\\a.ico"},
        {"C:\\qor\\a.ico", "C:\\qor\\a.ico"},
        {"", ""}, // a cancelled dialog
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconLineForChosenFile(QStringLiteral("C:\\qor\\"), QString::fromLatin1(c.chosen)),
                  QString::fromLatin1(c.line))
            << c.chosen;
}
