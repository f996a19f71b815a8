/*
 * Tests of the desktop window TMainForm, each started from a temporary drive that the fixture
 * fills with the files it reads: desktop.progs, wex.cfg, general.cfg, pswd.cfg, the notes and the
 * start-up folder. The logon and shutdown imports are plain function pointers. They report through
 * the file-scope globals logons, shutdownDialogs, recording and current, so SetUp must reset those
 * and start() must set current before the form is shown. Every session the desktop starts is kept
 * in the fixture's RecordedSessions rather than run. After a close, the tests read the drive back
 * to see what was saved, kept or written beside the original file.
 */
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "desktop/tests/IconImages.h"

#include "platform/os/FolderWatch.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/PmFonts.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"
#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace wex;
using qor::testing::RunEventsUntil;
using qor::testing::TempDrive;
using wex::testing::DesktopProgsHeader;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// Two records of nine lines each, every line led by \r\n: an APP at (100, 50) whose icon is
// Exec.ico, and a FOLDER at (200, 300) whose icon file does not exist, with session type 2. Tests
// that write Exec.ico change what the first icon shows; the second always shows the placeholder.
const QByteArray twoObjects = DesktopProgsHeader
                              + "\r\nAPP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n100\r\n50\r\nd:\\apps\\ed.exe\r\n"
                                "d:\\apps\\\r\n\r\n0"
                                "\r\nFOLDER\r\nA long folder caption\r\nC:\\nowhere.ico\r\n200\r\n300\r\nC:\\Games\\\r\n"
                                "C:\\Games\\\r\n\r\n2";

// Builds one start-up folder entry: a [SHORTCUT] line, a comment line, then type, object, folder
// and parameters, each ended by \r\n, so that an empty folder or empty parameters still take a
// line of their own.
QByteArray shortcut(const char* type, const char* object, const char* folder, const char* parameters)
{
    return QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n") + type + "\r\n" + object
           + "\r\n" + folder + "\r\n" + parameters + "\r\n";
}

// What the desktop had done when the logon dialog was called.
struct LogonCall {
    QString userName;
    QString password;
    bool showReboot = false;
    bool showShutdown = false;
    // startsBefore and iconsBefore hold the recorded starts and the object count at the moment of
    // the logon. Both are zero when the logon really comes before any start and any icon.
    qsizetype startsBefore = 0;
    int iconsBefore = 0;
};
// These are globals because the imports are plain function pointers that carry no context. SetUp
// clears logons and shutdownDialogs so one test's calls are not counted in the next.
std::vector<LogonCall> logons;
int shutdownDialogs = 0;
// fakeLogon dereferences both pointers, so recording must be set in SetUp and current before each
// form is shown; a logon reached with either unset would read through null.
os2::RecordedSessions* recording = nullptr;
TMainForm* current = nullptr;

// Records what the desktop passed and how far it had got, then returns 0; in the tests a 0 from
// the logon leaves the desktop LoggedIn.
uint16_t fakeLogon(const QorShortString* userName, const QorShortString* password, bool showReboot, bool showShutdown)
{
    logons.push_back({qordlgs::FromShort(userName), qordlgs::FromShort(password), showReboot, showShutdown,
                      recording->starts.size(), current->ObjectCount()});
    return 0;
}

// Counts the shutdown dialogs opened, so the shutdown menu item can be checked without any dialog.
uint16_t fakeShutdown()
{
    ++shutdownDialogs;
    return 0;
}

class Desktop : public ::testing::Test {
protected:
    // The Trash mark is written before any start so that no Trash object is added: the object
    // counts and the tables read back below then hold only what each test wrote.
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        drive.mkdir(QStringLiteral("qor/root/Home"));
        logons.clear();
        shutdownDialogs = 0;
        // Points the fake logon at this test's record; recorded lives in the fixture, so the
        // pointer is valid only while the test runs.
        recording = &recorded;
    }

    // A desktop started from C:\qor\, once its start-up steps have run.
    TMainForm& start()
    {
        // The third import is left null; the fake logon and shutdown stand for the dialogs
        // library.
        form = std::make_unique<TMainForm>(TDesktopImports{&fakeLogon, &fakeShutdown, nullptr},
                                           QStringLiteral("C:\\qor\\"));
        // Set before show(), because the start-up queued by the show calls fakeLogon, which reads
        // the object count through current.
        current = form.get();
        form->show();
        // A long limit: the start-up steps, the first frame and the programs started after it all
        // come before StartupDone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 60000)) << "the start-up did not end";
        return *form;
    }

    // Writes a 32x32 picture of one colour in ICO format, so a test can tell the icon read from
    // the placeholder by the colour of any pixel. The parent folder is made first, since saving
    // does not make it.
    void writeIcon(const QString& relative, QColor colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        // Takes everything before the last slash as the folder, e.g. "qor/bitmaps/wex/Exec.ico"
        // gives "qor/bitmaps/wex".
        drive.mkdir(relative.left(relative.lastIndexOf(u'/')));
        ASSERT_TRUE(picture.save(drive.host(relative), "ICO")) << relative.toStdString();
    }

    // A shell script with the owner's execute bit, so that a start of it has a real program on the
    // host to point at.
    void makeProgram(const QString& relative) const
    {
        drive.write(relative, "#!/bin/sh\n");
        QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QByteArray file(const char* relative) const { return drive.read(QString::fromLatin1(relative)); }

    QAction* item(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }

    TempDrive drive;
    os2::RecordedSessions recorded;
    os2::ScopedSessionRecorder scope{&recorded};
    std::unique_ptr<TMainForm> form;
};

// Joins the text of every label in a window, one per line, so a message box can be searched
// without knowing which label carries the message.
QString shownText(QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'\n');
}

} // namespace

