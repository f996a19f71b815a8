// The panel menu's folder menus: built from the programs, bookmarks and documents folders
// and built anew when those change, and what their items start.
#include "panel/PanelMenu.h"

#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"
#include "panel/ProgramCaptions.h"

#include "platform/os/DesktopApps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/pm/IconHandles.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"

#include <QAction>
#include <QMenu>

namespace tolvane {

namespace {

// A submenu belongs to the menu it opens from, which deletes it when it is emptied.
QMenu* submenu(QMenu* parent)
{
    auto* menu = new QMenu(parent);
    menu->setFont(parent->font());
    return menu;
}

void clearFolderMenu(QMenu* menu)
{
    menu->clear();
    // clear() removes the actions but not the submenu objects themselves; deleting the direct
    // child menus takes the nested ones with them, so repeated rebuilds do not pile up old
    // submenus.
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace

void TMMenu::BuildFolderMenusOnce()
{
    // Builds only on first use; later rebuilds go through FollowFolders or MainMenuOnCreate.
    if (!m_folderMenusBuilt)
        MainMenuOnCreate();
}

void TMMenu::MainMenuOnCreate()
{
    buildFolderMenus(ReadFolderMenusSource(MainForm->ProgramFolder));
}

void TMMenu::FollowFolders()
{
    TFolderMenusSource source = ReadFolderMenusSource(MainForm->ProgramFolder);
    // Nothing is rebuilt when the folders read now equal those of the last build and no reload was
    // asked for.
    if (m_folderMenusBuilt && !m_reloadFolderMenus && source == m_builtFrom)
        return;
    buildFolderMenus(source);
}

void TMMenu::ReloadFolderMenus()
{
    // Only marks the menus stale; the next FollowFolders, run when a folder menu is about to show
    // or pops up, rebuilds them.
    m_reloadFolderMenus = true;
}

void TMMenu::buildFolderMenus(const TFolderMenusSource& source)
{
    // All three menus and every level's item list are emptied first, so nothing of the previous
    // build survives.
    for (QMenu* popup : {pmProgs, pmFavor, pmDocs})
        clearFolderMenu(popup);
    for (QVector<QAction*>& items : FolderMenuItems)
        items.clear();
    // Index i picks both the folder and its entries from the same source.
    for (int i = 0; i < 3; ++i)
        BuildFolderMenu(source.Folder(i), source.Keys, source.Entries[i]);
    m_builtFrom = source;
    m_folderMenusBuilt = true;
    // With the source recorded and both flags set, FollowFolders skips rebuilding until the
    // folders change or a reload is marked.
    m_reloadFolderMenus = false;
}

void TMMenu::BuildFolderMenu(const QString& Folder, const TFolderMenuKeys& keys,
                             const QVector<TFolderMenuEntry>& entries)
{
    // An empty folder leaves its menu as the clearing left it.
    if (entries.isEmpty())
        return;
    QMenu* destination = nullptr;
    switch (FolderMenuOf(Folder, keys)) {
    case TFolderMenu::Programs:
        destination = pmProgs;
        break;
    case TFolderMenu::Bookmarks:
        destination = pmFavor;
        break;
    // Destination and click handler are found separately, so a folder's items can sit in one menu
    // and run another handler; anything that is neither programs nor bookmarks lands in the
    // documents menu.
    default:
        destination = pmDocs;
        break;
    }
    addFolderItems(destination, Folder, entries, {}, FolderMenuHandlerOf(Folder, keys));
}

void TMMenu::addFolderItems(QMenu* menu, const QString& folder, const QVector<TFolderMenuEntry>& entries,
                            const QStringList& above, TFolderMenu handler)
{
    // Depth in the menu tree: top-level entries, with an empty above, are level 1, and entries of
    // a submenu are one deeper.
    const int level = int(above.size()) + 1;
    for (const TFolderMenuEntry& entry : entries) {
        // above {"Games"} and entry "Chess" give {"Games", "Chess"}.
        const QStringList path = above + QStringList{entry.Name};
        QAction* item = nullptr;
        if (entry.Submenu) {
            QMenu* sub = submenu(menu);
            item = menu->addMenu(sub);
            // Depth-first: a submenu's items are added to the next level's list before the
            // submenu's own item reaches this level's list.
            addFolderItems(sub, folder, entry.Entries, path, handler);
        } else {
            item = menu->addAction(QString());
        }
        item->setText(FolderMenuCaption(entry.Name));
        // A shortcut that starts one of the suite's programs shows its caption and picture.
        if (handler == TFolderMenu::Programs && !entry.Folder)
            showSuiteProgram(item, folder, path);
        // The item's path inside the menu's folder, which its caption and its parents'
        // would give.
        item->setData(path);
        // Every item, submenu items included, is listed under its level.
        FolderMenuItems[level - 1].append(item);
        // Submenu items and items with handler None are shown but start nothing.
        if (entry.Submenu || handler == TFolderMenu::None)
            continue;
        // The connection goes away when the item or this menu object is deleted, so a rebuild
        // leaves no stale handler behind.
        connect(item, &QAction::triggered, this, [this, item, handler] {
            switch (handler) {
            case TFolderMenu::Programs:
                MIPROGSONCLICK(item);
                break;
            case TFolderMenu::Bookmarks:
                MIFAVORONCLICK(item);
                break;
            default:
                MIDOCSONCLICK(item);
                break;
            }
        });
    }
}

void TMMenu::showSuiteProgram(QAction* item, const QString& folder, const QStringList& path)
{
    const QString programFolder = MainForm->ProgramFolder;
    qor::ShortcutFile shortcut;
    // Only a shortcut file of type APP is considered; an unreadable file or any other kind keeps
    // the folder caption.
    if (!qor::ReadShortcutFile(FolderMenuItemFile(programFolder, folder, path), &shortcut, 4)
        || !shortcut.isShortcut() || shortcut.type != u"APP")
        return;
    const QString caption = SuiteProgramCaption(shortcut.objectName, programFolder);
    // An empty caption means the object is no suite program, and the item stays as it was.
    if (caption.isEmpty())
        return;
    item->setText(FolderMenuCaption(caption));
    const pm::HPOINTER icon =
        pm::WinLoadFileIcon(programFolder + SuiteProgramIcon(shortcut.objectName, programFolder));
    // A load that fails leaves the item without a picture.
    if (icon != pm::NULLHANDLE) {
        item->setIcon(pm::IconOf(icon));
        pm::WinFreeFileIcon(icon);
    }
}

void TMMenu::MIPROGSONCLICK(QObject* Sender)
{
    folderItemChosen(Sender, TFolderMenu::Programs);
}

void TMMenu::MIFAVORONCLICK(QObject* Sender)
{
    folderItemChosen(Sender, TFolderMenu::Bookmarks);
}

void TMMenu::MIDOCSONCLICK(QObject* Sender)
{
    folderItemChosen(Sender, TFolderMenu::Documents);
}

void TMMenu::folderItemChosen(QObject* Sender, TFolderMenu handler)
{
    auto* item = qobject_cast<QAction*>(Sender);
    // A sender that is not an action is ignored.
    if (!item)
        return;
    const QString folder = MainForm->ProgramFolder;
    // The key is read again at each choice.
    const QString file = FolderMenuItemFile(
        folder, qor::ReadConfigValue(QStringLiteral("general.cfg"), FolderMenuKey(handler)), item->data().toStringList());
    // Program and Document both go through StartProgram, one with Params and the other with
    // Arguments; Application goes to the system launcher; Told shows Params as a message titled
    // with the file's shown name.
    const TItemStart start = FolderMenuItemStart(handler, file, folder);
    switch (start.Start) {
    case TItemStart::Program:
        MainForm->StartProgram(start.PgmName, start.WorkDir, start.Params);
        break;
    case TItemStart::Document:
        MainForm->StartProgram(start.PgmName, start.WorkDir, start.Arguments);
        break;
    case TItemStart::Application:
        os2::LaunchApp(start.PgmName, start.Arguments);
        break;
    case TItemStart::Told:
        // Without the message box import the choice does nothing.
        if (const qordlgs::FnQORMESSAGEBOXOK box = MainForm->Imports().QORMESSAGEBOXOK) {
            const QorShortString text = qordlgs::MakeShort(start.Params);
            const QorShortString caption = qordlgs::MakeShort(os2::ShownName(os2::NamePartOf(file)));
            box(&text, &caption, panelIcon());
        }
        break;
    case TItemStart::Nothing:
        break;
    }
}

} // namespace tolvane
