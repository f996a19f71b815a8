// Navigation and history, the drives folder, the drive steps, and the bookmarks.
#include "file-manager/tests/CommandWindow.h"

#include "controls/CustomFileControls.h"
#include "controls/XplorBtn.h"
#include "file-manager/FolderListing.h"
#include "file-manager/ListingRules.h"
#include "file-manager/StatusBar.h"
#include "platform/os/Paths.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::ScopedEnv;

namespace {

struct History {
    QString current, back1, back2, forward1, forward2;
};

History HistoryOf(const TMainForm& f)
{
    return {f.CurrentFolder, f.BackHistory[0], f.BackHistory[1], f.ForwardHistory[0], f.ForwardHistory[1]};
}

void PrintTo(const History& h, std::ostream* os)
{
    *os << h.current.toStdString() << " back " << h.back1.toStdString() << ", " << h.back2.toStdString()
        << " forward " << h.forward1.toStdString() << ", " << h.forward2.toStdString();
}

bool operator==(const History& a, const History& b)
{
    return a.current == b.current && a.back1 == b.back1 && a.back2 == b.back2 && a.forward1 == b.forward1
        && a.forward2 == b.forward2;
}

// The folder tree moves to a folder and tells the window, as when the user chooses it.
void ChooseInTree(TMainForm& f, const QString& folder)
{
    f.Dirs->SetDirectory(folder);
    emit f.Dirs->OnItemSelect(f.Dirs->ItemIndex());
}

QByteArray FolderShortcut(const QByteArray& folder)
{
    return "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nFOLDER\r\n" + folder + "\r\n" + folder
        + "\r\n\r\n";
}

// A media folder of the automounter's kind, named to the suite, with the empty folder
// "stick" in it to mount a file system on.
struct MediaFolder {
    QTemporaryDir dir;
    bool made = dir.isValid() && QDir().mkdir(dir.filePath(QStringLiteral("stick")));
    ScopedEnv roots{"QOR_MEDIA_ROOTS", QFile::encodeName(dir.path())};
    QString stick() const { return dir.filePath(QStringLiteral("stick")); }
};

QStringList Captions(const QList<QAction*>& items)
{
    QStringList out;
    for (const QAction* item : items)
        out << item->text();
    return out;
}

} // namespace

// Every move by the rule of its row: back and forward through two folders each way, up
// recording the folder it leaves as the next forward step, opening a folder item as a step
// forward that forgets the way forward, the others leaving the history.
TEST(FolderNavigation, TheHistoryByMove)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    const QString work = QStringLiteral("C:\\Work\\"), sub = QStringLiteral("C:\\Work\\Sub\\"),
                  other = QStringLiteral("C:\\Other\\"), qor = QStringLiteral("C:\\qor\\");
    f.AddBookmarkItem(QStringLiteral("[Work]"), work);
    const struct {
        const char* move;
        std::function<void()> run;
        History after;
    } steps[] = {
        {"tree", [&] { ChooseInTree(f, QStringLiteral("C:\\Work\\Sub")); }, {sub, work, "", "", ""}},
        {"tree", [&] { ChooseInTree(f, QStringLiteral("C:\\Other\\")); }, {other, sub, work, "", ""}},
        {"tree", [&] { ChooseInTree(f, QStringLiteral("C:\\qor")); }, {qor, other, sub, "", ""}},
        {"back", [&] { f.bBack->click(); }, {other, sub, "", qor, ""}},
        {"back", [&] { f.mGoBack->trigger(); }, {sub, "", "", other, qor}},
        {"back, nothing left", [&] { f.bBackOnClick(); }, {sub, "", "", other, qor}},
        {"forward", [&] { f.bForward->click(); }, {other, sub, "", qor, ""}},
        {"forward", [&] { f.mGoForv->trigger(); }, {qor, other, sub, "", ""}},
        {"forward, nothing left", [&] { f.bForwardOnClick(); }, {qor, other, sub, "", ""}},
        {"up", [&] { f.bUp->click(); }, {"C:\\", other, sub, qor, ""}},
        {"forward after up", [&] { f.bForwardOnClick(); }, {qor, "C:\\", other, "", ""}},
        {"home", [&] { f.mGotoHome->trigger(); }, {"C:\\qor\\root\\Home\\", "C:\\", other, "", ""}},
        {"drives", [&] { f.mGotoDisks->trigger(); }, {"C:\\qor\\root\\Drives\\", "C:\\", other, "", ""}},
        {"go", [&] {
             f.edPath->setText(QStringLiteral("C:\\Other"));
             f.bGoOnClick();
         }, {other, "C:\\", other, "", ""}},
        {"bookmark", [&] { f.BookmarkItems().first()->trigger(); }, {work, "C:\\", other, "", ""}},
        {"back", [&] { f.bBackOnClick(); }, {"C:\\", other, "", work, ""}},
        {"open", [&] {
             f.vFiles->SelectItem(w.texts().indexOf(QStringLiteral("Work")));
             f.mOpen2->trigger();
         }, {work, "C:\\", other, "", ""}},
    };
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(HistoryOf(f), s.after) << s.move;
        EXPECT_EQ(f.edPath->text(), f.CurrentFolder) << s.move;
    }
    EXPECT_EQ(w.texts(), (QStringList{"Sub", "a.txt", "b.txt"}));
}

