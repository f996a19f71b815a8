/*
 * Tests the desktop's settings dialog, TWexCfgForm, inside the test process. The fixture fills a
 * temporary drive with a settings folder, two same-named pictures of different colours and the
 * Trash mark, then builds and shows the main form. Each test opens the dialog through the form's
 * Setup menu item or through RunSettingsDialog and acts on it from a WhileModal callback; the
 * open-file and colour dialogs it brings up are driven by nested WhileModal calls. Results are
 * read back from wex.cfg and general.cfg on the drive, from the form's reloaded values and from
 * the program starts the fixture's recorder collects. start() must come before runFromMenu, which
 * uses the form it built.
 */
#include "desktop/DesktopSettingsDialog.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/ConverterClock.h"
#include "desktop/tests/DesktopProgsHeader.h"

#include "controls/DirectoryEdit.h"
#include "controls/qorFileBox.h"
#include "controls/ColorWheel.h"
#include "linked-dialogs/QORColorDlg.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/pm/Geometry.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/os/Clock.h"
#include "platform/os/Sessions.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace wex;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;
using wex::testing::ConverterClock;
using qor::testing::WhileModal;

namespace {

// Every key the dialog reads, in the order and with the comment lines it writes them, so a rewrite
// with unchanged values compares equal to this text. "rightbottom" is the word the RBRB button
// stands for.
const QByteArray completeWexCfg = "//config file of the QOR desktop manager (wex.exe)\r\n"
                                  "iconsize=40\r\n"
                                  "//desktop color\r\n"
                                  "desktopcolor=255\r\n"
                                  "secondcolor=-2147483643\r\n"
                                  "//wallpaper (full path or path from \\..\\qor\\)\r\n"
                                  "wallpaper=bitmaps\\sea.bmp\r\n"
                                  "//center, tile, stretch, vgradient, lefttop, righttop, leftbottom, rightbottom\r\n"
                                  "wallpaperstyle=rightbottom\r\n"
                                  "//Screen-saver application\r\n"
                                  "screensaver=C:\\Savers\\stars.exe\r\n"
                                  "//Time (msec) for screen-saver\r\n"
                                  "savertime=60000\r\n";

// The general.cfg text the dialog writes: only the five arguments vary, askforshutdown is always 1
// and the other folder keys are fixed. For example, generalCfg("xx", "0", "0", "1", "\\home") is
// the file expected after a hand-made file with those values and one unknown key.
QByteArray generalCfg(const char* language, const char* askForDelete, const char* overwrite, const char* execErrors,
                      const char* userHome)
{
    // Starting from a QByteArray makes each following + a QByteArray append; two bare const char*
    // operands could not be added.
    return QByteArray("//General preferences for \"QOR desktop\"\r\n"
                      "//qor_home= <-in config.sys \"SET QOR_HOME=C:\\QOR\" for example\r\n"
                      "//language= <-not in config.sys \"SET LANG=ua_ua\"\r\n"
                      "language=")
           + language + "\r\n//1/0\r\naskforshutdown=1\r\n//ask user when delete file or folder\r\naskfordelete="
           + askForDelete
           + "\r\n//overwrite destination when copying (moving) files and destination exists\r\noverwritefiles="
           + overwrite + "\r\n//Show error messages when unsucsessful start apps\r\nexecerrors=" + execErrors
           + "\r\n//folders paths\r\nuserhome=" + userHome
           + "\r\nuserdocs=\\root\\Documents\r\nuserdrives=\\root\\Drives\r\nuserstartup=\\root\\StartUp\r\n"
             "userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\n";
}

// Answers, with Enter, every message box that comes up while it lives, keeping its texts.
class MessageBoxAnswers {
public:
    // Polls every 10 ms rather than waiting for a signal, because a message box runs its own modal
    // loop inside the call that raised it.
    MessageBoxAnswers()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The settings dialog and the open-file dialog are left to the test's own WhileModal
            // callbacks; any other modal widget is taken for a message box.
            if (!modal || qobject_cast<TWexCfgForm*>(modal) || qobject_cast<qor::TQOROpenDialog*>(modal))
                return;
            // Texts of all its labels are appended with no separator, so tests should only look
            // for a whole path inside the result with contains.
            for (const QLabel* label : modal->findChildren<QLabel*>())
                text += label->text();
            // Return presses the box's default button and ends its modal loop.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        m_timer.start();
    }
    // Gathers the text of every box answered while the object lives; read it before the object
    // goes out of scope.
    QString text;

private:
    // Owned by the object, so polling stops when it is destroyed and the lambda, which captures
    // this, can no longer run.
    QTimer m_timer;
};

