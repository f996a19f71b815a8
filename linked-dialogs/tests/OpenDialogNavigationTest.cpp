// The open-file dialog's navigation: the left-panel buttons reading general.cfg, the new
// folder, and the bookmarks kept as shortcut files.
#include "linked-dialogs/QOROpenDialog.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"

#include "controls/CustomFileControls.h"
#include "controls/DirectoryEdit.h"
#include "linked-dialogs/MsgDlg.h"
#include "controls/XplorBtn.h"
#include "controls/qorFileBox.h"
#include "platform/testing/Waiting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qor;
using linked_testing::Click;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

// The expected bytes of a bookmark file: a header, a comment line, the type FOLDER, then the
// folder twice. Lines end in CR LF, and a blank line ends the file.
QByteArray BookmarkBytes(const QByteArray& folder)
{
    return "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nFOLDER\r\n" + folder + "\r\n" + folder
           + "\r\n\r\n";
}

// The bookmark menu's captions, in menu order, through the dialog's static ItemCaption.
QStringList ItemCaptions(const TQOROpenDialog& dlg)
{
    QStringList out;
    for (const QAction* item : dlg.BMMENU->actions())
        out << TQOROpenDialog::ItemCaption(item);
    return out;
}

// The menu's folders, one for each caption above, so the two lists line up by index.
QStringList ItemFolders(const TQOROpenDialog& dlg)
{
    QStringList out;
    for (const QAction* item : dlg.BMMENU->actions())
        out << TQOROpenDialog::ItemFolder(item);
    return out;
}

// Each test gets a fresh home drive with the pictures copied. WORK\DATA and qor's root Home,
// Documents, Bookmarks and users\ann are made on it.
class OpenDialogNavigation : public ::testing::Test {
protected:
    OpenDialogNavigation()
    {
        drive().mkdir(QStringLiteral("WORK/DATA"));
        drive().mkdir(QStringLiteral("qor/root/Home"));
        drive().mkdir(QStringLiteral("qor/root/Documents"));
        drive().mkdir(QStringLiteral("qor/root/Bookmarks"));
        drive().mkdir(QStringLiteral("qor/users/ann"));
    }

    // Members are built before the constructor body runs, so home.drive can already be used there.
    const qor::testing::TempDrive& drive() const { return home.drive; }

    // A dialog shown (not modal) in a folder.
    std::unique_ptr<TQOROpenDialog> Show(const QString& folder)
    {
        // The dialog is shown without a modal loop, so the tests call into it directly.
        auto dlg = std::make_unique<TQOROpenDialog>(nullptr);
        dlg->SetFilter(QStringLiteral("All files (*.*)|"));
        dlg->PLIST->SetPath(folder);
        dlg->show();
        // EXPECT rather than ASSERT is used because this function returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    linked_testing::HomeDrive home{true};
};

} // namespace

