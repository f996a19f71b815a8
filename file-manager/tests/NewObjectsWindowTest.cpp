// The main window's commands for new objects and renaming.
#include "file-manager/tests/ItemCommandsFixture.h"

#include "file-manager/ShortcutDialog.h"

#include "platform/os/HostNames.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include <unistd.h>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

// A new folder is made and entered: the path field shows it with "\", the list its (empty)
// contents.
TEST(NewObjectsWindow, NewFolderIsEntered)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/a.txt"), "a");
    ItemWindow w;
    PromptAnswer answer(QStringLiteral("Projects"));
    w->mFolder2->trigger();
    EXPECT_EQ(PromptAnswer::asked, (QStringList{"Введите имя новой папки", "Создать папку", "new"}));
    EXPECT_TRUE(drive.exists(QStringLiteral("Work/Projects")));
    EXPECT_EQ(w->CurrentFolder, QStringLiteral("C:\\Work\\Projects\\"));
    EXPECT_EQ(w->edPath->text(), QStringLiteral("C:\\Work\\Projects\\"));
    EXPECT_EQ(w->vFiles->GetCount(), 0);
}

// A name that is there already, or one that leads out of the folder, gets the error box
// with the answer; nothing is made and the listing stays. A cancelled prompt does nothing.
TEST(NewObjectsWindow, NewFolderErrors)
{
    ItemDrive drive;
    drive.mkdir(QStringLiteral("Work/new"));
    ItemWindow w;
    for (const char* typed : {"new", "..\\Out", "a\\b", "C:\\Out"}) {
        PromptAnswer answer(QString::fromUtf8(typed));
        const Shown box = MessageBoxOf([&] { w->bNewOnClick(); });
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка")) << typed;
        EXPECT_EQ(box.text, QStringLiteral("Hе удается создать папку.\r\n") + QString::fromUtf8(typed)) << typed;
        EXPECT_EQ(w->CurrentFolder, QStringLiteral("C:\\Work\\")) << typed;
    }
    EXPECT_FALSE(drive.exists(QStringLiteral("Out")));
    EXPECT_FALSE(drive.exists(QStringLiteral("Work/a")));
    EXPECT_EQ(w.texts(), QStringList{"new"});

    PromptAnswer cancelled{QString()};
    WithoutModal([&] { w->bNewOnClick(); });
    EXPECT_EQ(w->CurrentFolder, QStringLiteral("C:\\Work\\"));
}

// New folder and Rename take the same names by one rule: typed as names are shown, "\xFF"
// is that byte; what reaches outside the folder is refused by both.
TEST(NewObjectsWindow, NewFolderAndRenameTakeTheSameNames)
{
    ItemDrive drive;
    const struct {
        const char* typed;
        QByteArray made; // "" when refused
    } cases[] = {
        {"n\\xFF", "n\xff"},
        {"caf\\xC3\\xA9", "caf\xc3\xa9"}, // two bytes that together are UTF-8
        {"\\x41", ""},                   // stands for no byte: a "\" as typed
        {"a\\b", ""},
        {"..\\Out", ""},
        {"C:\\Out", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            drive.writeRaw("Work/item", "i");
            ItemWindow w;
            PromptAnswer answer(QString::fromUtf8(c.typed));
            if (c.made.isEmpty())
                EXPECT_EQ(MessageBoxOf([&] { w->bNewOnClick(); }).caption, QStringLiteral("Ошибка"));
            else
                WithoutModal([&] { w->bNewOnClick(); });
            EXPECT_EQ(drive.filesIn("Work").keys().contains(c.made), !c.made.isEmpty());
            EXPECT_EQ(drive.filesIn("Work").size(), c.made.isEmpty() ? 1 : 2);
            if (!c.made.isEmpty()) {
                EXPECT_EQ(w->CurrentFolder, QStringLiteral("C:\\Work\\") + os2::HostNameFromBytes(c.made) + u'\\');
            }
        }
        if (!c.made.isEmpty()) {
            ASSERT_EQ(rmdir((QFile::encodeName(drive.root()) + "/Work/" + c.made).constData()), 0);
        }
        {
            ItemWindow w;
            w.select(QStringLiteral("item"));
            PromptAnswer answer(QString::fromUtf8(c.typed));
            if (c.made.isEmpty())
                EXPECT_EQ(MessageBoxOf([&] { w->bRenameOnClick(); }).caption, QStringLiteral("Ошибка перемещения"));
            else
                WithoutModal([&] { w->bRenameOnClick(); });
            EXPECT_EQ(drive.filesIn("Work").keys(), QList<QByteArray>{c.made.isEmpty() ? QByteArray("item") : c.made});
        }
        for (const QByteArray& name : drive.filesIn("Work").keys())
            ASSERT_EQ(unlink((QFile::encodeName(drive.root()) + "/Work/" + name).constData()), 0);
    }
}