// The logon comes first: no program is started and no icon is shown before it.
TEST_F(Desktop, StartsInOrderWithAndWithoutAPasswordFile)
{
    // Each case builds its own drive, start-up folder and files, and clears what the fake logon
    // and the recorder hold, so the case with the password file sees nothing from the case without
    // it.
    for (const bool withPassword : {false, true}) {
        SCOPED_TRACE(withPassword ? "password file" : "no password file");
        TempDrive fresh;
        fresh.mkdir(QStringLiteral("qor/QORConf"));
        fresh.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        logons.clear();
        recorded.starts.clear();
        if (withPassword)
            fresh.write(QStringLiteral("qor/QORConf/pswd.cfg"), "ann\r\nsecret\r\n");
        fresh.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
        fresh.write(QStringLiteral("qor/Utils/qorlogo"), "#!/bin/sh\n");
        QFile::setPermissions(fresh.host(QStringLiteral("qor/Utils/qorlogo")), QFile::ReadOwner | QFile::ExeOwner);
        const QString startup = QStringLiteral("qor/root/StartUp/");
        fresh.write(startup + "1-app", shortcut("APP", "C:\\apps\\ed.exe", "C:\\apps\\", "-n"));
        fresh.write(startup + "2-folder", shortcut("FOLDER", "D:\\Data", "", ""));
        fresh.write(startup + "3-qor", shortcut("QOR", "galvim.exe", "", "-x"));
        fresh.write(startup + "4-plain", "notes\r\n");
        // Neither the plain file nor the fifo is a shortcut, and neither starts anything: the four
        // starts expected are the logo and the three shortcuts. The start-up ends within the
        // limit, so it never waits on the fifo for data.
        ASSERT_EQ(mkfifo(qPrintable(fresh.host(startup + "5-fifo")), 0600), 0);

        TMainForm& f = start();
        EXPECT_TRUE(f.LoggedIn);
        if (withPassword) {
            ASSERT_EQ(logons.size(), 1u);
            EXPECT_EQ(logons[0].userName, QStringLiteral("ann"));
            EXPECT_EQ(logons[0].password, QStringLiteral("secret"));
            EXPECT_TRUE(logons[0].showReboot && logons[0].showShutdown);
            // The logon came before any program was started and before any icon was made.
            EXPECT_EQ(logons[0].startsBefore, 0);
            EXPECT_EQ(logons[0].iconsBefore, 0);
        } else {
            EXPECT_TRUE(logons.empty());
        }
        // The logo comes first, then the shortcuts in the order of their names 1, 2 and 3.
        ASSERT_EQ(recorded.starts.size(), 4);
        const os2::STARTDATA& logo = recorded.starts[0].data;
        EXPECT_EQ(logo.PgmName, QStringLiteral("C:\\qor\\Utils\\qorlogo.exe"));
        EXPECT_EQ(logo.PgmInputs, QStringLiteral("\"Ваша OS/2 система загружена и готова к работе\""));
        // The session's PgmName is the name with .exe under C:\qor\, while the program recorded is
        // the host file, which has no extension.
        EXPECT_EQ(recorded.starts[0].program, fresh.host(QStringLiteral("qor/Utils/qorlogo")));
        EXPECT_EQ(recorded.starts[1].data.PgmName, QStringLiteral("C:\\apps\\ed.exe"));
        // A FOLDER shortcut is started as brenvik.exe under C:\qor\, with the folder it names as
        // its input.
        EXPECT_EQ(recorded.starts[2].data.PgmName, QStringLiteral("C:\\qor\\brenvik.exe"));
        EXPECT_EQ(recorded.starts[2].data.PgmInputs, QStringLiteral("D:\\Data"));
        // A QOR shortcut's bare program name is taken under C:\qor\.
        EXPECT_EQ(recorded.starts[3].data.PgmName, QStringLiteral("C:\\qor\\galvim.exe"));
        EXPECT_EQ(f.ObjectCount(), 2);
        form.reset();
    }
}

// The logo program and the start-up folder start after the desktop's first frame, which
// already shows the icons, and only once; a desktop closed before that frame starts none.
// What the first frame does not show is ready when the user comes first: the menu opened
// has its captions, the close saves the notes read.
TEST_F(Desktop, ProgramsStartAfterTheFirstFrameUnlessClosedBefore)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), "kept\r\nnotes\r\n");
    drive.write(QStringLiteral("qor/Utils/qorlogo"), "#!/bin/sh\n");
    QFile::setPermissions(drive.host(QStringLiteral("qor/Utils/qorlogo")), QFile::ReadOwner | QFile::ExeOwner);
    drive.write(QStringLiteral("qor/root/StartUp/app"), shortcut("APP", "C:\\apps\\ed.exe", "", ""));

    // The starts made when the desktop first painted its icons (-1: never painted them).
    class FirstFrame : public QObject {
    public:
        explicit FirstFrame(const os2::RecordedSessions& starts) : m_starts(starts) {}
        qsizetype startsThen = -1;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Only the first paint with objects counts; later paints leave startsThen as it was.
            if (event->type() == QEvent::Paint && startsThen < 0 && static_cast<TMainForm*>(watched)->ObjectCount() > 0)
                startsThen = m_starts.starts.size();
            return false;
        }

    private:
        const os2::RecordedSessions& m_starts;
    };

    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed before its first frame" : "painted");
        recorded.starts.clear();
        form = std::make_unique<TMainForm>(TDesktopImports{&fakeLogon, &fakeShutdown, nullptr},
                                           QStringLiteral("C:\\qor\\"));
        current = form.get();
        FirstFrame frame(recorded);
        form->installEventFilter(&frame);
        form->show();
        // The start-up steps alone, before any frame of the started desktop.
        QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
        ASSERT_EQ(form->ObjectCount(), 2);
        EXPECT_TRUE(recorded.starts.isEmpty());
        // Closed before the first frame: the notes were already read by the start-up step, so the
        // close writes them back rather than losing them.
        if (closedFirst) {
            form->close();
            const QByteArray notes = file("qor/root/Home/quicknotes.txt");
            EXPECT_TRUE(notes.startsWith("kept\r\nnotes")) << notes.toStdString();
            // The other forms are made all the same.
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->NewForm != nullptr; }, 5000));
            EXPECT_TRUE(recorded.starts.isEmpty());
            EXPECT_FALSE(form->StartupDone());
        } else {
            // The menu opened before the start-up has finished already carries its captions.
            const QPoint at(500, 500);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, form->mapToGlobal(at));
            QApplication::sendEvent(form.get(), &menu);
            EXPECT_TRUE(form->PopupMenu1->isVisible());
            EXPECT_EQ(item("mReloadSettings")->text(), QStringLiteral("Обновить настройки"));
            form->PopupMenu1->hide();
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
            // Zero starts at the first frame with icons: the logo and the shortcut started only
            // after it.
            EXPECT_EQ(frame.startsThen, 0);
            EXPECT_EQ(form->memoNotes->toPlainText(), QStringLiteral("kept\nnotes"));
            ASSERT_EQ(recorded.starts.size(), 2);
            EXPECT_EQ(recorded.starts[0].data.PgmName, QStringLiteral("C:\\qor\\Utils\\qorlogo.exe"));
            EXPECT_EQ(recorded.starts[1].data.PgmName, QStringLiteral("C:\\apps\\ed.exe"));
            // A later paint starts nothing more.
            form->repaint();
            QCoreApplication::processEvents();
            EXPECT_EQ(recorded.starts.size(), 2);
        }
        form->removeEventFilter(&frame);
        form.reset();
    }
}

// The password file is the one the password manager writes, in the home folder's settings,
// wherever the desktop itself runs from.
TEST_F(Desktop, ReadsThePasswordFileOfTheHomeFolder)
{
    // The password manager's file is written into the home folder; the pswd.cfg beside the
    // desktop's own folder, C:\prog\, holds another user and must be ignored.
    ASSERT_EQ(qor::WritePasswordFile(QStringLiteral("ann"), QStringLiteral("secret"), 1000), os2::NO_ERROR);
    drive.write(QStringLiteral("prog/QORConf/pswd.cfg"), "bob\r\nplain\r\n");
    form = std::make_unique<TMainForm>(TDesktopImports{&fakeLogon, &fakeShutdown, nullptr}, QStringLiteral("C:\\prog\\"));
    current = form.get();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].userName, QStringLiteral("ann"));
    // What reaches the logon is checked with VerifyPassword rather than compared as text with the
    // password that was typed.
    EXPECT_TRUE(qor::VerifyPassword(QStringLiteral("secret"), logons[0].password));
}

