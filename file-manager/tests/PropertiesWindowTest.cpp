// The properties command and its three dialogs: file properties, drive properties and the
// shortcut dialog.
#include "file-manager/tests/ItemCommandsFixture.h"
#include "file-manager/tests/ShortcutFileText.h"

#include "file-manager/DrivePropertiesDialog.h"
#include "file-manager/FilePropertiesDialog.h"
#include "file-manager/FolderListing.h"
#include "file-manager/ShortcutDialog.h"

#include "controls/XplorBtn.h"
#include "platform/pm/SysColors.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::AsUnprivilegedUser;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

void DoubleClick(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, {});
    QApplication::sendEvent(w, &e);
}

// Opens the properties of an item that shows a modal dialog and acts on it.
void WithModalProperties(ItemWindow& w, const QString& item, const std::function<void(QWidget*)>& act)
{
    w.select(item);
    WhileModal([&] { w->bPropertiesOnClick(); }, act);
}

} // namespace

// Files, folders and shortcuts of unknown types get the file properties, shown without
// blocking the window; program and folder shortcuts the shortcut dialog, drive shortcuts
// the drive properties, both modal.
TEST(PropertiesWindow, KindsAndDispatch)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/notes.txt"), QByteArray(5000, 'n'));
    drive.mkdir(QStringLiteral("Work/Folder"));
    // Names with a dot are listed as files, and shown as the shortcuts they are.
    drive.write(QStringLiteral("Work/tool.lnk"), ShortcutFileText("APP", "C:\\Apps\\TOOL.EXE", "C:\\Apps\\"));
    drive.write(QStringLiteral("Work/Docs"), ShortcutFileText("FOLDER", "D:\\Docs\\", "D:\\Docs\\"));
    drive.write(QStringLiteral("Work/Disc"), ShortcutFileText("CD-ROM", "E:\\", ""));
    drive.write(QStringLiteral("Work/odd.lnk"), ShortcutFileText("NET", "x", "y"));
    ItemWindow w;

    w.select(QStringLiteral("notes.txt"));
    WithoutModal([&] { w->mProperties2->trigger(); });
    TPropForm* p = w->PropForm;
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Свойства"));
    EXPECT_EQ(p->LName->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(p->LDir->text(), QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(p->LSize->text(), QStringLiteral("Размер: 5000 Байт"));
    EXPECT_EQ(p->LProg->text(), QStringLiteral("Программа: editor"));
    EXPECT_TRUE(p->LChDate->text().startsWith(QStringLiteral("Изменён: ")));
    EXPECT_TRUE(p->chArchiv->isChecked());
    EXPECT_FALSE(p->chReadOnly->isChecked() || p->chHidden->isChecked() || p->chSystem->isChecked());
    EXPECT_TRUE(p->chReadOnly->isEnabled());
    EXPECT_FALSE(p->chArchiv->isEnabled() || p->chHidden->isEnabled() || p->chSystem->isEnabled());
    EXPECT_EQ(p->DefaultButton(), p->btnCancel);

    // The same dialog again, refilled.
    w.select(QStringLiteral("Folder"));
    w->mProperies->trigger();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->LName->text(), QStringLiteral("Folder"));
    EXPECT_EQ(p->LSize->text(), QStringLiteral("Размер: [Определить]"));
    EXPECT_EQ(p->LProg->text(), QStringLiteral("Программа: \"Brenvik\""));
    w.select(QStringLiteral("odd.lnk"));
    w->bProperties->click();
    EXPECT_EQ(p->LSize->text(),
              QStringLiteral("Размер: %1 Байт").arg(ShortcutFileText("NET", "x", "y").size())); // a plain file
    p->btnCancel->click();
    EXPECT_FALSE(p->isVisible());

    const struct {
        const char* item;
        QWidget* dialog;
    } modal[] = {{"tool.lnk", w->PropForm3}, {"Docs", w->PropForm3}, {"Disc", w->PropForm2}};
    for (const auto& m : modal) {
        WithModalProperties(w, QLatin1String(m.item), [&](QWidget* shown) {
            EXPECT_EQ(shown, m.dialog) << m.item;
            static_cast<pm::TForm*>(shown)->CancelButton()->click();
        });
    }
}