// A name with ":" past the drive is one entry of its folder: it is renamed to a name the
// suite takes, and left as it is, it renames nothing.
TEST(NewObjectsWindow, ANameWithAColonIsRenamedAway)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/a:b"), "ab");
    ItemWindow w;
    w.select(QStringLiteral("a:b"));
    {
        PromptAnswer answer(QStringLiteral("a:b"));
        WithoutModal([&] { w->bRenameOnClick(); });
        EXPECT_EQ(PromptAnswer::asked.value(2), QStringLiteral("a:b"));
        EXPECT_EQ(drive.read(QStringLiteral("Work/a:b")), QByteArray("ab"));
    }
    PromptAnswer answer(QStringLiteral("ab"));
    WithoutModal([&] { w->bRenameOnClick(); });
    EXPECT_EQ(drive.read(QStringLiteral("Work/ab")), QByteArray("ab"));
    EXPECT_EQ(w.texts(), QStringList{"ab"});
}

// The Create new items make their files under free names and list them; duplicates take
// their own numbers.
TEST(NewObjectsWindow, NewFilesAndDuplicatesAreListed)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/Empty Text 0.txt"), "kept");
    drive.write(QStringLiteral("Work/a.txt"), "A");
    ItemWindow w;
    w->mText->trigger();
    w->mHTM2->trigger();
    w->mIPF->trigger();
    w.select(QStringLiteral("a.txt"));
    w->mDuble->trigger();
    const QStringList listed = w.texts();
    for (const char* name : {"Empty Text 1.txt", "Empty web_page0.htm", "Empty Help 0.ipf", "[Copy 0] a.txt"})
        EXPECT_TRUE(listed.contains(QLatin1String(name))) << name;
    EXPECT_EQ(drive.read(QStringLiteral("Work/Empty Text 0.txt")), QByteArray("kept"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/[Copy 0] a.txt")), QByteArray("A"));
}

// A rename changes the item in place: its text, its caption (the tile view's), its mark
// and its place stay without a new listing.
TEST(NewObjectsWindow, RenameInPlace)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/notes.txt"), "n");
    drive.write(QStringLiteral("Work/other.txt"), "o");
    ItemWindow w;
    w->mTile->trigger();
    w.select(QStringLiteral("notes.txt"));
    TListViewNode* item = w.item(QStringLiteral("notes.txt"));
    const int32_t place = item->Index();
    item->Marked = true;
    drive.write(QStringLiteral("Work/unlisted.txt"), "u"); // a listing would show it
    PromptAnswer answer(QStringLiteral("Renamed notes.txt"));
    w->mRename2->trigger();
    EXPECT_EQ(PromptAnswer::asked, (QStringList{"Новое имя:", "Переименование", "notes.txt"}));
    EXPECT_EQ(item->Text, QStringLiteral("Renamed notes.txt"));
    EXPECT_EQ(item->GetCaption(), w->TileCaption(QStringLiteral("Renamed notes.txt")));
    EXPECT_NE(item->GetCaption(), QStringLiteral("Renamed notes.txt"));
    EXPECT_TRUE(item->Marked);
    EXPECT_EQ(item->Index(), place);
    EXPECT_FALSE(w.texts().contains(QStringLiteral("unlisted.txt")));
    EXPECT_EQ(drive.read(QStringLiteral("Work/Renamed notes.txt")), QByteArray("n"));
}

// The folder listed again while the rename's prompt is up (a job ends, another program
// changes the folder) takes the item away from under it: the rename still renames the file,
// and the list shows the new name.
TEST(NewObjectsWindow, RenameWhileTheListIsReadAgain)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/notes.txt"), "n");
    drive.write(QStringLiteral("Work/other.txt"), "o");
    ItemWindow w;
    w.select(QStringLiteral("notes.txt"));
    static TMainForm* listed;
    listed = w.operator->();
    const PromptAnswer answer(QStringLiteral("renamed.txt"));
    LibraryImports().QORPROMPTDIALOG = [](const QorShortString* text, const QorShortString* caption,
                                          const QorShortString* initial, QorShortString* result) {
        listed->LoadList();
        return PromptAnswer::Answer(text, caption, initial, result);
    };
    w->bRenameOnClick();
    EXPECT_EQ(drive.read(QStringLiteral("Work/renamed.txt")), QByteArray("n"));
    EXPECT_TRUE(w.texts().contains(QStringLiteral("renamed.txt")));
    EXPECT_FALSE(w.texts().contains(QStringLiteral("notes.txt")));
}

