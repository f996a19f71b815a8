/*
 * Exercises the library's about box through its export QORABOUTDIALOGS, acting on the modal
 * TAboutDlg while the export's own loop runs. runAbout turns the file paths, caption and name into
 * short strings and passes the form to each test's body through WhileModal. After the export
 * returns, it checks that the window is gone. Each test first sets up a TempDrive, and the dialog
 * reads the "C:\docs\..." paths from that drive. The tests cover switching tabs and the border,
 * keyboard use, built-in and translated captions, and files that are missing, unnamed or not
 * files.
 */
#include "dialogs-library/LibraryAboutBox.h"

#include "dialogs-library/tests/DialogsTesting.h"

#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>

using namespace dialogs_testing;
using qordlgs::TAboutDlg;

namespace {

// The default set leaves thanks empty, so that tab names no file. The licence points at a file
// that no test writes.
struct AboutFiles {
    QString about = QStringLiteral("C:\\docs\\about.txt");
    QString authors = QStringLiteral("C:\\docs\\authors.txt");
    QString thanks;
    QString licence = QStringLiteral("C:\\docs\\missing.txt");
};

// Returns what the export returns. If the modal window is not a TAboutDlg, the ASSERT ends only
// the lambda, so body never runs and WhileModal's own close still ends the loop.
uint16_t runAbout(const AboutFiles& files, const std::function<void(TAboutDlg*)>& body)
{
    const QorShortString about = qordlgs::MakeShort(files.about);
    const QorShortString authors = qordlgs::MakeShort(files.authors);
    const QorShortString thanks = qordlgs::MakeShort(files.thanks);
    const QorShortString caption = qordlgs::MakeShort(QStringLiteral("About Brenvik"));
    const QorShortString name = qordlgs::MakeShort(QStringLiteral("Brenvik 2.0"));
    const QorShortString licence = qordlgs::MakeShort(files.licence);
    const uint16_t result = WhileModal<uint16_t>(
        [&] { return QORABOUTDIALOGS(&about, &authors, &thanks, &caption, &name, &licence, 0); },
        [&](pm::TForm* modal) {
            auto* form = qobject_cast<TAboutDlg*>(modal);
            ASSERT_NE(form, nullptr);
            body(form);
        });
    // WindowsNamed counts hidden top-level widgets too, so this passes only if the box was
    // destroyed, not merely hidden.
    EXPECT_EQ(WindowsNamed(QStringLiteral("AboutDlg")), 0);
    return result;
}

// Clicks the centre of the tab's rectangle, as a user would. The ASSERT stops this helper, and
// flags the test, if the click did not change the tab.
void chooseTab(TAboutDlg* form, int index)
{
    QTest::mouseClick(form->tsTabs, Qt::LeftButton, {}, form->tsTabs->tabRect(index).center());
    ASSERT_EQ(form->tsTabs->currentIndex(), index);
}

// Any frame shape other than NoFrame counts as a border.
bool bordered(const TAboutDlg* form)
{
    return form->mInfo->frameShape() != QFrame::NoFrame;
}

} // namespace

TEST(LibraryAboutBox, TabsLoadTheirFilesWithAndWithoutBorder)
{
    qor::testing::TempDrive drive;
    // The file is written with CRLF endings and a final line break. The text expected below has LF
    // and no trailing break.
    drive.write(QStringLiteral("docs/about.txt"), "Brenvik\r\nthe file manager\r\n");
    drive.write(QStringLiteral("docs/authors.txt"), "A. Author\nB. Author\n");
    const uint16_t result = runAbout(AboutFiles{}, [&](TAboutDlg* form) {
        // Opens with the About text, no border around it.
        EXPECT_EQ(form->mInfo->toPlainText(), QStringLiteral("Brenvik\nthe file manager"));
        EXPECT_FALSE(bordered(form));
        EXPECT_TRUE(form->mInfo->isReadOnly());

        // Each step gives a tab index, the text expected after clicking it and whether a frame is
        // drawn. Of these tabs, only tab 0 is borderless.
        struct Step {
            int tab;
            QString text;
            bool border;
        } steps[] = {
            {1, QStringLiteral("A. Author\nB. Author"), true},
            {2, QString(), true},  // no thanks file named
            {3, QString(), true},  // the licence file is missing
            {0, QStringLiteral("Brenvik\nthe file manager"), false},
        };
        for (const Step& s : steps) {
            // Tags any failure inside the loop with the tab index being checked.
            SCOPED_TRACE(s.tab);
            chooseTab(form, s.tab);
            EXPECT_EQ(form->mInfo->toPlainText(), s.text);
            EXPECT_EQ(bordered(form), s.border);
        }
        // A file changed while the box is open shows its new text when its tab is chosen again.
        drive.write(QStringLiteral("docs/authors.txt"), "C. Author\r\n");
        // Tab 1 now shows the rewritten file, so the text is read again each time the tab is
        // chosen.
        chooseTab(form, 1);
        EXPECT_EQ(form->mInfo->toPlainText(), QStringLiteral("C. Author"));
        // Return closes the box; the test then expects the export to return 0.
        PressKey(form, Qt::Key_Return);
    });
    EXPECT_EQ(result, 0);
}