TEST_F(OpenDialogNavigation, HomeAndDocumentsButtonsReadGeneralCfg)
{
    const struct {
        QStringList config;
        const char* home;
        const char* docs;
    } cases[] = {
        {{}, "C:\\qor\\root\\Home\\", "C:\\qor\\root\\Documents\\"},
        {{"userhome=\\users\\ann", "userdocs=\\WORK"}, "C:\\qor\\users\\ann\\", "C:\\qor\\WORK\\"},
    };
    // The folder that userdocs=\WORK names must exist for the second case.
    drive().mkdir(QStringLiteral("qor/WORK"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        home.Config(c.config);
        // Each case shows a fresh dialog, so it reads the general.cfg just written. The old dialog
        // goes when its unique_ptr leaves the loop body.
        auto dlg = Show(QStringLiteral("C:\\WORK\\"));
        Click(dlg->XBHOME);
        EXPECT_EQ(dlg->PLIST->Path(), QString::fromUtf8(c.home));
        EXPECT_EQ(dlg->EDPATH->text(), QString::fromUtf8(c.home));
        Click(dlg->XBDOCS);
        EXPECT_EQ(dlg->PLIST->Path(), QString::fromUtf8(c.docs));
    }
}

TEST_F(OpenDialogNavigation, UpRefreshFolderFieldAndDriveBox)
{
    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA\\"));
    Click(dlg->XBUP);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
    drive().write(QStringLiteral("WORK/new.txt"), "n");
    Click(dlg->XBREFRESH);
    // The file written after the listing was made is expected last once the folder is refreshed.
    EXPECT_EQ(dlg->PLIST->GetItem(dlg->PLIST->GetCount() - 1)->GetCaption(), QStringLiteral("new.txt"));
    // Enter in the folder field opens a folder that exists, as typed.
    linked_testing::Focus(dlg->EDPATH);
    dlg->EDPATH->setText(QStringLiteral("C:\\WORK\\DATA"));
    // Return goes to EDPATH, which was focused above. The path stays without its final "\" and the
    // dialog stays open.
    PressKey(dlg.get(), Qt::Key_Return);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\DATA"));
    EXPECT_TRUE(dlg->isVisible());
    // A drive chosen in the box shows its root.
    EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));
    dlg->DRBOX->SetDrive(QLatin1Char('Z'));
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("Z:\\"));
}

TEST_F(OpenDialogNavigation, CdromButtonTakesTheFirstShortcutOfTypeCdrom)
{
    // The shortcut files are looked for under C:\qor\drv.
    home.Config({QStringLiteral("userdrives=\\drv")});
    // Writes a shortcut file with the header, a comment, the type, the object, "x" and an ending
    // blank line.
    auto shortcut = [&](const char* name, const char* type, const char* object) {
        drive().write(QStringLiteral("qor/drv/") + QLatin1String(name),
                      QByteArray("[SHORTCUT]\r\n//link\r\n") + type + "\r\n" + object + "\r\nx\r\n\r\n");
    };
    drive().mkdir(QStringLiteral("CD1"));
    drive().mkdir(QStringLiteral("CD2"));
    // A folder among the shortcut files. It must not stop or count toward the search.
    drive().mkdir(QStringLiteral("qor/drv/0 folder"));
    // Neither a small-letter type nor a trailing blank counts.
    shortcut("a small", "cd-rom", "C:\\WORK\\");
    shortcut("b blank", "CD-ROM ", "C:\\WORK\\");
    // Of the two exact CD-ROM shortcuts, the one named "c first" is expected to win over "d
    // second".
    shortcut("c first", "CD-ROM", "C:\\CD1\\");
    shortcut("d second", "CD-ROM", "C:\\CD2\\");
    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA\\"));
    Click(dlg->XBCDROM);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\CD1\\"));
    EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));

    // No drives folder: nothing changes.
    home.Config({QStringLiteral("userdrives=\\none")});
    dlg->PLIST->SetPath(QStringLiteral("C:\\WORK\\"));
    Click(dlg->XBCDROM);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
}

TEST_F(OpenDialogNavigation, FloppyButtonMovesTheDriveBoxToA)
{
    // An empty root lists nothing, and the listing ignores a folder that yields nothing.
    drive().write(QStringLiteral("floppy/disk.txt"), "f");
    // The variable is set before Show, so the dialog made there sees drives A, C and Z.
    qputenv("QOR_DRIVES", QStringLiteral("A=%1:floppy;C=%2;Z=/")
                              .arg(drive().host(QStringLiteral("floppy")), drive().root())
                              .toUtf8());
    auto dlg = Show(QStringLiteral("C:\\WORK\\"));
    ASSERT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));
    Click(dlg->XBFLOPPY);
    EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('A'));
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("A:\\"));
    // The home folder brings the box back to its drive.
    Click(dlg->XBHOME);
    EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));
    // With the box already on A: the listing keeps the button's own spelling.
    Click(dlg->XBFLOPPY);
    // The first click moves the box from C to A. The second finds it already on A, and the listing
    // takes "a:\".
    Click(dlg->XBFLOPPY);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("a:\\"));
}