// Every listing has a current item from the start, for the keys and a screen reader: the
// folder just left after going up (or forward to the parent), the same item when the folder
// is listed again, else the first item. It is neither selected nor marked: the listing's
// selection and marks start anew.
TEST(FolderNavigation, EveryListingHasACurrentItem)
{
    CommandDrive drive;
    drive.mkdir(QStringLiteral("Work/Aaa"));
    CommandWindow w;
    TMainForm& f = *w;
    const struct {
        const char* move;
        std::function<void()> run;
        const char* current;
    } steps[] = {
        {"start", [] {}, "Aaa"},
        {"tree", [&] { ChooseInTree(f, QStringLiteral("C:\\Work\\Sub")); }, "c.txt"},
        {"up", [&] { f.bUp->click(); }, "Sub"},
        {"up to the root", [&] { f.bUp->click(); }, "Work"},
        {"back, down", [&] { f.bBackOnClick(); }, "Aaa"},
        {"forward, up", [&] { f.bForwardOnClick(); }, "Work"},
        {"refresh", [&] { f.bRefreshOnClick(); }, "Work"},
        {"another folder", [&] { ChooseInTree(f, QStringLiteral("C:\\Other")); }, "o.txt"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.move);
        s.run();
        const int current = int(w.texts().indexOf(QLatin1String(s.current)));
        ASSERT_GE(current, 0) << f.CurrentFolder.toStdString();
        EXPECT_EQ(f.vFiles->GetCursorIndex(), current);
        EXPECT_EQ(f.vFiles->currentIndex().row(), current);
        EXPECT_EQ(f.vFiles->GetItemIndex(), -1);
        EXPECT_EQ(w.marked(), QStringList());
    }
}

// Up takes the parent; from a drive's root it goes to the drives folder, which shows a
// shortcut for each drive in use, and from there to the drives folder's parent.
TEST(FolderNavigation, UpFromFoldersRootsAndTheDrivesFolder)
{
    CommandDrive drive;
    CommandWindow w(QStringLiteral("C:\\Work\\Sub"));
    TMainForm& f = *w;
    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
    f.bForwardOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\Sub\\"));
    f.bBackOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));

    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\"));
    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\root\\Drives\\"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("/"));
    EXPECT_EQ(w.texts(), (QStringList{QStringLiteral("Диск C"), QStringLiteral("Диск Z")}));
    EXPECT_TRUE(drive.read(QStringLiteral("qor/root/Drives/Диск C")).contains("\r\nHDD\r\nC:\\\r\n"));
    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\root\\"));

    // A typed folder with no "\" to go up to leads to the drives folder too.
    f.CurrentFolder = QStringLiteral("Work\\");
    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\root\\Drives\\"));

    // Without userdrives the drives folder is the home folder itself, where nothing is made.
    drive.general("userhome=\\root\\Home\r\n");
    f.CurrentFolder = QStringLiteral("C:\\");
    f.bUpOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\"));
    EXPECT_EQ(w.texts(), (QStringList{"QORConf", "root"}));
    // Nor is userhome there: the home folder.
    drive.general(QByteArray());
    f.mGotoHomeOnClick();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\"));
}