// Logout or power-off while the logon dialog waits closes the desktop: nothing more starts,
// and nothing is written from a desktop nobody logged on to.
TEST_F(Desktop, ASessionEndDuringTheLogonStartsNothingMore)
{
    drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), "ann\r\nsecret\r\n");
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    drive.write(QStringLiteral("qor/root/StartUp/app"), shortcut("APP", "C:\\apps\\ed.exe", "", ""));
    // The logon closes the desktop while it is still being called. A lambda without captures
    // converts to the function pointer the imports take, which is why it reaches the form through
    // the global current.
    form = std::make_unique<TMainForm>(
        TDesktopImports{[](const QorShortString*, const QorShortString*, bool, bool) -> uint16_t {
                            current->close();
                            return 0;
                        },
                        &fakeShutdown, nullptr},
        QStringLiteral("C:\\qor\\"));
    current = form.get();
    form->show();
    // The start-up runs once the show has been handled, and the logon closes the desktop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, qor::testing::kWaitLimitMs));
    EXPECT_FALSE(form->LoggedIn);
    EXPECT_FALSE(form->StartupDone());
    EXPECT_TRUE(recorded.starts.isEmpty());
    // No object was read: the icons come only after a logon that succeeded.
    EXPECT_EQ(form->ObjectCount(), 0);
    // Neither desktop.progs nor wex.cfg is written by a desktop nobody logged on to.
    EXPECT_EQ(file("qor/QORConf/desktop.progs"), twoObjects);
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/wex.cfg")));
}

// The dialogs library loaded at the logon, which cannot be bound: no one is let in without
// the password, and nothing starts.
TEST_F(Desktop, WithoutTheLibraryAPasswordLetsNoOneIn)
{
    drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), "ann\r\nsecret\r\n");
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    drive.write(QStringLiteral("qor/root/StartUp/app"), shortcut("APP", "C:\\apps\\ed.exe", "", ""));
    // A static local can be reached from the binder lambda without a capture; it is reset because
    // a static keeps its value from any earlier run.
    static int binds = 0;
    binds = 0;
    // The imports are bound only at their first use, and the binder fails every time, so the logon
    // cannot be shown.
    form = std::make_unique<TMainForm>(TDesktopImportsAtFirstUse::Later([](TDesktopImports*, QString*) {
                                           ++binds;
                                           return false;
                                       }),
                                       QStringLiteral("C:\\qor\\"));
    current = form.get();
    form->show();
    // The start-up runs once the show has been handled, the logon first, all in one call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return binds > 0; }, qor::testing::kWaitLimitMs)) << "the logon never came";
    EXPECT_FALSE(form->LoggedIn);
    EXPECT_FALSE(form->StartupDone());
    EXPECT_TRUE(recorded.starts.isEmpty());
    EXPECT_EQ(form->ObjectCount(), 0);
    // Binding fails again on a second try; nothing is kept from the failed first one.
    EXPECT_FALSE(form->BindImports(nullptr));
    form.reset();
    EXPECT_EQ(file("qor/QORConf/desktop.progs"), twoObjects);
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/wex.cfg")));
}

TEST_F(Desktop, ShowsTheObjectsOfDesktopProgs)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    writeIcon(QStringLiteral("qor/bitmaps/wex/Exec.ico"), Qt::red);
    TMainForm& f = start();
    // The desktop covers the whole screen, which is 1024x768 in the test environment.
    EXPECT_EQ(f.geometry(), f.screen()->geometry());
    EXPECT_EQ(f.geometry().size(), QSize(1024, 768));
    // The desktop runs a repeating timer every 2000 ms.
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_EQ(f.Timer1->interval(), 2000);
    ASSERT_EQ(f.ObjectCount(), 2);

    const TDesktopObject& editor = f.Objects[0];
    // Icons are 34 pixels square at the position the table gives.
    EXPECT_EQ(editor.Icon->geometry(), QRect(100, 50, 34, 34));
    EXPECT_EQ(editor.Icon->ObjectIndex, 1);
    EXPECT_EQ(editor.Icon->Picture.image.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(editor.CaptionLabel->text(), QStringLiteral("Editor"));
    // The caption sits 5 pixels under the icon: 50 + 34 + 5 = 89.
    EXPECT_EQ(editor.CaptionLabel->y(), 50 + 34 + 5);
    // The caption is centred under the icon by integer division: a caption 20 wide starts at 100 +
    // (34 - 20) / 2 = 107.
    EXPECT_EQ(editor.CaptionLabel->x(), 100 + (34 - editor.CaptionLabel->width()) / 2);
    // Captions are drawn in white.
    EXPECT_EQ(editor.CaptionLabel->PenColor(), pm::RGBColor(255, 255, 255));
    EXPECT_EQ(editor.FileName, QStringLiteral("d:\\apps\\ed.exe"));
    EXPECT_EQ(editor.WorkFolder, QStringLiteral("d:\\apps\\"));

    // A caption wider than its icon reaches out to the left of it; an icon file that cannot
    // be read shows the placeholder.
    const TDesktopObject& folder = f.Objects[1];
    EXPECT_LT(folder.CaptionLabel->x(), folder.Icon->x());
    // C:\nowhere.ico cannot be read, so the icon shows imgNone.
    EXPECT_EQ(folder.Icon->Picture.image, f.imgNone.image);
    EXPECT_EQ(folder.SessionType, 2);
    // ObjectIndex counts from 1, in table order.
    EXPECT_EQ(folder.Icon->ObjectIndex, 2);
}

// At start-up an icon file is read as an icon whatever its name; the reload goes by the
// extension, so the same file named .bmp shows the placeholder then.
TEST_F(Desktop, IconReadersAtStartAndOnReload)
{
    // The file holds an ICO picture under a .bmp name.
    writeIcon(QStringLiteral("qor/bitmaps/wex/named.bmp"), Qt::blue);
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                DesktopProgsHeader + "\r\nAPP\r\nX\r\nbitmaps\\wex\\named.bmp\r\n1\r\n2\r\nx\r\n\r\n\r\n0");
    // iconsize=48 gives icons 50 pixels square, as 32 gives 34.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "iconsize=48\r\n");
    TMainForm& f = start();
    EXPECT_EQ(f.Objects[0].Icon->Picture.image.pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(f.Objects[0].Icon->size(), QSize(50, 50));
    // The reload reads the same file by its extension, as a bitmap, and gets the placeholder.
    item("mReloadSettings")->trigger();
    ASSERT_EQ(f.ObjectCount(), 1);
    EXPECT_EQ(f.Objects[0].Icon->Picture.image, f.imgNone.image);
}

// The reload shows what the files hold now: colours, wallpaper, objects, the language.
TEST_F(Desktop, ReloadReadsTheFilesAsTheyAreNow)
{
    // desktopcolor is read as a plain number.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=255\r\n");
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), DesktopProgsHeader);
    TMainForm& f = start();
    EXPECT_EQ(f.Color(), 255);
    EXPECT_EQ(item("mReloadSettings")->text(), QStringLiteral("Обновить настройки"));
    EXPECT_EQ(item("mScreenSaver")->text(), QStringLiteral("Хранитель екрана"));

    QImage sea(100, 50, QImage::Format_RGB32);
    sea.fill(Qt::cyan);
    ASSERT_TRUE(sea.save(drive.host(QStringLiteral("qor/sea.bmp")), "BMP"));
    // The second wex.cfg sets every setting the reload is checked against: colour, second colour,
    // wallpaper and its style, and the screen saver.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=65280\r\nsecondcolor=7\r\nwallpaper=sea.bmp\r\n"
                                                       "wallpaperstyle=center\r\nscreensaver=saver\r\n");
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    // language=xx makes the reload take its captions from Languages/xx.nls, which has keys for two
    // items only.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=xx\r\n");
    drive.write(QStringLiteral("qor/Languages/xx.nls"), "wexReloadCfg=Reload settings\r\nwexNotes=Notes\r\n");
    item("mReloadSettings")->trigger();
    EXPECT_EQ(f.Color(), 65280);
    EXPECT_EQ(f.SecondColor, 7);
    EXPECT_EQ(f.WallpaperStyle, QStringLiteral("center"));
    EXPECT_EQ(f.ScreenSaver, QStringLiteral("saver"));
    ASSERT_TRUE(f.WallpaperLoaded);
    EXPECT_EQ(f.WallpaperPicture->size(), QSize(100, 50));
    EXPECT_EQ(f.ObjectCount(), 2);
    // A weak reference to an icon of this reload, so the next reload can be seen to free it.
    const std::weak_ptr<TDImage> loaded = f.Objects[0].Icon;
    // Each icon holds a pointer to the wallpaper picture it is drawn over.
    EXPECT_EQ(f.Objects[0].Icon->WallpaperRef, f.WallpaperPicture.get());
    EXPECT_EQ(item("mReloadSettings")->text(), QStringLiteral("Reload settings"));
    EXPECT_EQ(item("mNotes")->text(), QStringLiteral("Notes"));
    EXPECT_EQ(item("mScreenSaver")->text(), QStringLiteral("Хранитель экрана"));

    // A wallpaper that went missing leaves none, though one was shown before.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "wallpaper=gone.bmp\r\n");
    item("mReloadSettings")->trigger();
    // A wallpaper file that is gone leaves WallpaperLoaded false and each icon's WallpaperRef
    // null, whatever the reload before had shown.
    EXPECT_FALSE(f.WallpaperLoaded);
    EXPECT_EQ(f.Objects[0].Icon->WallpaperRef, nullptr);
    EXPECT_TRUE(loaded.expired()); // the icons of before are gone
}

