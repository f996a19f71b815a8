/*
 * Tests type into a TDirectoryEdit with real key events, using a fixed folder tree on a temporary
 * drive, and check three things: Tab completes a path prefix to matching folders, Tab cycles
 * through those folders and beeps once they run out, and Enter emits OnChangeDirectory only for
 * folders that exist. The fixture places the edit between two line edits and gives the form a
 * default OK button, so the tests can see where the focus goes and whether Enter reaches the form.
 * SearchCount counts the Tabs of the current completion cycle and is 0 once the cycle ends.
 */
#include "controls/tests/BoxesTestSupport.h"

#include "controls/DirectoryEdit.h"
#include "platform/pm/Form.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::testing;

namespace {

class DirectoryEditTest : public ::testing::Test {
protected:
    // The prefix "Pro" matches the folders Programs and Projects and also the file Profile.txt, so
    // the tests can check that only folders are offered. Work/Only is a folder with exactly one
    // subfolder. The widgets are created in the order before, edit, after, so Tab and Shift+Tab
    // from the edit land on known fields. ShowActive must succeed before setFocus, or the focus
    // checks would mean nothing.
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("Programs/Sub"));
        drive.mkdir(QStringLiteral("Projects"));
        drive.mkdir(QStringLiteral("Public"));
        drive.mkdir(QStringLiteral("Work/Only"));
        drive.write(QStringLiteral("Profile.txt"), "x");
        form.resize(300, 100);
        before = new QLineEdit(&form);
        edit = new TDirectoryEdit(&form);
        after = new QLineEdit(&form);
        ok = new QPushButton(QStringLiteral("OK"), &form);
        form.SetDefaultButton(ok);
        ASSERT_TRUE(ShowActive(form));
        edit->setFocus();
    }

    // The field is cleared first, so each call replaces whatever an earlier step or case left
    // behind. keyClicks sends real key events, and these count as typing in the field.
    void Type(const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The Tab goes to the edit itself, so the edit's own key handling decides whether to complete
    // the text or pass the focus on.
    void Tab() { QTest::keyClick(edit, Qt::Key_Tab); }

    TempDrive drive;
    BeepCounter beeps;
    pm::TForm form;
    QLineEdit* before = nullptr;
    TDirectoryEdit* edit = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
};

} // namespace

TEST_F(DirectoryEditTest, TabCyclesThroughMatchingFoldersThenBeeps)
{
    EXPECT_EQ(edit->objectName(), QStringLiteral("DirectoryEdit"));
    // C:\Pro matches Programs and Projects. Profile.txt is a file and is never offered.
    Type(QStringLiteral("C:\\Pro"));
    Tab();
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Programs\\"));
    // The search runs in the folder the typed text names up to its last backslash, here C:\.
    EXPECT_EQ(edit->SearchFolder(), QStringLiteral("C:\\"));
    Tab();
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Projects\\"));
    EXPECT_EQ(beeps.count(), 0);
    // A third Tab finds no further match, so the text stays on the last one and a 1000 Hz, 50 ms
    // beep sounds.
    Tab();
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Projects\\"));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(beeps.lastFrequency(), 1000u);
    EXPECT_EQ(beeps.lastDuration(), 50u);
    // Tabs that only beep still count: after four Tabs SearchCount is 4, and the focus never
    // leaves the field.
    Tab();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(edit->SearchCount(), 4);
    EXPECT_TRUE(edit->hasFocus()) << "Tab stays in the field";
}

TEST_F(DirectoryEditTest, AnyOtherKeyEndsTheCycleAndTheNextTabListsSubfolders)
{
    Type(QStringLiteral("C:\\Progr"));
    Tab();
    ASSERT_EQ(edit->text(), QStringLiteral("C:\\Programs\\"));
    // End moves only the cursor, yet it still ends the cycle. The next Tab therefore searches
    // inside the completed folder and finds Sub, instead of going on to Projects.
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->SearchCount(), 0);
    Tab();
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Programs\\Sub\\"));
    // A printable key also ends the cycle and is added after the completed text.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->SearchCount(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Programs\\Sub\\a"));
}