// The drive steps move the drive box (and with it the tree) to the next or previous drive
// that exists, without wrapping; the list and the history stay.
TEST(FolderNavigation, DriveSteps)
{
    CommandDrive drive;
    drive.mkdir(QStringLiteral("d-drive/inside"));
    ScopedEnv drives("QOR_DRIVES", QFile::encodeName(QStringLiteral("C=%1;D=%1/d-drive;Z=/").arg(drive.root())));
    CommandWindow w;
    TMainForm& f = *w;
    const History before = HistoryOf(f);
    const QStringList listed = w.texts();
    const struct {
        QAction* step;
        char16_t drive;
    } steps[] = {
        {f.mNextDrive, u'D'}, {f.mNextDrive, u'D'}, {f.mPrevDrive, u'C'}, {f.mPrevDrive, u'C'},
    };
    for (const auto& s : steps) {
        s.step->trigger();
        EXPECT_EQ(f.Drives->Drive().toUpper(), QChar(s.drive));
        EXPECT_EQ(f.Dirs->Directory().at(0).toUpper(), QChar(s.drive));
    }
    EXPECT_EQ(HistoryOf(f), before);
    EXPECT_EQ(w.texts(), listed);

    // After Z there is no drive.
    ChooseInTree(f, QStringLiteral("Z:\\"));
    f.Drives->SetDrive(u'Z');
    f.mNextDriveOnClick();
    EXPECT_EQ(f.Drives->Drive().toUpper(), u'Z');
}

// A bookmark is a FOLDER shortcut named after the folder; the menu holds one item a file.
TEST(Bookmarks, AddGoAndNames)
{
    CommandDrive drive;
    drive.mkdir(QStringLiteral("Work/Letters"));
    drive.mkdir(QStringLiteral("Old/Letters"));
    LibraryDialogs dialogs;
    CommandWindow w(QStringLiteral("C:\\Work\\Letters"));
    TMainForm& f = *w;
    EXPECT_TRUE(f.BookmarkItems().isEmpty());

    LibraryDialogs::answer = QStringLiteral("Letters");
    f.mAddBookmark->trigger();
    EXPECT_EQ(LibraryDialogs::asked, (QStringList{"Добавить закладку", "Закладки", "Letters"}));
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Bookmarks/[Letters]")), FolderShortcut("C:\\Work\\Letters\\"));
    EXPECT_EQ(Captions(f.BookmarkItems()), (QStringList{"[Letters]"}));
    // The same folder again keeps its one file and item; another folder of that name gets
    // a name of its own.
    f.mAddFavorOnClick();
    f.CurrentFolder = QStringLiteral("C:\\Old\\Letters\\");
    f.mAddFavorOnClick();
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Bookmarks/[Letters (2)]")), FolderShortcut("C:\\Old\\Letters\\"));
    EXPECT_EQ(Captions(f.BookmarkItems()), (QStringList{"[Letters]", "[Letters (2)]"}));

    // A drive's root proposes its letter.
    f.CurrentFolder = QStringLiteral("C:\\");
    LibraryDialogs::answer.clear(); // cancelled
    f.mAddFavorOnClick();
    EXPECT_EQ(LibraryDialogs::asked.value(2), QStringLiteral("C"));
    EXPECT_EQ(f.BookmarkItems().size(), 2);
    EXPECT_EQ(QDir(drive.host(QStringLiteral("qor/root/Bookmarks"))).entryList(QDir::Files).size(), 2);

    f.BookmarkItems().first()->trigger();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\Letters\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Work\\Letters\\"));

    // A new window reads the folder: the open-file dialogs' bookmarks too, a hint without
    // its final "\" joined with one, a file of fewer lines leading nowhere.
    drive.write(QStringLiteral("qor/root/Bookmarks/[Other]"), FolderShortcut("C:\\Other"));
    drive.write(QStringLiteral("qor/root/Bookmarks/short"), "[SHORTCUT]\r\n");
    drive.mkdir(QStringLiteral("qor/root/Bookmarks/sub"));
    CommandWindow again;
    const QList<QAction*> items = again->BookmarkItems();
    EXPECT_EQ(Captions(items), (QStringList{"[Letters (2)]", "[Letters]", "[Other]", "short"}));
    items[2]->trigger();
    EXPECT_EQ(again->CurrentFolder, QStringLiteral("C:\\Other\\"));
    EXPECT_EQ(again.texts(), (QStringList{"o.txt"}));
    items[3]->trigger();
    EXPECT_EQ(again->CurrentFolder, QStringLiteral("C:\\Other\\"));
}

