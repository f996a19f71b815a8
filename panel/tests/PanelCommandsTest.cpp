// The bar's commands: the settings of pmGo saved to tolvane.cfg, closing, the about box;
// moving and deleting buttons through pmApps with the program list written whole; and a
// file or folder dropped on the bar.
#include "panel/tests/PanelTestSupport.h"

#include "panel/PanelMenu.h"
#include "panel/WindowButtons.h"

#include "dialogs-library/QorShortString.h"
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/pm/DragData.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/SysColors.h"
#include "platform/x11/Beep.h"
#include "platform/x11/DesktopWindows.h"
#include "platform/testing/LauncherQuestion.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/PlantedFile.h"
#include "platform/testing/StandInApplication.h"
#include "platform/testing/StandInIconTheme.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

// The colour dialog's answer for the next call.
uint8_t colourAnswer = 0;
uint32_t colourPicked = 0;
int colourCalls = 0;
uint8_t FakeColorDialog(uint32_t* Color)
{
    ++colourCalls;
    if (colourAnswer)
        *Color = colourPicked;
    return colourAnswer;
}

QStringList aboutCall;
QString aboutText;
uint16_t FakeAbout(const QorShortString* a, const QorShortString* b, const QorShortString* c, const QorShortString* d,
                   const QorShortString* e, const QorShortString* f, uint32_t)
{
    aboutCall.clear();
    for (const QorShortString* s : {a, b, c, d, e, f})
        aboutCall.append(qordlgs::FromShort(s));
    return 1;
}

int beeps = 0;
void CountBeep(os2::ULONG, os2::ULONG)
{
    ++beeps;
}

std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}

class PanelCommands : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        imports.QORCOLORDIALOG = FakeColorDialog;
        imports.QORABOUTDIALOGS = FakeAbout;
    }
    QByteArray settingsFile() const { return drive.read(QStringLiteral("qor/QORConf/tolvane.cfg")); }
    // As text, so that a difference reads as lines.
    std::string listFile() const { return drive.read(QStringLiteral("qor/QORConf/qpanel.progs")).toStdString(); }
    // The value tolvane.cfg holds for a key, as saved.
    QByteArray saved(const char* key) const
    {
        for (const QByteArray& line : settingsFile().split('\n')) {
            if (line.startsWith(QByteArray(key) + '='))
                return line.mid(int(strlen(key)) + 1).chopped(1);
        }
        return "(missing)";
    }
    void icons(int count) const
    {
        for (int i = 1; i <= count; ++i) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 30, 255, 255));
            ASSERT_TRUE(image.save(drive.host(QStringLiteral("qor/i%1.ico").arg(i)), "ICO"));
        }
    }
    // Records with icons of their own: i<n>.ico for entry n.
    QByteArray iconRecords(int count) const
    {
        QByteArray text = ProgramListHead;
        for (int i = 1; i <= count; ++i)
            text += "APP\r\ni" + QByteArray::number(i) + ".ico\r\nC:\\apps\\p" + QByteArray::number(i) +
                    ".exe\r\nC:\\apps\\\r\n\r\n";
        return text;
    }
};

} // namespace

