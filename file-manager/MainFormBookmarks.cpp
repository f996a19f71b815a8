// Bookmarks: the menu of the user's bookmarks folder, adding the listed folder, emptying
// the folder, and going to a bookmark.
//
// A bookmark is a shortcut file of type "FOLDER" named "[" + name + "]" in the bookmarks
// folder ("\root\Bookmarks" below the home folder unless general.cfg names another), which
// the open-file dialogs share: the same names, the same "Name (2)" for another folder's
// bookmark of the same name. Clearing deletes the bookmarks, nothing else of the folder.
#include "file-manager/MainForm.h"

#include "file-manager/LibraryImports.h"

#include "linked-dialogs/OpenDialogRules.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace brenvik {

namespace {

// A file name as a menu shows it: as names are shown, no mnemonic, no shortcut column.
QString LiteralMenuText(const QString& text)
{
    return os2::ShownName(text).replace(u'&', QStringLiteral("&&"));
}

} // namespace

void TMainForm::PrepareBookmarks() {}

QList<QAction*> TMainForm::BookmarkItems() const
{
    const QList<QAction*> all = mBookmarks->actions();
    return all.mid(all.indexOf(mBookmarksSeparator) + 1);
}

QAction* TMainForm::AddBookmarkItem(const QString& Caption, const QString& Folder)
{
    auto* item = new QAction(this);
    item->setText(LiteralMenuText(Caption));
    item->setData(Folder);
    item->setStatusTip(os2::ShownName(Folder));
    item->setToolTip(os2::ShownName(Folder));
    connect(item, &QAction::triggered, this, [this, item] { BOOKMARKCLICK(item); });
    mBookmarks->addAction(item);
    return item;
}

void TMainForm::LoadBookmarksMenu()
{
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(qor::UserBookmarksFolder() + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT);
         rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (e.attributes & os2::FILE_DIRECTORY)
            continue;
        // Line 4 of a regular file only; anything else gives an item without a folder.
        qor::ShortcutFile bookmark;
        qor::ReadShortcutEntry(search, e, &bookmark, 4);
        AddBookmarkItem(e.name, bookmark.objectName);
    }
}

void TMainForm::mAddFavorOnClick()
{
    QString prompt = qor::Translate(QStringLiteral("menuAddBookmark"), QStringLiteral("Добавить закладку\\tCtrl+B"));
    const qsizetype tab = prompt.indexOf(QLatin1String("\\t"));
    if (tab >= 0)
        prompt.truncate(tab);
    const QString caption = qor::Translate(QStringLiteral("menuBookmarks"), QStringLiteral("Закладки"));
    bool tooLong = false;
    // The name is edited as it is shown; the bytes shown as "\xFF" that the user leaves stay.
    const QString shown = os2::ShownName(qor::BookmarkName(CurrentFolder));
    const QString answer = os2::NameFromShown(QorPromptDialog(prompt, caption, shown, &tooLong));
    if (answer.isEmpty())
        return;
    // The answer names a file in the bookmarks folder, nowhere else, and whole.
    if (tooLong || !qor::IsPlainFileName(answer)) {
        ExecMsgDlgMainColor(QStringLiteral("\r\n")
                                + qor::Translate(QStringLiteral("dlgBookmarkNameRefused"),
                                                 QStringLiteral("Недопустимое имя закладки:"))
                                + u' ' + os2::ShownName(answer),
                            caption, nullptr);
        return;
    }
    const QString folder = qor::WithFinalBackslash(CurrentFolder);
    const QString file = qor::BookmarkFileFor(folder, answer);
    const os2::APIRET rc = file.isEmpty()
        ? os2::ERROR_ACCESS_DENIED
        : qor::WriteShortcutFile(file, QStringLiteral("FOLDER"), folder, folder, QString());
    if (rc != os2::NO_ERROR) {
        ExecMsgDlgMainColor(QStringLiteral("\r\n")
                                + qor::Translate(QStringLiteral("dlgBookmarkNotWritten"),
                                                 QStringLiteral("Не удалось записать закладку:"))
                                + u' ' + os2::ShownName(file.isEmpty() ? answer : file) + QStringLiteral("\r\n")
                                + qor::Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:"))
                                + u' ' + QString::number(rc),
                            caption, nullptr);
        return;
    }
    // The same folder's bookmark written again keeps its one item.
    const QString name = file.mid(file.lastIndexOf(u'\\') + 1);
    for (QAction* item : BookmarkItems()) {
        if (item->text() == LiteralMenuText(name)) {
            item->setData(folder);
            item->setStatusTip(os2::ShownName(folder));
            item->setToolTip(os2::ShownName(folder));
            return;
        }
    }
    AddBookmarkItem(name, folder);
}

void TMainForm::mBookmarksClearOnClick()
{
    const QString folder = qor::UserBookmarksFolder();
    os2::DirSearch search;
    os2::APIRET rc = search.first(folder + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT);
    if (rc != os2::NO_ERROR)
        return;
    for (; rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (e.attributes & os2::FILE_DIRECTORY)
            continue;
        qor::ShortcutFile bookmark;
        if (qor::ReadShortcutEntry(search, e, &bookmark, 3) && bookmark.isShortcut()
            && bookmark.kind() == qor::ShortcutType::FOLDER)
            os2::DosDelete(folder + u'\\' + e.name); // a file that cannot go stays, unannounced
    }
    search.close();
    // The menu shows what the folder holds now.
    for (QAction* item : BookmarkItems())
        delete item;
    LoadBookmarksMenu();
}

void TMainForm::BOOKMARKCLICK(QAction* Sender)
{
    // A file that held no folder gives an item that leads nowhere.
    const QString folder = Sender->data().toString();
    if (folder.isEmpty())
        return;
    CurrentFolder = qor::WithFinalBackslash(folder);
    ShowPath(CurrentFolder);
    LoadList();
}

} // namespace brenvik