TEST_F(OpenDialogNavigation, NewFolderIsCreatedInTheFolderShown)
{
    // Each folder spelling must put the new folder in the same place on disk. Both "C:\" and "C:"
    // mean the drive root.
    const struct {
        const char* folder; // the listing's Path
        const char* created;
    } cases[] = {
        {"C:\\WORK\\", "WORK/n1"},
        // Typed into the folder field without its final "\".
        {"C:\\WORK", "WORK/n2"},
        // A drive root, with and without its "\".
        {"C:\\", "n3"},
        {"C:", "n4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        auto dlg = Show(QString::fromUtf8(c.folder));
        ASSERT_EQ(dlg->PLIST->Path(), QString::fromUtf8(c.folder));
        // The folder name is the last part of created, so "WORK/n1" gives n1.
        const QString name = QString::fromUtf8(c.created).section(u'/', -1);
        ModalScript script;
        script.on(QStringLiteral("PromptDlg"), [&](pm::TForm* prompt) {
            EXPECT_EQ(prompt->findChild<QLabel*>(QStringLiteral("LABEL1"))->text(),
                      QStringLiteral("Введите имя новой папки"));
            QTest::keyClicks(prompt->focusWidget(), name);
            PressKey(prompt, Qt::Key_Return);
        });
        // pending() is checked right after, so the prompt must have run and closed inside this
        // click.
        Click(dlg->XBNEW);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(drive().exists(QString::fromUtf8(c.created)));
        // Listed at once; the listing stays where it was.
        EXPECT_EQ(dlg->PLIST->Path(), QString::fromUtf8(c.folder));
        bool listed = false;
        for (int i = 0; i < dlg->PLIST->GetCount(); ++i)
            listed |= dlg->PLIST->GetItem(i)->GetCaption() == name;
        EXPECT_TRUE(listed);
    }
}

TEST_F(OpenDialogNavigation, NewFolderThatExistsShowsTheErrorBoxAndEmptyNameDoesNothing)
{
    auto dlg = Show(QStringLiteral("C:\\WORK\\"));
    ModalScript script;
    // The prompt's step runs first. The error box opens after it, and the second step is queued
    // for that box.
    script.on(QStringLiteral("PromptDlg"), [&](pm::TForm* prompt) {
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("DATA"));
        PressKey(prompt, Qt::Key_Return);
    });
    script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* box) {
        auto* msg = qobject_cast<TMsgDlg*>(box);
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->windowTitle(), QStringLiteral("Ошибка"));
        EXPECT_EQ(msg->LABEL1->text(), QStringLiteral("Hе удается создать папку."));
        // The first letter must be the Latin H, not a look-alike letter from another alphabet.
        EXPECT_EQ(msg->LABEL1->text().at(0), QLatin1Char('H'));
        // The home button's picture, as the button draws it.
        EXPECT_EQ(msg->PIMG->Picture(), GlyphAsDrawn(dlg->XBHOME->Glyph()));
        // The pixel at (0, 31) of the drawn glyph is expected to be fully transparent.
        EXPECT_EQ(qAlpha(msg->PIMG->Picture().pixel(0, 31)), 0);
        PressKey(box, Qt::Key_Return);
    });
    const int count = dlg->PLIST->GetCount();
    Click(dlg->XBNEW);
    EXPECT_EQ(script.pending(), 0);
    // A failed create adds nothing to the listing.
    EXPECT_EQ(dlg->PLIST->GetCount(), count);

    // An empty name, or Cancel after typing: no folder, no box.
    for (bool cancel : {false, true}) {
        ModalScript quiet;
        quiet.on(QStringLiteral("PromptDlg"), [&](pm::TForm* prompt) {
            if (cancel) {
                QTest::keyClicks(prompt->focusWidget(), QStringLiteral("never"));
                PressKey(prompt, Qt::Key_Escape);
            } else {
                PressKey(prompt, Qt::Key_Return);
            }
        });
        Click(dlg->XBNEW);
        EXPECT_EQ(quiet.pending(), 0);
        // The same name is checked for both runs, though only the cancel run typed it.
        EXPECT_FALSE(drive().exists(QStringLiteral("WORK/never")));
    }
}