// An answer that is no plain name, or a bookmark that cannot be written, is reported and
// adds nothing.
TEST(Bookmarks, RefusedNamesAndFailedWrites)
{
    CommandDrive drive;
    LibraryDialogs dialogs;
    CommandWindow w;
    TMainForm& f = *w;
    // A name longer than the prompt passes (256 bytes) is refused too, not taken cut.
    for (const QString& answer : {QStringLiteral("..\\x"), QStringLiteral("a\\b"), QStringLiteral("C:\\y"),
                                  QStringLiteral("*"), QString(256, u'b')}) {
        LibraryDialogs::answer = answer;
        const ShownBox box = BoxShownBy([&] { f.mAddFavorOnClick(); });
        EXPECT_EQ(box.caption, QStringLiteral("Закладки")) << answer.toStdString();
        // The message box shows what fits it.
        EXPECT_TRUE((QStringLiteral("\r\nНедопустимое имя закладки: ") + answer).startsWith(box.text))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("\r\nНедопустимое имя закладки: ") + answer.left(4)));
    }
    EXPECT_TRUE(f.BookmarkItems().isEmpty());
    QDir(drive.host(QStringLiteral("qor/root/Bookmarks"))).removeRecursively();
    LibraryDialogs::answer = QStringLiteral("Work");
    const ShownBox box = BoxShownBy([&] { f.mAddFavorOnClick(); });
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("\r\nНе удалось записать закладку: C:\\qor\\root\\Bookmarks\\[Work]\r\n")))
        << box.text.toStdString();
    EXPECT_TRUE(f.BookmarkItems().isEmpty());
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/root/Bookmarks")));
    EXPECT_FALSE(drive.exists(QStringLiteral("y")));
}

// Clearing deletes the folder bookmarks and nothing else of the folder; the menu then shows
// what is left. Without userbookmarks the folder is \root\Bookmarks, never the home folder.
TEST(Bookmarks, ClearDeletesOnlyBookmarks)
{
    CommandDrive drive;
    drive.general("userdrives=\\root\\Drives\r\n");
    for (const char* name : {"[A]", "[B]", "[C]"})
        drive.write(QStringLiteral("qor/root/Bookmarks/") + QLatin1String(name), FolderShortcut("C:\\Work\\"));
    drive.write(QStringLiteral("qor/root/Bookmarks/tool"),
                "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nC:\\t.exe\r\nC:\\\r\n\r\n");
    drive.write(QStringLiteral("qor/root/Bookmarks/notes"), "not a shortcut");
    drive.write(QStringLiteral("qor/program"), "the home folder's own files");
    drive.plantSpecialFiles(QStringLiteral("qor/root/Bookmarks"));
    qor::testing::FailIfStuck guard;
    CommandWindow w;
    TMainForm& f = *w;
    EXPECT_EQ(f.BookmarkItems().size(), 8); // five files, fifo, to-fifo, to-zero
    f.mBookmarksClear->trigger();
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/root/Bookmarks/[A]")));
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/root/Bookmarks/[C]")));
    EXPECT_TRUE(drive.exists(QStringLiteral("qor/root/Bookmarks/tool")));
    EXPECT_TRUE(drive.exists(QStringLiteral("qor/root/Bookmarks/notes")));
    EXPECT_TRUE(drive.exists(QStringLiteral("qor/program")));
    const QStringList left = Captions(f.BookmarkItems());
    EXPECT_TRUE(left.contains(QStringLiteral("tool")) && left.contains(QStringLiteral("notes")));
    EXPECT_FALSE(left.contains(QStringLiteral("[B]")));
    EXPECT_EQ(f.mBookmarks->actions().indexOf(f.mBookmarksSeparator), 2);
}

