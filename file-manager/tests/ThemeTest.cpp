// The theme the window takes at start, and the settings dialog.
#include "file-manager/tests/MainFormTesting.h"

#include "file-manager/SettingsDialog.h"
#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/FormLayoutCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

void Picture(const ProgramDrive& drive, const QString& relative, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    drive.mkdir(relative.left(relative.lastIndexOf(u'/')));
    ASSERT_TRUE(image.save(drive.host(relative), "BMP"));
}

// The theme "Blue_theme": its file below the home folder, its pictures below the program
// folder.
struct ThemeDrive : ProgramDrive {
    explicit ThemeDrive(const QByteArray& themeFile = "ToolbarColor=13553358\r\nToolbarTextColor=255\r\n"
                                                      "FileListColor=16776960\r\nFileListTextColor=8388608\r\n"
                                                      "InfobarColor=65280\r\nInfobarTextColor=128\r\n"
                                                      "ToolbarSize=24\r\nToolBarImage=back.bmp\r\n")
    {
        write(QStringLiteral("qor/QORConf/brenvik.cfg"),
              "ShowInfoPanel=1\r\nShowStatus=1\r\nShowButtons=1\r\nTheme=Blue_theme\r\nITheme=Default_theme\r\n"
              "TextUtil=editor\r\nFindUtil=finder\r\n");
        write(QStringLiteral("qor/Bitmaps/Blue_theme/Theme.cfg"), themeFile);
        const QString pictures = QStringLiteral("prog/Bitmaps/Blue_theme/Brenvik/");
        Picture(*this, pictures + "back.bmp", {8, 8}, Qt::yellow);
        Picture(*this, pictures + "OS2Logo.bmp", {200, 60}, Qt::blue);
        Picture(*this, pictures + "backward2.bmp", {20, 20}, Qt::red);
        Picture(*this, pictures + "copy.bmp", {20, 20}, Qt::green);
    }
    void theme(const QByteArray& lines) const { write(QStringLiteral("qor/Bitmaps/Blue_theme/Theme.cfg"), lines); }
};

} // namespace

// The theme's colours paint the window's parts, its pictures replace the built-in ones
// where it has them, and its background picture and logo show.
TEST(Theme, ColoursAndPictures)
{
    ThemeDrive drive;
    TestWindow w;
    TMainForm& f = w.show();
    EXPECT_EQ(pm::ColorOf(&f), 13553358);
    for (QWidget* bar : {static_cast<QWidget*>(f.ToolBar1), static_cast<QWidget*>(f.ToolBar2),
                         static_cast<QWidget*>(f.edPath)})
        EXPECT_EQ(pm::ColorOf(bar), 13553358) << bar->objectName().toStdString();
    EXPECT_EQ(pm::PenColorOf(f.edPath), 255);
    EXPECT_EQ(pm::ColorOf(f.vFiles), 16776960);
    EXPECT_EQ(pm::PenColorOf(f.vFiles), 8388608);
    for (QWidget* part : {static_cast<QWidget*>(f.Drives), static_cast<QWidget*>(f.Dirs),
                          static_cast<QWidget*>(f.l_case), static_cast<QWidget*>(f.InfoLabel)}) {
        EXPECT_EQ(pm::ColorOf(part), 65280) << part->objectName().toStdString();
        EXPECT_EQ(pm::PenColorOf(part), 128) << part->objectName().toStdString();
    }
    EXPECT_EQ(pm::ColorOf(f.InfoPanel), 65280);
    EXPECT_EQ(pm::ColorOf(f.InfoScroll), 65280);

    EXPECT_TRUE(f.PanImage->isVisible());
    EXPECT_EQ(f.PanImage->pixmap().size(), QSize(8, 8));
    EXPECT_EQ(f.Image1->size(), QSize(200, 60));
    // A button with only the picture under the pointer keeps its own picture.
    EXPECT_EQ(f.bBack->Glyph().size(), QSize(32, 32));
    ASSERT_TRUE(f.bBack->HasGlyphUp());
    EXPECT_EQ(f.bBack->GetGlyphUp().size(), QSize(20, 20));
    EXPECT_EQ(f.bCopy->Glyph().size(), QSize(20, 20));
    EXPECT_FALSE(f.bCopy->HasGlyphUp());
}