TEST_F(Desktop, OnlyTheExactStyleVgradientLoadsNoWallpaper)
{
    QImage sea(10, 10, QImage::Format_RGB32);
    sea.fill(Qt::cyan);
    ASSERT_TRUE(sea.save(drive.host(QStringLiteral("qor/sea.bmp")), "BMP"));
    const struct {
        const char* style;
        bool loaded;
    } cases[] = {{"vgradient", false}, {"VGradient", true}, {"stretch", true}};
    for (const auto& c : cases) {
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"),
                    QByteArray("wallpaper=C:\\qor\\sea.bmp\r\nwallpaperstyle=") + c.style + "\r\n");
        TMainForm& f = start();
        EXPECT_EQ(f.WallpaperLoaded, c.loaded) << c.style;
        // The style is kept as written, whichever way the wallpaper went.
        EXPECT_EQ(f.WallpaperStyle, QString::fromLatin1(c.style));
        form.reset();
    }
}

// Before the logon nothing is written; after it the close writes the table as it stands,
// wex.cfg and the notes.
TEST_F(Desktop, TheCloseSavesOnlyWhenLoggedOn)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    form = std::make_unique<TMainForm>(TDesktopImports{&fakeLogon, &fakeShutdown, nullptr}, QStringLiteral("C:\\qor\\"));
    current = form.get();
    form->show();
    // The close comes before the queued start-up ran.
    EXPECT_TRUE(form->close()); // before the start-up steps ran
    // The start-up, queued by the show, runs now on the closed desktop.
    QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
    EXPECT_FALSE(form->LoggedIn);
    EXPECT_FALSE(form->StartupDone());
    EXPECT_EQ(file("qor/QORConf/desktop.progs"), twoObjects);
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/wex.cfg")));
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/root/Home/quicknotes.txt")));
    form.reset();

    TMainForm& f = start();
    // A moved icon and typed notes give the close something of its own to write.
    f.Objects[0].Icon->move(10, 20);
    f.memoNotes->setPlainText(QStringLiteral("buy milk"));
    EXPECT_TRUE(f.close());
    // The table is written as it stands, with the editor's new position 10, 20 in place of 100,
    // 50.
    EXPECT_EQ(file("qor/QORConf/desktop.progs"),
              DesktopProgsHeader
                  + "\r\nAPP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n10\r\n20\r\nd:\\apps\\ed.exe\r\nd:\\apps\\\r\n\r\n0"
                    "\r\nFOLDER\r\nA long folder caption\r\nC:\\nowhere.ico\r\n200\r\n300\r\nC:\\Games\\\r\n"
                    "C:\\Games\\\r\n\r\n2");
    // wex.cfg begins with its comment line and iconsize=32, the size used when wex.cfg did not
    // exist.
    EXPECT_TRUE(file("qor/QORConf/wex.cfg").startsWith("//config file of the QOR desktop manager (wex.exe)\r\n"
                                                        "iconsize=32\r\n"));
    // The notes are written with \r\n line ends, one after the last line too.
    EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), "buy milk\r\n");
}

// No notes make no file at the close; notes, the shown panel or a file there already do.
TEST_F(Desktop, NoNotesLeaveNoFile)
{
    struct Case {
        const char* name;
        const char* before; // the file at the start; nullptr: none
        const char* typed;
        bool panelShown;
        const char* after;  // nullptr: no file
    };
    // A shown panel with no notes writes only the ";-)" marker; a file that was there and is
    // cleared is left empty rather than removed; notes of empty lines alone count as none.
    const Case cases[] = {
        {"none typed, none there", nullptr, "", false, nullptr},
        {"empty lines only", nullptr, "\n\n", false, nullptr},
        {"a note typed", nullptr, "milk", false, "milk\r\n"},
        {"the panel shown, no note", nullptr, "", true, ";-)\r\n"},
        {"the notes cleared in a file there", "old\r\n", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so each case finds only what its before field puts there.
        QFile::remove(drive.host(QStringLiteral("qor/root/Home/quicknotes.txt")));
        if (c.before)
            drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), c.before);
        TMainForm& f = start();
        f.memoNotes->setPlainText(QString::fromUtf8(c.typed));
        f.pnlNotes->setVisible(c.panelShown);
        EXPECT_TRUE(f.close());
        if (c.after)
            EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), QByteArray(c.after));
        else
            EXPECT_FALSE(drive.exists(QStringLiteral("qor/root/Home/quicknotes.txt")));
        form.reset();
    }
}

// What cannot be read at start is not written over at the close.
TEST_F(Desktop, FilesThatCouldNotBeReadAreKept)
{
    // Folders stand where the two files are expected, so neither can be read at the start.
    drive.mkdir(QStringLiteral("qor/QORConf/desktop.progs"));
    drive.mkdir(QStringLiteral("qor/root/Home/quicknotes.txt"));
    TMainForm& f = start();
    EXPECT_EQ(f.ObjectCount(), 0);
    f.memoNotes->setPlainText(QStringLiteral("typed"));
    // The close keeps both folders as they are but still writes wex.cfg, which was simply absent.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("qor/QORConf/desktop.progs"))).isDir());
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("qor/root/Home/quicknotes.txt"))).isDir());
    EXPECT_TRUE(drive.exists(QStringLiteral("qor/QORConf/wex.cfg")));
}