// A file system mounted under a media folder is listed as a drive with its own free space;
// unmounted while shown, the window moves to the folder it was mounted in, with a note.
TEST(MountedDrives, ComeToTheDriveBoxAndGo)
{
    CommandDrive drive;
    MediaFolder media;
    ASSERT_TRUE(media.made);
    CommandWindow w;
    TMainForm& f = *w;
    const auto lines = [&] {
        QStringList out;
        for (int i = 0; i < f.Drives->count(); ++i)
            out << f.Drives->itemText(i).left(2);
        return out;
    };
    ASSERT_EQ(lines(), (QStringList{"C:", "Z:"}));

    qor::testing::TmpfsMount stick(media.stick(), 4);
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return lines().size() == 3; })) << lines().join(u' ').toStdString();
    EXPECT_EQ(lines(), (QStringList{"C:", "D:", "Z:"}));
    // Mounted while the window runs, it shows its label before it is chosen.
    EXPECT_EQ(f.Drives->itemText(1), QStringLiteral("D: [stick]"));

    // Chosen in the drive box, it is listed from its root, a step forward.
    const QString before = f.CurrentFolder;
    QFile onStick(media.stick() + QStringLiteral("/on-the-stick.txt"));
    ASSERT_TRUE(onStick.open(QIODevice::WriteOnly));
    onStick.close();
    f.Drives->setCurrentIndex(1);
    emit f.Drives->activated(1);
    ASSERT_EQ(f.CurrentFolder, QStringLiteral("D:\\"));
    EXPECT_EQ(f.BackHistory[0], before);
    EXPECT_EQ(w.texts(), QStringList{QStringLiteral("on-the-stick.txt")});
    EXPECT_EQ(f.Drives->currentText(), QStringLiteral("D: [stick]"));
    EXPECT_EQ(f.ToolBar1->PanelText(3), FreeSpaceText(4096, 4096));

    ASSERT_TRUE(stick.unmount());
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ(f.CurrentFolder, os2::FromHostPath(media.dir.path()) + u'\\');
    EXPECT_EQ(f.Drives->Drive(), u'Z');
    EXPECT_TRUE(f.ToolBar1->PanelText(0).contains(QStringLiteral("D:"))) << f.ToolBar1->PanelText(0).toStdString();
}

