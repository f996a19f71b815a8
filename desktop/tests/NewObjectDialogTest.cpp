/*
 * Drives the desktop's new-object dialog end to end. Each test seeds a temporary drive with a
 * desktop.progs that holds one folder object, starts a TMainForm from C:\qor\, and opens the
 * dialog through its menu action. It then types into the fields and ends with OK, Enter, Esc or
 * Cancel. Results are checked in the bytes of desktop.progs, in the icons and captions on the
 * desktop, and in what a fresh start reads back. Boxes and open-file dialogs are answered inside
 * WhileModal callbacks, while WithoutModal wraps steps that must raise no box; start must run
 * before open, which reaches the dialog through form.
 */
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopObjectsFile.h"
#include "desktop/DesktopWindow.h"
#include "desktop/NewObjectDialog.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "desktop/tests/IconImages.h"

#include "controls/DirectoryEdit.h"
#include "controls/XplorBtn.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/os/HostNames.h"
#include "platform/pm/Form.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wex;
using qor::testing::TempDrive;
using wex::testing::DesktopProgsHeader;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// One FOLDER record of nine CRLF-separated lines: type, caption, icon, X 200, Y 300, name, folder,
// empty parameters and session type 2. The OK test expects a new record to follow after one more
// CRLF, with no line break after its last line.
const QByteArray progsWithOneFolder = DesktopProgsHeader + "\r\nFOLDER\r\nGames\r\nC:\\nowhere.ico\r\n200\r\n300\r\n"
                                                           "C:\\Games\\\r\nC:\\Games\\\r\n\r\n2";

// Members are destroyed in reverse order, so form goes before drive and the desktop is torn down
// while its files still exist.
class NewObjectDialog : public ::testing::Test {
protected:
    // Writes the config folder, the trash mark and the one-folder desktop.progs before any test
    // starts a desktop, so each start reads exactly one object.
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progsWithOneFolder);
    }

    // A desktop started from C:\qor\, once its start-up steps have run.
    TMainForm& start()
    {
        // The new desktop is built before this assignment releases the old one, so tests that
        // start again call form.reset() first and two desktops never exist together.
        form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
        form->show();
        // Polls StartupDone for up to 5000 ms; on timeout only the expectation fails and the
        // half-started form is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        return *form;
    }

    // The dialog as the desktop menu shows it.
    TNewForm& open()
    {
        // The item is found by object name, so the dialog is reached the way the menu reaches it
        // and not through a direct call.
        QAction* item = form->findChild<QAction*>(QStringLiteral("mNewObject"));
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        // The trigger makes NewForm when it does not exist yet, as the last test shows, so the
        // pointer is read only after it.
        EXPECT_TRUE(form->NewForm->isVisible());
        return *form->NewForm;
    }

    // Types the texts into the fields, from edText on; the type stays as it is.
    static void fill(TNewForm& dialog, const TDesktopObjectLines& lines)
    {
        // The eight edits match entries 1 to 8 of TDesktopObjectLines; entry 0, the type, belongs
        // to the combo box and is not touched here.
        QLineEdit* const fields[] = {dialog.edText, dialog.edBitmap, dialog.edX, dialog.edY,
                                     dialog.edName, dialog.edPath, dialog.edParams, dialog.edSesType};
        for (int i = 0; i < 8; ++i) {
            // The dialog keeps its texts between showings and keyClicks types at the cursor, so
            // without clear the new text would be added to the old.
            fields[i]->clear();
            QTest::keyClicks(fields[i], lines[size_t(i) + 1]);
        }
    }

    // Clicks OK, which shows a box, and answers it: the box's text.
    static QString okMessage(TNewForm& dialog)
    {
        QString message;
        // The click raises a box; all its label texts are joined into the result, and Return
        // closes it so the click can finish.
        WhileModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); },
                   [&](QWidget* box) {
                       for (const QLabel* label : box->findChildren<QLabel*>())
                           message += label->text();
                       QTest::keyClick(box, Qt::Key_Return);
                   });
        return message;
    }

    // Writes a 32 by 32 ICO filled with one colour; for example "qor/Bitmaps/wex/Exec.ico" first
    // makes "qor/Bitmaps/wex", the part before the last slash.
    void writeIcon(const QString& relative, QColor colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        drive.mkdir(relative.left(relative.lastIndexOf(u'/')));
        // ASSERT in a void helper only returns from the helper; the calling test goes on and fails
        // later on the picture colour.
        ASSERT_TRUE(picture.save(drive.host(relative), "ICO")) << relative.toStdString();
    }

    // The raw bytes, so comparisons cover the CRLF separators and the lack of a trailing line
    // break.
    QByteArray progs() const { return drive.read(QStringLiteral("qor/QORConf/desktop.progs")); }

    // Clicks a browse button and acts on the open-file dialog it shows.
    static void browse(QAbstractButton* button, const std::function<void(qor::TQOROpenDialog*)>& act)
    {
        // The ASSERT inside the callback only leaves the callback, so act is skipped when the
        // modal window is not an open-file dialog.
        WhileModal([&] { QTest::mouseClick(button, Qt::LeftButton); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<qor::TQOROpenDialog*>(modal);
                       ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
                       act(dialog);
                   });
    }

    // An empty folder keeps the one the open-file dialog started in; the name is set in either
    // case before OK.
    static void choose(qor::TQOROpenDialog* dialog, const QString& folder, const QString& name)
    {
        if (!folder.isEmpty())
            dialog->EDPATH->setText(folder);
        dialog->EDNAME->setText(name);
        QTest::mouseClick(dialog->BOK, Qt::LeftButton);
    }

    TempDrive drive;
    std::unique_ptr<TMainForm> form;
};