// Clearing the read-only box of a read-only file and pressing OK makes it writable.
TEST(PropertiesWindow, OkOnAReadOnlyFile)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/locked.txt"), "l");
    const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("Work/locked.txt")));
    ASSERT_EQ(chmod(host.constData(), 0444), 0);
    ItemWindow w;
    w.select(QStringLiteral("locked.txt"));
    w->bPropertiesOnClick();
    TPropForm* p = w->PropForm;
    ASSERT_TRUE(p->chReadOnly->isChecked());
    p->chReadOnly->click();
    p->btnOK->click();
    EXPECT_FALSE(p->isVisible());
    struct stat st;
    ASSERT_EQ(stat(host.constData(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

// The owner sees the owner, the group and the nine permissions and may change them: the
// execute permission set here makes a script runnable; the read-only box and the write boxes
// follow each other. Another user sees them, disabled.
TEST(PropertiesWindow, TheOwnerSetsThePermissions)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/run.sh"), "#!/bin/sh\n");
    const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("Work/run.sh")));
    ASSERT_EQ(chmod(host.constData(), 0644), 0);
    ItemWindow w;
    w.select(QStringLiteral("run.sh"));
    w->bPropertiesOnClick();
    TPropForm* p = w->PropForm;
    const auto shown = [&] {
        QString boxes;
        for (int who = 0; who < 3; ++who) {
            for (int what = 0; what < 3; ++what)
                boxes += QLatin1Char(p->chPermission[who][what]->isChecked() ? "rwx"[what] : '-');
        }
        return boxes;
    };
    EXPECT_EQ(shown(), QStringLiteral("rw-r--r--"));
    EXPECT_TRUE(p->LOwner->text().startsWith(QStringLiteral("Владелец: ")));
    EXPECT_TRUE(p->LOwner->text().contains(QStringLiteral("Группа: ")));
    EXPECT_EQ(p->chPermission[2][2]->accessibleName(), QStringLiteral("Остальные Запуск"));

    p->chPermission[0][2]->click();
    p->chReadOnly->click();
    EXPECT_EQ(shown(), QStringLiteral("r-xr--r--"));
    p->chReadOnly->click();
    EXPECT_EQ(shown(), QStringLiteral("rwxr--r--"));
    p->chPermission[0][1]->click();
    EXPECT_TRUE(p->chReadOnly->isChecked());
    p->chPermission[0][1]->click();
    EXPECT_FALSE(p->chReadOnly->isChecked());
    p->chPermission[2][0]->click();
    p->btnOK->click();
    struct stat st;
    ASSERT_EQ(stat(host.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0740u);

    {
        AsUnprivilegedUser user;
        w->bPropertiesOnClick();
        EXPECT_EQ(shown(), QStringLiteral("rwxr-----"));
        for (QCheckBox* const* row : p->chPermission)
            for (int what = 0; what < 3; ++what)
                EXPECT_FALSE(row[what]->isEnabled());
        p->btnCancel->click();
    }
}

// A double click on the size line counts: a folder with three files, an empty folder, a
// single file.
TEST(PropertiesWindow, FolderCounts)
{
    ItemDrive drive;
    for (const char* name : {"Work/Three/a", "Work/Three/b", "Work/Three/c"})
        drive.write(QLatin1String(name), QByteArray(1024, 'x'));
    drive.mkdir(QStringLiteral("Work/Empty"));
    drive.write(QStringLiteral("Work/one.txt"), QByteArray(5000, 'x'));
    ItemWindow w;
    const struct {
        const char* item;
        const char* size;
    } cases[] = {
        {"Three", "Размер: 3 КБ (файлов: 3; папок: 1)"},
        {"Empty", "Размер: 0 КБ (файлов: 0; папок: 1)"},
        {"one.txt", "Размер: 4 КБ (файлов: 1; папок: 0)"},
    };
    for (const auto& c : cases) {
        w.select(QLatin1String(c.item));
        w->bPropertiesOnClick();
        DoubleClick(w->PropForm->LSize);
        EXPECT_EQ(w->PropForm->LSize->text(), QString::fromUtf8(c.size)) << c.item;
    }
}

// While a count runs the window works, a second double click starts no second count, and
// hiding the dialog ends the count; closing the window ends it too, and then closes.
TEST(PropertiesWindow, CountIsEndedNotReentered)
{
    ItemDrive drive;
    for (int i = 0; i < 50; ++i)
        drive.write(QStringLiteral("Work/Many/f%1").arg(i), "x");
    ItemWindow w;
    w->SetCountPauseInterval(0);
    w.select(QStringLiteral("Many"));
    w->bPropertiesOnClick();
    TPropForm* p = w->PropForm;
    const QString offer = p->LSize->text();

    bool ranDuringCount = false;
    QTimer::singleShot(0, p, [&] {
        ranDuringCount = w->FolderCounting();
        DoubleClick(p->LSize);
        EXPECT_EQ(p->LSize->text(), offer);
        p->btnCancel->click();
    });
    DoubleClick(p->LSize);
    EXPECT_TRUE(ranDuringCount);
    EXPECT_FALSE(w->FolderCounting());
    EXPECT_EQ(p->LSize->text(), offer);
    EXPECT_FALSE(p->isVisible());

    // Shown again, the count runs to its end.
    w->bPropertiesOnClick();
    DoubleClick(p->LSize);
    EXPECT_EQ(p->LSize->text(), QStringLiteral("Размер: 0 КБ (файлов: 50; папок: 1)"));

    bool closedDuringCount = true;
    QTimer::singleShot(0, p, [&] {
        w->close();
        closedDuringCount = !w->isVisible();
    });
    DoubleClick(p->LSize);
    EXPECT_FALSE(closedDuringCount);
    EXPECT_FALSE(w->FolderCounting());
    QTest::qWait(1);
    EXPECT_FALSE(w->isVisible());
}

// The drive dialog's values: size, used and free in kilobytes; -1, 0 and -1 for a drive
// that cannot be queried.
TEST(PropertiesWindow, DriveValues)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/Hard"), ShortcutFileText("HDD", "c:\\", ""));
    drive.write(QStringLiteral("Work/Floppy"), ShortcutFileText("FDD", "Q:\\", ""));
    ItemWindow w;
    TPropForm2* d = w->PropForm2;
    WithModalProperties(w, QStringLiteral("Hard"), [&](QWidget*) {
        EXPECT_EQ(d->LName->text(), QStringLiteral("Hard"));
        EXPECT_EQ(d->LSize->text(), QStringLiteral("Size:"));
        EXPECT_EQ(d->LUsed->text(), QStringLiteral("Used:"));
        EXPECT_EQ(d->LFree->text(), QStringLiteral("Free:"));
        EXPECT_GT(d->TotalKB, 0);
        EXPECT_EQ(d->TotalKB, DriveSpace(3).SizeKB);
        EXPECT_EQ(d->LSize1->text(), QString::number(d->TotalKB) + QStringLiteral(" КБ"));
        EXPECT_EQ(d->LUsed1->text(), QString::number(d->TotalKB - d->FreeKB) + QStringLiteral(" КБ"));
        EXPECT_EQ(d->LFree1->text(), QString::number(d->FreeKB) + QStringLiteral(" КБ"));
        d->btnCancel->click();
    });
    WithModalProperties(w, QStringLiteral("Floppy"), [&](QWidget*) {
        EXPECT_EQ(d->LSize1->text(), QStringLiteral("-1 КБ"));
        EXPECT_EQ(d->LUsed1->text(), QStringLiteral("0 КБ"));
        EXPECT_EQ(d->LFree1->text(), QStringLiteral("-1 КБ"));
        d->btnCancel->click();
    });
}