// A fresh drive, session recorder and main form for each test; the form is built only when the
// test calls start().
class DesktopSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        // With this mark the desktop keeps the object table as a test writes it (see the header).
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        drive.mkdir(QStringLiteral("qor/Utils"));
        drive.mkdir(QStringLiteral("qor/Languages"));
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), completeWexCfg);
        drive.mkdir(QStringLiteral("Pics"));
        // Cyan under Pics and green under the program folder's bitmaps folder, so a preview's
        // colour tells which of the two same-named files was taken.
        writePicture(QStringLiteral("Pics/SEA.BMP"), Qt::cyan);
        writePicture(QStringLiteral("qor/bitmaps/sea.bmp"), Qt::green);
        // Not a picture: only the bytes' presence matters here, and the test that browses it
        // checks a converted result instead.
        drive.write(QStringLiteral("Pics/photo.jpg"), "read by the converter only");
    }

    // A 16×16 picture of one colour, so its pixel (0, 0) names the file; the folder part of the
    // path, "Pics" for "Pics/SEA.BMP", is made first.
    void writePicture(const QString& relative, QColor colour) const
    {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(colour);
        drive.mkdir(relative.left(relative.lastIndexOf(u'/')));
        // A failed save fails the test, but ASSERT only returns from this helper, so SetUp goes
        // on.
        ASSERT_TRUE(picture.save(drive.host(relative), "BMP"));
    }

    TMainForm& start()
    {
        // The program folder is C:\qor\, which the drive maps to its own qor folder; the browse
        // test later finds C:\qor\~wex.bmp at the drive's qor/~wex.bmp.
        form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
        form->show();
        // Waits up to 5 s for the form's start-up before a test touches its menu.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        return *form;
    }

    // Runs the dialog from the desktop's menu and acts on it while it is up.
    void runFromMenu(const std::function<void(TWexCfgForm*)>& act)
    {
        // Stops here if the Setup item is disabled, rather than triggering an item that does
        // nothing.
        ASSERT_TRUE(form->mSetup->isEnabled());
        WhileModal([&] { form->mSetup->trigger(); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<TWexCfgForm*>(modal);
                       // Any other modal window fails the test, naming that window's object name.
                       ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
                       act(dialog);
                   });
    }

    // Clicks a control that browses and chooses a file in the open-file dialog it shows
    // (cancels it for an empty name); the dialog's title and folder as it came up.
    static QString browse(QWidget* control, const QString& folder, const QString& name, QString* startFolder = nullptr)
    {
        QString title;
        WhileModal([&] { QTest::mouseClick(control, Qt::LeftButton); },
                   [&](QWidget* modal) {
                       auto* open = qobject_cast<qor::TQOROpenDialog*>(modal);
                       ASSERT_NE(open, nullptr);
                       title = open->windowTitle();
                       // Read before the path field is set below, so it reports the folder the
                       // dialog opened in.
                       if (startFolder)
                           *startFolder = open->EDPATH->text();
                       // An empty name cancels; the folder argument is then ignored.
                       if (name.isEmpty()) {
                           QTest::mouseClick(open->BCANCEL, Qt::LeftButton);
                           return;
                       }
                       // Folder and name are typed as text, not chosen in the list, so the dialog
                       // must join them itself.
                       open->EDPATH->setText(folder);
                       open->EDNAME->setText(name);
                       QTest::mouseClick(open->BOK, Qt::LeftButton);
                   });
        return title;
    }

    static void ok(TWexCfgForm* dialog) { QTest::mouseClick(dialog->BOK, Qt::LeftButton); }

    QByteArray file(const char* name) const { return drive.read(QStringLiteral("qor/QORConf/") + name); }

    // Members are built in this order and destroyed in reverse: the recorder is set up after the
    // sessions it writes into and removed before them, and the form is destroyed first, while the
    // drive still exists.
    TempDrive drive;
    os2::RecordedSessions sessions;
    os2::ScopedSessionRecorder recorder{&sessions};
    std::unique_ptr<TMainForm> form;
};

} // namespace

