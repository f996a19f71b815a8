// The open-file dialog: its form, filter, result and key handling, run as the programs run
// it, with real keys and clicks.
#include "linked-dialogs/QOROpenDialog.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"

#include "controls/CustomFileControls.h"
#include "controls/DirectoryEdit.h"
#include "controls/XplorBtn.h"
#include "controls/qorFileBox.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QAccessible>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace qor;
using linked_testing::Captions;
using linked_testing::Click;
using linked_testing::ClickEntry;
using linked_testing::Focus;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

const QString kPrograms = QStringLiteral("Programs (*.exe;*.com;*.cmd;*.bat)|All files (*.*)|");

class OpenDialog : public ::testing::Test {
protected:
    OpenDialog()
    {
        drive().mkdir(QStringLiteral("WORK/SUB/DEEP"));
        drive().write(QStringLiteral("WORK/a.txt"), "a");
        drive().write(QStringLiteral("WORK/run.exe"), "x");
        drive().write(QStringLiteral("WORK/b.txt"), "b");
    }

    const qor::testing::TempDrive& drive() const { return home.drive; }

    // Runs ExecOpenDialog with `act` on the dialog; the result.
    QString Run(const QString& initialDir, const QString& filter, std::function<void(TQOROpenDialog*)> act)
    {
        ModalScript script;
        script.on(QStringLiteral("QOROpenDialog"), [&](pm::TForm* form) {
            auto* dlg = qobject_cast<TQOROpenDialog*>(form);
            ASSERT_NE(dlg, nullptr);
            act(dlg);
            // A step that left it open ends the run.
            if (dlg->isVisible())
                dlg->close();
        });
        const QString result = ExecOpenDialog(QStringLiteral("Open"), initialDir, filter);
        EXPECT_EQ(script.pending(), 0);
        return result;
    }

    linked_testing::HomeDrive home{true};
};

} // namespace