// The drives folder shown lists a drive mounted meanwhile; the folder tree that shows the
// media folder follows a mount point that went with its drive; the root file system's drive
// shows its true free space.
TEST(MountedDrives, TheDrivesFolderAndTheTreeFollowTheMounts)
{
    CommandDrive drive;
    MediaFolder media;
    ASSERT_TRUE(media.made);
    CommandWindow w;
    TMainForm& f = *w;
    f.mGotoDisks->trigger();
    ASSERT_EQ(f.CurrentFolder, QStringLiteral("C:\\qor\\root\\Drives\\"));
    const auto listsDriveD = [&] { return w.texts().filter(QRegularExpression(QStringLiteral(" D$"))).size() == 1; };
    EXPECT_FALSE(listsDriveD()) << w.texts().join(u' ').toStdString();
    const auto treeLines = [&] {
        QStringList out;
        for (int i = 0; i < f.Dirs->count(); ++i)
            out << f.Dirs->item(i)->text();
        return out;
    };
    {
        qor::testing::TmpfsMount stick(media.stick(), 4);
        if (!stick.unavailable().isEmpty())
            GTEST_SKIP() << stick.unavailable().toStdString();
        EXPECT_TRUE(qor::testing::RunEventsUntil(listsDriveD)) << w.texts().join(u' ').toStdString();

        // The list elsewhere, the tree on the media folder, which shows the mount point.
        f.edPath->setText(QStringLiteral("C:\\"));
        f.bGoOnClick();
        f.Dirs->SetDirectory(os2::FromHostPath(media.dir.path()));
        ASSERT_TRUE(treeLines().contains(QStringLiteral("stick"))) << treeLines().join(u' ').toStdString();
        // Unmounted, and its mount point taken away, as automounters do.
        ASSERT_TRUE(stick.unmount());
        ASSERT_TRUE(QDir().rmdir(media.stick()));
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return !treeLines().contains(QStringLiteral("stick")); }))
            << treeLines().join(u' ').toStdString();
    }
    {
        ASSERT_TRUE(QDir().mkdir(media.stick()));
        qor::testing::TmpfsMount stick(media.stick(), 4);
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.Drives->count() == 3; }));
        // The next drive's step moves the tree alone; the drive then goes.
        f.Drives->SetDrive(u'D');
        ASSERT_EQ(f.Dirs->GetDrive().toUpper(), u'D');
        ASSERT_EQ(f.CurrentFolder, QStringLiteral("C:\\"));
        ASSERT_TRUE(stick.unmount());
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return f.Dirs->GetDrive().toUpper() == u'C'; }))
            << f.Dirs->Directory().toStdString();
    }

    // The root file system's drive: its own free space, not the marks of a drive unread.
    f.edPath->setText(QStringLiteral("Z:\\"));
    f.bGoOnClick();
    ASSERT_EQ(f.CurrentFolder, QStringLiteral("Z:\\"));
    const TDriveSpace root = DriveSpace(26);
    EXPECT_GT(root.SizeKB, 0);
    EXPECT_GE(root.FreeKB, 0);
    EXPECT_FALSE(f.ToolBar1->PanelText(3).contains(u'-')) << f.ToolBar1->PanelText(3).toStdString();
}

// A drive unmounted under the window is one going, whichever tells it first, the shown
// folder's watch or the mount table: the window moves once, to the folder the drive was
// mounted in, and the status bar's note is the only one.
TEST(MountedDrives, AnUnmountedDriveMovesTheWindowOnce)
{
    CommandDrive drive;
    MediaFolder media;
    ASSERT_TRUE(media.made);
    CommandWindow w;
    TMainForm& f = *w;
    qor::testing::TmpfsMount stick(media.stick(), 4);
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.Drives->count() == 3; }));
    ChooseInTree(f, QStringLiteral("D:\\"));
    ASSERT_EQ(f.CurrentFolder, QStringLiteral("D:\\"));

    QStringList shown;
    QObject::connect(f.edPath, &QLineEdit::textChanged, [&](const QString& text) { shown << text; });
    const int notes = qor::testing::ForEachModal(
        [&] {
            ASSERT_TRUE(stick.unmount());
            EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return f.Drives->count() == 2 && !shown.isEmpty(); }));
            // What either report queued has run by the time this does.
            bool after = false;
            QMetaObject::invokeMethod(&f, [&] { after = true; }, Qt::QueuedConnection);
            EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return after; }));
        },
        [](QWidget*, int) {});
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(f.CurrentFolder, os2::FromHostPath(media.dir.path()) + u'\\');
    EXPECT_EQ(shown.size(), 1) << shown.join(u' ').toStdString();
    EXPECT_TRUE(f.ToolBar1->PanelText(0).contains(QStringLiteral("D:"))) << f.ToolBar1->PanelText(0).toStdString();
}