// OK without a change writes the same values back in the file's 13 lines; general.cfg gets
// its 19 lines, the language from the dialog and every other key kept or defaulted:
// overwriting at copy stays off unless the file turned it on. The desktop then reloads.
TEST_F(DesktopSettingsDialog, OkWithoutAChangeRewritesBothFiles)
{
    // A file with a language, askfordelete off, an empty execerrors, its own userhome and a key
    // the dialog does not know; the expected file below keeps the first three values, writes 1 for
    // execerrors and 0 for overwritefiles, and drops foo.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"),
                "// mine\r\nlanguage=xx\r\naskfordelete=0\r\nexecerrors=\r\nuserhome=\\home\r\nfoo=bar\r\n");
    TMainForm& f = start();
    // The file changed behind the desktop: the reload after OK shows it.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), QByteArray(completeWexCfg).replace("desktopcolor=255", "desktopcolor=65280"));
    runFromMenu([&](TWexCfgForm* dialog) {
        EXPECT_EQ(dialog->EDICONS->text(), QStringLiteral("40"));
        EXPECT_EQ(dialog->EDLANGUAGE->text(), QStringLiteral("xx"));
        // 65280 rather than the 255 the form loaded shows that the dialog reads wex.cfg itself at
        // each showing.
        EXPECT_EQ(dialog->FCOLOR1, 65280);
        EXPECT_EQ(dialog->FCOLOR2, -2147483643);
        EXPECT_TRUE(dialog->RBRB->isChecked());
        EXPECT_EQ(dialog->FWALLPAPER, QStringLiteral("bitmaps\\sea.bmp"));
        ok(dialog);
    });
    EXPECT_EQ(file("wex.cfg"), QByteArray(completeWexCfg).replace("desktopcolor=255", "desktopcolor=65280"));
    EXPECT_EQ(file("general.cfg"), generalCfg("xx", "0", "0", "1", "\\home"));
    // The form took the file's value, so it reloaded after OK.
    EXPECT_EQ(f.Color(), 65280);

    // A file that had overwriting on keeps it on; one with nothing at all gets the defaults.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "overwritefiles=1\r\n");
    // ok is a static member function, so it converts to the callback without a lambda.
    runFromMenu(ok);
    // Only overwritefiles=1 is in the file: it stays 1, the language is written empty and
    // askfordelete, execerrors and userhome take their defaults.
    EXPECT_EQ(file("general.cfg"), generalCfg("", "1", "1", "1", "\\root\\Home"));
    QFile::remove(drive.host(QStringLiteral("qor/QORConf/general.cfg")));
    runFromMenu(ok);
    // A missing file gets the same defaults with overwritefiles 0.
    EXPECT_EQ(file("general.cfg"), generalCfg("", "1", "0", "1", "\\root\\Home"));
}

// Style words count exactly: "Center" selects no button and goes back as it was; a chosen
// button writes its word. The dialog writes no default for a missing icon size or saver time.
TEST_F(DesktopSettingsDialog, ThePlacementWord)
{
    // A wex.cfg with nothing but a style word whose case matches no button's word.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "wallpaperstyle=Center\r\n");
    TMainForm& f = start();
    runFromMenu([&](TWexCfgForm* dialog) {
        // Each button's word is printed on failure, so the one that matched is named.
        for (const auto& b : dialog->StyleButtons())
            EXPECT_FALSE(b.button->isChecked()) << b.word;
        ok(dialog);
    });
    const QByteArray written = file("wex.cfg");
    EXPECT_TRUE(written.contains("\r\nwallpaperstyle=Center\r\n")) << written.constData();
    // The dialog writes a missing icon size as an empty value, not a default.
    EXPECT_TRUE(written.contains("\r\niconsize=\r\n")) << written.constData();
    EXPECT_TRUE(written.endsWith("\r\nsavertime=\r\n")) << written.constData();

    runFromMenu([&](TWexCfgForm* dialog) {
        QTest::mouseClick(dialog->RBTILE, Qt::LeftButton);
        ok(dialog);
    });
    EXPECT_TRUE(file("wex.cfg").contains("\r\nwallpaperstyle=tile\r\n"));
    // The form's own style changes only through the reload after OK.
    EXPECT_EQ(f.WallpaperStyle, QStringLiteral("tile"));
}

