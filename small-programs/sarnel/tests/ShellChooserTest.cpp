// The shell chooser's window: its settings file, the list it fills, the starts it records.
#include "small-programs/sarnel/ShellChooserWindow.h"
#include "file-manager/components/ListView.h"

#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/os/SystemActions.h"
#include "platform/pm/Picture.h"
#include "platform/pm/PmFonts.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace sarnel;
using qor::testing::TempDrive;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// The six fixed lines, then the shells' lines.
QByteArray settingsFile(const QStringList& shellLines)
{
    const QStringList fixed{QStringLiteral("My shells"), QStringLiteral("Pick one"),
                            QStringLiteral("Which shell today?"), QStringLiteral("Go"),
                            QStringLiteral("Power off"), QStringLiteral("Away")};
    // Each line, the last included, ends in CRLF. Shell lines come in threes (caption, program,
    // picture), and the last picture line may be missing. settingsFile({}) gives just the six
    // fixed lines.
    return (fixed + shellLines).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Collects the text of every QLabel under the window, one per line. It is used to read what a
// modal message box says.
QString allTexts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'\n');
}

// Records each action as "<name> <origin>", for example "poweroff shutdown.exe". It always reports
// success and never fills the error text.
class ActionsRecorder : public os2::SystemActionsBackend {
public:
    bool perform(os2::SystemAction action, const QString& origin, QString*) override
    {
        actions << os2::SystemActionName(action) + u' ' + origin;
        return true;
    }
    QString name() const override { return QStringLiteral("test"); }
    QStringList actions;
};