TEST_F(OpenDialogNavigation, AddBookmarkWritesTheShortcutFileAndTheNextDialogListsIt)
{
    drive().write(QStringLiteral("qor/root/Bookmarks/[OLD]"), BookmarkBytes("C:\\WORK\\"));
    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA\\"));
    EXPECT_EQ(ItemCaptions(*dlg), QStringList{"[OLD]"});
    Click(dlg->XBADDBOOKMARK);
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA]")), BookmarkBytes("C:\\WORK\\DATA\\"));
    // This dialog appends the new item at the end. The fresh dialog below lists [DATA] before
    // [OLD].
    EXPECT_EQ(ItemCaptions(*dlg), (QStringList{"[OLD]", "[DATA]"}));
    EXPECT_EQ(ItemFolders(*dlg), (QStringList{"C:\\WORK\\", "C:\\WORK\\DATA\\"}));
    EXPECT_EQ(dlg->BOOKITEM, dlg->BMMENU->actions().last());
    dlg.reset();

    auto next = Show(QStringLiteral("C:\\"));
    ASSERT_EQ(ItemCaptions(*next), (QStringList{"[DATA]", "[OLD]"}));
    // Triggering an item opens its folder in both the listing and the folder field.
    next->BMMENU->actions().first()->trigger();
    EXPECT_EQ(next->PLIST->Path(), QStringLiteral("C:\\WORK\\DATA\\"));
    EXPECT_EQ(next->EDPATH->text(), QStringLiteral("C:\\WORK\\DATA\\"));
}

TEST_F(OpenDialogNavigation, BookmarkFilesBecomeItemsWhateverTheyHold)
{
    // One bookmark points at a folder that is gone, one file holds only the header, and one entry
    // is a folder. The folder gets no item.
    drive().write(QStringLiteral("qor/root/Bookmarks/[GONE]"), BookmarkBytes("C:\\NO\\LONGER\\"));
    drive().write(QStringLiteral("qor/root/Bookmarks/short"), "[SHORTCUT]\r\n");
    drive().mkdir(QStringLiteral("qor/root/Bookmarks/a folder"));
    auto dlg = Show(QStringLiteral("C:\\WORK\\"));
    EXPECT_EQ(ItemCaptions(*dlg), (QStringList{"[GONE]", "short"}));
    EXPECT_EQ(ItemFolders(*dlg), (QStringList{"C:\\NO\\LONGER\\", ""}));
    // Neither a missing folder nor an empty one moves the listing.
    for (QAction* item : dlg->BMMENU->actions()) {
        item->trigger();
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
    }
    // The menu pops up below its button.
    Click(dlg->XBBOOKMARKS);
    EXPECT_TRUE(dlg->BMMENU->isVisible());
    // The menu is expected at the frame's left plus the button's x plus 4, and at the frame's top
    // plus the button's height plus 20.
    EXPECT_EQ(dlg->BMMENU->pos().x(), dlg->frameGeometry().left() + dlg->XBBOOKMARKS->x() + 4);
    EXPECT_EQ(dlg->BMMENU->pos().y(), dlg->frameGeometry().top() + dlg->XBBOOKMARKS->height() + 20);
    // The popup is closed here so it does not stay up when the dialog is destroyed.
    dlg->BMMENU->hide();
}