// Each setting command: the state, its effect, and the file saved with it.
TEST_F(PanelCommands, SettingCommandsApplyThenSave)
{
    settings("bottom=40\r\n");
    TMainForm& f = start();
    const struct {
        QAction* TMainForm::*item;
        const char* key;
        const char* value;
    } cases[] = {
        {&TMainForm::mSetOnTop1, "OnTop", "yes"},
        {&TMainForm::mSetOnTop2, "OnTop", "no"},
        {&TMainForm::mSetWidth2, "DynamicSize", "yes"},
        {&TMainForm::mSetWidth1, "DynamicSize", "no"},
        {&TMainForm::mSetDrawers2, "Switches", "no"},
        {&TMainForm::mSetDrawers1, "Switches", "yes"},
        {&TMainForm::mSetHeight2, "size", "small"},
        {&TMainForm::mSetHeight1, "size", "normal"},
    };
    for (const auto& c : cases) {
        QFile::remove(drive.host(QStringLiteral("qor/QORConf/tolvane.cfg")));
        (f.*c.item)->trigger();
        EXPECT_EQ(saved(c.key), c.value) << c.key;
        // The bar keeps its height above the screen's lower edge.
        EXPECT_EQ(saved("bottom"), "40") << c.key;
        EXPECT_EQ(settingsFile().count('\n'), 45);
    }

    f.mSetOnTop1->trigger();
    EXPECT_TRUE(f.StayOnTop);
    EXPECT_TRUE(os2::IsWindowTopmost(f.windowHandle()));
    // Normal twice: the on-top bit goes, the other bits of the style word stay.
    os2::WinSetWindowULong(f.windowHandle(), os2::QWL_STYLE, 0x80000001u | os2::WS_TOPMOST);
    f.mSetOnTop2->trigger();
    f.mSetOnTop2->trigger();
    EXPECT_FALSE(f.StayOnTop);
    EXPECT_EQ(os2::WinQueryWindowULong(f.windowHandle(), os2::QWL_STYLE), 0x80000001u);

    f.mSetWidth2->trigger();
    EXPECT_EQ(f.geometry(), QRect((1024 - 140) / 2, 768 - 40 - 40, 62 + 38 + 40, 40));
    f.mSetWidth1->trigger();
    EXPECT_EQ(f.geometry(), QRect(0, 768 - 40 - 40, 1024, 40));

    f.mSetDrawers2->trigger();
    EXPECT_FALSE(f.bLeft->isVisible());
    EXPECT_FALSE(f.bRight->isVisible());
    EXPECT_FALSE(f.DrawersShown);
    f.mSetDrawers1->trigger();
    EXPECT_TRUE(f.bRight->isVisible());

    // Half height: saved first, then the rebuild takes the size from the file.
    f.mSetHeight2->trigger();
    EXPECT_EQ(f.IconSize, 16);
    EXPECT_EQ(f.geometry(), QRect(0, 768 - 24 - 40, 1024, 24));
    f.mSetHeight1->trigger();
    EXPECT_EQ(f.IconSize, 32);
    EXPECT_EQ(f.height(), 40);
}

// The colour dialog: OK gives the bar its colour, Cancel keeps it; the file is saved either
// way, and the other keys come from the state and the file as it was.
TEST_F(PanelCommands, ColourSavedAfterOkAndAfterCancel)
{
    settings("color1=13553358\r\ncolor2=128\r\ncolor3=16776960\r\nIndPanel2=no\r\nFinder=C:\\find.exe\r\nbDrives=x.bmp\r\n");
    TMainForm& f = start();
    colourCalls = 0;
    colourAnswer = 0;
    colourPicked = 255;
    f.mSetColor->trigger();
    EXPECT_EQ(colourCalls, 1);
    EXPECT_EQ(pm::ColorOf(&f), 13553358);
    EXPECT_EQ(saved("color1"), "13553358");
    EXPECT_EQ(saved("color2"), "128");
    EXPECT_EQ(saved("color3"), "16776960");
    EXPECT_EQ(saved("IndPanel2"), "no");
    EXPECT_EQ(saved("Finder"), "C:\\find.exe");
    EXPECT_EQ(saved("bDrives"), "_drives.bmp");

    colourAnswer = 1;
    f.mSetColor->trigger();
    EXPECT_EQ(pm::ColorOf(&f), 255);
    EXPECT_EQ(saved("color1"), "255");
}

// Closing saves through the close query; a settings folder that is gone saves nothing and
// still closes.
TEST_F(PanelCommands, CloseSavesTheSettings)
{
    TMainForm& f = start();
    f.mClose->trigger();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(settingsFile().count('\n'), 45);
    EXPECT_EQ(saved("Finder"), "");

    TMainForm& g = start();
    QFile::remove(drive.host(QStringLiteral("qor/QORConf/tolvane.cfg")));
    ASSERT_TRUE(QDir(drive.host(QStringLiteral("qor/QORConf"))).removeRecursively());
    EXPECT_TRUE(g.close());
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf")));
}