// A whole APP record at X 100 and Y 50 with empty parameters and session type 0; tests copy it and
// change single entries.
const TDesktopObjectLines editor = {"APP", "Editor", "bitmaps\\wex\\Exec.ico", "100", "50", "d:\\apps\\ed.exe",
                                    "d:\\apps\\", "", "0"};

} // namespace

TEST_F(NewObjectDialog, OkAppendsTheObjectAndPutsItOnTheDesktop)
{
    // The record says bitmaps in lower case while the file sits under Bitmaps, so the red pixel
    // checked below proves that the icon is found despite the case.
    writeIcon(QStringLiteral("qor/Bitmaps/wex/Exec.ico"), Qt::red);
    TMainForm& f = start();
    TNewForm& dialog = open();
    // A fresh dialog offers APP and session type 0 before anything is typed.
    EXPECT_EQ(dialog.edType->currentText(), QStringLiteral("APP"));
    EXPECT_EQ(dialog.edSesType->text(), QStringLiteral("0"));
    fill(dialog, editor);
    WithoutModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });

    EXPECT_FALSE(dialog.isVisible());
    // The file is the old bytes plus one CRLF and the nine typed lines, in the order of fill.
    EXPECT_EQ(progs(), progsWithOneFolder + "\r\nAPP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n100\r\n50\r\nd:\\apps\\ed.exe\r\n"
                                            "d:\\apps\\\r\n\r\n0");
    // Objects[0] is the seeded folder and Objects[1] the new object.
    ASSERT_EQ(f.ObjectCount(), 2);
    const TDesktopObject& object = f.Objects[1];
    // The icon's frame is 34 by 34 at exactly the typed X 100 and Y 50.
    EXPECT_EQ(object.Icon->geometry(), QRect(100, 50, 34, 34));
    EXPECT_EQ(wex::testing::ShownAt(f, object.Icon->geometry()), wex::testing::PaintedIcon(*object.Icon));
    // ObjectIndex counts from 1: the second object carries 2 while sitting at Objects[1].
    EXPECT_EQ(object.Icon->ObjectIndex, 2);
    EXPECT_EQ(object.Icon->Picture.image.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(object.CaptionLabel->text(), QStringLiteral("Editor"));
    // The caption sits 5 px under the icon: 50 + 34 + 5 = 89.
    EXPECT_EQ(object.CaptionLabel->y(), 50 + 34 + 5);
    // Centred on the icon: a caption 60 px wide gives 100 + (34 - 60) / 2 = 87.
    EXPECT_EQ(object.CaptionLabel->x(), 100 + (34 - object.CaptionLabel->width()) / 2);
    EXPECT_EQ(object.FileName, QStringLiteral("d:\\apps\\ed.exe"));
    EXPECT_EQ(object.WorkFolder, QStringLiteral("d:\\apps\\"));
    EXPECT_EQ(object.ObjectType, QStringLiteral("APP"));
}

