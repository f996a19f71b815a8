// The folder menus of the panel menu: built from the programs, bookmarks and documents
// folders, three levels deep, and built anew as they open when those changed; and what their
// items start.
#include "panel/tests/PanelMenuTestSupport.h"

#include "panel/FolderMenus.h"
#include "panel/PanelMenu.h"

#include "controls/XplorBtn.h"

#include "platform/os/CommandLine.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/testing/StandInApplication.h"
#include "platform/testing/TempDrive.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

QStringList captions(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* item : menu->actions())
        texts << item->text();
    return texts;
}

QAction* item(const QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == caption)
            return a;
    }
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
}

class FolderMenus : public PanelMenuTest {
protected:
    TMMenu& menu() { return form->MMenu(); }

    // Chooses an item and returns what was started.
    QVector<os2::SessionStart> choose(QAction* chosen)
    {
        if (!chosen)
            return {};
        chosen->trigger();
        return takeStarts();
    }
};

} // namespace

TEST_F(FolderMenus, ProgramsFolderWithAFileAndASubfolder)
{
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "C:\\apps\\editor.exe", "C:\\apps\\", "-new");
    shortcut(QStringLiteral("root/Programs/Games/Mines"), "APP", "C:\\games\\mines.exe", "C:\\games\\");
    shortcut(QStringLiteral("root/Programs/Games/Cards"), "APP", "C:\\games\\cards.exe", "C:\\games\\");
    drive.mkdir(QStringLiteral("apps"));
    drive.mkdir(QStringLiteral("games"));
    start();

    EXPECT_EQ(captions(menu().pmProgs), (QStringList{"Editor", "Games"}));
    QMenu* games = item(menu().pmProgs, QStringLiteral("Games"))->menu();
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(captions(games), (QStringList{"Cards", "Mines"}));
    EXPECT_TRUE(menu().pmFavor->actions().isEmpty());
    EXPECT_TRUE(menu().pmDocs->actions().isEmpty());
    // The item tables of the three menus together.
    EXPECT_EQ(menu().FolderMenuItems[0].size(), 2);
    EXPECT_EQ(menu().FolderMenuItems[1].size(), 2);

    QVector<os2::SessionStart> starts = choose(item(games, QStringLiteral("Mines")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\games\\mines.exe"));
    EXPECT_EQ(starts[0].data.PgmInputs, QString());
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\games"));

    starts = choose(item(menu().pmProgs, QStringLiteral("Editor")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\apps\\editor.exe"));
    EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("\"-new\""));
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\apps"));
}

TEST_F(FolderMenus, ThreeLevelsEmptyFoldersAndHiddenFiles)
{
    shortcut(QStringLiteral("root/Bookmarks/One/Two/Three/Four"), "FOLDER", "C:\\deep");
    shortcut(QStringLiteral("root/Bookmarks/One/Two/Leaf"), "FOLDER", "C:\\leaf");
    shortcut(QStringLiteral("root/Bookmarks/.hidden"), "FOLDER", "C:\\hidden");
    drive.mkdir(QStringLiteral("qor/root/Bookmarks/Empty"));
    start();

    EXPECT_EQ(captions(menu().pmFavor), (QStringList{".hidden", "Empty", "One"}));
    QMenu* empty = item(menu().pmFavor, QStringLiteral("Empty"))->menu();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->actions().isEmpty());
    QMenu* two = item(item(menu().pmFavor, QStringLiteral("One"))->menu(), QStringLiteral("Two"))->menu();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(captions(two), (QStringList{"Leaf", "Three"}));
    // The third level's folder is a plain item that starts nothing.
    QAction* three = item(two, QStringLiteral("Three"));
    EXPECT_EQ(three->menu(), nullptr);
    EXPECT_TRUE(choose(three).isEmpty());

    QVector<os2::SessionStart> starts = choose(item(two, QStringLiteral("Leaf")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("\"C:\\leaf\""));
    starts = choose(item(menu().pmFavor, QStringLiteral(".hidden")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("\"C:\\hidden\""));
}

TEST_F(FolderMenus, ProgramsNeedTheExactMarkerBookmarksAnyFirstLine)
{
    const char* firstLines[] = {"[SHORTCUT]", "[shortcut]", " [SHORTCUT]", "[SHORTCUT] ", "anything"};
    for (int i = 0; i < 5; ++i) {
        const QByteArray text = QByteArray(firstLines[i]) + "\r\n//\r\nAPP\r\nC:\\apps\\p.exe\r\n\r\n\r\n";
        drive.write(QStringLiteral("qor/root/Programs/p%1").arg(i), text);
        drive.write(QStringLiteral("qor/root/Bookmarks/b%1").arg(i), text);
    }
    start();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(choose(item(menu().pmProgs, QStringLiteral("p%1").arg(i))).size(), i == 0 ? 1 : 0) << firstLines[i];
        EXPECT_EQ(choose(item(menu().pmFavor, QStringLiteral("b%1").arg(i))).size(), 1) << firstLines[i];
    }
}

TEST_F(FolderMenus, WhatAnItemStarts)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* program; // "": nothing
        const char* inputs;
        const char* folder;  // current afterwards
    } cases[] = {
        // Four lines: no working folder, no parameters.
        {"four", "[SHORTCUT]\r\n//\r\nAPP\r\nC:\\apps\\four.exe", "C:\\apps\\four.exe", "", "C:\\"},
        {"params", "[SHORTCUT]\r\n//\r\nAPP\r\nC:\\apps\\p.exe\r\nC:\\apps\\\r\nC:\\My Files\\a b.txt\r\n",
         "C:\\apps\\p.exe", "\"C:\\My Files\\a b.txt\"", "C:\\apps"},
        // A folder opens in the file manager beside the panel, the folder whole in quotes.
        {"folder", "[SHORTCUT]\r\n//\r\nFOLDER\r\nC:\\My Files\\\r\n\r\n\r\n", "C:\\qor\\brenvik.exe",
         "\"C:\\My Files\\\"", "C:\\qor"},
        {"lower", "[SHORTCUT]\r\n//\r\napp\r\nC:\\apps\\p.exe\r\n\r\n\r\n", "", "", "C:\\"},
        {"qor", "[SHORTCUT]\r\n//\r\nQOR\r\nUtils\\x.exe\r\n\r\n\r\n", "", "", "C:\\"},
        // No program name: not the command processor.
        {"noname", "[SHORTCUT]\r\n//\r\nAPP\r\n\r\nC:\\apps\\\r\n\r\n", "", "", "C:\\"},
    };
    drive.mkdir(QStringLiteral("apps"));
    drive.mkdir(QStringLiteral("My Files"));
    for (const Case& c : cases)
        drive.write(QStringLiteral("qor/root/Programs/") + QLatin1String(c.name), c.text);
    start();
    for (const Case& c : cases) {
        ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\")), os2::NO_ERROR);
        const QVector<os2::SessionStart> starts = choose(item(menu().pmProgs, QLatin1String(c.name)));
        ASSERT_EQ(starts.size(), *c.program ? 1 : 0) << c.name;
        if (*c.program) {
            EXPECT_EQ(starts[0].data.PgmName, QLatin1String(c.program)) << c.name;
            EXPECT_EQ(starts[0].data.PgmInputs, QLatin1String(c.inputs)) << c.name;
        }
        EXPECT_EQ(os2::CurrentFolder(), QLatin1String(c.folder)) << c.name;
    }
}

