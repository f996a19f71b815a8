// The open-file dialog's rules that need no window.
#include "linked-dialogs/OpenDialogRules.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace qor;

// FilterEntries splits the filter at each "|". A final "|" adds no empty entry, but two in a row
// keep an empty one: "A (*.a)||B (*.b)|" gives three entries, the middle one empty. A lone "|"
// gives one empty entry, and an empty filter gives none.
TEST(OpenDialogRules, FilterEntriesEndOnEveryText)
{
    const struct {
        const char* filter;
        QStringList entries;
    } cases[] = {
        {"Programs (*.exe;*.com;*.cmd;*.bat)|All files (*.*)|",
         {"Programs (*.exe;*.com;*.cmd;*.bat)", "All files (*.*)"}},
        {"Text (*.txt)|", {"Text (*.txt)"}},
        {"A (*.a)||B (*.b)|", {"A (*.a)", "", "B (*.b)"}},
        // Text after the last "|" is an entry of its own; the parser ends on it.
        {"A (*.a)|B (*.b)", {"A (*.a)", "B (*.b)"}},
        {"Only (*.o)", {"Only (*.o)"}},
        {"|", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the filter to any failure message, so a failing case can be told apart
        // from the others in the same test.
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FilterEntries(QString::fromUtf8(c.filter)), c.entries);
    }
}

// For "Odd (*.x" the text after "(" is "*.x". Dropping its last character gives "*.", whether or
// not that character is ")".
TEST(OpenDialogRules, MaskIsTheTextAfterTheFirstBracketLessTheLastCharacter)
{
    const struct {
        const char* entry;
        const char* mask;
    } cases[] = {
        {"Programs (*.exe;*.com;*.cmd;*.bat)", "*.exe;*.com;*.cmd;*.bat"},
        {"All files (*.*)", "*.*"},
        // A bracket in the description: everything after the first one.
        {"Pictures (bitmaps) (*.bmp)", "bitmaps) (*.bmp"},
        {"Odd (*.x", "*."},
        {"()", ""},
        // No bracket at all (an empty entry too): every file.
        {"All", "*.*"},
        {"", "*.*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(FilterEntryMask(QString::fromUtf8(c.entry)), QString::fromUtf8(c.mask));
    }
}

// A backslash is added only when the folder is not empty, ends in neither "\" nor ":", and the
// name is not empty. So "C:" and "a.txt" give "C:a.txt", and "C:\WORK" with an empty name stays
// "C:\WORK".
TEST(OpenDialogRules, ResultJoinsFolderAndName)
{
    const struct {
        const char* folder;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\WORK\\", "a.txt", "C:\\WORK\\a.txt"},
        {"C:\\WORK", "a.txt", "C:\\WORK\\a.txt"},
        {"C:", "a.txt", "C:a.txt"},
        {"C:\\", "a.txt", "C:\\a.txt"},
        {"C:\\WORK\\", "", "C:\\WORK\\"},
        {"C:\\WORK", "", "C:\\WORK"},
        {"", "a.txt", "a.txt"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(JoinResultPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.result));
    }
}

// A final "\" is passed over, then the last name goes and the "\" before it stays. "C:\WORK\SUB"
// gives "C:\WORK\". A root, an empty path and a drive with no "\" come back unchanged.
TEST(OpenDialogRules, ParentFolderStep)
{
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"C:\\WORK\\SUB\\", "C:\\WORK\\"},
        {"C:\\WORK\\SUB", "C:\\WORK\\"},
        {"C:\\WORK\\", "C:\\"},
        {"C:\\WORK", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"", ""},
        // No "\" to step back to: nothing happens.
        {"C:WORK", "C:WORK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ParentFolder(QString::fromUtf8(c.path)), QString::fromUtf8(c.parent));
    }
}

// All three names come from the same path, with or without its final "\". At a root the bookmark
// is named by the drive letter alone.
TEST(OpenDialogRules, NewFolderAndBookmarkNames)
{
    const struct {
        const char* path;
        const char* target;   // of a new folder "new"
        const char* bookmark; // name
        const char* folder;   // of the bookmark
    } cases[] = {
        {"C:\\WORK\\DATA\\", "C:\\WORK\\DATA\\new", "DATA", "C:\\WORK\\DATA\\"},
        {"C:\\WORK\\DATA", "C:\\WORK\\DATA\\new", "DATA", "C:\\WORK\\DATA\\"},
        {"C:\\", "C:\\new", "C", "C:\\"},
        {"C:", "C:\\new", "C", "C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        // "C:" with no backslash still gives "C:\new", one backslash between folder and name.
        EXPECT_EQ(NewFolderTarget(path, QStringLiteral("new")), QString::fromUtf8(c.target));
        EXPECT_EQ(BookmarkName(path), QString::fromUtf8(c.bookmark));
        EXPECT_EQ(WithFinalBackslash(path), QString::fromUtf8(c.folder));
    }
}

// Before any setting is written, each folder is its default under "C:\qor\root".
TEST(OpenDialogRules, UserFoldersComeFromGeneralCfgWithTheirDefaults)
{
    linked_testing::HomeDrive home;
    EXPECT_EQ(UserHomeFolder(), QStringLiteral("C:\\qor\\root\\Home"));
    EXPECT_EQ(UserDocsFolder(), QStringLiteral("C:\\qor\\root\\Documents"));
    EXPECT_EQ(UserDrivesFolder(), QStringLiteral("C:\\qor\\root\\Drives"));
    EXPECT_EQ(UserBookmarksFolder(), QStringLiteral("C:\\qor\\root\\Bookmarks"));
    // The values are read under "C:\qor", so "\drv" gives "C:\qor\drv". The empty "userbookmarks="
    // checks the fallback to the default.
    home.Config({QStringLiteral("userhome=\\users\\ann"), QStringLiteral("userdocs=\\users\\ann\\docs"),
                 QStringLiteral("userdrives=\\drv"), QStringLiteral("userbookmarks=")});
    EXPECT_EQ(UserHomeFolder(), QStringLiteral("C:\\qor\\users\\ann"));
    EXPECT_EQ(UserDocsFolder(), QStringLiteral("C:\\qor\\users\\ann\\docs"));
    EXPECT_EQ(UserDrivesFolder(), QStringLiteral("C:\\qor\\drv"));
    // An empty value gives the default.
    EXPECT_EQ(UserBookmarksFolder(), QStringLiteral("C:\\qor\\root\\Bookmarks"));
}