// An object given no place and no icon lands at the next free place in view, with the
// picture its program gives; one whose icon would lie off the desktop lands there too. The
// file keeps the place and the icon it got, and the next start shows them again.
TEST_F(NewObjectDialog, ANewObjectWithoutPlaceOrIconLandsInViewWithItsProgramsIcon)
{
    // A second object at 32, 64, so every place taken below comes after it.
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                progsWithOneFolder + "\r\nAPP\r\nFirst\r\nbitmaps\\wex\\Exec.ico\r\n32\r\n64\r\nfirst.exe\r\n\r\n\r\n0");
    writeIcon(QStringLiteral("qor/Bitmaps/Programs/mereth.ico"), Qt::blue);
    writeIcon(QStringLiteral("qor/Bitmaps/wex/Exec.ico"), Qt::red);
    TMainForm& f = start();
    // The screen size, which both the icon and its caption must stay inside.
    const QRect desktop(QPoint(0, 0), f.screen()->size());
    const struct {
        const char* x;
        const char* y;
        const char* program;
        QPoint at;
        QByteArray icon;
        // Free places are taken down one column at X 32 in steps of 64: 128, 192, 256, 320. X 5000
        // and the negative place lie off the desktop and are placed the same way as empty ones.
        QColor colour;
    } cases[] = {
        {"", "", "mereth", {32, 128}, "Bitmaps\\Programs\\mereth.ico", Qt::blue},
        {"", "", "d:\\apps\\ed.exe", {32, 192}, "bitmaps\\wex\\Exec.ico", Qt::red},
        {"5000", "40", "mereth", {32, 256}, "Bitmaps\\Programs\\mereth.ico", Qt::blue},
        {"-20", "-20", "mereth", {32, 320}, "Bitmaps\\Programs\\mereth.ico", Qt::blue},
    };
    int count = f.ObjectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TNewForm& dialog = open();
        fill(dialog, {"APP", "Dictionary", "", QString::fromLatin1(c.x), QString::fromLatin1(c.y),
                      QString::fromLatin1(c.program), "", "", "0"});
        WithoutModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });
        ASSERT_EQ(f.ObjectCount(), ++count);
        const TDesktopObject& object = f.Objects.last();
        EXPECT_EQ(object.Icon->pos(), c.at);
        // The union of icon and caption frames must lie on the screen, so a caption hanging off
        // the edge fails too.
        EXPECT_TRUE(desktop.contains(object.Icon->geometry() | object.CaptionLabel->geometry()));
        EXPECT_EQ(object.Icon->Picture.image.pixelColor(16, 16), c.colour);
        // The record keeps the place and the icon name the desktop chose, not the empty or
        // off-screen values typed.
        EXPECT_TRUE(progs().endsWith("\r\nAPP\r\nDictionary\r\n" + c.icon + "\r\n" + QByteArray::number(c.at.x()) + "\r\n"
                                     + QByteArray::number(c.at.y()) + "\r\n" + c.program + "\r\n\r\n\r\n0"))
            << progs().toStdString();
    }

    // The old desktop is released before start builds a new one that reads the file back.
    form.reset();
    TMainForm& again = start();
    ASSERT_EQ(again.ObjectCount(), count);
    // Objects[2] is the first Dictionary: the folder and First come before it.
    EXPECT_EQ(again.Objects[2].Icon->pos(), QPoint(32, 128));
    EXPECT_EQ(again.Objects[2].Icon->Picture.image.pixelColor(16, 16), QColor(Qt::blue));
}