// By keys alone: Tab goes from Close to the tabs, which then show that they have the focus and
// whose pages the arrows turn; Escape closes the box.
TEST(LibraryAboutBox, TabReachesTheTabsTheArrowsTurnThePagesAndEscapeCloses)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("docs/about.txt"), "Brenvik\r\n");
    drive.write(QStringLiteral("docs/authors.txt"), "A. Author\r\n");
    bool closed = false;
    runAbout(AboutFiles{}, [&](TAboutDlg* form) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // This picture of the unfocused tab bar is compared later, to show that focus changes how
        // the bar is drawn.
        const QImage unfocused = form->tsTabs->grab().toImage();
        // At most four Tab presses, stopping as soon as the tab bar holds the focus, so a wrong
        // tab order fails the ASSERT instead of looping.
        for (int i = 0; i < 4 && QApplication::focusWidget() != form->tsTabs; ++i)
            PressKey(form, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->tsTabs);
        EXPECT_NE(form->tsTabs->grab().toImage(), unfocused);
        PressKey(form, Qt::Key_Right);
        EXPECT_EQ(form->tsTabs->currentIndex(), 1);
        EXPECT_EQ(form->mInfo->toPlainText(), QStringLiteral("A. Author"));
        PressKey(form, Qt::Key_Left);
        EXPECT_EQ(form->mInfo->toPlainText(), QStringLiteral("Brenvik"));
        PressKey(form, Qt::Key_Escape);
        // Read right after Escape, because WhileModal would close a window left open and hide the
        // failure.
        closed = !form->isVisible();
    });
    EXPECT_TRUE(closed);
}

TEST(LibraryAboutBox, BuiltInCaptionsWithoutALanguageFile)
{
    qor::testing::TempDrive drive;
    runAbout(AboutFiles{}, [](TAboutDlg* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("About Brenvik"));
        EXPECT_EQ(form->LName->text(), QStringLiteral("Brenvik 2.0"));
        EXPECT_EQ(form->bClose->text(), QStringLiteral("Закрыть"));
        const QStringList expected{QStringLiteral("О программе"), QStringLiteral("Авторы"),
                                   QStringLiteral("Благодарности"), QStringLiteral("Лицензия")};
        ASSERT_EQ(form->tsTabs->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(form->tsTabs->tabText(i), expected.at(i));
        EXPECT_EQ(form->BorderStyle(), pm::bsDialog);
        // ScaledSize is compared rather than a fixed 442x334, so the check holds at any scaling.
        EXPECT_EQ(form->size(), form->ScaledSize(QSize(442, 334)));
        // Nothing of the stored record's texts is left.
        for (const QLabel* label : form->findChildren<QLabel*>())
            EXPECT_NE(label->text(), QStringLiteral("Text"));
        EXPECT_NE(form->windowTitle(), QStringLiteral("AboutDlg"));
        PressKey(form, Qt::Key_Escape);
    });
}

TEST(LibraryAboutBox, TranslatedCaptions)
{
    qor::testing::TempDrive drive;
    // The config selects de_de, whose file defines only two keys. Tab 2 therefore keeps its
    // built-in text, so translation falls back key by key.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=de_de\r\n");
    drive.write(QStringLiteral("qor/Languages/de_de.nls"),
                "dlgAboutAuthors=Autoren\r\ndlgCloseButton=Schließen\r\n");
    runAbout(AboutFiles{}, [](TAboutDlg* form) {
        EXPECT_EQ(form->tsTabs->tabText(1), QStringLiteral("Autoren"));
        EXPECT_EQ(form->tsTabs->tabText(2), QStringLiteral("Благодарности"));
        EXPECT_EQ(form->bClose->text(), QStringLiteral("Schließen"));
        Click(form->bClose);
    });
}

TEST(LibraryAboutBox, MissingAndUnnamedFilesLeaveTheTextEmpty)
{
    qor::testing::TempDrive drive;
    // The about path names a directory. The authors path is empty. Both must give empty text, not
    // an error.
    drive.mkdir(QStringLiteral("docs/folder.txt"));
    AboutFiles files;
    files.about = QStringLiteral("C:\\docs\\folder.txt");
    files.authors = QString();
    const uint16_t result = runAbout(files, [](TAboutDlg* form) {
        EXPECT_EQ(form->mInfo->toPlainText(), QString());
        chooseTab(form, 1);
        EXPECT_EQ(form->mInfo->toPlainText(), QString());
        CloseByFrame(form);
    });
    // Closing by the frame also makes the export return 0.
    EXPECT_EQ(result, 0);
}