// Cancel, or the window closed by its frame, writes nothing, gives 1 and reloads nothing.
TEST_F(DesktopSettingsDialog, CancelWritesNothing)
{
    TMainForm& f = start();
    // Written after start, so the form still holds 255 and any reload would show as 65280.
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=65280\r\n");
    for (const bool byFrame : {false, true}) {
        // Preset to 0 so that the expected 1 can only come from RunSettingsDialog.
        uint16_t result = 0;
        WhileModal([&] { result = RunSettingsDialog(f.Wallpaper, &f, f.ProgramFolder()); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<TWexCfgForm*>(modal);
                       ASSERT_NE(dialog, nullptr);
                       // A change is made first, so a write on closing would show in the file.
                       QTest::mouseClick(dialog->RBTILE, Qt::LeftButton);
                       if (byFrame)
                           dialog->close();
                       else
                           QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
                   });
        EXPECT_EQ(result, 1);
    }
    runFromMenu([](TWexCfgForm* dialog) { QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton); });
    EXPECT_EQ(file("wex.cfg"), QByteArray("desktopcolor=65280\r\n"));
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/general.cfg")));
    // Still the value from start-up: neither close reloaded the form.
    EXPECT_EQ(f.Color(), 255);
}

// A bitmap, whatever the case of its extension, is taken by its own path; any other picture
// is converted and taken as the program folder's "~wex.bmp"; a picture that cannot be read
// is named in a message and changes nothing.
TEST_F(DesktopSettingsDialog, ThePictureBrowse)
{
    // A .bmp name over bytes that are no picture, for the error path.
    drive.write(QStringLiteral("Pics/bad.bmp"), "no picture at all");
    start();
    // The clock stands in for the program clock only while installed is in scope, which covers
    // every browse below; it is given the host path of the program folder's ~wex.bmp, the name the
    // converted picture gets.
    ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), 0);
    os2::ScopedClock installed(&clock);
    runFromMenu([&](TWexCfgForm* dialog) {
        QString startFolder;
        EXPECT_EQ(browse(dialog->IWALLPAPER, QStringLiteral("C:\\Pics\\"), QStringLiteral("SEA.BMP"), &startFolder),
                  QStringLiteral("Открытие файла"));
        // Compared without case, and printed on failure.
        EXPECT_EQ(startFolder.compare(QStringLiteral("c:\\"), Qt::CaseInsensitive), 0) << startFolder.toStdString();
        EXPECT_EQ(dialog->FWALLPAPER, QStringLiteral("C:\\Pics\\SEA.BMP"));
        // Cyan, so the file under Pics was loaded and not the green one under the program folder.
        EXPECT_EQ(dialog->IWALLPAPER->Picture().pixelColor(0, 0), QColor(Qt::cyan));
        // A bitmap is used as it is: no converter program was started.
        EXPECT_TRUE(sessions.starts.isEmpty());

        // Scoped to the rest of the callback, so it answers the error message raised by the next
        // browse.
        MessageBoxAnswers boxes;
        browse(dialog->IWALLPAPER, QStringLiteral("C:\\Pics\\"), QStringLiteral("bad.bmp"));
        const QString message = boxes.text;
        EXPECT_TRUE(message.contains(QStringLiteral("C:\\Pics\\bad.bmp"))) << message.toStdString();
        // The failed pick left the previous choice in place.
        EXPECT_EQ(dialog->FWALLPAPER, QStringLiteral("C:\\Pics\\SEA.BMP"));

        browse(dialog->IWALLPAPER, QStringLiteral("C:\\Pics\\"), QStringLiteral("photo.jpg"));
        EXPECT_EQ(dialog->FWALLPAPER, QStringLiteral("C:\\qor\\~wex.bmp"));
        // The preview shows the file the conversion produced, not the picked JPEG.
        EXPECT_EQ(dialog->IWALLPAPER->Picture().pixelColor(0, 0), QColor(Qt::magenta));
        ASSERT_EQ(sessions.starts.size(), 1);
        // The one start is the converter in the program folder's Utils folder.
        EXPECT_EQ(sessions.starts[0].data.PgmName, QStringLiteral("C:\\qor\\Utils\\gbmsize.exe"));
        // Transparent parts go on the desktop's colour, blue here.
        EXPECT_TRUE(sessions.starts[0].data.PgmInputs.startsWith(QStringLiteral("-b 0000ff ")))
            << sessions.starts[0].data.PgmInputs.toStdString();
        // Nothing chosen: nothing changes.
        browse(dialog->IWALLPAPER, QString(), QString());
        EXPECT_EQ(dialog->FWALLPAPER, QStringLiteral("C:\\qor\\~wex.bmp"));
        ok(dialog);
    });
    // The converted file is stored by its full path, not relative to the program folder.
    EXPECT_TRUE(file("wex.cfg").contains("\r\nwallpaper=C:\\qor\\~wex.bmp\r\n"));
}