// Without a theme file the window keeps its own colours and the tool bar its size; the
// background picture is named only by a "Theme.cfg" of the current folder.
TEST(Theme, MissingThemeFile)
{
    ThemeDrive drive;
    QFile::remove(drive.host(QStringLiteral("qor/Bitmaps/Blue_theme/Theme.cfg")));
    TestWindow w;
    TMainForm& f = w.show();
    EXPECT_EQ(pm::ColorOf(f.vFiles), 0xFFFFFF);
    EXPECT_EQ(f.bBack->width(), 36);
    EXPECT_EQ(f.ToolBar2->height(), 40);
    EXPECT_FALSE(f.PanImage->isVisible());
    EXPECT_EQ(f.bBack->GetGlyphUp().size(), QSize(20, 20)); // the pictures still come from the theme
}

// Buttons of the theme's size in three groups, with captions when the theme asks for them
// (7 pixels a character); the bar 4 pixels higher than the buttons.
TEST(Theme, ToolBarLayouts)
{
    const struct {
        const char* lines;
        int back, forward, copy, find, newWindow, bevel1, bevel2, bar;
    } cases[] = {
        {"ToolbarSize=24\r\n", 24, 28, 112, 222, 300, 106, 216, 28},
        {"ToolbarSize=0\r\n", 36, 40, 160, 318, 432, 154, 312, 40},
        {"ToolbarSize=36\r\nShowButtonsText=1\r\n", 71, 75, 405, 850, 1132, 399, 844, 40},
        {"ToolbarSize=24\r\nShowButtonsText=1\r\n", 59, 63, 357, 754, 1000, 351, 748, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ThemeDrive drive(c.lines);
        TestWindow w;
        TMainForm& f = w.show();
        EXPECT_EQ(f.bBack->width(), c.back);
        EXPECT_EQ(pm::Left(f.bBack), 2);
        EXPECT_EQ(pm::Left(f.bForward), c.forward);
        EXPECT_EQ(pm::Left(f.bCopy), c.copy);
        EXPECT_EQ(pm::Left(f.bFind), c.find);
        EXPECT_EQ(pm::Left(f.bNewWindow), c.newWindow);
        EXPECT_EQ(pm::Left(f.Bevel1), c.bevel1);
        EXPECT_EQ(pm::Left(f.Bevel2), c.bevel2);
        for (const qor::TExplorerButton* b : f.ToolButtons()) {
            EXPECT_EQ(b->height(), c.bar - 4);
            EXPECT_EQ(pm::Bottom(b), 2);
        }
        EXPECT_EQ(f.ToolBar2->height(), c.bar);
    }
    ThemeDrive drive("ShowButtonsText=1\r\n");
    TestWindow w;
    TMainForm& f = w.show();
    EXPECT_EQ(f.bBack->Caption(), QStringLiteral("Назад"));
    EXPECT_EQ(f.bBack->toolTip(), QStringLiteral("Назад"));
    EXPECT_EQ(f.bCopy->Caption(), QStringLiteral("Копировать"));
    EXPECT_EQ(f.bCopy->toolTip(), QStringLiteral("Копировать..."));
    // Switched off and on, the bar is as high as the buttons.
    f.mButtons->trigger();
    f.mButtons->trigger();
    EXPECT_EQ(f.ToolBar2->height(), 36);
}

namespace {

// The program's theme folders for the settings dialog.
struct DialogDrive : ThemeDrive {
    DialogDrive()
    {
        Picture(*this, QStringLiteral("prog/Bitmaps/Default_theme/preview.bmp"), {140, 80}, Qt::red);
        Picture(*this, QStringLiteral("prog/Bitmaps/Night_theme/preview.bmp"), {140, 80}, Qt::blue);
        mkdir(QStringLiteral("prog/Bitmaps/Plain_theme"));
        mkdir(QStringLiteral("prog/Bitmaps/dialogs"));
        write(QStringLiteral("prog/Bitmaps/File_theme"), "a file");
    }
};

QStringList Items(const qor::TListBox* list)
{
    QStringList items;
    for (int i = 0; i < list->Count(); ++i)
        items << list->ItemText(i);
    items.sort();
    return items;
}

QRgb PreviewColour(const QLabel* image)
{
    return image->isVisible() ? image->pixmap().toImage().pixel(5, 5) : 0;
}

// Runs the settings dialog from the menu; `act` works in it while it is open.
void InSettingsDialog(TMainForm& f, const std::function<void(TThemeForm*)>& act)
{
    qor::testing::WhileModal([&] { f.mConfigQOR->trigger(); },
                             [&](QWidget* modal) {
                                 auto* dialog = qobject_cast<TThemeForm*>(modal);
                                 ASSERT_NE(dialog, nullptr);
                                 act(dialog);
                             });
}

} // namespace

// The dialog offers the program's theme folders in both lists, nothing marked, the fields
// as brenvik.cfg holds them, in the window's colour; moving through a list sets the theme
// and shows its preview, a theme without one keeps the last.
TEST(SettingsDialog, ListsAndPreviews)
{
    DialogDrive drive;
    TestWindow w;
    TMainForm& f = w.show();
    f.TextUtil = QStringLiteral("not from the window");
    InSettingsDialog(f, [&](TThemeForm* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Настройка"));
        EXPECT_EQ(d->Label2->text(), QStringLiteral("Выбеpите тему офоpмления"));
        EXPECT_EQ(d->bCancel->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(pm::ColorOf(d), 13553358);
        const QStringList themes{"Blue_theme", "Default_theme", "Night_theme", "Plain_theme"};
        EXPECT_EQ(Items(d->BoxTheme), themes);
        EXPECT_EQ(Items(d->BoxITheme), themes);
        EXPECT_EQ(d->BoxTheme->ItemIndex(), -1);
        EXPECT_EQ(d->BoxITheme->ItemIndex(), -1);
        EXPECT_EQ(f.ThemeName, QStringLiteral("Blue_theme"));
        EXPECT_EQ(d->edEditor->text(), QStringLiteral("editor"));
        EXPECT_EQ(d->edFinder->text(), QStringLiteral("finder"));
        EXPECT_FALSE(d->imgTheme->isVisible());
        EXPECT_EQ(d->pTheme->text(), QStringLiteral("no prewiev"));
        EXPECT_EQ(qor::testing::LayoutFaults(d), QStringList());

        d->BoxTheme->SetItemIndex(d->BoxTheme->IndexOf(QStringLiteral("Night_theme")));
        EXPECT_EQ(f.ThemeName, QStringLiteral("Night_theme"));
        EXPECT_EQ(PreviewColour(d->imgTheme), qRgb(0, 0, 255));
        d->BoxTheme->SetItemIndex(d->BoxTheme->IndexOf(QStringLiteral("Plain_theme")));
        EXPECT_EQ(f.ThemeName, QStringLiteral("Plain_theme"));
        EXPECT_EQ(PreviewColour(d->imgTheme), qRgb(0, 0, 255));
        d->BoxITheme->SetItemIndex(d->BoxITheme->IndexOf(QStringLiteral("Default_theme")));
        EXPECT_EQ(f.IconThemeName, QStringLiteral("Default_theme"));
        EXPECT_EQ(PreviewColour(d->imgITheme), qRgb(255, 0, 0));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

// OK writes brenvik.cfg with the themes chosen and both fields, and the window uses the new
// programs; Cancel puts the theme names back and writes nothing.
TEST(SettingsDialog, OkWritesAndCancelRestores)
{
    DialogDrive drive;
    TestWindow w;
    TMainForm& f = w.show();
    const QByteArray before = drive.read(QStringLiteral("qor/QORConf/brenvik.cfg"));
    InSettingsDialog(f, [&](TThemeForm* d) {
        d->BoxTheme->SetItemIndex(0);
        d->BoxTheme->SetItemIndex(1);
        d->BoxITheme->SetItemIndex(2);
        d->edFinder->setText(QStringLiteral("C:\\tools\\find it"));
        QTest::mouseClick(d->bCancel, Qt::LeftButton);
    });
    EXPECT_EQ(f.ThemeName, QStringLiteral("Blue_theme"));
    EXPECT_EQ(f.IconThemeName, QStringLiteral("Default_theme"));
    EXPECT_EQ(f.FindUtil, QStringLiteral("finder"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")), before);

    InSettingsDialog(f, [&](TThemeForm* d) {
        d->BoxTheme->SetItemIndex(d->BoxTheme->IndexOf(QStringLiteral("Night_theme")));
        d->BoxITheme->SetItemIndex(d->BoxITheme->IndexOf(QStringLiteral("Plain_theme")));
        d->edFinder->setText(QStringLiteral("C:\\tools\\find it"));
        d->edEditor->clear();
        QTest::mouseClick(d->bOK, Qt::LeftButton);
    });
    EXPECT_EQ(f.ThemeName, QStringLiteral("Night_theme"));
    EXPECT_EQ(f.IconThemeName, QStringLiteral("Plain_theme"));
    EXPECT_EQ(f.FindUtil, QStringLiteral("C:\\tools\\find it"));
    EXPECT_EQ(f.TextUtil, QString());
    const QByteArray written = drive.read(QStringLiteral("qor/QORConf/brenvik.cfg"));
    for (const char* line : {"\r\nTheme=Night_theme\r\n", "\r\nITheme=Plain_theme\r\n", "\r\nFindUtil=C:\\tools\\find it\r\n",
                             "\r\nTextUtil=\r\n", "\r\nShowInfoPanel=1\r\n"})
        EXPECT_TRUE(written.contains(line)) << line;
    // The running window keeps its look.
    EXPECT_EQ(pm::ColorOf(&f), 13553358);
}

// "..." opens the open-file dialog on the listed folder with the programs first and every
// file next; its answer fills the field, a cancelled one leaves the field as it was.
TEST(SettingsDialog, ChoosingAProgram)
{
    DialogDrive drive;
    drive.mkdir(QStringLiteral("tools"));
    TestWindow w({QStringLiteral("C:\\tools")});
    TMainForm& f = w.show();
    InSettingsDialog(f, [&](TThemeForm* d) {
        QStringList filters;
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<qor::TQOROpenDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            for (int i = 0; i < open->CBMASK->count(); ++i)
                filters << open->CBMASK->itemText(i);
            open->close();
        });
        QTest::mouseClick(d->bFinder, Qt::LeftButton);
        EXPECT_EQ(filters, (QStringList{"Программы (*.exe;*.com;*.cmd;*.bat)", "Все файлы (*.*)"}));
        EXPECT_EQ(d->edFinder->text(), QStringLiteral("finder"));

        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<qor::TQOROpenDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            open->EDNAME->setText(QStringLiteral("catfish"));
            QTest::mouseClick(open->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(d->bEditor, Qt::LeftButton);
        EXPECT_EQ(d->edEditor->text().toUpper(), QStringLiteral("C:\\TOOLS\\CATFISH"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

// The dialog is made once the window has first been painted; its command makes it at once
// when it comes before, and the dialog's picture is drawn as it first shows.
TEST(SettingsDialog, TheCommandBeforeTheFirstPaintMakesIt)
{
    DialogDrive drive;
    TestWindow w;
    EXPECT_EQ(w->ThemeForm, nullptr);
    bool shown = false;
    InSettingsDialog(*w.form, [&](TThemeForm* dialog) {
        shown = true;
        EXPECT_FALSE(dialog->Image1->pixmap().isNull());
        dialog->bCancel->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_NE(w->ThemeForm, nullptr);
}

// Names are listed in the natural order unless brenvik.cfg says otherwise; the settings
// dialog turns it off, by a key too, and the list is listed again at once in the order
// character by character, which brenvik.cfg keeps for the next window.
TEST(SettingsDialog, TheNaturalOrderIsOneChoiceAway)
{
    DialogDrive drive;
    for (const char* name : {"f1", "f10", "F2", "f100", "d9", "D10"})
        drive.write(QStringLiteral("nums/") + QLatin1String(name) + QStringLiteral(".txt"), "x");
    drive.mkdir(QStringLiteral("nums/sub 10"));
    drive.mkdir(QStringLiteral("nums/sub 9"));
    const auto listed = [](const TMainForm& f) {
        QStringList texts;
        for (int i = 0; i < f.vFiles->GetCount(); ++i)
            texts << f.vFiles->GetItem(i)->Text;
        return texts;
    };
    const QStringList natural{"sub 9", "sub 10", "d9.txt", "D10.txt", "f1.txt", "F2.txt", "f10.txt", "f100.txt"};
    const QStringList byCharacters{"sub 10", "sub 9", "D10.txt", "d9.txt", "f1.txt", "f10.txt", "f100.txt", "F2.txt"};
    {
        TestWindow w({QStringLiteral("C:\\nums")});
        TMainForm& f = w.show();
        EXPECT_EQ(listed(f), natural);
        InSettingsDialog(f, [&](TThemeForm* d) {
            EXPECT_TRUE(d->cbNaturalOrder->isChecked());
            EXPECT_EQ(d->cbNaturalOrder->text(), QStringLiteral("&Числа в именах по величине"));
            d->cbNaturalOrder->setFocus();
            QTest::keyClick(d->cbNaturalOrder, Qt::Key_Space);
            EXPECT_FALSE(d->cbNaturalOrder->isChecked());
            QTest::mouseClick(d->bOK, Qt::LeftButton);
        });
        EXPECT_EQ(listed(f), byCharacters);
        EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")).contains("\r\nNaturalOrder=0\r\n"));
    }
    TestWindow w({QStringLiteral("C:\\nums")});
    TMainForm& f = w.show();
    EXPECT_EQ(listed(f), byCharacters);
}