// The about box: "~ABOUT" written whole at each call, then the box with the files beside it.
TEST_F(PanelCommands, AboutWritesItsTextAndShowsTheBox)
{
    TMainForm& f = start();
    aboutCall.clear();
    f.mAbout->trigger();
    f.mAbout->trigger();
    EXPECT_EQ(QString::fromUtf8(drive.read(QStringLiteral("qor/~ABOUT"))),
              QStringLiteral("\r\n Корвель Desktop Environment v.0.2\r\n\r\n"
                             "Графическая оболочка пользователя для\r\nоперационных систем OS/2 Warp и eCS\r\n\r\n"
                             "Tolvane. Содержит меню и кнопки\r\nдля доступа к приложениям и папкам.\r\n"));
    EXPECT_EQ(aboutCall, (QStringList{"C:\\qor\\~ABOUT", "C:\\qor\\AUTHORS", "C:\\qor\\THANKS", "Информация о продукте",
                                      "Tolvane", "C:\\qor\\COPYING"}));

    // A program folder that cannot take the text still shows the box.
    QFile::remove(drive.host(QStringLiteral("qor/~ABOUT")));
    ASSERT_TRUE(QDir(drive.host(QStringLiteral("qor"))).mkdir(QStringLiteral("~ABOUT")));
    aboutCall.clear();
    f.mAbout->trigger();
    EXPECT_EQ(aboutCall.size(), 6);
}