TEST_F(OpenDialogNavigation, AddBookmarkKeepsAnotherFoldersBookmarkAndListsOnlyWhatItWrote)
{
    drive().mkdir(QStringLiteral("OTHER/DATA"));
    // [DATA] already belongs to another folder's bookmark.
    drive().write(QStringLiteral("qor/root/Bookmarks/[DATA]"), BookmarkBytes("C:\\OTHER\\DATA\\"));
    // The path has no final "\". The file written for it must still get one.
    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA"));
    Click(dlg->XBADDBOOKMARK);
    // The other folder's bookmark stays; this one gets a name of its own, with its "\".
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA]")), BookmarkBytes("C:\\OTHER\\DATA\\"));
    // "(2)" is the next free name after the taken [DATA].
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA (2)]")), BookmarkBytes("C:\\WORK\\DATA\\"));
    // The same folder again (spelt otherwise) rewrites its own bookmark.
    dlg->PLIST->SetPath(QStringLiteral("C:\\work\\data\\"));
    Click(dlg->XBADDBOOKMARK);
    EXPECT_FALSE(drive().exists(QStringLiteral("qor/root/Bookmarks/[DATA (3)]")));
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA (2)]")), BookmarkBytes("C:\\work\\data\\"));
    // The menu gains an item captioned after the new spelling, while the file keeps its name [DATA
    // (2)].
    EXPECT_EQ(ItemCaptions(*dlg), (QStringList{"[DATA]", "[DATA (2)]", "[data (2)]"}));
    // A drive root is named by its letter.
    dlg->PLIST->SetPath(QStringLiteral("C:\\"));
    Click(dlg->XBADDBOOKMARK);
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[C]")), BookmarkBytes("C:\\"));

    // No bookmark folder: no file, and no item for it.
    home.Config({QStringLiteral("userbookmarks=\\missing")});
    const int items = int(dlg->BMMENU->actions().size());
    dlg->PLIST->SetPath(QStringLiteral("C:\\WORK\\"));
    Click(dlg->XBADDBOOKMARK);
    EXPECT_EQ(dlg->BMMENU->actions().size(), items);
    EXPECT_FALSE(drive().exists(QStringLiteral("qor/missing")));
}

TEST_F(OpenDialogNavigation, FifosDevicesAndFoldersAmongBookmarksAndDrivesAreNeverRead)
{
    home.Config({QStringLiteral("userdrives=\\drv")});
    drive().write(QStringLiteral("qor/root/Bookmarks/[REAL]"), BookmarkBytes("C:\\WORK\\"));
    // A symbolic link to a regular bookmark. It is expected to give that bookmark's folder.
    ASSERT_EQ(symlink("[REAL]", QFile::encodeName(drive().host(QStringLiteral("qor/root/Bookmarks/to-real"))).constData()), 0);
    drive().plantSpecialFiles(QStringLiteral("qor/root/Bookmarks"));
    // A FIFO where a new bookmark's file would go is a name taken, not a bookmark to rewrite.
    ASSERT_EQ(mkfifo(QFile::encodeName(drive().host(QStringLiteral("qor/root/Bookmarks/[DATA]"))).constData(), 0666), 0);
    drive().plantSpecialFiles(QStringLiteral("qor/drv"));
    drive().mkdir(QStringLiteral("CD1"));
    // A valid CD-ROM shortcut among the special files planted in the drives folder.
    drive().write(QStringLiteral("qor/drv/zz cd"), "[SHORTCUT]\r\n//link\r\nCD-ROM\r\nC:\\CD1\\\r\n");
    qor::testing::FailIfStuck guard;

    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA\\"));
    // What is no folder becomes an item; only regular files give it a folder.
    EXPECT_EQ(ItemCaptions(*dlg), (QStringList{"[DATA]", "[REAL]", "fifo", "to-fifo", "to-real", "to-zero"}));
    EXPECT_EQ(ItemFolders(*dlg), (QStringList{"", "C:\\WORK\\", "", "", "C:\\WORK\\", ""}));

    Click(dlg->XBADDBOOKMARK);
    // [DATA] is taken by the FIFO, so the bookmark goes to [DATA (2)].
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA (2)]")), BookmarkBytes("C:\\WORK\\DATA\\"));

    // The CD-ROM button must reach "zz cd" past the special files.
    Click(dlg->XBCDROM);
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\CD1\\"));
}

