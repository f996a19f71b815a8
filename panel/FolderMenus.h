#pragma once
// The panel menu's folder menus without widgets: what the programs, bookmarks and documents
// folders hold (three levels deep, in the order the folder search returns), which menu and
// which click handler a folder's items get, and what choosing an item starts.

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace tolvane {

// How deep a folder menu goes: a folder at the last level is a plain item.
inline constexpr int FolderMenuLevels = 3;

// One entry of a menu folder: a file, or a folder with its entries (none at the last level).
struct TFolderMenuEntry {
    QString Name;     // as the folder search returns it, extension included
    bool Folder = false;
    bool Submenu = false; // a folder above the last level
    QVector<TFolderMenuEntry> Entries;
};
// Written out: QVector's own comparison cannot tell yet that its entries compare.
inline bool operator==(const TFolderMenuEntry& a, const TFolderMenuEntry& b)
{
    return a.Name == b.Name && a.Folder == b.Folder && a.Submenu == b.Submenu
        && std::equal(a.Entries.begin(), a.Entries.end(), b.Entries.begin(), b.Entries.end());
}

// The entries of a folder (an OS/2 path, with or without its trailing "\") and of its
// subfolders down to the last level: every kind of entry (mask 0x37, hidden files too),
// "." and ".." left out by name. A folder that cannot be searched gives none.
QVector<TFolderMenuEntry> ReadFolderMenu(const QString& folder);

// The three pop-up menus and their click handlers.
enum class TFolderMenu { Programs, Bookmarks, Documents, None };

// The general.cfg keys that name the three folders, read as they are (no defaults).
struct TFolderMenuKeys {
    QString Programs;  // userprograms
    QString Bookmarks; // userbookmarks
    QString Documents; // userdocs
    bool operator==(const TFolderMenuKeys&) const = default;
};
TFolderMenuKeys ReadFolderMenuKeys();

// What the three menus show: the keys, and the entries of the folder each names below the
// program folder, in the order programs, bookmarks, documents. The menus follow their
// folders: read again as a menu opens, they are built anew when this differs from what
// they were built from.
struct TFolderMenusSource {
    TFolderMenuKeys Keys;
    QVector<TFolderMenuEntry> Entries[3];
    bool operator==(const TFolderMenusSource&) const = default;
    // The folder of each menu, in the same order.
    QString Folder(int i) const { return i == 0 ? Keys.Programs : i == 1 ? Keys.Bookmarks : Keys.Documents; }
};
TFolderMenusSource ReadFolderMenusSource(const QString& programFolder);

// The general.cfg key of a menu's folder.
QString FolderMenuKey(TFolderMenu menu);

// Where a folder's items go, and the click handler they get: compared exactly with the
// key values in the order programs, bookmarks, documents. A folder that matches none of
// them fills the documents menu with items that have no handler.
TFolderMenu FolderMenuOf(const QString& folder, const TFolderMenuKeys& keys);
TFolderMenu FolderMenuHandlerOf(const QString& folder, const TFolderMenuKeys& keys);

// The file behind an item: the program folder, the key's value, "\" and the item's path
// inside the menu's folder (the names of the folders above it and its own, joined by "\").
QString FolderMenuItemFile(const QString& programFolder, const QString& keyValue, const QStringList& itemPath);

// What choosing an item starts.
struct TItemStart {
    enum Kind {
        Nothing,
        Program,     // StartProgram(PgmName, WorkDir, Params); a folder: the file manager
        Document,    // StartProgram(PgmName, WorkDir, Arguments): by its association, else
                     // itself or the editor
        Told,        // nothing opens it: Params says so and where to set a program
        Application, // os2::LaunchApp(PgmName, Arguments): the user's default application
                     // for a document no association names
    };
    Kind Start = Nothing;
    QString PgmName;
    QString WorkDir;
    QString Params;
    QStringList Arguments;
};

// Reads the item's file through the shortcut reader (a regular file only, so that nothing
// can keep the panel waiting) and says what to start:
//   programs:  a file whose line 1 is exactly "[SHORTCUT]";
//   bookmarks: any first line;
//   documents: a shortcut file as a bookmark; any other readable file as the file manager
//              opens a data file, with the program of its association (the program
//              folder's QORConf\Associations.cfg) in the file's folder; without one a
//              script the user may run runs, else the user's default application for its
//              type opens it, else a text opens in the editor, and of anything else the
//              user is told (brenvik::UnassociatedStart);
// then an APP starts its object name in its path with its parameters, a FOLDER starts the
// file manager of the program folder on the object name; any other type starts nothing,
// nor does an APP without a program name (an empty name would start the command
// processor).
TItemStart FolderMenuItemStart(TFolderMenu handler, const QString& file, const QString& programFolder);

// A file or folder name as a menu item shows it: as names are shown (`os2::ShownName`: a
// tab as "\t", never the menu's separator of a key), "&" standing for itself.
QString FolderMenuCaption(const QString& name);

} // namespace tolvane