// A file someone else changed or removed while the desktop ran keeps their change at the
// close. The desktop's own changes go beside a changed file, under a name nothing has; a
// removed one is made again only when the desktop has changes of its own.
TEST_F(Desktop, TheCloseKeepsFilesChangedSinceTheyWereRead)
{
    const QByteArray theirObjects = DesktopProgsHeader + "\r\nAPP\r\nTheirs\r\nt.ico\r\n1\r\n2\r\nt.exe\r\n\r\n\r\n0";
    const QByteArray ourObjects =
        DesktopProgsHeader
        + "\r\nAPP\r\nEditor\r\nbitmaps\\wex\\Exec.ico\r\n10\r\n20\r\nd:\\apps\\ed.exe\r\nd:\\apps\\\r\n\r\n0"
          "\r\nFOLDER\r\nA long folder caption\r\nC:\\nowhere.ico\r\n200\r\n300\r\nC:\\Games\\\r\n"
          "C:\\Games\\\r\n\r\n2";
    const struct {
        const char* name;
        bool removed;        // else written by someone else
        bool desktopChanged; // an icon moved, the notes typed
    } cases[] = {
        {"changed elsewhere, not here", false, false},
        {"changed elsewhere and here", false, true},
        {"removed, not changed here", true, false},
        {"removed, changed here", true, true},
    };
    const QString progs = QStringLiteral("qor/QORConf/desktop.progs");
    const QString notes = QStringLiteral("qor/root/Home/quicknotes.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.write(progs, twoObjects);
        drive.write(notes, "read at the start\r\n");
        // A quicknotes.1.txt is already there, so the desktop's own notes must go to the next
        // number that no file has, quicknotes.2.txt, while desktop.progs has no numbered copy yet
        // and gets desktop.1.progs.
        drive.write(QStringLiteral("qor/root/Home/quicknotes.1.txt"), "an older copy\r\n");
        TMainForm& f = start();
        // The change from elsewhere comes after the start, so the files differ from what the
        // desktop read.
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(drive.host(progs)));
            ASSERT_TRUE(QFile::remove(drive.host(notes)));
        } else {
            drive.write(progs, theirObjects);
            drive.write(notes, "written somewhere else\r\n");
        }
        if (c.desktopChanged) {
            f.Objects[0].Icon->move(10, 20);
            f.memoNotes->setPlainText(QStringLiteral("typed here"));
        }
        EXPECT_TRUE(f.close());

        if (c.removed) {
            EXPECT_EQ(drive.exists(progs), c.desktopChanged);
            EXPECT_EQ(drive.exists(notes), c.desktopChanged);
            if (c.desktopChanged) {
                EXPECT_EQ(file("qor/QORConf/desktop.progs"), ourObjects);
                EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), "typed here\r\n");
            }
        } else {
            EXPECT_EQ(file("qor/QORConf/desktop.progs"), theirObjects);
            EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), "written somewhere else\r\n");
        }
        // A copy beside the file is written only when the desktop has changes of its own and the
        // file is still there, changed by someone else.
        const bool beside = c.desktopChanged && !c.removed;
        EXPECT_EQ(drive.exists(QStringLiteral("qor/QORConf/desktop.1.progs")), beside);
        EXPECT_EQ(drive.exists(QStringLiteral("qor/root/Home/quicknotes.2.txt")), beside);
        if (beside) {
            EXPECT_EQ(file("qor/QORConf/desktop.1.progs"), ourObjects);
            EXPECT_EQ(file("qor/root/Home/quicknotes.2.txt"), "typed here\r\n");
        }
        // The older numbered copy is never written over.
        EXPECT_EQ(file("qor/root/Home/quicknotes.1.txt"), "an older copy\r\n");
        form.reset();
        // The copies beside are removed, so every case starts with the same numbered names free.
        QFile::remove(drive.host(QStringLiteral("qor/QORConf/desktop.1.progs")));
        QFile::remove(drive.host(QStringLiteral("qor/root/Home/quicknotes.2.txt")));
    }
}

// An object the desktop adds goes into the file as it stands, and leaves the file the
// desktop's own: the close writes the table, with an icon moved since, over it. Had someone else changed the file
// before, the close keeps their change and the added object, and writes nothing over them.
TEST_F(Desktop, AnObjectTheDesktopAddsKeepsWhatTheFileHolds)
{
    // The added record as lines; addedText is how the same record stands in the file.
    const TDesktopObjectLines added = LinesOfRecord({"APP", "Added", "a.ico", 5, 6, "a.exe", "", "", 0});
    const QByteArray addedText = "\r\nAPP\r\nAdded\r\na.ico\r\n5\r\n6\r\na.exe\r\n\r\n\r\n0";
    const QByteArray theirObjects = DesktopProgsHeader + "\r\nAPP\r\nTheirs\r\nt.ico\r\n1\r\n2\r\nt.exe\r\n\r\n\r\n0";
    const QString progs = QStringLiteral("qor/QORConf/desktop.progs");
    for (const bool theyChangedIt : {false, true}) {
        SCOPED_TRACE(theyChangedIt ? "changed elsewhere first" : "the desktop's own");
        drive.write(progs, twoObjects);
        TMainForm& f = start();
        // Written after the start, so the file no longer holds what the desktop read.
        if (theyChangedIt)
            drive.write(progs, theirObjects);
        // The object is appended to the file as it stands now, theirs or the desktop's.
        ASSERT_TRUE(f.AddNewDesktopObject(added));
        EXPECT_EQ(file("qor/QORConf/desktop.progs"), (theyChangedIt ? theirObjects : twoObjects) + addedText);
        if (!theyChangedIt)
            f.Objects[0].Icon->move(10, 20);
        EXPECT_TRUE(f.close());
        // The desktop's own file gets the whole table at the close, with the moved icon and the
        // added object. A file changed elsewhere keeps their objects and the added one, unchanged.
        EXPECT_EQ(file("qor/QORConf/desktop.progs"),
                  (theyChangedIt ? theirObjects : QByteArray(twoObjects).replace("\r\n100\r\n50\r\n", "\r\n10\r\n20\r\n"))
                      + addedText);
        // No copy is written beside it in either case.
        EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/desktop.1.progs")));
        form.reset();
    }
}

// desktop.progs written by another program shows within half a second; while the user has
// moved an icon since, the desktop's own table stays, and the close keeps both.
TEST_F(Desktop, FollowsDesktopProgsWrittenElsewhere)
{
    const QByteArray theirObjects = DesktopProgsHeader + "\r\nAPP\r\nTheirs\r\nt.ico\r\n1\r\n2\r\nt.exe\r\n\r\n\r\n0";
    const QString progs = QStringLiteral("qor/QORConf/desktop.progs");
    drive.write(progs, twoObjects);
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), 2);
    auto captions = [&] {
        QStringList out;
        for (const TDesktopObject& object : f.Objects)
            out << object.CaptionLabel->text();
        return out;
    };

    // The new file is renamed into place, replacing the old one; the desktop follows it, and its
    // table becomes the one object "Theirs".
    ASSERT_TRUE(qor::testing::ReplaceByRename(drive.host(progs), theirObjects));
    EXPECT_TRUE(RunEventsUntil([&] { return captions() == QStringList{QStringLiteral("Theirs")}; }))
        << captions().join(u',').toStdString();

    // Moved here, then written elsewhere: the report comes and changes nothing.
    f.Objects[0].Icon->move(30, 40);
    auto* watch = f.findChild<os2::FolderWatch*>();
    ASSERT_NE(watch, nullptr);
    QSignalSpy reports(watch, &os2::FolderWatch::Changed);
    ASSERT_TRUE(qor::testing::ReplaceByRename(drive.host(progs), twoObjects));
    // The watch's report does arrive; the table stays as it was.
    ASSERT_TRUE(reports.wait(qor::testing::kWaitLimitMs));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Theirs")});
    EXPECT_TRUE(f.close());
    // The close leaves the file written elsewhere as it is and puts the desktop's table, "Theirs"
    // at its moved place 30, 40, beside it in desktop.1.progs.
    EXPECT_EQ(file("qor/QORConf/desktop.progs"), twoObjects);
    EXPECT_EQ(file("qor/QORConf/desktop.1.progs"), QByteArray(theirObjects).replace("\r\n1\r\n2\r\n", "\r\n30\r\n40\r\n"));
}