TEST_F(OpenDialog, FormTextsAndPictures)
{
    TQOROpenDialog dlg(nullptr);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("QOROpenDialog"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Файловый диалог"));
    EXPECT_EQ(dlg.OuterSize(), QSize(500, 400));
    EXPECT_EQ(dlg.BorderStyle(), pm::bsDialog);
    EXPECT_EQ(dlg.BorderIcons(), unsigned(pm::biSystemMenu | pm::biMinimize));
    EXPECT_EQ(dlg.font(), DialogFont());
    EXPECT_FALSE(dlg.WASBKSP);

    const std::pair<QString, QString> captions[] = {
        {dlg.BOK->text(), "OK"},
        {dlg.BCANCEL->text(), "Отмена"},
        {dlg.LABEL1->text(), "Выбор:"},
        {dlg.LABEL2->text(), "Фильтр:"},
        {dlg.XBHOME->Caption(), "Домашняя папка"},
        {dlg.XBDOCS->Caption(), "Документы"},
        {dlg.XBCDROM->Caption(), "CD-ROM"},
        {dlg.XBFLOPPY->Caption(), "Флоппи"},
        {dlg.EDNAME->toolTip(), "Имя выбранного обьекта"},
        {dlg.EDPATH->toolTip(), "Путь к файлу"},
        {dlg.XBUP->toolTip(), "Перейти на уровень вверх"},
        {dlg.XBREFRESH->toolTip(), "Обновить"},
        {dlg.XBNEW->toolTip(), "Создать папку"},
        {dlg.XBBOOKMARKS->toolTip(), "Закладки"},
        {dlg.XBADDBOOKMARK->toolTip(), "Добавить закладку"},
    };
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(shown, expected);

    // Below the 32-pixel tool bar; the navy panel down the left.
    EXPECT_EQ(dlg.TBAR->geometry(), QRect(0, 0, dlg.width(), 32));
    EXPECT_EQ(dlg.QPANEL->geometry(), QRect(0, 32, 100, dlg.height() - 32));
    EXPECT_EQ(pm::ColorOf(dlg.QPANEL), pm::RGBColor(0, 0, 128));
    EXPECT_EQ(dlg.PLIST->geometry(), QRect(105, 33, 385, 274));
    EXPECT_EQ(dlg.BOK->geometry(), QRect(410, 32 + 282, 80, 24));
    EXPECT_EQ(dlg.EDPATH->parentWidget(), dlg.TBAR);
    EXPECT_EQ(dlg.XBHOME->geometry(), QRect(10, 20, 80, 60));

    // The shipped pictures.
    for (TExplorerButton* b : {dlg.XBUP, dlg.XBREFRESH, dlg.XBNEW, dlg.XBBOOKMARKS, dlg.XBADDBOOKMARK, dlg.XBHOME,
                               dlg.XBDOCS, dlg.XBCDROM, dlg.XBFLOPPY})
        EXPECT_FALSE(b->Glyph().isNull()) << b->objectName().toStdString();
    EXPECT_EQ(dlg.XBHOME->Glyph().size(), QSize(32, 32));
    EXPECT_EQ(dlg.BMPDIR.size(), QSize(16, 16));
    EXPECT_EQ(dlg.BMPFILE.size(), QSize(16, 16));
}

TEST(OpenDialogPictures, MissingPicturesLeaveBlanks)
{
    linked_testing::HomeDrive home(false);
    home.drive.write(QStringLiteral("qor/Bitmaps/dialogs/up.bmp"), "not a bitmap");
    std::unique_ptr<TQOROpenDialog> dlg;
    ASSERT_NO_THROW(dlg = std::make_unique<TQOROpenDialog>(nullptr));
    EXPECT_TRUE(dlg->XBUP->Glyph().isNull());
    EXPECT_TRUE(dlg->XBHOME->Glyph().isNull());
    EXPECT_TRUE(dlg->BMPDIR.isNull());
    // The listing still lists.
    dlg->PLIST->SetPath(QStringLiteral("C:\\"));
    EXPECT_TRUE(Captions(dlg->PLIST).contains(QStringLiteral("qor")));
}

TEST_F(OpenDialog, FilterBoxOffersEveryEntryAndTheFirstMask)
{
    const struct {
        QString filter;
        QStringList items;
        QString mask;
    } cases[] = {
        {kPrograms, {"Programs (*.exe;*.com;*.cmd;*.bat)", "All files (*.*)"}, "*.exe;*.com;*.cmd;*.bat"},
        {"Texts (*.txt)|Pictures (bitmaps) (*.bmp)", {"Texts (*.txt)", "Pictures (bitmaps) (*.bmp)"}, "*.txt"},
        {"", {}, "*.*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        Run(QStringLiteral("C:\\WORK\\"), c.filter, [&](TQOROpenDialog* dlg) {
            QStringList items;
            for (int i = 0; i < dlg->CBMASK->count(); ++i)
                items << dlg->CBMASK->itemText(i);
            EXPECT_EQ(items, c.items);
            EXPECT_EQ(dlg->CBMASK->currentText(), c.items.value(0));
            EXPECT_EQ(dlg->PLIST->Mask(), c.mask);
        });
    }
    // Choosing the second line sets its mask and lists the files that fit.
    Run(QStringLiteral("C:\\WORK\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        EXPECT_EQ(Captions(dlg->PLIST), (QStringList{"SUB", "run.exe"}));
        Focus(dlg->CBMASK);
        PressKey(dlg, Qt::Key_Down);
        EXPECT_EQ(dlg->CBMASK->currentIndex(), 1);
        EXPECT_EQ(dlg->PLIST->Mask(), QStringLiteral("*.*"));
        EXPECT_EQ(Captions(dlg->PLIST), (QStringList{"SUB", "a.txt", "b.txt", "run.exe"}));
    });
}