// Each test gets a fresh temporary drive with Sarnel and Apps folders, and session starts are
// recorded in sessions.
class ShellChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("Sarnel"));
        drive.mkdir(QStringLiteral("Apps"));
    }

    void writeSettings(const QStringList& shellLines) const
    {
        drive.write(QStringLiteral("Sarnel/sarnel.cfg"), settingsFile(shellLines));
    }

    // A program the starter accepts.
    void plantProgram(const QString& relative) const
    {
        // Gives the file owner-only read, write and execute permission.
        drive.write(relative, "#!/bin/sh\n");
        QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TMainForm& start()
    {
        // Calling start again destroys the previous form. The folder given is the one
        // writeSettings fills.
        form = std::make_unique<TMainForm>(QStringLiteral("C:\\Sarnel\\"));
        form->show();
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    // Selects a list entry as a click would.
    void select(int32_t index)
    {
        // Record rectangles count y upward from the list's bottom, so the centre is flipped into
        // widget coordinates. With a height of 250 and a rect from Bottom 180 to Top 239, the
        // centre is (180+239)/2 = 209, so y = 250-1-209 = 40, which is then mapped into the
        // viewport.
        const pm::TRect r = form->vBox->GetItem(index)->GetRecordRect();
        const int x = (r.Left + r.Right) / 2;
        const int y = form->vBox->height() - 1 - (r.Bottom + r.Top) / 2;
        QWidget* viewport = form->vBox->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(form->vBox, QPoint(x, y)));
    }

    TempDrive drive;
    // Declared before recorder, which holds its address: members are destroyed in reverse order,
    // so form goes first, then recorder, then sessions, then drive.
    os2::RecordedSessions sessions;
    os2::ScopedSessionRecorder recorder{&sessions};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(ShellChooser, ASixLineFileGivesItsCaptionsAndAnEmptyList)
{
    writeSettings({});
    TMainForm& f = start();
    EXPECT_EQ(f.windowTitle(), "Pick one");
    EXPECT_EQ(f.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    // A screen on its stand, on a clear ground.
    const QImage icon = f.windowIcon().pixmap(32, 32).toImage();
    // A transparent corner and an opaque centre.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
    EXPECT_EQ(f.lbHallo->text(), "Which shell today?");
    EXPECT_EQ(f.bChoose->text(), "Go");
    EXPECT_EQ(f.bShutdown->text(), "Power off");
    EXPECT_EQ(f.bHide->text(), "Away");
    EXPECT_TRUE(f.vBox->isVisible());
    // When the settings file exists, the help text widget is never created.
    EXPECT_EQ(f.mText, nullptr) << "no help in place of the list";
    EXPECT_EQ(f.vBox->GetCount(), 0);

    // Choosing with an empty list starts nothing and leaves the window shown.
    WithoutModal([&] { QTest::mouseClick(f.bChoose, Qt::LeftButton); });
    EXPECT_TRUE(sessions.starts.isEmpty());
    EXPECT_TRUE(f.isVisible());
}

// The window's face is WarpSans at 9 points as this machine draws it, the greeting in its
// bold cut.
TEST_F(ShellChooser, TheGreetingIsBoldAndTheRestInTheWindowsFace)
{
    writeSettings({QStringLiteral("Shell"), QStringLiteral("C:\\Apps\\a.exe"), QString()});
    TMainForm& f = start();
    const QFont face = pm::PmFont(QStringLiteral("WarpSans"), 9);
    struct Case {
        const QWidget* widget;
        bool bold;
    } cases[] = {
        {f.lbHallo, true}, {f.vBox, false}, {f.bChoose, false}, {f.bShutdown, false}, {f.bHide, false},
    };
    for (const Case& c : cases) {
        const QFont asked = c.widget->font();
        // Family, pixel size and boldness are compared on their own rather than as whole fonts.
        EXPECT_EQ(asked.families(), face.families()) << c.widget->objectName().toStdString();
        EXPECT_EQ(asked.pixelSize(), face.pixelSize()) << c.widget->objectName().toStdString();
        EXPECT_EQ(asked.bold(), c.bold) << c.widget->objectName().toStdString();
    }
}

TEST_F(ShellChooser, WithoutItsFileItExplainsTheFile)
{
    // No settings file is written here.
    TMainForm& f = start();
    ASSERT_NE(f.mText, nullptr);
    EXPECT_TRUE(f.mText->isVisible());
    EXPECT_FALSE(f.vBox->isVisible());
    const QStringList help = f.mText->toPlainText().split(u'\n');
    ASSERT_GE(help.size(), 7);
    EXPECT_EQ(help[0], "Tarnuk Desktop Environment");
    EXPECT_EQ(help[1], "User shell switcher - Sarnel");
    EXPECT_EQ(help[2], "This program allow you to choose shells ");
    EXPECT_EQ(help[5], "1. SET RUNWORKPLACE=[path]\\Sarnel.exe");
    EXPECT_EQ(help[6], "2. Create \"sarnel.cfg\" file:");
    EXPECT_TRUE(help.contains("    [\"Choose\" button caption]"));
    EXPECT_TRUE(help.contains("    [shell N bitmap (in Sarnel folder)]"));
    // The built-in texts stay.
    EXPECT_EQ(f.windowTitle(), "Wellcome!");
    EXPECT_EQ(f.lbHallo->text(), "Choose the environment you want to be your shell");
    EXPECT_EQ(f.bChoose->text(), "Choose");
    EXPECT_EQ(f.bShutdown->text(), "Shutdown");
    EXPECT_EQ(f.bHide->text(), "Hide");
}

TEST_F(ShellChooser, ShellsWithoutAPictureGetTheBuiltInOne)
{
    // An 80×60 red picture is saved under the drive path; broken.bmp is a file that does not
    // decode as a picture.
    QImage red(80, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(pm::SaveBitmapFile(red, QStringLiteral("C:\\Sarnel\\red.bmp")));
    drive.write(QStringLiteral("Sarnel/broken.bmp"), "not a picture");
    writeSettings({
        QStringLiteral("No picture"), QStringLiteral("C:\\Apps\\a.exe"), QStringLiteral("missing.bmp"),
        QStringLiteral("Red"), QStringLiteral("C:\\Apps\\b.exe"), QStringLiteral("red.bmp"),
        QStringLiteral("Empty name"), QStringLiteral("C:\\Apps\\c.exe"), QString(),
        QStringLiteral("Broken"), QStringLiteral("C:\\Apps\\d.exe"), QStringLiteral("broken.bmp"),
        // The last entry lacks its picture line.
        QStringLiteral("Last"), QStringLiteral("C:\\Apps\\e.exe"),
    });
    TMainForm& f = start();

    struct Expected {
        const char* caption;
        const char* program;
        bool builtIn;
    } expected[] = {
        {"No picture", "C:\\Apps\\a.exe", true}, {"Red", "C:\\Apps\\b.exe", false},
        {"Empty name", "C:\\Apps\\c.exe", true}, {"Broken", "C:\\Apps\\d.exe", true},
        {"Last", "C:\\Apps\\e.exe", true},
    };
    // Fourteen shell lines give five entries: the last one counts even without its picture line.
    ASSERT_EQ(f.vBox->GetCount(), int(std::size(expected)));
    for (int i = 0; i < f.vBox->GetCount(); ++i) {
        const brenvik::TListViewNode* node = f.vBox->GetItem(i);
        EXPECT_EQ(node->GetCaption(), expected[i].caption);
        EXPECT_EQ(node->Text, expected[i].program);
        EXPECT_EQ(node->Value, 0);
        ASSERT_NE(node->Bitmap(), nullptr) << expected[i].caption;
        const QImage& picture = node->Bitmap()->Image();
        // Both sides are converted to RGB32, so only the pixels are compared, not the storage
        // format.
        const QImage builtIn = f.DefaultPicture().convertToFormat(QImage::Format_RGB32);
        if (expected[i].builtIn)
            EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), builtIn) << expected[i].caption;
        else
            EXPECT_EQ(picture.pixel(40, 30), qRgb(255, 0, 0));
    }
    EXPECT_EQ(f.DefaultPicture().size(), QSize(80, 60));
    // The list's picture size follows the built-in picture's size.
    EXPECT_EQ(f.vBox->BitmapSize, QSize(80, 60));
}

TEST_F(ShellChooser, ChoosingAShellStartsItFromItsFolderAndHides)
{
    plantProgram(QStringLiteral("shell.exe"));
    plantProgram(QStringLiteral("Apps/sh.exe"));
    writeSettings({QStringLiteral("Root shell"), QStringLiteral("C:\\shell.exe"), QString(),
                   QStringLiteral("Apps shell"), QStringLiteral("C:\\Apps\\sh.exe"), QString()});
    struct Case {
        int index;
        bool byEnter; // Enter in the list, else the Choose button
        const char* program;
        const char* folder; // the current folder the shell starts in
    } cases[] = {
        {0, false, "C:\\shell.exe", "C:\\"},
        {1, false, "C:\\Apps\\sh.exe", "C:\\Apps"},
        {1, true, "C:\\Apps\\sh.exe", "C:\\Apps"},
    };
    for (const Case& c : cases) {
        // The current folder is reset before each case, so the folder checks below reflect only
        // this start.
        ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\Sarnel")), os2::NO_ERROR);
        sessions.starts.clear();
        TMainForm& f = start();
        select(c.index);
        ASSERT_EQ(f.vBox->GetItemIndex(), c.index);
        if (c.byEnter)
            QTest::keyClick(f.vBox, Qt::Key_Return);
        else
            QTest::mouseClick(f.bChoose, Qt::LeftButton);

        ASSERT_EQ(sessions.starts.size(), 1) << c.program;
        const os2::SessionStart& s = sessions.starts.first();
        EXPECT_EQ(s.rc, os2::NO_ERROR);
        EXPECT_EQ(s.data.PgmName, c.program);
        EXPECT_EQ(s.data.PgmTitle, c.program);
        // The program's inputs are an empty string, not a null one.
        EXPECT_FALSE(s.data.PgmInputs.isNull());
        EXPECT_TRUE(s.data.PgmInputs.isEmpty());
        EXPECT_EQ(s.data.Related, os2::SSF_RELATED_INDEPENDENT);
        EXPECT_EQ(s.data.FgBg, os2::SSF_FGBG_FORE);
        EXPECT_EQ(s.data.InheritOpt, os2::SSF_INHERTOPT_PARENT);
        EXPECT_EQ(s.data.SessionType, os2::SSF_TYPE_DEFAULT);
        EXPECT_EQ(s.data.PgmControl, os2::SSF_CONTROL_VISIBLE);
        EXPECT_EQ(s.data.InitXSize, 200);
        EXPECT_EQ(s.data.InitYSize, 140);
        // The process's own current folder moves to the program's folder. The drive root keeps its
        // backslash ("C:\"), while a subfolder has none ("C:\Apps").
        EXPECT_EQ(os2::CurrentFolder(), c.folder);
        EXPECT_EQ(s.workingFolder, os2::ToHostPath(QString::fromLatin1(c.folder)));
        EXPECT_FALSE(f.isVisible());
    }
}

TEST_F(ShellChooser, TheWindowShowsAgainWhenTheShellHasEnded)
{
    plantProgram(QStringLiteral("Apps/sh.exe"));
    writeSettings({QStringLiteral("Apps shell"), QStringLiteral("C:\\Apps\\sh.exe"), QString()});
    // Makes the recorder report the started shell as a process that is still running.
    sessions.processes = true;
    sessions.running = true;
    TMainForm& f = start();
    select(0);
    QTest::mouseClick(f.bChoose, Qt::LeftButton);
    ASSERT_EQ(sessions.starts.size(), 1);
    EXPECT_FALSE(f.isVisible());
    // While the shell runs the window stays hidden; once it has ended the user can choose again.
    const int looked = sessions.waits;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions.waits >= looked + 2; }, 30000))
        << "the window did not look at the running shell";
    EXPECT_FALSE(f.isVisible());
    // Once the recorder reports the shell as ended, the window must show again within three
    // seconds.
    sessions.running = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isVisible(); }, 3000)) << "the window stayed hidden";
    select(0);
    QTest::mouseClick(f.bChoose, Qt::LeftButton);
    // starts is not cleared, so the second choice makes the count two.
    EXPECT_EQ(sessions.starts.size(), 2);
}

