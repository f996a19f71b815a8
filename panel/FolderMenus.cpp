/*
 * Reads the three menu folders into entry trees and decides what choosing an item starts.
 * ReadFolderMenusSource reads the general.cfg keys once and passes each named folder, below the
 * program folder, to ReadFolderMenu, which trims trailing backslashes and recurses through
 * readLevel down to FolderMenuLevels. A folder's menu and handler come from exact comparison with
 * those keys. FolderMenuItemFile joins an item's path, and FolderMenuItemStart reads that file as
 * a shortcut or, for a plain document, falls back to the association table and the
 * unassociated-start rules.
 */
#include "panel/FolderMenus.h"

#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "settings/Associations.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"

namespace tolvane {

namespace {

// Every attribute bit is set, so read-only, hidden and system files and folders all match the
// search.
constexpr os2::ULONG EveryEntry = os2::FILE_READONLY | os2::FILE_HIDDEN | os2::FILE_SYSTEM | os2::FILE_DIRECTORY
                                  | os2::FILE_ARCHIVED; // 0x37

// Level 1 is the menu's own folder, and a folder becomes a submenu only while level is below
// FolderMenuLevels. With 3 levels, folders met at level 3 stay plain items and are not read.
QVector<TFolderMenuEntry> readLevel(const QString& folder, int level)
{
    QVector<TFolderMenuEntry> entries;
    os2::DirSearch search;
    // The pattern gets exactly one backslash before "*.*": "D:\" gives "D:\*.*", and "D:\Menu"
    // gives "D:\Menu\*.*".
    QString pattern = folder;
    if (!pattern.endsWith(u'\\'))
        pattern += u'\\';
    pattern += QStringLiteral("*.*");
    // The loop stops at the first return code other than NO_ERROR, so a folder that cannot be
    // searched yields an empty list instead of an error.
    for (os2::APIRET rc = search.first(pattern, EveryEntry); rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& found = search.entry();
        // By name: a drive root lists no "." or "..", and its first entry is a real one.
        if (os2::IsDotEntry(found.name))
            continue;
        TFolderMenuEntry entry;
        entry.Name = found.name;
        entry.Folder = (found.attributes & os2::FILE_DIRECTORY) != 0;
        entry.Submenu = entry.Folder && level < FolderMenuLevels;
        entries.append(entry);
    }
    search.close();
    // Subfolders after the search is closed: no more than one search stays open.
    for (TFolderMenuEntry& entry : entries) {
        if (entry.Submenu)
            entry.Entries = readLevel(folder + u'\\' + entry.Name, level + 1);
    }
    return entries;
}

// The value is returned exactly as general.cfg holds it, with no default supplied.
QString generalValue(const char* key)
{
    return qor::ReadConfigValue(QStringLiteral("general.cfg"), QLatin1String(key));
}

// A document that is no shortcut file: as the file manager opens a data file, read afresh
// at each choice as the shortcut files are.
TItemStart DocumentStart(const QString& document, const QString& programFolder)
{
    TItemStart start;
    // The document's own folder becomes the working folder for every kind of start.
    start.WorkDir = os2::FolderPartOf(document);
    brenvik::TAssocTable table;
    brenvik::ReadAssociationsFile(programFolder + QStringLiteral("QORConf\\") + brenvik::AssociationsFileName(),
                                  &table);
    // An association wins over every unassociated rule, and the index is built from the table just
    // read.
    if (const std::optional<brenvik::TAssociatedStart> associated =
            brenvik::AssociatedStart(table, brenvik::TAssocIndex(table), document)) {
        start.Start = TItemStart::Document;
        start.PgmName = associated->Program;
        start.Arguments = associated->Arguments;
        return start;
    }
    const brenvik::TUnassociatedStart unassociated = brenvik::UnassociatedStart(document, programFolder);
    switch (unassociated.Start) {
    case brenvik::TUnassociatedStart::Itself:
    case brenvik::TUnassociatedStart::Editor:
        start.Start = TItemStart::Document;
        start.PgmName = unassociated.Program;
        start.Arguments = unassociated.Arguments;
        break;
    case brenvik::TUnassociatedStart::Application:
        start.Start = TItemStart::Application;
        start.PgmName = unassociated.Program;
        start.Arguments = unassociated.Arguments;
        break;
    case brenvik::TUnassociatedStart::NoProgram:
        start.Start = TItemStart::Told;
        start.Params = brenvik::NoProgramText(document);
        break;
    case brenvik::TUnassociatedStart::Unreadable:
        // For Unreadable, WorkDir is cleared and Start stays Nothing, so choosing the item starts
        // nothing.
        start.WorkDir.clear();
        break;
    }
    return start;
}

} // namespace

QVector<TFolderMenuEntry> ReadFolderMenu(const QString& folder)
{
    QString base = folder;
    // Trailing backslashes are trimmed but never below three characters. A drive root "D:\" keeps
    // its backslash, while "D:\Menu\\" becomes "D:\Menu".
    while (base.endsWith(u'\\') && base.size() > 3)
        base.chop(1);
    return readLevel(base, 1);
}

TFolderMenuKeys ReadFolderMenuKeys()
{
    return {generalValue("userprograms"), generalValue("userbookmarks"), generalValue("userdocs")};
}

TFolderMenusSource ReadFolderMenusSource(const QString& programFolder)
{
    TFolderMenusSource source;
    // The three keys read once for all three menus.
    source.Keys = ReadFolderMenuKeys();
    // Folder(i) maps 0, 1 and 2 to programs, bookmarks and documents, the order the menus expect.
    for (int i = 0; i < 3; ++i)
        source.Entries[i] = ReadFolderMenu(programFolder + source.Folder(i));
    return source;
}

QString FolderMenuKey(TFolderMenu menu)
{
    switch (menu) {
    case TFolderMenu::Programs:
        return QStringLiteral("userprograms");
    case TFolderMenu::Bookmarks:
        return QStringLiteral("userbookmarks");
    case TFolderMenu::Documents:
        return QStringLiteral("userdocs");
    case TFolderMenu::None:
        break;
    }
    return QString();
}

TFolderMenu FolderMenuOf(const QString& folder, const TFolderMenuKeys& keys)
{
    if (folder == keys.Programs)
        return TFolderMenu::Programs;
    if (folder == keys.Bookmarks)
        return TFolderMenu::Bookmarks;
    return TFolderMenu::Documents;
}

TFolderMenu FolderMenuHandlerOf(const QString& folder, const TFolderMenuKeys& keys)
{
    const TFolderMenu menu = FolderMenuOf(folder, keys);
    // Documents is also FolderMenuOf's fallback, so only an exact match with the documents key
    // keeps that handler. Any other unmatched folder gets None.
    if (menu == TFolderMenu::Documents && folder != keys.Documents)
        return TFolderMenu::None;
    return menu;
}

QString FolderMenuItemFile(const QString& programFolder, const QString& keyValue, const QStringList& itemPath)
{
    return programFolder + keyValue + u'\\' + itemPath.join(u'\\');
}

TItemStart FolderMenuItemStart(TFolderMenu handler, const QString& file, const QString& programFolder)
{
    TItemStart start;
    // With no handler, the default TItemStart is returned, whose Start is Nothing.
    if (handler == TFolderMenu::None)
        return start;
    qor::ShortcutFile shortcut;
    if (!qor::ReadShortcutFile(file, &shortcut))
        return start;
    // A non-shortcut file starts nothing in the programs menu. In the bookmarks menu it goes on to
    // the switch on its kind.
    if (handler == TFolderMenu::Programs && !shortcut.isShortcut())
        return start;
    if (handler == TFolderMenu::Documents && !shortcut.isShortcut())
        return DocumentStart(os2::FullPath(file), programFolder);
    switch (shortcut.kind()) {
    case qor::ShortcutType::APP:
        if (shortcut.objectName.isEmpty())
            break;
        start.Start = TItemStart::Program;
        start.PgmName = shortcut.objectName;
        start.WorkDir = shortcut.workFolder;
        start.Params = shortcut.parameters;
        break;
    case qor::ShortcutType::FOLDER:
        start.Start = TItemStart::Program;
        // The file manager is started from the program folder, with the shortcut's object name as
        // its only parameter.
        start.PgmName = programFolder + QStringLiteral("brenvik.exe");
        start.WorkDir = programFolder;
        start.Params = shortcut.objectName;
        break;
    default:
        break;
    }
    return start;
}

QString FolderMenuCaption(const QString& name)
{
    QString caption = os2::ShownName(name);
    // Each "&" is doubled so that the menu does not read it as a mnemonic marker; "A&B" stays
    // "A&B" on screen.
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

} // namespace tolvane