// A rename onto a name that is there, or out of the folder, shows the rename error with
// the platform's code; both items stay.
TEST(NewObjectsWindow, RenameErrors)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/notes.txt"), "n");
    drive.write(QStringLiteral("Work/other.txt"), "o");
    ItemWindow w;
    const struct {
        const char* typed;
        int code;
    } cases[] = {{"other.txt", 5}, {"OTHER.TXT", 5}, {"..\\notes.txt", 123}, {"C:\\notes.txt", 123}};
    for (const auto& c : cases) {
        w.select(QStringLiteral("notes.txt"));
        PromptAnswer answer(QString::fromUtf8(c.typed));
        const Shown box = MessageBoxOf([&] { w->bRenameOnClick(); });
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка перемещения")) << c.typed;
        EXPECT_EQ(box.text, QStringLiteral("\r\nВозможно файл с заданным именем уже существует.\r\nКод ошибки: ")
                                + QString::number(c.code))
            << c.typed;
    }
    EXPECT_EQ(drive.read(QStringLiteral("Work/notes.txt")), QByteArray("n"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/other.txt")), QByteArray("o"));
    EXPECT_FALSE(drive.exists(QStringLiteral("notes.txt")));
    EXPECT_EQ(w.texts().size(), 2);
    EXPECT_TRUE(w.texts().contains(QStringLiteral("notes.txt")));
}

// A typed name of 256 bytes, which the prompt cannot pass whole, is refused with the
// command's error box and nothing is made or renamed; one of 255 bytes is taken.
TEST(NewObjectsWindow, NamesLongerThan255BytesAreRefused)
{
    const struct {
        const char* command;
        std::function<void(TMainForm&)> run;
        QString refusedCaption;
        QString refusedText; // for the 256-byte name, as far as the message box shows it
    } commands[] = {
        {"new folder", [](TMainForm& f) { f.bNewOnClick(); }, QStringLiteral("Ошибка"),
         QStringLiteral("Hе удается создать папку.\r\naaaa")},
        {"rename", [](TMainForm& f) { f.bRenameOnClick(); }, QStringLiteral("Ошибка перемещения"),
         QStringLiteral("\r\nВозможно файл с заданным именем уже существует.\r\nКод ошибки: 206")},
    };
    for (const auto& c : commands) {
        for (const int bytes : {256, 255}) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(bytes));
            ItemDrive drive;
            drive.write(QStringLiteral("Work/notes.txt"), "n");
            ItemWindow w;
            w.select(QStringLiteral("notes.txt"));
            const QString name(bytes, u'a');
            PromptAnswer answer(name);
            if (bytes > 255) {
                const Shown box = MessageBoxOf([&] { c.run(*w.form); });
                EXPECT_EQ(box.caption, c.refusedCaption);
                EXPECT_TRUE(box.text.startsWith(c.refusedText)) << box.text.toStdString();
                EXPECT_EQ(QDir(drive.host(QStringLiteral("Work"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                          QStringList{"notes.txt"});
                EXPECT_EQ(w->CurrentFolder, QStringLiteral("C:\\Work\\"));
            } else {
                qor::testing::WithoutModal([&] { c.run(*w.form); });
                EXPECT_TRUE(drive.exists(QStringLiteral("Work/") + name));
            }
        }
    }
}

// The new-shortcut command fills the shortcut dialog for the item; OK writes the file
// under the proposed name, and a second one for the same item takes the next free name.
TEST(NewObjectsWindow, NewShortcutsThroughTheDialog)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/TOOL.EXE"), "");
    drive.write(QStringLiteral("Work/archive.tar.gz"), "");
    ItemWindow w;
    TPropForm3* d = w->PropForm3;

    for (int round = 0; round < 2; ++round) {
        w.select(QStringLiteral("TOOL.EXE"));
        WhileModal([&] { w->mShortcut2->trigger(); }, [&](QWidget* modal) {
            EXPECT_EQ(modal, d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("New Shortcut properties"));
            EXPECT_EQ(d->LName->text(), round == 0 ? QStringLiteral("Shortcut for TOOL")
                                                   : QStringLiteral("Shortcut for TOOL (2)"));
            EXPECT_EQ(d->LDir->text(), QStringLiteral("C:\\Work\\"));
            EXPECT_EQ(d->LinkType, QStringLiteral("APP"));
            EXPECT_EQ(d->edName->text(), QStringLiteral("TOOL.EXE"));
            EXPECT_EQ(d->edPath->text(), QStringLiteral("C:\\Work\\"));
            EXPECT_EQ(d->edParams->text(), QString());
            EXPECT_EQ(d->DefaultButton(), d->btnCancel);
            d->btnOK->click();
        });
    }
    const QByteArray tool("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\n"
                          "C:\\Work\\TOOL.EXE\r\nC:\\Work\\\r\n\r\n");
    EXPECT_EQ(drive.read(QStringLiteral("Work/Shortcut for TOOL")), tool);
    EXPECT_EQ(drive.read(QStringLiteral("Work/Shortcut for TOOL (2)")), tool);
    EXPECT_TRUE(w.texts().contains(QStringLiteral("Shortcut for TOOL (2)")));

    w.select(QStringLiteral("archive.tar.gz"));
    WhileModal([&] { w->mShortcut->trigger(); }, [&](QWidget*) {
        EXPECT_EQ(d->LName->text(), QStringLiteral("Shortcut for archive.tar.gz"));
        EXPECT_EQ(d->LinkType, QStringLiteral("FOLDER"));
        EXPECT_EQ(d->edName->text(), QStringLiteral("C:\\Work\\archive.tar.gz\\"));
        EXPECT_EQ(d->edPath->text(), QStringLiteral("C:\\Work\\archive.tar.gz\\"));
        d->btnCancel->click();
    });
    EXPECT_FALSE(drive.exists(QStringLiteral("Work/Shortcut for archive.tar.gz")));
}