TEST_F(OpenDialog, OkJoinsTheFolderFieldAndTheName)
{
    const struct {
        const char* folder;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\WORK\\", "a.txt", "C:\\WORK\\a.txt"},
        {"C:\\WORK", "a.txt", "C:\\WORK\\a.txt"},
        {"C:", "a.txt", "C:a.txt"},
        {"C:\\WORK\\", "", "C:\\WORK\\"},
        {"", "a.txt", "a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        const QString result = Run(QStringLiteral("C:\\WORK\\"), kPrograms, [&](TQOROpenDialog* dlg) {
            dlg->EDPATH->setText(QString::fromUtf8(c.folder));
            dlg->EDNAME->setText(QString::fromUtf8(c.name));
            Click(dlg->BOK);
        });
        EXPECT_EQ(result, QString::fromUtf8(c.result));
    }
}

// A typed name with a drive or a leading "\" is that path, not a name in the folder shown;
// one that names a folder opens it, and the dialog stays open.
TEST_F(OpenDialog, ATypedPathIsThatPath)
{
    drive().mkdir(QStringLiteral("d/DATA"));
    const qor::testing::ScopedEnv drives(
        "QOR_DRIVES", QStringLiteral("C=%1;D=%2;Z=/").arg(drive().root(), drive().host(QStringLiteral("d"))).toUtf8());
    const struct {
        const char* typed;
        const char* opened; // the folder the dialog shows after OK, or null when OK chose
        const char* result;
    } cases[] = {
        {"a.txt", nullptr, "C:\\WORK\\a.txt"},
        {"SUB\\new.txt", nullptr, "C:\\WORK\\SUB\\new.txt"},
        {"\\WORK\\SUB\\x.txt", nullptr, "C:\\WORK\\SUB\\x.txt"},
        {"C:\\fixtures\\latin1.txt", nullptr, "C:\\fixtures\\latin1.txt"},
        {"c:\\Work\\b.txt", nullptr, "C:\\Work\\b.txt"},
        // The drive of the folder shown: the name is in that folder.
        {"c:x.txt", nullptr, "C:\\WORK\\x.txt"},
        // Another drive: in its current folder, its root here.
        {"D:DATA\\y.txt", nullptr, "D:\\DATA\\y.txt"},
        {"SUB\\..\\b.txt", nullptr, "C:\\WORK\\b.txt"},
        {"..\\z.txt", nullptr, "C:\\z.txt"},
        {"D:", "D:\\", "D:\\x.txt"},
        {"d:\\data", "D:\\data\\", "D:\\data\\x.txt"},
        {"..", "C:\\", "C:\\x.txt"},
        {"\\WORK\\SUB\\", "C:\\WORK\\SUB\\", "C:\\WORK\\SUB\\x.txt"},
        {"C:\\WORK\\SUB\\DEEP", "C:\\WORK\\SUB\\DEEP\\", "C:\\WORK\\SUB\\DEEP\\x.txt"},
        // A drive or a folder that is not there: nothing to open, the dialog stays where it is.
        {"Q:", "C:\\WORK\\", "C:\\WORK\\x.txt"},
        {"C:\\NOPE\\", "C:\\WORK\\", "C:\\WORK\\x.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString result = Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
            dlg->EDNAME->setText(QString::fromUtf8(c.typed));
            Click(dlg->BOK);
            if (!c.opened)
                return;
            ASSERT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->PLIST->Path(), QString::fromUtf8(c.opened));
            EXPECT_EQ(dlg->EDPATH->text(), QString::fromUtf8(c.opened));
            EXPECT_EQ(dlg->DRBOX->Drive().toUpper(), QChar::fromLatin1(c.opened[0]));
            dlg->EDNAME->setText(QStringLiteral("x.txt"));
            Click(dlg->BOK);
        });
        EXPECT_EQ(result, QString::fromUtf8(c.result));
    }
}