TEST_F(ShellChooser, ShutdownStartsTheSystemsShutdownAndStays)
{
    writeSettings({});
    TMainForm& f = start();
    QTest::mouseClick(f.bShutdown, Qt::LeftButton);
    ASSERT_EQ(sessions.starts.size(), 1);
    EXPECT_EQ(sessions.starts.first().data.PgmName, "shutdown.exe");
    // With a recorder in place, a shutdown is only recorded as a start carrying its action.
    EXPECT_EQ(sessions.starts.first().action, "poweroff");
    EXPECT_TRUE(f.isVisible());

    // Carried out, the start becomes the system action, through the one service for it.
    ActionsRecorder actions;
    os2::ScopedSystemActions scopedActions(&actions);
    // The recorder is cleared and real sessions are in scope for the click, so the start reaches
    // the system-action backend, which here is ActionsRecorder.
    os2::SetSessionRecorder(nullptr);
    {
        os2::ScopedRealSessions real;
        QTest::mouseClick(f.bShutdown, Qt::LeftButton);
    }
    // The fixture's recorder is put back before the test ends.
    os2::SetSessionRecorder(&sessions);
    EXPECT_EQ(actions.actions, QStringList{QStringLiteral("poweroff shutdown.exe")});
    EXPECT_TRUE(f.isVisible());
}