// Moves exchange what two buttons show and start; the buttons stay. Every move writes the
// list, the ends included, and the records beyond the table go back unchanged.
TEST_F(PanelCommands, MovesExchangeRecordsAndIconsAndWriteTheList)
{
    icons(3);
    programs(iconRecords(3));
    TMainForm& f = start();
    ASSERT_EQ(f.ProgramCount(), 3);
    QVector<QRect> places;
    QVector<pm::HPOINTER> iconsBefore;
    for (int i = 1; i <= 3; ++i) {
        places.append(f.Program(i).Button->geometry());
        iconsBefore.append(f.Program(i).Button->Icon());
        ASSERT_NE(iconsBefore.last(), pm::NULLHANDLE);
    }
    const int live = pm::LiveIconHandles();

    f.SelectedProgram = 2;
    f.mMoveLeft->trigger();
    EXPECT_EQ(f.Program(1).Path, QStringLiteral("C:\\apps\\p2.exe"));
    EXPECT_EQ(f.Program(2).Path, QStringLiteral("C:\\apps\\p1.exe"));
    EXPECT_EQ(f.Program(1).IconPath, QStringLiteral("i2.ico"));
    EXPECT_EQ(f.Program(1).Button->toolTip(), QStringLiteral("p2.exe"));
    EXPECT_EQ(f.Program(2).Button->toolTip(), QStringLiteral("p1.exe"));
    EXPECT_EQ(f.Program(1).Button->Icon(), iconsBefore[1]);
    EXPECT_EQ(f.Program(2).Button->Icon(), iconsBefore[0]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(f.Program(i).Button->geometry(), places[i - 1]) << i;
    EXPECT_EQ(pm::LiveIconHandles(), live);
    QByteArray expected = iconRecords(3);
    expected.replace("i1.ico\r\nC:\\apps\\p1", "X").replace("i2.ico\r\nC:\\apps\\p2", "i1.ico\r\nC:\\apps\\p1");
    expected.replace("X", "i2.ico\r\nC:\\apps\\p2");
    EXPECT_EQ(listFile(), text(expected));

    // Right moves the other way; at either end nothing moves, but the list is written (over
    // one changed since, when the user says so).
    f.SelectedProgram = 1;
    f.mMoveRight->trigger();
    EXPECT_EQ(listFile(), text(iconRecords(3)));
    for (auto [selected, item] : {std::pair{1, f.mMoveLeft}, std::pair{3, f.mMoveRight}}) {
        programs("changed");
        f.SelectedProgram = selected;
        qor::testing::WhileModal([action = item] { action->trigger(); },
                                 [](QWidget* box) {
                                     QTest::mouseClick(box->findChild<QPushButton*>("Button0"), Qt::LeftButton);
                                 });
        EXPECT_EQ(listFile(), text(iconRecords(3))) << selected;
    }

    // Records beyond the 200 shown go back as they were.
    programs(ProgramRecords(203));
    f.mReloadOnClick();
    f.SelectedProgram = 200;
    f.mMoveLeft->trigger();
    QByteArray moved = ProgramRecords(203);
    moved.replace(ProgramRecord(199) + ProgramRecord(200), ProgramRecord(200) + ProgramRecord(199));
    EXPECT_EQ(listFile(), text(moved));
}

// Delete takes the entry out: the later ones each move one place left, the last button goes
// with its icon, a dynamic bar shrinks, and the list is written.
TEST_F(PanelCommands, DeleteShiftsTheRestFreesTheIconAndShrinks)
{
    icons(5);
    settings("DynamicSize=yes\r\n");
    const struct {
        int count;
        int selected;
        std::initializer_list<int> left;
    } cases[] = {
        {5, 2, {1, 3, 4, 5}},
        {5, 5, {1, 2, 3, 4}},
        {1, 1, {}},
    };
    for (const auto& c : cases) {
        programs(iconRecords(c.count));
        TMainForm& f = start();
        const int live = pm::LiveIconHandles();
        const int width = f.width();
        const QRect lastPlace = f.Program(c.count - 1 > 0 ? c.count - 1 : 1).Button->geometry();
        f.SelectedProgram = c.selected;
        f.mDelete->trigger();
        ASSERT_EQ(f.ProgramCount(), c.count - 1);
        int i = 1;
        QByteArray expected = ProgramListHead;
        for (int n : c.left) {
            EXPECT_EQ(f.Program(i).Path, QStringLiteral("C:\\apps\\p%1.exe").arg(n)) << c.selected;
            EXPECT_EQ(f.Program(i).Button->toolTip(), QStringLiteral("p%1.exe").arg(n));
            expected += "APP\r\ni" + QByteArray::number(n) + ".ico\r\nC:\\apps\\p" + QByteArray::number(n) +
                        ".exe\r\nC:\\apps\\\r\n\r\n";
            ++i;
        }
        if (c.count > 1) {
            EXPECT_EQ(f.Program(c.count - 1).Button->geometry(), lastPlace);
        }
        EXPECT_EQ(listFile(), text(expected)) << c.selected;
        EXPECT_EQ(pm::LiveIconHandles(), live - 1);
        EXPECT_EQ(f.width(), width - 38);
        EXPECT_EQ(f.findChildren<TExplorerButton2I*>().size(), c.count) << "the main button and the rest";
    }
}

namespace {

// A drag from the file manager of another program, with its block made before the drag
// enters and given back before the drop, as the sender does.
struct Drag {
    explicit Drag(pm::TDragData data = fileManagersDrag()) { mime.setData(pm::DragMimeType(), pm::EncodeDragData(data)); }
    static pm::TDragData fileManagersDrag()
    {
        pm::TDragData data = pm::FileOrFolderDrag();
        data.SourceWindow = 0x3A00007;
        data.SourceProcess = QCoreApplication::applicationPid() + 1;
        return data;
    }
    // Enters with `path` in the block (none when null), moves, drops; whether the move was
    // accepted.
    bool dropOn(QWidget* target, const QString& path)
    {
        const QPoint at(target->width() / 2, target->height() / 2);
        if (!path.isNull()) {
            EXPECT_EQ(os2::CreateDragItemsBlock(path), os2::NO_ERROR);
        }
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        if (!path.isNull()) {
            EXPECT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);
        }
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        return move.isAccepted();
    }
    QMimeData mime;
};

} // namespace