TEST_F(Desktop, TheNotesMarkerIsReadAndWritten)
{
    // A last line ";-)" marks the panel as shown and is not part of the notes.
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), "a\r\nb\r\n;-)\r\n");
    TMainForm& f = start();
    EXPECT_TRUE(f.pnlNotes->isVisible());
    EXPECT_EQ(f.memoNotes->toPlainText(), QStringLiteral("a\nb"));
    // The panel stands 120 pixels from the right edge, 1024 - 120 = 904, 100 from the top, and is
    // 100 wide and 120 high.
    EXPECT_EQ(f.pnlNotes->geometry(), QRect(1024 - 120, 100, 100, 120));
    EXPECT_TRUE(f.close());
    // The panel is still shown at the close, so the marker is written back after the notes.
    EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), "a\r\nb\r\n;-)\r\n");
    form.reset();

    // Hidden at the close: no marker, and the next start keeps the panel hidden.
    TMainForm& g = start();
    // The notes item hides the panel that the marker had shown.
    g.mNotes->trigger();
    EXPECT_FALSE(g.pnlNotes->isVisible());
    EXPECT_TRUE(g.close());
    EXPECT_EQ(file("qor/root/Home/quicknotes.txt"), "a\r\nb\r\n");
}

TEST_F(Desktop, TheNotesPanelTogglesAndMovesByItsFrame)
{
    TMainForm& f = start();
    f.memoNotes->setPlainText(QStringLiteral("kept"));
    EXPECT_FALSE(f.pnlNotes->isVisible());
    item("mNotes")->trigger();
    EXPECT_TRUE(f.pnlNotes->isVisible());
    item("mNotes")->trigger();
    EXPECT_FALSE(f.pnlNotes->isVisible());
    item("mNotes")->trigger();
    // Hiding and showing the panel keeps the notes that were typed.
    EXPECT_EQ(f.memoNotes->toPlainText(), QStringLiteral("kept"));

    // Mouse events on the frame, at points in its own bottom-up coordinates.
    auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local = pm::QtPoint(f.imgNotes, pm::TPoint{x, y});
        QMouseEvent event(type, local, f.imgNotes->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(f.imgNotes, &event);
    };
    const QPoint start = f.pnlNotes->pos();
    send(QEvent::MouseButtonPress, 10, 110, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 30, 100, Qt::NoButton, Qt::LeftButton);
    // A press at (10, 110) and a move to (30, 100) go 20 to the right and 10 down, the bottom-up y
    // falling by 10, so the panel moves by (20, 10).
    EXPECT_EQ(f.pnlNotes->pos(), start + QPoint(20, 10));
    send(QEvent::MouseButtonRelease, 30, 100, Qt::LeftButton, Qt::NoButton);

    // Without the first button held the panel stays; a press with the second sets the origin.
    const QPoint moved = f.pnlNotes->pos();
    // Without any button held, a move leaves the panel where it is.
    send(QEvent::MouseMove, 50, 50, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.pnlNotes->pos(), moved);
    // The right-button press at (5, 115) becomes the origin for the next drag.
    send(QEvent::MouseButtonPress, 5, 115, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, 15, 115, Qt::NoButton, Qt::RightButton);
    // Only the right button held: the panel does not move.
    EXPECT_EQ(f.pnlNotes->pos(), moved);
    send(QEvent::MouseMove, 15, 115, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    // With the left button held as well, the move from the right press's origin (5, 115) to (15,
    // 115) moves the panel 10 to the right.
    EXPECT_EQ(f.pnlNotes->pos(), moved + QPoint(10, 0));
}

// Ctrl+V in the notes pastes the clipboard's text; a clipboard that offers nothing (its owner
// gone, or silent past the wait) leaves the notes as they are and the desktop running.
TEST_F(Desktop, PastingIntoTheNotesTakesOnlyWhatTheClipboardOffers)
{
    TMainForm& f = start();
    item("mNotes")->trigger();
    f.memoNotes->setPlainText(QStringLiteral("kept"));
    f.memoNotes->moveCursor(QTextCursor::End);
    f.memoNotes->setFocus();
    QClipboard* clipboard = QApplication::clipboard();

    // Empty mime data: the clipboard offers no text at all.
    clipboard->setMimeData(new QMimeData);
    QTest::keyClick(f.memoNotes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.memoNotes->toPlainText(), QStringLiteral("kept"));

    clipboard->setText(QStringLiteral(" and pasted"));
    QTest::keyClick(f.memoNotes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.memoNotes->toPlainText(), QStringLiteral("kept and pasted"));
    // Cleared, so no later test finds this text on the clipboard.
    clipboard->clear();
}

// The DOS and Windows items, which need an emulator here, say so when none is set, whatever
// execerrors says.
TEST_F(Desktop, CommandWindowItems)
{
    // An empty QOR_DOS_EMULATOR means no emulator is set.
    qor::testing::ScopedEnv noEmulator("QOR_DOS_EMULATOR", "");
    TMainForm& f = start();
    recorded.starts.clear();
    const QString folderBefore = os2::CurrentFolder();
    // The OS/2 items open no window of their own.
    for (const char* name : {"mOS2window", "mOS2fullscreen"})
        WithoutModal([&] { item(name)->trigger(); });
    for (const char* name : {"mDOSwindow", "mDOSfullscreen", "mWINwindow", "mWINfullscreen"}) {
        SCOPED_TRACE(name);
        // Each DOS and Windows item shows the start error, naming the variable to set.
        WhileModal([&] { item(name)->trigger(); },
                   [&](QWidget* modal) {
                       EXPECT_EQ(modal->windowTitle(), QStringLiteral("Ошибка запуска"));
                       const QLabel* text = modal->findChild<QLabel*>(QStringLiteral("LABEL1"));
                       ASSERT_NE(text, nullptr);
                       EXPECT_TRUE(text->text().contains(QStringLiteral("QOR_DOS_EMULATOR")))
                           << text->text().toStdString();
                   });
    }
    const struct {
        const char* program;
        os2::USHORT sessionType;
    } expected[] = {{"cmd.exe", 2}, {"cmd.exe", 1}, {"command.com", 7},
                    {"command.com", 4}, {"win.com", 7}, {"winos2.com", 4}};
    // All six items still reach the session start, in menu order: cmd.exe as window and full
    // screen, then command.com, win.com and winos2.com with their own session types.
    ASSERT_EQ(recorded.starts.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const os2::STARTDATA& d = recorded.starts[i].data;
        EXPECT_EQ(d.PgmName, QString::fromLatin1(expected[i].program)) << i;
        EXPECT_EQ(d.SessionType, expected[i].sessionType) << i;
        EXPECT_EQ(d.PgmInputs, QStringLiteral(""));
        // Each one starts in the foreground with no inputs.
        EXPECT_EQ(d.FgBg, os2::SSF_FGBG_FORE);
    }
    // Starting them leaves the current folder as it was.
    EXPECT_EQ(os2::CurrentFolder(), folderBefore);
    EXPECT_EQ(item("mOS2window")->text(), QStringLiteral("OS/2-окно"));
    EXPECT_EQ(f.mCmd->title(), QStringLiteral("Командная строка"));
}

// The menu, its submenus and their separators in their order, whether it is first opened
// before the desktop's first frame or after it; it is made once.
TEST_F(Desktop, TheMenuHoldsItsItemsInTheirOrder)
{
    // Lists a menu as the object names of its items, a submenu by its own name and a separator by
    // its item's name, joined by spaces.
    const auto names = [](const QMenu* menu) {
        QStringList list;
        for (const QAction* action : menu->actions())
            list << (action->menu() ? action->menu()->objectName() : action->objectName());
        return list.join(u' ');
    };
    for (const bool openedFirst : {true, false}) {
        SCOPED_TRACE(openedFirst ? "opened before the first frame" : "opened after it");
        form = std::make_unique<TMainForm>(TDesktopImports{&fakeLogon, &fakeShutdown, nullptr},
                                           QStringLiteral("C:\\qor\\"));
        current = form.get();
        // Opening the menu before show() makes it before any start-up step has run.
        if (openedFirst) {
            const QPoint at(500, 500);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, form->mapToGlobal(at));
            QApplication::sendEvent(form.get(), &menu);
            ASSERT_TRUE(form->PopupMenu1 && form->PopupMenu1->isVisible());
            // Its captions are there even then.
            EXPECT_EQ(form->PopupMenu1->actions().value(0)->text(), QStringLiteral("Обновить"));
            form->PopupMenu1->hide();
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        // Exactly one PopupMenu1: the start-up after the early open does not make a second one.
        EXPECT_EQ(form->findChildren<QMenu*>(QStringLiteral("PopupMenu1")).size(), 1);
        EXPECT_EQ(names(form->PopupMenu1), QStringLiteral("mRefresh MenuItem7 mAlignIcons mGroupIcons MenuItem8 mSetup "
                                                          "mReloadSettings MenuItem1 mScreenSaver mNotes MenuItem2 "
                                                          "mShootSystem MenuItem3 mNew mCmd MenuItem4 mAbout"));
        EXPECT_EQ(names(form->mNew), QStringLiteral("mNewObject"));
        EXPECT_EQ(names(form->mCmd), QStringLiteral("mOS2window mOS2fullscreen MenuItem11 mDOSwindow mDOSfullscreen "
                                                    "MenuItem12 mWINwindow mWINfullscreen"));
        EXPECT_EQ(form->mCmd->title(), QStringLiteral("Командная строка"));
        form.reset();
    }
}

// A caption takes the size of its text in the desktop's font, whether its object was added
// to a desktop not yet shown or read by the start-up.
TEST_F(Desktop, ACaptionHasOneSizeBeforeTheStartAndAfterIt)
{
    const TDesktopObjectLines lines = {"APP", "Wide caption WWW iii", "C:\\nowhere.ico", "40", "60", "C:\\a.exe",
                                       "", "", "0"};
    // Never shown, so no start-up step runs for it: the caption is sized when the object is added.
    auto early = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    ASSERT_TRUE(early->AddNewDesktopObject(lines));
    const QRect before = early->Objects[0].CaptionLabel->geometry();
    early.reset();
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), 1);
    // The same record read by the start-up gives a caption of the same geometry.
    EXPECT_EQ(f.Objects[0].CaptionLabel->geometry(), before);
    // The desktop's font is WarpSans at 9 points, with the pixel size pm::PmFont gives it.
    const QFont desktopFont = pm::PmFont(QStringLiteral("WarpSans"), 9);
    EXPECT_EQ(f.font().families(), desktopFont.families());
    EXPECT_EQ(f.font().pixelSize(), desktopFont.pixelSize());
}