// The picture browse lists every kind of picture the desktop shows (its own bitmaps and
// what the converter reads), in any letter case, and nothing else.
TEST_F(DesktopSettingsDialog, ThePictureBrowseListsEveryKindTheDesktopShows)
{
    // Each name with whether the browse must list it; upper- and lower-case extensions are both in
    // the table.
    const struct {
        const char* name;
        bool listed;
    } files[] = {
        {"sky.png", true}, {"OLD.PCX", true}, {"scan.tif", true}, {"logo.xbm", true}, {"art.tga", true},
        {"notes.txt", false}, {"tool.exe", false},
    };
    for (const auto& f : files)
        drive.write(QStringLiteral("Pics/") + QLatin1String(f.name), "x");
    start();
    runFromMenu([&](TWexCfgForm* dialog) {
        WhileModal([&] { QTest::mouseClick(dialog->IWALLPAPER, Qt::LeftButton); }, [&](QWidget* modal) {
            auto* open = qobject_cast<qor::TQOROpenDialog*>(modal);
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->CBMASK->currentText(),
                      QStringLiteral("Рисунки (*.bmp;*.jpg;*.jpe;*.jpeg;*.gif;*.pcx;*.tif;*.tiff;*.tga;*.png;*.dib;"
                                     "*.rle;*.xbm)"));
            // Sets the list's folder directly, so its contents can be read without typing into the
            // dialog.
            open->PLIST->SetPath(QStringLiteral("C:\\Pics\\"));
            QStringList listed;
            for (int32_t i = 0; i < open->PLIST->GetCount(); ++i)
                listed << open->PLIST->GetItem(i)->GetCaption();
            // SEA.BMP and photo.jpg come from SetUp, and the listing must include them as well.
            EXPECT_TRUE(listed.contains(QStringLiteral("SEA.BMP"))) << listed.join(u' ').toStdString();
            EXPECT_TRUE(listed.contains(QStringLiteral("photo.jpg"))) << listed.join(u' ').toStdString();
            for (const auto& f : files)
                EXPECT_EQ(listed.contains(QLatin1String(f.name)), f.listed) << f.name;
            QTest::mouseClick(open->BCANCEL, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
    });
}

TEST_F(DesktopSettingsDialog, TheLanguageBrowse)
{
    // A language file with a single key, whose text shows up later as the dialog's title.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "wexcfgstr1=Desktop - Settings\r\n");
    start();
    runFromMenu([&](TWexCfgForm* dialog) {
        QString startFolder;
        browse(dialog->LLANGCHANGE, QStringLiteral("C:\\qor\\Languages\\"), QStringLiteral("en_en.nls"), &startFolder);
        // The browse starts in the program folder's Languages folder.
        EXPECT_EQ(startFolder, QStringLiteral("C:\\qor\\Languages\\"));
        EXPECT_EQ(dialog->EDLANGUAGE->text(), QStringLiteral("en_en"));
        ok(dialog);
    });
    EXPECT_TRUE(file("general.cfg").contains("\r\nlanguage=en_en\r\n"));
    // The next showing speaks the new language.
    runFromMenu([](TWexCfgForm* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Desktop - Settings"));
        QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
    });
}

// A click on a swatch chooses its colour: OK takes pure red from the colour wheel's edge,
// Cancel changes nothing; OK of the settings writes both colours.
TEST_F(DesktopSettingsDialog, TheColourSwatches)
{
    start();
    runFromMenu([&](TWexCfgForm* dialog) {
        WhileModal([&] { QTest::mouseClick(dialog->SHCOLOR, Qt::LeftButton); },
                   [](QWidget* modal) {
                       auto* colors = qobject_cast<qor::TQORColorDlg*>(modal);
                       ASSERT_NE(colors, nullptr);
                       // The click points are given in pm coordinates and converted by pm::QtPoint
                       // for QTest.
                       QTest::mouseClick(colors->COLORWHEEL, Qt::LeftButton, {}, pm::QtPoint(colors->COLORWHEEL, {156, 80}));
                       QTest::mouseClick(colors->VALUEBAR, Qt::LeftButton, {}, pm::QtPoint(colors->VALUEBAR, {25, 154}));
                       QTest::mouseClick(colors->BOK, Qt::LeftButton);
                   });
        // 0xFF0000 is pure red; in wex.cfg it appears as the decimal 16711680.
        EXPECT_EQ(dialog->FCOLOR1, 0xFF0000);
        EXPECT_EQ(dialog->SHCOLOR->BrushColor(), 0xFF0000);
        WhileModal([&] { QTest::mouseClick(dialog->SHGRADIENT, Qt::LeftButton); },
                   [](QWidget* modal) {
                       auto* colors = qobject_cast<qor::TQORColorDlg*>(modal);
                       ASSERT_NE(colors, nullptr);
                       QTest::mouseClick(colors->BCANCEL, Qt::LeftButton);
                   });
        // Cancel leaves the second colour and its swatch as read from the file.
        EXPECT_EQ(dialog->FCOLOR2, -2147483643);
        EXPECT_EQ(dialog->SHGRADIENT->BrushColor(), -2147483643);
        ok(dialog);
    });
    const QByteArray written = file("wex.cfg");
    EXPECT_TRUE(written.contains("\r\ndesktopcolor=16711680\r\nsecondcolor=-2147483643\r\n")) << written.constData();
}

// The preview shows the wallpaper in use: an absolute path as it is, a relative one below
// the program folder; nothing for none or a file that is not there.
TEST_F(DesktopSettingsDialog, ThePreview)
{
    TMainForm& f = start();
    const struct {
        const char* wallpaper;
        // An invalid colour means the preview must have no picture.
        QColor shown; // invalid: nothing
    } cases[] = {
        {"C:\\Pics\\SEA.BMP", Qt::cyan},
        {"bitmaps\\sea.bmp", Qt::green},
        {"", QColor()},
        {"bitmaps\\gone.bmp", QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallpaper);
        // The wallpaper is passed straight to RunSettingsDialog, not read from wex.cfg.
        WhileModal([&] { RunSettingsDialog(QString::fromLatin1(c.wallpaper), &f, f.ProgramFolder()); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<TWexCfgForm*>(modal);
                       ASSERT_NE(dialog, nullptr);
                       // A relative path is resolved under the program folder, so the second case
                       // shows green; an empty path or a missing file shows none.
                       EXPECT_EQ(dialog->IWALLPAPER->HasPicture(), c.shown.isValid());
                       if (c.shown.isValid()) {
                           EXPECT_EQ(dialog->IWALLPAPER->Picture().pixelColor(0, 0), c.shown);
                       }
                       QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
                   });
    }
}

// The preview shows the whole picture scaled into it, its proportions kept: a picture four
// times the preview's size shows all four of its corners, a tall one stands in the middle.
TEST_F(DesktopSettingsDialog, ThePreviewShowsTheWholePicture)
{
    TMainForm& f = start();
    QImage wide(640, 480, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // The lower-right quarter is blue, so a point near that corner of the preview shows blue only
    // if the whole picture is scaled in.
    QPainter(&wide).fillRect(320, 240, 320, 240, Qt::blue);
    ASSERT_TRUE(wide.save(drive.host(QStringLiteral("wide.bmp")), "BMP"));
    QImage tall(60, 240, QImage::Format_RGB32);
    tall.fill(Qt::green);
    ASSERT_TRUE(tall.save(drive.host(QStringLiteral("tall.bmp")), "BMP"));
    // Points of the preview, as parts of its width and height.
    const struct {
        const char* wallpaper;
        double x;
        double y;
        QColor shown; // invalid: not the picture's
    } cases[] = {
        {"C:\\wide.bmp", 0.03, 0.03, Qt::red},
        {"C:\\wide.bmp", 0.97, 0.97, Qt::blue},
        {"C:\\tall.bmp", 0.5, 0.5, Qt::green},
        {"C:\\tall.bmp", 0.03, 0.5, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallpaper);
        WhileModal([&] { RunSettingsDialog(QString::fromLatin1(c.wallpaper), &f, f.ProgramFolder()); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<TWexCfgForm*>(modal);
                       ASSERT_NE(dialog, nullptr);
                       const QImage shown = dialog->IWALLPAPER->grab().toImage();
                       const QColor seen =
                           shown.pixelColor(int(c.x * (shown.width() - 1)), int(c.y * (shown.height() - 1)));
                       if (c.shown.isValid())
                           EXPECT_EQ(seen, c.shown);
                       else
                           EXPECT_NE(seen, QColor(Qt::green));
                       QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
                   });
    }
}

// A settings folder the user may not write: the message names the file, the result is 1
// and the desktop reloads nothing.
TEST_F(DesktopSettingsDialog, ASettingsFolderThatCannotBeWritten)
{
    TMainForm& f = start();
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=65280\r\n");
    // Read and execute only, so neither file can be created or replaced in the folder.
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("qor/QORConf"))).constData(), 0555), 0);
    uint16_t result = 0;
    // Built before the dialog runs so it answers the error messages raised by OK.
    MessageBoxAnswers boxes;
    {
        // Only inside this scope do the folder's permissions apply to the running code.
        AsUnprivilegedUser user;
        WhileModal([&] { result = RunSettingsDialog(f.Wallpaper, &f, f.ProgramFolder()); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<TWexCfgForm*>(modal);
                       ASSERT_NE(dialog, nullptr);
                       ok(dialog);
                   });
    }
    const QString message = boxes.text;
    // Write permission is restored so the drive can delete the folder's entries when it is cleaned
    // up.
    chmod(QFile::encodeName(drive.host(QStringLiteral("qor/QORConf"))).constData(), 0755);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\qor\\QORConf\\wex.cfg"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\qor\\QORConf\\general.cfg"))) << message.toStdString();
    // The file keeps its contents and the form keeps 255: nothing was written and nothing
    // reloaded.
    EXPECT_EQ(file("wex.cfg"), QByteArray("desktopcolor=65280\r\n"));
    EXPECT_EQ(f.Color(), 255);
}