// A folder or a file from the file manager becomes a record at the end of the list and,
// after the rebuild, a button at the end of the row.
TEST_F(PanelCommands, DroppedFolderAndFileBecomeButtons)
{
    drive.mkdir(QStringLiteral("Work"));
    drive.mkdir(QStringLiteral("Apps"));
    drive.write(QStringLiteral("Apps/ed.exe"), "x");
    drive.mkdir(QStringLiteral("d-drive"));
    qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%2;Z=/").arg(drive.root(), drive.host("d-drive")).toUtf8());
    // The last record has no final line end.
    programs(ProgramListHead + "APP\r\n\r\nC:\\apps\\p1.exe\r\nC:\\apps\\\r\n-n 1");
    TMainForm& f = start();
    const QByteArray folder = "FOLDER\r\nFolder.ico\r\nC:\\Work\\\r\nC:\\Work\\\r\n\r\n";
    const QByteArray file = "APP\r\n\r\nC:\\Apps\\ed.exe\r\nC:\\Apps\\\r\n\r\n";
    const QByteArray root = "FOLDER\r\nFolder.ico\r\nD:\\\r\nD:\\\r\n\r\n";

    Drag drag;
    EXPECT_TRUE(drag.dropOn(&f, QStringLiteral("C:\\Work")));
    // Onto a program button: the bar takes it.
    EXPECT_TRUE(drag.dropOn(f.Program(2).Button, QStringLiteral("C:\\Apps\\ed.exe")));
    // An empty drive root is a folder.
    EXPECT_TRUE(drag.dropOn(&f, QStringLiteral("D:\\")));
    EXPECT_EQ(listFile(), text(ProgramListHead + "APP\r\n\r\nC:\\apps\\p1.exe\r\nC:\\apps\\\r\n-n 1\r\n" + folder + file + root));
    ASSERT_EQ(f.ProgramCount(), 4);
    EXPECT_EQ(f.Program(1).Params, QStringLiteral("-n 1"));
    EXPECT_EQ(f.Program(2).Button->toolTip(), QStringLiteral("Work"));
    EXPECT_EQ(f.Program(3).Button->toolTip(), QStringLiteral("ed.exe"));
    EXPECT_EQ(f.Program(4).Button->toolTip(), QStringLiteral("D:\\"));
    EXPECT_EQ(f.Program(4).Button->geometry(), QRect(38 * 4 + 18, 2, 36, 36));
    EXPECT_TRUE(f.Program(4).Button->isVisible());

    // A fresh home without a list gets one that the reader reads.
    QFile::remove(drive.host(QStringLiteral("qor/QORConf/qpanel.progs")));
    EXPECT_TRUE(drag.dropOn(&f, QStringLiteral("C:\\Work")));
    EXPECT_EQ(listFile(), text(ProgramListHead + folder));
    EXPECT_EQ(f.ProgramCount(), 1);
}