// The disc: the free share yellow from 3 o'clock counter-clockwise, the used rest blue,
// the rim black below; a drive that cannot be queried, or of no size, drawn empty.
TEST(PropertiesWindow, DriveDisc)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/Hard"), ShortcutFileText("HDD", "C:\\", ""));
    ItemWindow w;
    TPropForm2* d = w->PropForm2;
    const QColor yellow(255, 255, 0), blue(0, 0, 255), black(0, 0, 0);
    const struct {
        const char* what;
        int64_t total;
        int64_t free;
        QColor upper; // the top face above its centre
        QColor lower; // below it
    } cases[] = {
        {"empty", 1000, 1000, yellow, yellow}, {"full", 1000, 0, blue, blue},
        {"half", 1000, 500, yellow, blue},     {"unqueryable", -1, -1, yellow, yellow},
        {"no size", 0, 0, yellow, yellow},     {"over 2 TiB", int64_t(3) << 31, int64_t(3) << 30, yellow, blue},
    };
    WithModalProperties(w, QStringLiteral("Hard"), [&](QWidget*) {
        for (const auto& c : cases) {
            d->TotalKB = c.total;
            d->FreeKB = c.free;
            const QImage disc = d->pBox->grab().toImage();
            ASSERT_EQ(disc.size(), QSize(221, 150));
            // PM points (x, y) from the lower-left corner.
            auto at = [&](int x, int y) { return QColor(disc.pixel(x, 149 - y)); };
            EXPECT_EQ(at(60, 110), c.upper) << c.what;
            EXPECT_EQ(at(160, 110), c.upper) << c.what;
            EXPECT_EQ(at(60, 40), c.lower) << c.what;
            EXPECT_EQ(at(160, 40), c.lower) << c.what;
            EXPECT_EQ(at(110, 2), black) << c.what;
            EXPECT_EQ(at(1, 148), pm::ToQColor(pm::ColorOf(w.form.get()))) << c.what;
        }
        d->btnCancel->click();
    });
}