TEST_F(Desktop, TheScreenSaverStartsOnlyWhenSet)
{
    TMainForm& f = start();
    recorded.starts.clear();
    // With no screensaver set, the item starts nothing.
    item("mScreenSaver")->trigger();
    EXPECT_TRUE(recorded.starts.isEmpty());

    makeProgram(QStringLiteral("qor/Utils/saver"));
    // The path is taken under C:\qor\; the reload reads it before the item is used.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "screensaver=Utils\\saver.exe\r\n");
    item("mReloadSettings")->trigger();
    item("mScreenSaver")->trigger();
    ASSERT_EQ(recorded.starts.size(), 1);
    EXPECT_EQ(recorded.starts[0].data.PgmName, QStringLiteral("C:\\qor\\Utils\\saver.exe"));
    // The screen saver starts full screen, and the current folder is then C:\qor.
    EXPECT_EQ(recorded.starts[0].data.SessionType, os2::SSF_TYPE_FULLSCREEN);
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\qor"));
    (void)f;
}

TEST_F(Desktop, ShutDownCommandOpensTheLibrarysDialog)
{
    start();
    item("mShootSystem")->trigger();
    EXPECT_EQ(shutdownDialogs, 1);
}

// A click on the bare desktop clears the selection; a press on an icon or a caption is the
// icon's own and never reaches the desktop.
TEST_F(Desktop, ClicksOnTheDesktopAndOnIcons)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    TMainForm& f = start();
    // A second icon selected first, so the click can be seen to clear it.
    f.Objects[1].Icon->Selected = true;
    int clicks = 0;
    QObject::connect(f.Objects[0].Icon.get(), &TDImage::OnClick, [&](TDImage* sender) {
        EXPECT_EQ(sender, f.Objects[0].Icon.get());
        ++clicks;
    });
    // The press on the icon selects that icon alone and clears the other.
    QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[0].Icon->geometry().center());
    // The icon's own click selects it alone.
    EXPECT_TRUE(f.Objects[0].Icon->Selected);
    EXPECT_FALSE(f.Objects[1].Icon->Selected);
    QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[0].CaptionLabel->geometry().center());
    // One OnClick came from the two presses on the icon and its caption, and the caption's press
    // leaves the icon selected.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.Objects[0].Icon->Selected);
    // A click on the bare desktop, away from both icons, clears the selection.
    QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, QPoint(600, 600));
    EXPECT_FALSE(f.Objects[0].Icon->Selected);
}

TEST_F(Desktop, ANewObjectIsAppendedAndBuilt)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    writeIcon(QStringLiteral("qor/bitmaps/wex/Exec.ico"), Qt::green);
    TMainForm& f = start();
    // "abc" is not a number: the icon is placed at x 0, while the file keeps "abc" as it was
    // given.
    const TDesktopObjectLines lines = {"APP", "Tool", "bitmaps\\wex\\Exec.ico", "abc", "50", "d:\\t.exe", "d:\\", "",
                                       "3"};
    WithoutModal([&] { EXPECT_TRUE(f.AddNewDesktopObject(lines)); });
    EXPECT_EQ(file("qor/QORConf/desktop.progs"),
              twoObjects + "\r\nAPP\r\nTool\r\nbitmaps\\wex\\Exec.ico\r\nabc\r\n50\r\nd:\\t.exe\r\nd:\\\r\n\r\n3");
    ASSERT_EQ(f.ObjectCount(), 3);
    EXPECT_EQ(f.Objects[2].Icon->geometry(), QRect(0, 50, 34, 34));
    // The new object's index continues the count: 3 after two objects.
    EXPECT_EQ(f.Objects[2].Icon->ObjectIndex, 3);
    EXPECT_EQ(f.Objects[2].SessionType, 3);
    EXPECT_EQ(f.Objects[2].Icon->Picture.image.pixelColor(5, 5), QColor(Qt::green));
    // What the screen shows at the icon's place is the icon's own painting.
    EXPECT_EQ(wex::testing::ShownAt(f, f.Objects[2].Icon->geometry()), wex::testing::PaintedIcon(*f.Objects[2].Icon));
}