TEST_F(OpenDialog, PickingAnEntryAndEnterInTheNameField)
{
    const QString result = Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Open"));
        EXPECT_EQ(dlg->EDPATH->text(), QStringLiteral("C:\\WORK\\"));
        Focus(dlg->PLIST);
        ClickEntry(dlg->PLIST, QStringLiteral("b.txt"));
        EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("b.txt"));
        PressKey(dlg, Qt::Key_Up);
        EXPECT_EQ(dlg->EDNAME->text(), dlg->PLIST->GetItem(dlg->PLIST->GetItemIndex())->GetCaption());
        EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("a.txt"));
        Focus(dlg->EDNAME);
        PressKey(dlg, Qt::Key_Return);
    });
    EXPECT_EQ(result, QStringLiteral("C:\\WORK\\a.txt"));
}

// A folder's name is never taken as the file's: it stands in the name field only while its
// entry is highlighted, gives way to the name the field held as soon as the listing goes
// elsewhere, and OK with it (highlighted or typed) opens the folder.
TEST_F(OpenDialog, AFoldersNameIsNeverTakenAsTheFilesName)
{
    drive().mkdir(QStringLiteral("qor/root/Documents"));
    const struct {
        const char* name;
        std::function<void(TQOROpenDialog*)> steps;
        const char* result;
    } cases[] = {
        {"entered, then Documents",
         [](TQOROpenDialog* dlg) {
             ClickEntry(dlg->PLIST, QStringLiteral("SUB"), true);
             EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\SUB\\"));
             EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("note.txt"));
             Click(dlg->XBDOCS);
             Click(dlg->BOK);
         },
         "C:\\qor\\root\\Documents\\note.txt"},
        {"highlighted: OK opens it",
         [](TQOROpenDialog* dlg) {
             ClickEntry(dlg->PLIST, QStringLiteral("SUB"));
             EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("SUB"));
             Click(dlg->BOK);
             EXPECT_TRUE(dlg->isVisible());
             EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\SUB\\"));
             EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("note.txt"));
             Click(dlg->BOK);
         },
         "C:\\WORK\\SUB\\note.txt"},
        {"highlighted with the arrow keys, then up",
         [](TQOROpenDialog* dlg) {
             Focus(dlg->PLIST);
             ClickEntry(dlg->PLIST, QStringLiteral("a.txt"));
             PressKey(dlg, Qt::Key_Up);
             EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("SUB"));
             Click(dlg->XBUP);
             Click(dlg->BOK);
         },
         "C:\\a.txt"},
        {"typed: OK opens it",
         [](TQOROpenDialog* dlg) {
             dlg->EDNAME->setText(QStringLiteral("SUB"));
             Click(dlg->BOK);
             EXPECT_TRUE(dlg->isVisible());
             EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\SUB\\"));
             EXPECT_EQ(dlg->EDNAME->text(), QString());
             dlg->EDNAME->setText(QStringLiteral("new.txt"));
             Click(dlg->BOK);
         },
         "C:\\WORK\\SUB\\new.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
            dlg->EDNAME->setText(QStringLiteral("note.txt"));
            c.steps(dlg);
        });
        EXPECT_EQ(result, QString::fromUtf8(c.result));
    }
}

// Started on another drive than the current one, the drive box names the folder's drive; a
// double click opens a folder in place and chooses a file.
TEST_F(OpenDialog, TheDriveBoxAgreesAndADoubleClickOnAFileChoosesIt)
{
    os2::DosSetDefaultDisk(26);
    const QString result = Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
        EXPECT_EQ(dlg->DRBOX->Drive(), QLatin1Char('C'));
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
        ClickEntry(dlg->PLIST, QStringLiteral("SUB"), true);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\SUB\\"));
        ASSERT_TRUE(dlg->isVisible());
        Click(dlg->XBUP);
        ClickEntry(dlg->PLIST, QStringLiteral("b.txt"), true);
        EXPECT_FALSE(dlg->isVisible());
    });
    os2::DosSetDefaultDisk(3);
    EXPECT_EQ(result, QStringLiteral("C:\\WORK\\b.txt"));
}