// A document opens as the file manager opens it: with the program of its association in its
// own folder (a .cmd program through the command processor); a shortcut file as a bookmark;
// a text of no known type in the suite's editor, a script the user may run itself.
TEST_F(FolderMenus, DocumentsOpenByTheirAssociation)
{
    drive.write(QStringLiteral("qor/QORConf/Associations.cfg"),
                "//associations\r\n//extension, program, picture\r\n"
                ".txt\r\neditor\r\ntext.ico\r\n\r\n.log\r\nC:\\BIN\\SHOW.CMD\r\nlog.ico\r\n\r\n");
    const char* documents[] = {"todo.txt", "My Plans/plan b.txt", "run.log", "notes.xyz"};
    for (const char* name : documents)
        drive.write(QStringLiteral("qor/root/Documents/") + QLatin1String(name), "text\r\n");
    drive.write(QStringLiteral("qor/root/Documents/tidy.sh"), "#!/bin/sh\n");
    QFile::setPermissions(drive.host(QStringLiteral("qor/root/Documents/tidy.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    shortcut(QStringLiteral("root/Documents/Work"), "FOLDER", "C:\\work");
    start();
    const QString docs = QStringLiteral("C:\\qor\\root\\Documents\\");
    const struct {
        QAction* item;
        const char* program;
        QStringList arguments;
        QString folder; // current afterwards
    } cases[] = {
        {item(menu().pmDocs, QStringLiteral("todo.txt")), "editor", {docs + "todo.txt"}, docs.chopped(1)},
        {item(item(menu().pmDocs, QStringLiteral("My Plans"))->menu(), QStringLiteral("plan b.txt")), "editor",
         {docs + "My Plans\\plan b.txt"}, docs + "My Plans"},
        {item(menu().pmDocs, QStringLiteral("run.log")), "cmd.exe", {"/c", "C:\\BIN\\SHOW.CMD", docs + "run.log"},
         docs.chopped(1)},
        {item(menu().pmDocs, QStringLiteral("notes.xyz")), "C:\\qor\\editor.exe", {docs + "notes.xyz"},
         docs.chopped(1)},
        {item(menu().pmDocs, QStringLiteral("tidy.sh")), "C:\\qor\\root\\Documents\\tidy.sh", {}, docs.chopped(1)},
        {item(menu().pmDocs, QStringLiteral("Work")), "C:\\qor\\brenvik.exe", {"C:\\work"}, "C:\\qor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\")), os2::NO_ERROR);
        const QVector<os2::SessionStart> starts = choose(c.item);
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].data.PgmName, QLatin1String(c.program));
        EXPECT_EQ(os2::SplitArguments(starts[0].data.PgmInputs), c.arguments);
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(os2::CurrentFolder(), c.folder);
        }
    }
}

// A document that is neither a text nor a program, of a kind no association names, starts
// nothing: the user is told, under its name, that no program is set for its kind and where
// to set one.
TEST_F(FolderMenus, ADocumentOfNoKnownKindIsTold)
{
    drive.write(QStringLiteral("qor/QORConf/general.cfg"),
                "language=en_en\r\nuserprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\n"
                "userdocs=\\root\\Documents\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "popupmenuOpenWith=Open with\r\nmenuEditAssoc2=Choose program\r\n"
                "qorNoProgramForKind=No program opens %1 files: %2 > %3.\r\n");
    drive.write(QStringLiteral("qor/root/Documents/photo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    start();
    EXPECT_TRUE(choose(item(menu().pmDocs, QStringLiteral("photo.png"))).isEmpty());
    EXPECT_EQ(FakeDialogs::calls,
              QStringList{QStringLiteral("notice No program opens .png files: Open with > Choose program.|photo.png")});
}

// A document no association names opens in the user's default application for its type,
// its path whole; nothing is told.
TEST_F(FolderMenus, ADocumentOpensInTheUsersDefaultApplication)
{
    const QString odt = QStringLiteral("application/vnd.oasis.opendocument.text");
    qor::testing::StandInApplication writer(QStringLiteral("PanelWriter"), {odt}, {odt});
    drive.write(QStringLiteral("qor/root/Documents/my letter.odt"), "PK\x03\x04");
    start();
    EXPECT_TRUE(choose(item(menu().pmDocs, QStringLiteral("my letter.odt"))).isEmpty());
    ASSERT_TRUE(writer.waitForStarts(1));
    EXPECT_EQ(writer.starts().first(),
              QList<QByteArray>{QFile::encodeName(drive.host(QStringLiteral("qor/root/Documents/my letter.odt")))});
    EXPECT_TRUE(FakeDialogs::calls.isEmpty());
}

// A document whose name is not UTF-8 shows its byte as "\xFF" and opens under its own
// name; a host name holding that very text is none the suite lists ("\" separates).
TEST_F(FolderMenus, NamesThatAreNotUtf8ShowTheirBytesAndOpenThemselves)
{
    drive.write(QStringLiteral("qor/root/Documents/bad\\xFF.txt"), "look-alike\r\n");
    drive.writeRaw("qor/root/Documents/bad\xff.txt", "raw\r\n");
    start();
    EXPECT_EQ(captions(menu().pmDocs).count(QStringLiteral("bad\\xFF.txt")), 1);
    const QVector<os2::SessionStart> starts = choose(item(menu().pmDocs, QStringLiteral("bad\\xFF.txt")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(os2::SplitArguments(starts[0].data.PgmInputs),
              QStringList{QStringLiteral("C:\\qor\\root\\Documents\\") + os2::HostNameFromBytes("bad\xff.txt")});
}

TEST_F(FolderMenus, ItemsThatAreNoRegularFileStartNothingAndNeverWait)
{
    const QStringList planted = drive.plantSpecialFiles(QStringLiteral("qor/root/Programs"));
    drive.plantSpecialFiles(QStringLiteral("qor/root/Documents"));
    start();
    qor::testing::FailIfStuck guard;
    for (QMenu* popup : {menu().pmProgs, menu().pmDocs}) {
        for (QAction* a : popup->actions()) {
            if (!a->menu()) {
                EXPECT_TRUE(choose(a).isEmpty()) << a->text().toStdString();
            }
        }
    }
    EXPECT_GE(menu().pmProgs->actions().size(), 3);
}

TEST_F(FolderMenus, AMissingKeyListsTheProgramFolderAndEqualKeysListTwice)
{
    // No userbookmarks: the program folder itself, into the bookmarks menu.
    general("userprograms=\\root\\Programs\r\nuserdocs=\\root\\Documents\r\n");
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "C:\\apps\\editor.exe");
    start();
    EXPECT_EQ(captions(menu().pmProgs), QStringList{QStringLiteral("Editor")});
    EXPECT_TRUE(captions(menu().pmFavor).contains(QStringLiteral("QORConf")));
    EXPECT_TRUE(captions(menu().pmFavor).contains(QStringLiteral("root")));

    // Two keys for one folder: its entries twice, in the first of the two menus.
    general("userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Programs\r\nuserdocs=\\root\\Documents\r\n");
    start();
    EXPECT_EQ(captions(menu().pmProgs), (QStringList{"Editor", "Editor"}));
    EXPECT_TRUE(menu().pmFavor->actions().isEmpty());
    EXPECT_EQ(choose(menu().pmProgs->actions().last()).size(), 1);
}

// The menus follow their folders: as a menu opens, what was added, removed or renamed since
// (also in a subfolder, or another folder that general.cfg now names) shows; a menu whose
// folders did not change keeps its items.
TEST_F(FolderMenus, FilesAddedLaterShowAsTheMenuOpens)
{
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "C:\\apps\\editor.exe");
    drive.write(QStringLiteral("qor/root/Documents/Old/first.txt"), "1\r\n");
    start();
    const auto open = [](qor::TExplorerButton* button, QMenu* popup) {
        button->click();
        EXPECT_TRUE(popup->isVisible());
        const QStringList shown = captions(popup);
        popup->hide();
        return shown;
    };
    const QList<QAction*> before = menu().pmProgs->actions();
    EXPECT_EQ(open(menu().bProgs, menu().pmProgs), QStringList{QStringLiteral("Editor")});
    EXPECT_EQ(menu().pmProgs->actions(), before) << "nothing changed: nothing built anew";

    shortcut(QStringLiteral("root/Programs/Later"), "APP", "C:\\apps\\later.exe");
    shortcut(QStringLiteral("root/Bookmarks/Later"), "FOLDER", "C:\\later");
    drive.write(QStringLiteral("qor/root/Documents/Old/second.txt"), "2\r\n");
    EXPECT_EQ(open(menu().bProgs, menu().pmProgs), (QStringList{"Editor", "Later"}));
    EXPECT_EQ(open(menu().bFavor, menu().pmFavor), QStringList{QStringLiteral("Later")});
    ASSERT_EQ(captions(menu().pmDocs), QStringList{QStringLiteral("Old")});
    EXPECT_EQ(captions(item(menu().pmDocs, QStringLiteral("Old"))->menu()), (QStringList{"first.txt", "second.txt"}));
    EXPECT_EQ(menu().FolderMenuItems[0].size(), 4);
    EXPECT_EQ(menu().FolderMenuItems[1].size(), 2);

    ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("qor/root/Programs/Editor"))));
    EXPECT_EQ(open(menu().bProgs, menu().pmProgs), QStringList{QStringLiteral("Later")});
    const QVector<os2::SessionStart> starts = choose(item(menu().pmProgs, QStringLiteral("Later")));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\apps\\later.exe"));

    // Another documents folder, named while the panel runs.
    drive.write(QStringLiteral("qor/root/Papers/paper.txt"), "p\r\n");
    general("userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\nuserdocs=\\root\\Papers\r\n");
    EXPECT_EQ(open(menu().bDocs, menu().pmDocs), QStringList{QStringLiteral("paper.txt")});
}