// The dialog's frame and texts, in either language.
TEST_F(DesktopSettingsDialog, FrameAndLayout)
{
    for (const QString& name : {QStringLiteral("en_en.nls"), QStringLiteral("ru_ru.nls")}) {
        // The language files the program ships with, copied from the source tree.
        QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        drive.write(QStringLiteral("qor/Languages/") + name, shipped.readAll());
    }
    TMainForm& f = start();
    for (const char* language : {"en_en", "ru_ru"}) {
        SCOPED_TRACE(language);
        // general.cfg is rewritten before each showing; the dialog reads the language when it
        // comes up.
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + language + "\r\n");
        runFromMenu([&](TWexCfgForm* dialog) {
            EXPECT_EQ(dialog->BorderStyle(), pm::bsDialog);
            EXPECT_EQ(dialog->BorderIcons(), unsigned(pm::biSystemMenu | pm::biMinimize));
            // Parented to the main form rather than shown as a top-level window.
            EXPECT_EQ(dialog->parentWidget(), &f);
            EXPECT_EQ(dialog->LLANGCHANGE->text(), QStringLiteral("[...]"));
            EXPECT_TRUE(dialog->LWALLPAPER->font().bold());
            EXPECT_FALSE(dialog->LGRADIENT->font().bold());
            // An empty list means the form-layout check found no faults in this language.
            EXPECT_EQ(qor::testing::LayoutFaults(dialog), QStringList());
            QTest::mouseClick(dialog->BCANCEL, Qt::LeftButton);
        });
    }
}