// A launcher put in the bar is a program button as the file manager and the desktop take
// it: its application's name in the language the suite speaks, the icon theme's picture of
// it, and its own program started with its Exec line's arguments, no session of the bar's.
// One the user has not marked to run asks first. A launcher that is no regular file is read
// without waiting and starts nothing of its own.
TEST_F(PanelCommands, LaunchersBecomeProgramButtons)
{
    // The theme the file icons fall back on is chosen once a process, at the first: before
    // the stand-in is set, so that it stays set.
    pm::EnsureIconTheme();
    const qor::testing::StandInIconTheme theme({{"qor-stand-in-Tool", Qt::blue}});
    qor::testing::StandInApplication app(QStringLiteral("Tool"), {QStringLiteral("application/x-qor-stand-in")}, {},
                                         QStringLiteral(" --from \"the bar\" 100%%"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=ru_ru\r\n");
    drive.mkdir(QStringLiteral("Apps"));
    const QByteArray entry = app.entry() + "Name[ru]=Инструмент\n";
    drive.write(QStringLiteral("Apps/tool.desktop"), entry);
    drive.write(QStringLiteral("Apps/from stick.desktop"), entry);
    // A name that turns its own end around, as a stranger's launcher may call itself.
    drive.write(QStringLiteral("Apps/turned.desktop"), app.entry() + "Name[ru]=Инструмент\xE2\x80\xAEtxt.exe\n");
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Apps/tool.desktop"))).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Apps/from stick.desktop"))).constData(), 0644), 0);
    drive.plantSpecialFiles(QStringLiteral("Apps"), QStringLiteral(".desktop"));
    // A launcher's name on what is no application's entry, marked to run by everyone (as a
    // stick's files are).
    drive.write(QStringLiteral("Apps/web.desktop"), "#!/bin/sh\n[Desktop Entry]\nType=Link\nName=Web\nURL=http://example.org/\n");
    drive.write(QStringLiteral("Apps/script.desktop"), "#!/bin/sh\necho started\n");
    for (const char* name : {"Apps/web.desktop", "Apps/script.desktop"})
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QLatin1String(name))).constData(), 0777), 0);
    programs(ProgramListHead + "APP\r\n\r\nC:\\Apps\\tool.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\from stick.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\fifo.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\to-zero.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\web.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\script.desktop\r\nC:\\Apps\\\r\n\r\n"
             + "APP\r\n\r\nC:\\Apps\\turned.desktop\r\nC:\\Apps\\\r\n\r\n");
    qor::testing::FailIfStuck guard;
    TMainForm& f = start();
    ASSERT_EQ(f.ProgramCount(), 7);
    EXPECT_EQ(f.Program(7).Button->toolTip(), QStringLiteral("Инструмент\\u202Etxt.exe"));
    for (int n : {1, 2}) {
        EXPECT_EQ(f.Program(n).Button->toolTip(), QStringLiteral("Инструмент"));
        EXPECT_EQ(qor::testing::StandInIconTheme::MiddleColour(pm::IconOf(f.Program(n).Button->Icon())), QColor(Qt::blue));
    }
    EXPECT_EQ(f.Program(3).Button->toolTip(), QStringLiteral("fifo.desktop"));
    const QList<QByteArray> arguments{"--from", "the bar", "100%"};

    f.Program(1).Button->click();
    ASSERT_TRUE(app.waitForStarts(1));
    EXPECT_EQ(app.starts().last(), arguments);
    EXPECT_TRUE(recorder.starts.isEmpty());

    qor::testing::AnswerLauncherQuestions([&] { f.Program(2).Button->click(); }, app, 1,
                                          [&] { return int(recorder.starts.size()); }, QStringLiteral("from stick.desktop"),
                                          QStringLiteral("Инструмент"), arguments);
    EXPECT_EQ(recorder.starts.last().data.PgmName, QStringLiteral("C:\\qor\\editor.exe"));

    // What is no regular file is started as the bar starts any other file, never read.
    for (int n : {3, 4}) {
        qor::testing::WithoutModal([&] { f.Program(n).Button->click(); });
        EXPECT_EQ(app.starts().size(), 2);
        EXPECT_EQ(recorder.starts.size(), n - 1);
    }
    // What is no application's entry opens as the text it is, never runs.
    for (int n : {5, 6}) {
        qor::testing::WithoutModal([&] { f.Program(n).Button->click(); });
        ASSERT_EQ(recorder.starts.size(), n - 1);
        EXPECT_EQ(recorder.starts.last().data.PgmName, QStringLiteral("C:\\qor\\editor.exe")) << n;
    }
}

// Other drags are refused, a path that cannot stand on one line is refused, a block that
// lies about its length brings nothing, and a full panel beeps.
TEST_F(PanelCommands, DropsThatAddNothing)
{
    programs(ProgramRecords(2));
    TMainForm& f = start();
    pm::TDragData otherKind = Drag::fileManagersDrag();
    otherKind.Kind = 3;
    pm::TDragData otherText = Drag::fileManagersDrag();
    otherText.Type = QStringLiteral("File or folder to copy");
    for (const pm::TDragData& data : {otherKind, otherText}) {
        Drag drag(data);
        EXPECT_FALSE(drag.dropOn(&f, QStringLiteral("C:\\apps"))) << data.Kind << data.Type.toStdString();
    }
    Drag plain;
    plain.mime.clear();
    plain.mime.setText(QStringLiteral("C:\\apps"));
    EXPECT_FALSE(plain.dropOn(&f, QString()));

    Drag drag;
    for (const char* path : {"C:\\a\r\nAPP", "C:\\a\nb", "C:\\a\r", ""})
        drag.dropOn(&f, QString::fromLatin1(path));
    // A folder of 255 characters, whose record would need 256 with its "\".
    const QString longName(252, u'f');
    drive.mkdir(longName);
    drag.dropOn(&f, QStringLiteral("C:\\") + longName);
    // No block at all, then a block whose length byte says 200 over one character.
    drag.dropOn(&f, QString());
    void* block = nullptr;
    ASSERT_EQ(os2::DosAllocSharedMem(&block, os2::SharedMemPrefix() + os2::DragItemsBlockName(), 6,
                                     os2::PAG_COMMIT | os2::PAG_READ | os2::PAG_WRITE),
              os2::NO_ERROR);
    memcpy(block, "\x01\x00\x00\x00\xC8\x41", 6);
    drag.dropOn(&f, QString());
    EXPECT_EQ(os2::DosFreeMem(block), os2::NO_ERROR);
    EXPECT_EQ(listFile(), text(ProgramRecords(2)));
    EXPECT_EQ(f.ProgramCount(), 2);

    // Full: 200 buttons.
    programs(ProgramRecords(200));
    f.mReloadOnClick();
    beeps = 0;
    os2::SetBeepHook(CountBeep);
    drag.dropOn(&f, QStringLiteral("C:\\apps"));
    os2::SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(listFile(), text(ProgramRecords(200)));
    EXPECT_EQ(f.ProgramCount(), 200);
}