// The folders are read once the bar has been painted; a menu opened before that is already
// whole, and the later turn builds nothing twice.
TEST_F(FolderMenus, AMenuOpenedBeforeTheBarIsPaintedIsWholeAndBuiltOnce)
{
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "C:\\apps\\editor.exe");
    shortcut(QStringLiteral("root/Programs/Games/Mines"), "APP", "C:\\games\\mines.exe");
    shortcut(QStringLiteral("root/Bookmarks/Home"), "FOLDER", "C:\\home");
    drive.write(QStringLiteral("qor/root/Documents/notes.txt"), "notes\r\n");
    const QStringList progs{"Editor", "Games"}, favor{"Home"}, docs{"notes.txt"};
    const struct {
        qor::TExplorerButton* TMMenu::*button;
        QMenu* TMMenu::*popup;
        const QStringList* captions;
    } cases[] = {
        {&TMMenu::bProgs, &TMMenu::pmProgs, &progs},
        {&TMMenu::bFavor, &TMMenu::pmFavor, &favor},
        {&TMMenu::bDocs, &TMMenu::pmDocs, &docs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions->first().toStdString());
        form.reset();
        form = std::make_unique<TMainForm>(imports, ProgramFolder);
        form->show();
        ASSERT_FALSE(menu().FolderMenusBuilt()) << "the start does not read the folders";

        (menu().*c.button)->click();
        QMenu* popup = menu().*c.popup;
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(captions(popup), *c.captions);
        popup->hide();

        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(captions(menu().pmProgs), progs);
        EXPECT_EQ(captions(item(menu().pmProgs, QStringLiteral("Games"))->menu()), QStringList{"Mines"});
        EXPECT_EQ(captions(menu().pmFavor), favor);
        EXPECT_EQ(captions(menu().pmDocs), docs);
        EXPECT_EQ(menu().FolderMenuItems[0].size(), 4);
        EXPECT_EQ(menu().FolderMenuItems[1].size(), 1);
    }
}

TEST(FolderMenuRules, ADriveRootLosesNoEntry)
{
    // A drive root lists no "." and "..": its first entry is a real one.
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("a-first"), "x");
    drive.mkdir(QStringLiteral("b-folder/inner"));
    QStringList names;
    for (const TFolderMenuEntry& e : ReadFolderMenu(QStringLiteral("C:\\")))
        names << e.Name;
    EXPECT_EQ(names.first(), QStringLiteral("a-first"));
    EXPECT_TRUE(names.contains(QStringLiteral("b-folder")));
    EXPECT_FALSE(names.contains(QStringLiteral(".")));
    EXPECT_FALSE(names.contains(QStringLiteral("..")));
}

TEST(FolderMenuRules, CaptionsShowNamesAsTheyAre)
{
    EXPECT_EQ(FolderMenuCaption(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(FolderMenuCaption(QStringLiteral("a\tb")), QStringLiteral("a\\tb"));
    // A byte that is not UTF-8 shows as names are shown everywhere.
    EXPECT_EQ(FolderMenuCaption(os2::HostNameFromBytes("R&D \xff.txt")), QStringLiteral("R&&D \\xFF.txt"));
}