TEST_F(ShellChooser, AShellThatCannotStartIsReportedAndTheWindowStays)
{
    // gone.exe is never planted, so starting it fails.
    writeSettings({QStringLiteral("Gone"), QStringLiteral("C:\\Apps\\gone.exe"), QString()});
    TMainForm& f = start();
    select(0);
    QString message;
    WhileModal([&] { QTest::mouseClick(f.bChoose, Qt::LeftButton); },
               [&](QWidget* modal) { message = allTexts(modal); });
    EXPECT_TRUE(message.contains("C:\\Apps\\gone.exe")) << message.toStdString();
    // The message carries the error number 2, the same code as the recorded rc, in Russian words.
    EXPECT_TRUE(message.contains(QString::fromUtf8("(ошибка 2)"))) << message.toStdString();
    ASSERT_EQ(sessions.starts.size(), 1);
    EXPECT_EQ(sessions.starts.first().rc, os2::ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(f.isVisible());
}

TEST(ShellList, OneColumnOfPicturesWithCaptionsAndHiddenTexts)
{
    brenvik::TListView list(nullptr, brenvik::lvBitmapColumn);
    list.BitmapSize = QSize(80, 60);
    list.resize(285, 250);
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // AddItem takes the caption, the hidden text, the value and a picture pointer; a null pointer
    // gives an entry without a picture.
    list.AddItem(QStringLiteral("b"), QStringLiteral("C:\\b.exe"), 0, &picture);
    list.AddItem(QStringLiteral("a"), QStringLiteral("C:\\a.exe"), 0, nullptr);
    list.AddItem(QStringLiteral("c"), QStringLiteral("C:\\c.exe"), 0, &picture);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // An entry without a picture shows its caption alone.
    EXPECT_EQ(list.GetItem(1)->Bitmap(), nullptr);
    EXPECT_TRUE(list.GetItem(1)->Record()->bitmap.isNull());
    // One column, top to bottom.
    for (int i = 1; i < list.GetCount(); ++i) {
        const pm::TRect above = list.GetItem(i - 1)->GetRecordRect();
        const pm::TRect below = list.GetItem(i)->GetRecordRect();
        EXPECT_EQ(below.Left, above.Left);
        // With y counted upward, each entry's top lying below the previous entry's bottom means
        // the entries do not overlap and run downward.
        EXPECT_LT(below.Top, above.Bottom);
    }
    // Top and Bottom are inclusive, so the height is Top-Bottom+1, which must fit the 60-pixel
    // picture.
    EXPECT_GE(list.GetItem(0)->GetRecordRect().Top - list.GetItem(0)->GetRecordRect().Bottom + 1, 60);

    // Sorting keeps each entry's hidden text.
    list.SetSorted(true);
    // After sorting, the captions run a, b, c, and each text stays with its caption: caption "a"
    // keeps "C:\a.exe".
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetItem(i)->Text, QStringLiteral("C:\\%1.exe").arg(list.GetItem(i)->GetCaption()));

    // A node built without a list throws qor::EListViewError.
    EXPECT_THROW(brenvik::TListViewNode node(nullptr), qor::EListViewError);
}