// A folder and a file whose names are not UTF-8 list, and fill the two fields, with such
// a byte as "\xFF"; what is chosen is the entry itself, and a name edited around the
// bytes keeps them.
TEST_F(OpenDialog, NamesThatAreNotUtf8ShowTheirBytesAndAreChosenWhole)
{
    ::mkdir((os2::HostNameToBytes(drive().root()) + "/WORK/bad\xff").constData(), 0755);
    drive().writeRaw("WORK/bad\xff/in\xfe.txt", "i");
    const QString folder = os2::HostNameFromBytes("C:\\WORK\\bad\xff\\");
    const struct {
        const char* typedName; // none: the entry clicked
        QByteArray result;
    } cases[] = {
        {nullptr, "C:\\WORK\\bad\xff\\in\xfe.txt"},
        {"out\\xFE.txt", "C:\\WORK\\bad\xff\\out\xfe.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedName ? c.typedName : "clicked");
        const QString all = QStringLiteral("All (*.*)|");
        const QString result = Run(QStringLiteral("C:\\WORK\\"), all, [&](TQOROpenDialog* dlg) {
            EXPECT_TRUE(Captions(dlg->PLIST).contains(QStringLiteral("bad\\xFF")));
            ClickEntry(dlg->PLIST, QStringLiteral("bad\\xFF"), true);
            EXPECT_EQ(dlg->PLIST->Path(), folder);
            EXPECT_EQ(dlg->EDPATH->text(), QStringLiteral("C:\\WORK\\bad\\xFF\\"));
            EXPECT_EQ(Captions(dlg->PLIST), QStringList{QStringLiteral("in\\xFE.txt")});
            ClickEntry(dlg->PLIST, QStringLiteral("in\\xFE.txt"));
            EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("in\\xFE.txt"));
            if (c.typedName)
                dlg->EDNAME->setText(QString::fromUtf8(c.typedName));
            Click(dlg->BOK);
        });
        EXPECT_EQ(os2::HostNameToBytes(result), c.result);
    }
}

TEST_F(OpenDialog, CancelEscAndTheFrameGiveNothing)
{
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        const QString result = Run(QStringLiteral("C:\\WORK\\"), kPrograms, [&](TQOROpenDialog* dlg) {
            dlg->EDNAME->setText(QStringLiteral("typed.txt"));
            if (how == 0)
                Click(dlg->BCANCEL);
            else if (how == 1)
                PressKey(dlg, Qt::Key_Escape);
            else
                dlg->close();
        });
        EXPECT_EQ(result, QString());
    }
}

TEST_F(OpenDialog, AFolderThatIsNoneLeavesTheFolderFieldEmpty)
{
    const QString result = Run(QStringLiteral("C:\\NOPE\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        EXPECT_EQ(dlg->EDPATH->text(), QString());
        EXPECT_EQ(dlg->PLIST->Path(), QString());
        dlg->EDNAME->setText(QStringLiteral("x.txt"));
        Click(dlg->BOK);
    });
    EXPECT_EQ(result, QStringLiteral("x.txt"));
}