// The file keeps what was typed; the desktop reads it by its number rule, now and at the
// next start alike.
TEST_F(NewObjectDialog, AnXThatIsNoNumberIsWrittenAsTypedAndStandsAtTheLeftEdge)
{
    start();
    TNewForm& dialog = open();
    TDesktopObjectLines lines = editor;
    // A non-numeric X; the record keeps "abc" while the desktop places the icon at X 0.
    lines[dolX] = QStringLiteral("abc");
    fill(dialog, lines);
    // Index 1 is FOLDER, as the expected record's first line shows.
    dialog.edType->setCurrentIndex(1);
    WithoutModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });
    EXPECT_TRUE(progs().endsWith("\r\nFOLDER\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\nabc\r\n50\r\nd:\\apps\\ed.exe\r\n"
                                 "d:\\apps\\\r\n\r\n0"));
    // This test writes no Exec.ico, hence the placeholder below.
    EXPECT_EQ(form->Objects.last().Icon->pos(), QPoint(0, 50));
    // No such icon file here: the placeholder.
    EXPECT_EQ(form->Objects.last().Icon->Picture.image, form->imgNone.image);

    form.reset();
    TMainForm& again = start();
    ASSERT_EQ(again.ObjectCount(), 2);
    // The restarted desktop reads "abc" by the same rule and puts the icon at X 0 again.
    EXPECT_EQ(again.Objects[1].Icon->pos(), QPoint(0, 50));
}

TEST_F(NewObjectDialog, AFieldWithALineBreakBuildsNothingAndKeepsTheDialogOpen)
{
    TMainForm& f = start();
    TNewForm& dialog = open();
    fill(dialog, editor);
    // setText, not keyClicks, so the line break really lands in the field, as the next line
    // checks.
    dialog.edName->setText(QStringLiteral("d:\\two\nlines.exe"));
    ASSERT_TRUE(dialog.edName->text().contains(u'\n'));
    const QString message = okMessage(dialog);
    // The box names the field by its label text.
    EXPECT_TRUE(message.contains(QStringLiteral("Полное Имя (Диск:\\Путь\\Имя)"))) << message.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The file is byte for byte the seeded one and no object is added.
    EXPECT_EQ(progs(), progsWithOneFolder);
    EXPECT_EQ(f.ObjectCount(), 1);
}

// OK on a form that names no program or folder (empty, or blanks only) makes nothing: no
// icon, nothing written; the user is told which field to fill in, and the dialog stays.
TEST_F(NewObjectDialog, OkWithoutAProgramMakesNothingAndSaysSo)
{
    TMainForm& f = start();
    TNewForm& dialog = open();
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        // The trace shows 0 or 3, telling the empty name from the blank one.
        SCOPED_TRACE(name.size());
        TDesktopObjectLines lines = editor;
        lines[dolFileName] = name;
        fill(dialog, lines);
        // The whole message is compared, not just the field label.
        EXPECT_EQ(okMessage(dialog), QStringLiteral("Не указана программа или папка: заполните поле \"Полное Имя "
                                          "(Диск:\\Путь\\Имя)\". Объект не создан."));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(progs(), progsWithOneFolder);
        EXPECT_EQ(f.ObjectCount(), 1);
    }
}