// The shortcut dialog filled from a program shortcut: the program's name and the working
// folder; OK rebuilds the program path from the working folder and the name.
TEST(ShortcutDialog, ProgramShortcutFillingAndOk)
{
    ItemDrive drive;
    ItemWindow w;
    TPropForm3* d = w->PropForm3;
    const struct {
        const char* folder;
        const char* name;
        const char* object;
    } cases[] = {
        {"D:\\Other", "TOOL.EXE", "D:\\Other\\TOOL.EXE"},
        {"D:\\", "TOOL.EXE", "D:\\TOOL.EXE"},
        {"D:", "TOOL.EXE", "D:TOOL.EXE"},
        {"", "TOOL.EXE", "TOOL.EXE"},
        {"D:\\Other", "", "D:\\Other"},
    };
    for (const auto& c : cases) {
        drive.write(QStringLiteral("Work/Tool"), ShortcutFileText("APP", "C:\\Apps\\TOOL.EXE", "D:\\Other", "-a"));
        w->LoadList();
        WithModalProperties(w, QStringLiteral("Tool"), [&](QWidget*) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Shortcut properties"));
            EXPECT_EQ(d->LName->text(), QStringLiteral("Tool"));
            EXPECT_EQ(d->LDir->text(), QStringLiteral("C:\\Work\\"));
            EXPECT_EQ(d->LinkType, QStringLiteral("APP"));
            EXPECT_EQ(d->edName->text(), QStringLiteral("TOOL.EXE"));
            EXPECT_EQ(d->edPath->text(), QStringLiteral("D:\\Other"));
            EXPECT_EQ(d->edParams->text(), QStringLiteral("-a"));
            EXPECT_EQ(d->DefaultButton(), d->btnCancel);
            d->edPath->setText(QLatin1String(c.folder));
            d->edName->setText(QLatin1String(c.name));
            d->btnOK->click();
        });
        EXPECT_EQ(drive.read(QStringLiteral("Work/Tool")), ShortcutFileText("APP", c.object, c.folder, "-a"))
            << c.folder << " " << c.name;
    }
}

// "QOR" and "FOLDER" shortcuts save the name field as it stands; a QOR program's folder
// part is dropped. Cancel and Esc leave the file as it was.
TEST(ShortcutDialog, QorAndFolderShortcutsAndCancel)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/Logo"), ShortcutFileText("QOR", "Utils\\qorlogo", "C:\\qor\\", "hello"));
    drive.write(QStringLiteral("Work/Docs"), ShortcutFileText("FOLDER", "D:\\Docs\\", "D:\\Docs\\"));
    ItemWindow w;
    TPropForm3* d = w->PropForm3;
    WithModalProperties(w, QStringLiteral("Logo"), [&](QWidget*) {
        EXPECT_EQ(d->edName->text(), QStringLiteral("qorlogo"));
        d->btnOK->click();
    });
    EXPECT_EQ(drive.read(QStringLiteral("Work/Logo")), ShortcutFileText("QOR", "qorlogo", "C:\\qor\\", "hello"));
    WithModalProperties(w, QStringLiteral("Docs"), [&](QWidget*) {
        EXPECT_EQ(d->LinkType, QStringLiteral("FOLDER"));
        EXPECT_EQ(d->edName->text(), QStringLiteral("D:\\Docs\\"));
        d->edName->setText(QStringLiteral("D:\\Papers\\"));
        d->btnOK->click();
    });
    EXPECT_EQ(drive.read(QStringLiteral("Work/Docs")), ShortcutFileText("FOLDER", "D:\\Papers\\", "D:\\Docs\\"));

    const QByteArray before = drive.read(QStringLiteral("Work/Docs"));
    WithModalProperties(w, QStringLiteral("Docs"), [&](QWidget*) {
        d->edName->setText(QStringLiteral("changed"));
        d->btnCancel->click();
    });
    WithModalProperties(w, QStringLiteral("Docs"), [&](QWidget*) {
        d->edName->setText(QStringLiteral("changed"));
        QTest::keyClick(d->edName, Qt::Key_Escape);
    });
    EXPECT_EQ(drive.read(QStringLiteral("Work/Docs")), before);
    EXPECT_FALSE(d->isVisible());
}

// A shortcut file that cannot be written is reported, and the dialog stays open with what
// was typed.
TEST(ShortcutDialog, AFailedWriteIsReportedAndTheDialogStays)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/Tool"), ShortcutFileText("APP", "C:\\TOOL.EXE", "C:\\"));
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Work/Tool"))).constData(), 0444), 0);
    ItemWindow w;
    TPropForm3* d = w->PropForm3;
    WithModalProperties(w, QStringLiteral("Tool"), [&](QWidget*) {
        d->edParams->setText(QStringLiteral("-x"));
        const Shown box = MessageBoxOf([&] { d->btnOK->click(); });
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(box.text.contains(QStringLiteral("C:\\Work\\Tool"))) << box.text.toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edParams->text(), QStringLiteral("-x"));
        d->btnCancel->click();
    });
    EXPECT_EQ(drive.read(QStringLiteral("Work/Tool")), ShortcutFileText("APP", "C:\\TOOL.EXE", "C:\\"));
}