TEST_F(OpenDialog, APathLongerThanAShortStringIsRefusedAndTheDialogStaysOpen)
{
    const QString folder = QStringLiteral("C:\\") + QString(240, u'f') + u'\\';
    const QString result = Run(QStringLiteral("C:\\WORK\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        dlg->EDPATH->setText(folder);
        dlg->EDNAME->setText(QStringLiteral("a-long-name.txt")); // 259 characters
        Click(dlg->BOK);
        EXPECT_TRUE(dlg->isVisible());
        PressKey(dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        dlg->EDNAME->setText(QStringLiteral("a.txt")); // 250
        Click(dlg->BOK);
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(result, folder + QStringLiteral("a.txt"));
}

TEST_F(OpenDialog, BackspaceOutsideTheNameFieldGoesUpOneFolderPerPress)
{
    Run(QStringLiteral("C:\\WORK\\SUB\\DEEP\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        Focus(dlg->PLIST);
        PressKey(dlg, Qt::Key_Backspace);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\SUB\\"));
        EXPECT_FALSE(dlg->WASBKSP);
        PressKey(dlg, Qt::Key_Backspace);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
        // Inside the name field Backspace only edits.
        Focus(dlg->EDNAME);
        QTest::keyClicks(dlg->EDNAME, QStringLiteral("ab"));
        PressKey(dlg, Qt::Key_Backspace);
        EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("a"));
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
        // The filter box too moves up.
        Focus(dlg->CBMASK);
        PressKey(dlg, Qt::Key_Backspace);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\"));
        // At a drive root nothing happens.
        PressKey(dlg, Qt::Key_Backspace);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\"));
        EXPECT_EQ(dlg->EDPATH->text(), QStringLiteral("C:\\"));
    });
}

// With keys alone, no arrow pressed: every listing has a current entry, which a screen
// reader reads and Return opens (the first, or after going up the folder left), and the name
// field keeps what it held, as nothing is selected by it.
TEST_F(OpenDialog, EveryListingHasACurrentEntryForTheKeys)
{
    Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
        dlg->EDNAME->setText(QStringLiteral("note.txt"));
        Focus(dlg->PLIST);
        const struct {
            Qt::Key key; // pressed first, or Qt::Key_unknown for the listing as the dialog opened
            const char* path;
            const char* current;
        } steps[] = {
            {Qt::Key_unknown, "C:\\WORK\\", "SUB"},
            {Qt::Key_Return, "C:\\WORK\\SUB\\", "DEEP"},
            {Qt::Key_Backspace, "C:\\WORK\\", "SUB"},
            {Qt::Key_Backspace, "C:\\", "WORK"},
        };
        for (const auto& s : steps) {
            if (s.key != Qt::Key_unknown)
                PressKey(dlg, s.key);
            const QString path = QString::fromUtf8(s.path);
            SCOPED_TRACE(s.path);
            EXPECT_EQ(dlg->PLIST->Path(), path);
            const int current = int(Captions(dlg->PLIST).indexOf(QString::fromUtf8(s.current)));
            ASSERT_GE(current, 0);
            EXPECT_EQ(dlg->PLIST->currentIndex().row(), current);
            EXPECT_EQ(dlg->PLIST->GetItemIndex(), -1);
            EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("note.txt"));
        }
    });
}

TEST_F(OpenDialog, TheNameFieldFollowsTheSelectionButNotWhileTyping)
{
    Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
        Focus(dlg->PLIST);
        ClickEntry(dlg->PLIST, QStringLiteral("SUB"));
        for (int i = 1; i < 4; ++i) {
            PressKey(dlg, Qt::Key_Down);
            EXPECT_EQ(dlg->PLIST->GetItemIndex(), i);
            EXPECT_EQ(dlg->EDNAME->text(), dlg->PLIST->GetItem(i)->GetCaption());
        }
        Focus(dlg->EDNAME);
        dlg->EDNAME->clear();
        QTest::keyClicks(dlg->EDNAME, QStringLiteral("new.txt"));
        EXPECT_EQ(dlg->EDNAME->text(), QStringLiteral("new.txt"));
    });
}

