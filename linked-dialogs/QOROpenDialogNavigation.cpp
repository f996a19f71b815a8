// The open-file dialog's handlers that change the folder shown, create a folder and keep
// the user's bookmarks (shortcut files of type "FOLDER" in the bookmark folder).
#include "linked-dialogs/QOROpenDialog.h"

#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/OpenDialogRules.h"

#include "controls/CustomFileControls.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/pm/MessageBox.h"
#include "platform/os/Paths.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"
#include "controls/XplorBtn.h"
#include "controls/qorFileBox.h"

#include <QAction>
#include <QMenu>

namespace qor {

namespace {

const char* const captionProperty = "qorCaption";

} // namespace

QString TQOROpenDialog::ItemCaption(const QAction* Item)
{
    return Item->property(captionProperty).toString();
}

QString TQOROpenDialog::ItemFolder(const QAction* Item)
{
    return Item->data().toString();
}

QAction* TQOROpenDialog::AddBookItem(const QString& Caption, const QString& Folder)
{
    auto* item = new QAction(this);
    // Shown as names are shown; the caption and the folder themselves are kept.
    pm::SetMenuCaption(item, os2::ShownName(Caption));
    item->setProperty(captionProperty, Caption);
    // The item's hint: the bookmark's folder.
    item->setData(Folder);
    item->setStatusTip(os2::ShownName(Folder));
    connect(item, &QAction::triggered, this, [this, item] { BookItemOnClick(item); });
    BMMENU->addAction(item);
    BOOKITEM = item;
    return item;
}

void TQOROpenDialog::ReadBookmarks()
{
    const QString folder = UserBookmarksFolder();
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(folder + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        const os2::FileFindBuf& entry = search.entry();
        if (entry.attributes & os2::FILE_DIRECTORY)
            continue;
        // A file that cannot be read (or is no regular file), or is shorter, gives an item
        // without a folder.
        ShortcutFile bookmark;
        ReadShortcutEntry(search, entry, &bookmark, 4);
        AddBookItem(entry.name, bookmark.objectName);
    }
}

void TQOROpenDialog::edPathOnChangeDirectory(const QString& NewDir)
{
    PLIST->SetPath(NewDir);
    ShowDriveOfPath(PLIST->Path());
}

void TQOROpenDialog::drBoxOnChange(QObject*)
{
    if (DRBOX->Drive().isNull())
        return;
    PLIST->SetPath(QString(DRBOX->Drive()) + QStringLiteral(":\\"));
}

void TQOROpenDialog::xbUpOnClick(QObject*)
{
    ParentFolderStep();
}

void TQOROpenDialog::xbRefreshOnClick(QObject*)
{
    PLIST->Clear();
    PLIST->ReadDirectory();
}

void TQOROpenDialog::xbHomeOnClick(QObject*)
{
    PLIST->SetPath(UserHomeFolder() + QLatin1Char('\\'));
    ShowDriveOfPath(PLIST->Path());
}

void TQOROpenDialog::xbDocsOnClick(QObject*)
{
    PLIST->SetPath(UserDocsFolder() + QLatin1Char('\\'));
    ShowDriveOfPath(PLIST->Path());
}

void TQOROpenDialog::xbFloppyOnClick(QObject*)
{
    PLIST->SetPath(QStringLiteral("a:\\"));
    DRBOX->SetDrive(QLatin1Char('a'));
}

void TQOROpenDialog::xbCDROMOnClick(QObject*)
{
    const QString folder = UserDrivesFolder();
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(folder + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        const os2::FileFindBuf& entry = search.entry();
        if (entry.attributes & os2::FILE_DIRECTORY)
            continue;
        ShortcutFile drive;
        ReadShortcutEntry(search, entry, &drive, 4);
        if (drive.type != QLatin1String("CD-ROM"))
            continue;
        search.close();
        PLIST->SetPath(drive.objectName);
        if (!drive.objectName.isEmpty())
            DRBOX->SetDrive(drive.objectName.at(0));
        return;
    }
}

QString TQOROpenDialog::AskNewFolderName()
{
    return ExecPromptDlg(Translate(QStringLiteral("qorDlgCreateFolder"), QStringLiteral("Введите имя новой папки")),
                         Translate(QStringLiteral("qorDlgHint5"), QStringLiteral("Создать папку")));
}

void TQOROpenDialog::ReportCreateDirError()
{
    const QImage glyph = GlyphAsDrawn(XBHOME->Glyph());
    // The first letter of the built-in text is the Latin capital H.
    ExecMsgDlg(Translate(QStringLiteral("dlgErrorOnFolderCreate"), QStringLiteral("Hе удается создать папку.")),
               Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), glyph.isNull() ? nullptr : &glyph);
}

void TQOROpenDialog::xbNewOnClick(QObject*)
{
    const QString Name = AskNewFolderName();
    if (Name.isEmpty())
        return;
    // Joined with a "\" unless the folder has one, so a root's new folder lands in the root.
    const QString Target = NewFolderTarget(PLIST->Path(), Name);
    if (os2::DosCreateDir(Target) != os2::NO_ERROR)
        ReportCreateDirError();
    PLIST->Clear();
    PLIST->ReadDirectory();
}

void TQOROpenDialog::xbBookmarksOnClick(QObject*)
{
    // Below the bookmarks button: its top edge 20 pixels plus the button's height below
    // the dialog's top edge.
    const QRect frame = frameGeometry();
    BMMENU->popup(QPoint(frame.left() + XBBOOKMARKS->x() + 4, frame.top() + XBBOOKMARKS->height() + 20));
}

void TQOROpenDialog::BookItemOnClick(QAction* Sender)
{
    // An item whose file could not be read holds no folder.
    const QString folder = ItemFolder(Sender);
    if (!folder.isEmpty()) {
        PLIST->SetPath(folder);
        ShowDriveOfPath(PLIST->Path());
    }
}

void TQOROpenDialog::xbAddBookmarkOnClick(QObject*)
{
    // Lines 4 and 5 hold the folder ending in "\", as every reader of bookmarks joins
    // names to it.
    const QString Folder = WithFinalBackslash(PLIST->Path());
    const QString Name = BookmarkName(PLIST->Path());
    if (Folder.isEmpty() || Name.isEmpty())
        return;
    const QString File = BookmarkFileFor(Folder, Name);
    if (File.isEmpty())
        return;
    // Only a bookmark whose file was written is listed: the menu shows what the next
    // dialog will find.
    if (WriteShortcutFile(File, QStringLiteral("FOLDER"), Folder, Folder, QString()) != os2::NO_ERROR)
        return;
    const QString fileName = File.mid(File.lastIndexOf(QLatin1Char('\\')) + 1);
    AddBookItem(fileName, Folder);
}

} // namespace qor