namespace {

QStringList Listed(const TQOROpenDialog& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.PLIST->GetCount(); ++i)
        out << dlg.PLIST->GetItem(i)->Text;
    return out;
}

QString CurrentEntry(const TQOROpenDialog& dlg)
{
    // GetItemIndex is asked only when there are entries. An empty list gives -1, and then an empty
    // string.
    const int i = dlg.PLIST->GetCount() > 0 ? dlg.PLIST->GetItemIndex() : -1;
    return i >= 0 ? dlg.PLIST->GetItem(i)->Text : QString();
}

// The host path is encoded for the POSIX calls below, which bypass Qt.
QByteArray HostBytes(const qor::testing::TempDrive& drive, const char* relative)
{
    return QFile::encodeName(drive.host(QLatin1String(relative)));
}

} // namespace

// What another program makes, renames and deletes in the listed folder shows within half a
// second, the current entry kept.
TEST_F(OpenDialogNavigation, TheListingFollowsTheDisk)
{
    drive().write(QStringLiteral("WORK/a.txt"), "a");
    drive().write(QStringLiteral("WORK/b.txt"), "b");
    auto dlg = Show(QStringLiteral("C:\\WORK\\"));
    // b.txt is made current, and every step below expects it to stay current.
    dlg->PLIST->SelectItem(int(Listed(*dlg).indexOf(QStringLiteral("b.txt"))));
    ASSERT_EQ(CurrentEntry(*dlg), QStringLiteral("b.txt"));

    // Each change is made straight on the host, not through Qt. The expected listing keeps the
    // folder DATA first.
    const struct {
        const char* change;
        std::function<bool()> act;
        QStringList listed;
    } steps[] = {
        {"a new file", [&] { return ::close(::creat(HostBytes(drive(), "WORK/new.txt"), 0644)) == 0; },
         {"DATA", "a.txt", "b.txt", "new.txt"}},
        {"renamed", [&] { return ::rename(HostBytes(drive(), "WORK/new.txt"), HostBytes(drive(), "WORK/c.txt")) == 0; },
         {"DATA", "a.txt", "b.txt", "c.txt"}},
        {"deleted", [&] { return ::unlink(HostBytes(drive(), "WORK/a.txt")) == 0; }, {"DATA", "b.txt", "c.txt"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        ASSERT_TRUE(s.act());
        // Events are processed while the test waits, so the listing's updates can arrive. The
        // listing is printed if it never matches.
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return Listed(*dlg) == QStringList(s.listed); }))
            << Listed(*dlg).join(u' ').toStdString();
        EXPECT_EQ(CurrentEntry(*dlg), QStringLiteral("b.txt"));
    }
}

// The listed folder deleted: the dialog shows the nearest folder that is still there, and
// says so.
TEST_F(OpenDialogNavigation, AFolderGoneMovesTheListingUp)
{
    drive().mkdir(QStringLiteral("WORK/DATA/deeper"));
    auto dlg = Show(QStringLiteral("C:\\WORK\\DATA\\deeper\\"));
    QString note;
    ModalScript script;
    script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* box) {
        auto* msg = qobject_cast<TMsgDlg*>(box);
        ASSERT_NE(msg, nullptr);
        note = msg->LABEL1->text();
        PressKey(box, Qt::Key_Return);
    });
    // DATA is removed together with deeper, the folder being listed, so the nearest folder still
    // there is WORK.
    ASSERT_TRUE(QDir(drive().host(QStringLiteral("WORK/DATA"))).removeRecursively());
    // note is set only inside the box's step, so it shows that the box came up.
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return !note.isEmpty(); }));
    // The listing moved to the parent of the removed DATA folder.
    EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
    EXPECT_EQ(note, QStringLiteral("The folder C:\\WORK\\DATA\\deeper\\ is no longer there; C:\\WORK\\ is shown instead."));
    EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));
}