TEST_F(OpenDialog, F5RereadsAndF7AsksOnceWhateverHasTheFocus)
{
    int prompts = 0;
    ModalScript script;
    Run(QStringLiteral("C:\\WORK\\"), QStringLiteral("All (*.*)|"), [&](TQOROpenDialog* dlg) {
        Focus(dlg->EDNAME);
        drive().write(QStringLiteral("WORK/later.txt"), "l");
        EXPECT_FALSE(Captions(dlg->PLIST).contains(QStringLiteral("later.txt")));
        PressKey(dlg, Qt::Key_F5);
        EXPECT_TRUE(Captions(dlg->PLIST).contains(QStringLiteral("later.txt")));
        EXPECT_EQ(Captions(dlg->PLIST).count(QStringLiteral("later.txt")), 1);

        script.on(QStringLiteral("PromptDlg"), [&](pm::TForm* prompt) {
            ++prompts;
            EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Создать папку"));
            PressKey(prompt, Qt::Key_Escape);
        });
        Focus(dlg->EDPATH);
        PressKey(dlg, Qt::Key_F7);
        // Whatever the key set off has run: a second prompt would have come.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(script.pending(), 0);
}

// A screen reader reads every field of the dialog by the label beside it, or, in the tool bar
// where none stands, by its hint or what it holds; the tool buttons by their hints.
TEST_F(OpenDialog, EveryFieldAndButtonIsNamedForAScreenReader)
{
    TQOROpenDialog dlg(nullptr);
    const std::pair<QWidget*, QString> named[] = {
        {dlg.EDNAME, dlg.LABEL1->text()},
        {dlg.CBMASK, dlg.LABEL2->text()},
        {dlg.EDPATH, dlg.EDPATH->toolTip()},
        {dlg.XBUP, dlg.XBUP->toolTip()},
        {dlg.XBADDBOOKMARK, dlg.XBADDBOOKMARK->toolTip()},
    };
    for (const auto& [control, name] : named) {
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(reader->text(QAccessible::Name), name);
    }
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(dlg.DRBOX)->text(QAccessible::Name).isEmpty());
}

namespace {

// Presses Tab until `target` has the focus; false when a whole round passes without it.
bool TabTo(TQOROpenDialog* dlg, QWidget* target)
{
    for (int i = 0; i < 20 && dlg->focusWidget() != target; ++i)
        PressKey(dlg, Qt::Key_Tab);
    return dlg->focusWidget() == target;
}

} // namespace

// Tab reaches every control as the form is read, each tool and place button showing its
// focus; Space and Return press a button, Return on OK gives the path and Space on Cancel
// gives nothing. No mouse event.
TEST_F(OpenDialog, KeysAloneReachAndPressEveryControl)
{
    QString result = Run(QStringLiteral("C:\\WORK\\SUB\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        const QList<QWidget*> order = {dlg->XBUP,    dlg->XBREFRESH, dlg->XBNEW,    dlg->XBBOOKMARKS,
                                       dlg->XBADDBOOKMARK, dlg->DRBOX, dlg->EDPATH, dlg->XBHOME,
                                       dlg->XBDOCS,  dlg->XBCDROM,   dlg->XBFLOPPY, dlg->PLIST,
                                       dlg->EDNAME,  dlg->CBMASK,    dlg->BOK,      dlg->BCANCEL};
        ASSERT_TRUE(TabTo(dlg, dlg->XBUP));
        for (qsizetype i = 0; i < order.size(); ++i) {
            ASSERT_EQ(dlg->focusWidget(), order[i]) << "stop " << i << ": " << dlg->focusWidget()->objectName().toStdString();
            if (auto* button = qobject_cast<TExplorerButton*>(order[i])) {
                EXPECT_TRUE(button->ShowsFocus()) << button->objectName().toStdString();
            }
            PressKey(dlg, Qt::Key_Tab);
        }
        EXPECT_EQ(dlg->focusWidget(), dlg->XBUP) << "the round closes";

        PressKey(dlg, Qt::Key_Space);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\WORK\\"));
        PressKey(dlg, Qt::Key_Return);
        EXPECT_EQ(dlg->PLIST->Path(), QStringLiteral("C:\\"));
        // Reached by Tab, the name field's text is selected: typing replaces it.
        ASSERT_TRUE(TabTo(dlg, dlg->EDNAME));
        QTest::keyClicks(dlg->EDNAME, QStringLiteral("new.txt"));
        ASSERT_TRUE(TabTo(dlg, dlg->BOK));
        PressKey(dlg, Qt::Key_Return);
    });
    EXPECT_EQ(result, QStringLiteral("C:\\new.txt"));

    result = Run(QStringLiteral("C:\\WORK\\"), kPrograms, [&](TQOROpenDialog* dlg) {
        ASSERT_TRUE(TabTo(dlg, dlg->EDNAME));
        QTest::keyClicks(dlg->EDNAME, QStringLiteral("a.txt"));
        ASSERT_TRUE(TabTo(dlg, dlg->BCANCEL));
        PressKey(dlg, Qt::Key_Space);
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(result, QString());
}