TEST_F(DirectoryEditTest, CompletionFormsForEmptyTextDriveAndLeafFolder)
{
    // With C:\Work current, the empty text and the bare drive "C:" both complete against Work,
    // whose only subfolder is Only.
    ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\Work")), os2::NO_ERROR);
    struct Case {
        const char* typed;
        const char* completed;   // nullptr: nothing completes it, and Tab leaves the field
    } cases[] = {
        {"", "Only\\"},
        {"C:", "C:Only\\"},
        {"C:\\Work\\Only\\", nullptr},   // "." and ".." are passed over
        {"C:\\Pub", "C:\\Public\\"},
        {"C:\\Profile", nullptr},        // a file is no folder
    };
    for (const Case& c : cases) {
        edit->setFocus();
        // Typed, also the empty text: a letter typed and taken back.
        Type(QString::fromUtf8(c.typed) + u'x');
        // Reaching each case through an x typed and erased makes even the empty text count as
        // typed. A field the user has not typed in would pass Tab on instead of completing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        Tab();
        if (c.completed) {
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.completed)) << c.typed;
            EXPECT_TRUE(edit->hasFocus()) << c.typed;
        } else {
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)) << c.typed;
            EXPECT_TRUE(after->hasFocus()) << c.typed;
        }
        EXPECT_EQ(beeps.count(), 0) << c.typed;
    }
}

TEST_F(DirectoryEditTest, FailedSearchIsNeitherContinuedNorClosed)
{
    // Somebody else's search stays intact while the field finds nothing and lets Tab go on.
    os2::DirSearch other;
    // other has an open search in C:\, which holds several folders, so next() can succeed only if
    // the field's failed lookup left that search alone.
    ASSERT_EQ(other.first(QStringLiteral("C:\\*"), os2::FILE_DIRECTORY), os2::NO_ERROR);
    Type(QStringLiteral("C:\\Nothing"));
    Tab();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Nothing"));
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->SearchCount(), 0);
    EXPECT_EQ(other.next(), os2::NO_ERROR);
}

// Reached by Tab, the field is left by Tab whatever path it holds; once the user types in
// it, Tab completes again.
TEST_F(DirectoryEditTest, AFieldReachedByTabIsLeftByTab)
{
    // setText is not typing, so the field holds a path the user never typed.
    edit->setText(QStringLiteral("C:\\Programs\\"));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Programs\\"));

    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    // End followed by a typed S makes the field typed-in again, so Tab completes C:\Programs\S to
    // Sub.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("S"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Programs\\Sub\\"));
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DirectoryEditTest, EnterFiresForExistingFoldersOnlyAndKeepsTheKey)
{
    // The signal carries the text exactly as typed, including letter case and a missing trailing
    // backslash. Refused texts beep instead.
    QSignalSpy changes(edit, &TDirectoryEdit::OnChangeDirectory);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    struct Case {
        const char* text;
        bool fires;
    } cases[] = {
        {"C:\\Programs\\", true},
        {"c:\\programs", true},
        {"C:\\Work\\Only", true},
        {"c:", true},
        {"c:\\", true},
        {"", true},
        {"C:\\Missing", false},
        {"C:\\Profile.txt", false},
        {"Q:\\", false},
        {"1:", false},
        {"C:\\Pro*", false},
    };
    for (const Case& c : cases) {
        changes.clear();
        // Beeps add up across cases, so each case compares against the count taken just before it.
        const int beepsBefore = beeps.count();
        Type(QString::fromUtf8(c.text));
        QTest::keyClick(edit, Qt::Key_Return);
        if (c.fires) {
            ASSERT_EQ(changes.count(), 1) << c.text;
            EXPECT_EQ(changes.at(0).at(0).toString(), QString::fromUtf8(c.text));
            EXPECT_EQ(beeps.count(), beepsBefore) << c.text;
        } else {
            EXPECT_EQ(changes.count(), 0) << c.text;
            EXPECT_EQ(beeps.count(), beepsBefore + 1) << c.text;
        }
    }
    // OK is the form's default button, yet no case clicks it, so the field consumes Enter whether
    // it accepts the text or not.
    EXPECT_EQ(okClicks.count(), 0) << "the field consumes Enter";
}

TEST_F(DirectoryEditTest, ShiftTabAndCtrlTabEndTheCycleAndMoveTheFocus)
{
    Type(QStringLiteral("C:\\Pro"));
    Tab();
    ASSERT_EQ(edit->SearchCount(), 1);
    // Shift+Tab ends the cycle and moves the focus back to the field before, instead of stepping
    // through matches.
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit->SearchCount(), 0);
    EXPECT_TRUE(before->hasFocus());

    edit->setFocus();
    Type(QStringLiteral("C:\\Pro"));
    Tab();
    ASSERT_EQ(edit->SearchCount(), 1);
    // Ctrl+Tab also ends the cycle and moves the focus forward to the next field.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(edit->SearchCount(), 0);
    EXPECT_TRUE(after->hasFocus());
}