// A list written by hand or by another program since the bar read or wrote it is not written
// over unasked: the user is asked, and Cancel leaves the file as it is and shows its list. A
// list read again, or written by the bar, is the bar's own again.
TEST_F(PanelCommands, AListChangedSinceItWasReadIsWrittenOverOnlyWhenTheUserSaysSo)
{
    const QByteArray byHand = ProgramListHead + ProgramRecord(7);
    const struct {
        const char* what;
        bool removed;
        bool overwrite;
        int buttonsAfter;
        QByteArray listAfterNext; // after the next command, a move of button 1 to the right
    } cases[] = {
        {"changed, cancelled", false, false, 1, byHand},
        {"changed, overwritten", false, true, 3, ProgramRecords(3)},
        {"removed, cancelled", true, false, 0, ProgramListHead},
        {"removed, written again", true, true, 3, ProgramRecords(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programs(ProgramRecords(3));
        TMainForm& f = start();
        ASSERT_EQ(f.ProgramCount(), 3);
        const QString list = drive.host(QStringLiteral("qor/QORConf/qpanel.progs"));
        if (c.removed)
            ASSERT_TRUE(QFile::remove(list));
        else
            programs(byHand);

        f.SelectedProgram = 2;
        QString question;
        qor::testing::WhileModal([&] { f.mMoveLeft->trigger(); },
                                 [&](QWidget* box) {
                                     for (const QLabel* label : box->findChildren<QLabel*>())
                                         question += label->text();
                                     auto* button = box->findChild<QPushButton*>(c.overwrite ? "Button0" : "Button3");
                                     ASSERT_NE(button, nullptr);
                                     QTest::mouseClick(button, Qt::LeftButton);
                                 });
        EXPECT_TRUE(question.contains(QStringLiteral("C:\\qor\\QORConf\\qpanel.progs"))) << question.toStdString();
        QByteArray moved = ProgramRecords(3);
        moved.replace(ProgramRecord(1) + ProgramRecord(2), ProgramRecord(2) + ProgramRecord(1));
        if (c.overwrite)
            EXPECT_EQ(listFile(), text(moved));
        else if (c.removed)
            EXPECT_FALSE(QFile::exists(list));
        else
            EXPECT_EQ(listFile(), text(byHand));
        EXPECT_EQ(f.ProgramCount(), c.buttonsAfter);

        // What the bar now shows is what the file holds: the next command asks nothing.
        f.SelectedProgram = 1;
        qor::testing::WithoutModal([&] { f.mMoveRight->trigger(); });
        EXPECT_EQ(listFile(), text(c.listAfterNext));
    }
}

// The user agrees to replace the list as it was when asked: one written again while the
// question is up is asked about again, and Cancel then leaves that one.
TEST_F(PanelCommands, AListChangedWhileTheQuestionIsUpIsAskedAboutAgain)
{
    programs(ProgramRecords(3));
    TMainForm& f = start();
    programs(ProgramListHead + ProgramRecord(7));
    const QByteArray meanwhile = ProgramListHead + ProgramRecord(8) + ProgramRecord(9);
    f.SelectedProgram = 2;
    const int asked = qor::testing::ForEachModal([&] { f.mMoveLeft->trigger(); },
                                                 [&](QWidget* box, int index) {
                                                     if (index == 0)
                                                         programs(meanwhile);
                                                     auto* button = box->findChild<QPushButton*>(
                                                         index == 0 ? "Button0" : "Button3");
                                                     ASSERT_NE(button, nullptr);
                                                     QTest::mouseClick(button, Qt::LeftButton);
                                                 });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(listFile(), text(meanwhile));
    EXPECT_EQ(f.ProgramCount(), 2);
}

// A list that cannot be written after a move, a delete or a drop is shown in an error box
// naming the file; the file keeps the old list. Unreadable at the start, it is never
// written over at all.
TEST_F(PanelCommands, AListThatCannotBeWrittenIsShown)
{
    drive.mkdir(QStringLiteral("Work"));
    const QString list = QStringLiteral("qor/QORConf/qpanel.progs");
    const QByteArray old = ProgramRecords(3);
    const std::function<void(TMainForm&)> commands[] = {
        [](TMainForm& f) {
            f.SelectedProgram = 2;
            f.mMoveLeft->trigger();
        },
        [](TMainForm& f) {
            f.SelectedProgram = 2;
            f.mDelete->trigger();
        },
        [](TMainForm& f) {
            Drag drag;
            drag.dropOn(&f, QStringLiteral("C:\\Work"));
        },
    };
    for (const bool unreadable : {false, true}) {
        for (size_t i = 0; i < std::size(commands); ++i) {
            if (unreadable && i == 1)
                continue; // a bar without its list has nothing to delete
            SCOPED_TRACE(std::to_string(i) + (unreadable ? " unreadable" : " read-only"));
            QFile::remove(drive.host(list));
            if (unreadable) {
                qor::testing::Plant(drive, list, qor::testing::Planted::Unreadable, old);
            } else {
                programs(old);
                QFile::setPermissions(drive.host(list), QFileDevice::ReadOwner | QFileDevice::ReadOther);
            }
            qor::testing::AsUnprivilegedUser user;
            TMainForm& f = start();
            QString shown;
            qor::testing::WhileModal([&] { commands[i](f); },
                                     [&](QWidget* box) {
                                         for (const QLabel* label : box->findChildren<QLabel*>())
                                             shown += label->text();
                                         QTest::keyClick(box, Qt::Key_Return);
                                     });
            EXPECT_TRUE(shown.contains(QStringLiteral("C:\\qor\\QORConf\\qpanel.progs"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("5"))) << shown.toStdString();
            if (unreadable) {
                EXPECT_TRUE(qor::testing::StillPlanted(drive, list, qor::testing::Planted::Unreadable, old));
            } else {
                EXPECT_EQ(drive.read(list), old);
            }
        }
    }
}

// The open windows' buttons: between the program buttons and the indicator once the bar is
// painted; hidden and shown from the settings menu, the file saying so only while hidden;
// and left out where a dynamic width leaves them no room.
TEST_F(PanelCommands, WindowButtonsStandBetweenTheProgramsAndTheIndicator)
{
    programs(ProgramRecords(2));
    TMainForm& f = start();
    ASSERT_NE(f.WindowStrip, nullptr);
    EXPECT_TRUE(f.WindowStrip->isVisible());
    // Past the third button's place (38 x 3 + 18) to 6 pixels before the indicator.
    EXPECT_EQ(f.WindowStrip->geometry(), QRect(136, 2, f.indPanel2->x() - 6 - 136, 36));

    f.mSetWindows2->trigger();
    EXPECT_FALSE(f.WindowStrip->isVisible());
    EXPECT_EQ(saved("WindowButtons"), "no");
    EXPECT_EQ(settingsFile().count('\n'), 47);

    TMainForm& g = start();
    EXPECT_FALSE(g.WindowButtonsShown);
    EXPECT_EQ(g.WindowStrip, nullptr) << "nothing is read from the window manager for hidden buttons";
    g.mSetWindows1->trigger();
    ASSERT_NE(g.WindowStrip, nullptr);
    EXPECT_TRUE(g.WindowStrip->isVisible());
    EXPECT_EQ(saved("WindowButtons"), "(missing)");
    EXPECT_EQ(settingsFile().count('\n'), 45);

    g.mSetWidth2->trigger();
    EXPECT_FALSE(g.WindowStrip->isVisible()) << "a bar as wide as its buttons has no room for them";
    g.mSetWidth1->trigger();
    EXPECT_TRUE(g.WindowStrip->isVisible());
}