TEST_F(NewObjectDialog, EnterIsOkAndEscIsCancel)
{
    TMainForm& f = start();
    TNewForm& dialog = open();
    fill(dialog, editor);
    // Return in an edit acts as OK: the object is made and the dialog closes without a box.
    WithoutModal([&] { QTest::keyClick(dialog.edPath, Qt::Key_Return); });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.ObjectCount(), 2);
    // Kept to prove that the Esc below writes nothing more.
    const QByteArray written = progs();

    // The same dialog object is shown again, so the reference taken earlier stays valid.
    open();
    QTest::keyClick(dialog.edX, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.ObjectCount(), 2);
    EXPECT_EQ(progs(), written);
}

// The dialog is never cleared, and every showing translates its texts again, also when
// it is open already.
TEST_F(NewObjectDialog, TheFieldsAreKeptAndTheTextsTranslatedAtEachShowing)
{
    start();
    TNewForm& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Создание обьекта рабочего стола"));
    fill(dialog, editor);
    dialog.edType->setCurrentIndex(1);
    WithoutModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });

    // A language choice and a language file written after the first showing; the next open must
    // read them.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=xx\r\n");
    drive.write(QStringLiteral("qor/Languages/xx.nls"), "wexCreateCaption=New object\r\nwexCreate8=Folder\r\n");
    open();
    TDesktopObjectLines kept = editor;
    kept[dolType] = QStringLiteral("FOLDER");
    // The typed record survives OK and a reopen, including the FOLDER type chosen in the combo
    // box.
    EXPECT_EQ(dialog.Lines(), kept);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New object"));
    EXPECT_EQ(dialog.LPath->text(), QStringLiteral("Folder"));

    // Cancel keeps what was typed too.
    QTest::keyClicks(dialog.edParams, QStringLiteral("-x"));
    // Cancel hides the dialog but keeps the "-x" typed into the parameters.
    QTest::mouseClick(dialog.bCancel, Qt::LeftButton);
    drive.write(QStringLiteral("qor/Languages/xx.nls"), "wexCreateCaption=Another\r\n");
    open();
    EXPECT_EQ(dialog.edParams->text(), QStringLiteral("-x"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Another"));
    drive.write(QStringLiteral("qor/Languages/xx.nls"), "wexCreateCaption=Once more\r\n");
    // Opened again while still visible from the open at 306, and the title is translated again all
    // the same.
    open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Once more"));
}

TEST_F(NewObjectDialog, TheIconBrowse)
{
    // The home tree spells the folder "Bitmaps".
    writeIcon(QStringLiteral("qor/Bitmaps/wex/Folder.ico"), Qt::yellow);
    // The folder exists but a.ico is never written; the field still takes the chosen path.
    drive.mkdir(QStringLiteral("icons"));
    start();
    TNewForm& dialog = open();
    using Dialog = qor::TQOROpenDialog;
    const struct {
        const char* what;
        std::function<void(Dialog*)> act;
        const char* field;
    } cases[] = {
        {"the shipped folder, as the dialog starts in it",
         [](Dialog* d) { choose(d, QString(), QStringLiteral("Folder.ico")); }, "bitmaps\\wex\\Folder.ico"},
        {"the shipped folder, as the listing spells it",
         [](Dialog* d) { choose(d, QStringLiteral("C:\\qor\\Bitmaps\\wex\\"), QStringLiteral("Folder.ico")); },
         "bitmaps\\wex\\Folder.ico"},
        {"another folder", [](Dialog* d) { choose(d, QStringLiteral("C:\\icons\\"), QStringLiteral("a.ico")); },
         "C:\\icons\\a.ico"},
        {"cancel", [](Dialog* d) { QTest::mouseClick(d->BCANCEL, Qt::LeftButton); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before each case so that a case which leaves the field alone would show as
        // "old.ico".
        dialog.edBitmap->setText(QStringLiteral("old.ico"));
        browse(dialog.ExplorerButton1, [&](Dialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Выберите пиктограмму"));
            EXPECT_EQ(d->CBMASK->currentText(), QStringLiteral("Пиктограммы (*.ico)"));
            EXPECT_EQ(d->EDPATH->text().compare(QStringLiteral("C:\\qor\\bitmaps\\wex\\"), Qt::CaseInsensitive), 0)
                << d->EDPATH->text().toStdString();
            c.act(d);
        });
        // A choice inside the home's bitmaps\wex gives a path relative to the home in lower case,
        // however the folder was typed; another folder gives the full path; cancel empties the
        // field.
        EXPECT_EQ(dialog.edBitmap->text(), QString::fromLatin1(c.field));
    }
}

TEST_F(NewObjectDialog, TheProgramBrowseSetsTheNameAndTheFolder)
{
    drive.mkdir(QStringLiteral("apps"));
    // The folder the open-file dialog starts in must exist.
    drive.mkdir(QStringLiteral("qor/Bitmaps/wex"));
    start();
    TNewForm& dialog = open();
    browse(dialog.ebPath, [](qor::TQOROpenDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Открытие файла"));
        EXPECT_EQ(d->CBMASK->currentText(), QStringLiteral("Программы (*.exe;*.com;*.cmd;*.bat)"));
        EXPECT_EQ(d->EDPATH->text().compare(QStringLiteral("C:\\qor\\bitmaps\\wex\\"), Qt::CaseInsensitive), 0);
        choose(d, QStringLiteral("C:\\apps\\"), QStringLiteral("tool.exe"));
    });
    // The program browse fills both the name and that file's folder with a trailing backslash.
    EXPECT_EQ(dialog.edName->text(), QStringLiteral("C:\\apps\\tool.exe"));
    EXPECT_EQ(dialog.edPath->text(), QStringLiteral("C:\\apps\\"));

    // A name that is not UTF-8 shows as names are shown, and the object gets the name itself.
    drive.writeRaw("apps/bad\xff.exe", "x");
    browse(dialog.ebPath, [](qor::TQOROpenDialog* d) {
        choose(d, QStringLiteral("C:\\apps\\"), QStringLiteral("bad\\xFF.exe"));
    });
    // The field shows the byte as the four characters backslash, x, F, F, and HostNameToBytes
    // turns that back into the raw byte.
    EXPECT_EQ(dialog.edName->text(), QStringLiteral("C:\\apps\\bad\\xFF.exe"));
    EXPECT_EQ(os2::HostNameToBytes(dialog.Lines()[dolFileName]), QByteArray("C:\\apps\\bad\xff.exe"));
    EXPECT_EQ(dialog.Lines()[dolWorkFolder], QStringLiteral("C:\\apps\\"));

    // Cancel in the program browse empties both the name and the folder.
    browse(dialog.ebPath, [](qor::TQOROpenDialog* d) { QTest::mouseClick(d->BCANCEL, Qt::LeftButton); });
    EXPECT_EQ(dialog.edName->text(), QString());
    EXPECT_EQ(dialog.edPath->text(), QString());
}

// A new icon shows the wallpaper under itself only while one is loaded, as the loaded
// icons do.
TEST_F(NewObjectDialog, ANewIconRefersToTheWallpaperOnlyWhileOneIsLoaded)
{
    QImage sea(40, 40, QImage::Format_RGB32);
    sea.fill(Qt::cyan);
    ASSERT_TRUE(sea.save(drive.host(QStringLiteral("qor/sea.bmp")), "BMP"));
    // vgradient loads no wallpaper picture and stretch does, so one run checks each branch.
    for (const char* style : {"vgradient", "stretch"}) {
        SCOPED_TRACE(style);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"),
                    QByteArray("wallpaper=sea.bmp\r\nwallpaperstyle=") + style + "\r\n");
        TMainForm& f = start();
        TNewForm& dialog = open();
        fill(dialog, editor);
        WithoutModal([&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });
        const TDImage* icon = f.Objects.last().Icon.get();
        if (QLatin1String(style) == u"vgradient") {
            EXPECT_FALSE(f.WallpaperLoaded);
            EXPECT_EQ(icon->WallpaperRef, nullptr);
        } else {
            ASSERT_TRUE(f.WallpaperLoaded);
            EXPECT_EQ(icon->WallpaperRef, f.WallpaperPicture.get());
        }
        // Released each round so that the next start reads the newly written wex.cfg.
        form.reset();
    }
}

TEST_F(NewObjectDialog, WithoutALanguageFileTheDefaultTextsShow)
{
    start();
    TNewForm& dialog = open();
    const std::pair<QString, const char*> texts[] = {
        {dialog.windowTitle(), "Создание обьекта рабочего стола"},
        {dialog.Label1->text(), "Для создания нового обьекта на Рабочем столе КOR заполните"},
        {dialog.Label2->text(), "форму. Изменения запишутся в файл конфигурации desktop.progs"},
        {dialog.LType->text(), "Тип (APP/FOLDER)"},
        {dialog.LCaption->text(), "Текст под пиктограммой"},
        {dialog.LBitmap->text(), "Пиктограмма (.ico)"},
        {dialog.LCoords->text(), "Координаты на Рабочем Столе"},
        {dialog.LName->text(), "Полное Имя (Диск:\\Путь\\Имя)"},
        {dialog.LPath->text(), "Путь"},
        {dialog.LParams->text(), "Параметры запуска"},
        {dialog.LParams1->text(), "Тип сессии"},
        {dialog.bOk->text(), "ОК"},
        {dialog.bCancel->text(), "Отмена"},
        {dialog.LPath1->text(), "X"},
        {dialog.LPath2->text(), "Y"},
    };
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(shown, QString::fromUtf8(expected));
}

// The dialog as the desktop makes it: hidden until the menu shows it, a fixed dialog frame
// with a title bar, centred the first time only; and its texts fit in either language.
TEST_F(NewObjectDialog, FrameAndLayout)
{
    for (const QString& file : {QStringLiteral("en_en.nls"), QStringLiteral("ru_ru.nls")}) {
        // The shipped language files are copied from the source tree onto the drive, so the layout
        // is checked with the real texts.
        QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + file);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        drive.write(QStringLiteral("qor/Languages/") + file, shipped.readAll());
    }
    for (const char* language : {"en_en", "ru_ru"}) {
        SCOPED_TRACE(language);
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + language + "\r\n");
        TMainForm& f = start();
        // After start the dialog exists already, hidden and with a dialog frame.
        EXPECT_FALSE(f.NewForm->isVisible());
        EXPECT_EQ(f.NewForm->BorderStyle(), pm::bsDialog);
        TNewForm& dialog = open();
        // An empty list means no text of the dialog is clipped or overlaps in this language.
        EXPECT_EQ(qor::testing::LayoutFaults(&dialog), QStringList());
        dialog.move(dialog.pos() + QPoint(30, 20));
        const QPoint moved = dialog.pos();
        dialog.hide();
        open();
        // Hidden and shown again, the dialog keeps the moved position: it is centred only the
        // first time.
        EXPECT_EQ(dialog.pos(), moved);
        form.reset();
    }
}

// The dialog is made once the desktop has first been painted; the command that shows it
// makes it at once when it comes before, with its frame and its pictures.
TEST_F(NewObjectDialog, TheCommandBeforeTheFirstPaintMakesIt)
{
    // Made but never shown, so no start-up step and no first paint has run.
    form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    EXPECT_FALSE(form->NewForm);
    EXPECT_FALSE(form->StartupDone());
    // The menu command makes the dialog on demand, complete with frame and button pictures.
    TNewForm& dialog = open();
    EXPECT_EQ(dialog.BorderStyle(), pm::bsDialog);
    EXPECT_FALSE(dialog.bOk->icon().isNull());
    EXPECT_FALSE(dialog.bCancel->icon().isNull());
    // Hidden before the desktop goes away.
    dialog.hide();
    form.reset();
}