// The table has no fixed size: a desktop of many objects shows them all and takes more.
TEST_F(Desktop, MoreThanFortyFourObjects)
{
    QByteArray progs = DesktopProgsHeader;
    // 45 objects, each 20 further to the right, are one more than 44.
    for (int i = 1; i <= 45; ++i)
        progs += "\r\nAPP\r\nApp " + QByteArray::number(i) + "\r\nx.ico\r\n" + QByteArray::number(i * 20)
                 + "\r\n10\r\nx.exe\r\n\r\n\r\n0";
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progs);
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), 45);
    EXPECT_EQ(f.Objects[44].CaptionLabel->text(), QStringLiteral("App 45"));
    EXPECT_EQ(f.Objects[44].Icon->ObjectIndex, 45);
    WithoutModal([&] {
        // The table grows by one more when an object is added to it.
        EXPECT_TRUE(f.AddNewDesktopObject({"APP", "App 46", "x.ico", "5", "600", "x.exe", "", "", "0"}));
    });
    EXPECT_EQ(f.ObjectCount(), 46);
    EXPECT_EQ(f.Objects[45].Icon->ObjectIndex, 46);
}

// However many objects there are, the desktop makes no widget for any of them (a widget
// per icon and caption made Qt's painting recurse once per widget until the stack
// overflowed), and paints them: the last of a pile on top of it.
TEST_F(Desktop, ManyObjectsMakeNoWidgetOfTheirOwn)
{
    writeIcon(QStringLiteral("qor/bitmaps/wex/Exec.ico"), Qt::red);
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    start();
    // The number of widgets with two objects; with no widget per object, any number of objects
    // gives the same count.
    const qsizetype widgetsWithTwo = QApplication::allWidgets().size();
    form.reset();
    // Runs the pending deletions, so the widgets of the closed form leave allWidgets before the
    // next count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A widget each would show in the count of widgets at any number; a thousand make a pile.
    constexpr int count = 1000;
    QByteArray progs = DesktopProgsHeader;
    for (int i = 0; i < count; ++i) {
        // Every third object sits at (100, 100); the others are spread over the screen and past
        // its edges, e.g. i = 1 gives (-63, 3). The last, i = 999, is a multiple of 3 and lands on
        // the pile.
        const int x = i % 3 == 0 ? 100 : (i * 37) % 1400 - 100;
        const int y = i % 3 == 0 ? 100 : (i * 53) % 900 - 50;
        // Odd objects show Exec.ico and even ones the placeholder, so the pile mixes both
        // pictures.
        progs += "\r\nAPP\r\nObject " + QByteArray::number(i) + "\r\n"
                 + (i % 2 ? "bitmaps\\wex\\Exec.ico" : "nowhere.ico") + "\r\n" + QByteArray::number(x) + "\r\n"
                 + QByteArray::number(y) + "\r\nx.exe\r\n\r\n\r\n0";
    }
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progs);
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), count);
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsWithTwo);
    TDImage& top = *f.Objects.last().Icon;
    ASSERT_EQ(top.geometry().topLeft(), QPoint(100, 100));
    // The pixels at the top icon's place are its own painting: the last object is drawn over all
    // the others on the pile.
    EXPECT_EQ(wex::testing::ShownAt(f, f.rect()).copy(top.geometry()), wex::testing::PaintedIcon(top));
}

TEST_F(Desktop, ANewObjectWithALineBreakIsRefusedAndNamed)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), twoObjects);
    TMainForm& f = start();
    // The file name holds a line break, which would split the record across lines in the file.
    const TDesktopObjectLines lines = {"APP", "Tool", "x.ico", "1", "2", "d:\\two\nlines.exe", "d:\\", "", "0"};
    QString message;
    WhileModal([&] { EXPECT_FALSE(f.AddNewDesktopObject(lines)); },
               [&](QWidget* box) {
                   message = shownText(box);
                   QTest::keyClick(box, Qt::Key_Return);
               });
    // The message names the field that cannot take the break; the file and the objects stay as
    // they were.
    EXPECT_TRUE(message.contains(QStringLiteral("Полное Имя (Диск:\\Путь\\Имя)"))) << message.toStdString();
    EXPECT_EQ(file("qor/QORConf/desktop.progs"), twoObjects);
    EXPECT_EQ(f.ObjectCount(), 2);
}

TEST_F(Desktop, ANewObjectThatCannotBeWrittenIsReportedAndStillShown)
{
    TMainForm& f = start();
    // With QORConf gone, the appended record cannot be written.
    QDir(drive.host(QStringLiteral("qor/QORConf"))).removeRecursively();
    const TDesktopObjectLines lines = {"FOLDER", "Games", "bitmaps\\wex\\Folder.ico", "200", "268", "C:\\Games\\",
                                       "C:\\Games\\", "", "0"};
    QString message;
    // The add still returns true after the message: the object is shown though it is not in the
    // file.
    WhileModal([&] { EXPECT_TRUE(f.AddNewDesktopObject(lines)); },
               [&](QWidget* box) {
                   message = shownText(box);
                   QTest::keyClick(box, Qt::Key_Return);
               });
    // The message names the file that could not be written.
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\qor\\QORConf\\desktop.progs"))) << message.toStdString();
    ASSERT_EQ(f.ObjectCount(), 1);
    EXPECT_EQ(f.Objects[0].Icon->pos(), QPoint(200, 268));
}

// The home folder as shipped: its objects show their own pictures, and its language files
// carry every text of the desktop's menu.
TEST_F(Desktop, TheShippedHomeFolder)
{
    const QString home = qor::testing::sourceDir() + QStringLiteral("/home");
    ASSERT_TRUE(QFileInfo(home + QStringLiteral("/QORConf/desktop.progs")).isFile()) << home.toStdString();
    // Copies the shipped home folder, hidden files included, under qor/ of the test drive.
    for (QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
        drive.write(QStringLiteral("qor/") + QDir(home).relativeFilePath(path), source.readAll());
    }
    TMainForm& f = start();
    ASSERT_GE(f.ObjectCount(), 3);
    for (const TDesktopObject& object : f.Objects) {
        EXPECT_NE(object.Icon->Picture.image, f.imgNone.image) << object.IconPath.toStdString();
        EXPECT_FALSE(object.CaptionLabel->text().isEmpty());
    }
    auto checkMenu = [&](const char* language) {
        QList<QAction*> actions = f.findChildren<QAction*>();
        // The submenus' own items get their names too, so their texts are checked with the rest.
        for (QMenu* submenu : {f.mNew, f.mCmd}) {
            submenu->menuAction()->setObjectName(submenu->objectName());
            actions << submenu->menuAction();
        }
        for (QAction* action : actions) {
            // Separators and unnamed actions carry no text of their own and are skipped.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            const QString text = action->text();
            EXPECT_FALSE(text.isEmpty()) << language << " " << action->objectName().toStdString();
            // English texts hold no character at or above U+0400, where the Cyrillic letters
            // begin.
            if (QLatin1String(language) == u"en_en") {
                for (const QChar c : text)
                    EXPECT_LT(c.unicode(), 0x400) << action->objectName().toStdString() << " " << text.toStdString();
            }
        }
    };
    checkMenu("en_en");
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=ru_ru\r\n");
    // general.cfg now names ru_ru; SetCaptions sets the captions again in that language.
    f.SetCaptions(QStringLiteral("?"));
    checkMenu("ru_ru");
    EXPECT_EQ(f.mNewObject->text(), QStringLiteral("Объект"));
    EXPECT_EQ(f.mScreenSaver->text(), QStringLiteral("Хранитель экрана"));
}
