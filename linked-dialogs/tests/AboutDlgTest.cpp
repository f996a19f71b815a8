// The linked about box: the caller's lists by tab, the licence from its file, and its keys.
#include "linked-dialogs/AboutDlg.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TestScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace qor;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

// What the shared info pane shows for the current tab: its plain text, and whether it is drawn
// with a frame.
struct Page {
    QString text;
    bool framed;
};

// All four tabs share the one MINFO control, so its text and frame shape are read again after
// every tab switch; any frame shape but NoFrame counts as framed.
Page PageOf(TAboutDlg* dlg)
{
    return {dlg->MINFO->toPlainText(), dlg->MINFO->frameShape() != QFrame::NoFrame};
}

} // namespace

TEST(LinkedAboutDlg, EachTabShowsItsTextTheFirstWithoutBorder)
{
    linked_testing::HomeDrive home;
    // The licence is written with CRLF line ends and a closing break, yet the licence page is
    // expected to read as the two lines joined by a single newline with nothing after.
    home.drive.write(QStringLiteral("licence.txt"), "Licence line 1\r\nLicence line 2\r\n");
    const QStringList about{QStringLiteral("Editor 1.0"), QStringLiteral("A text editor")};
    const QStringList authors{QStringLiteral("Ann")};
    const QStringList thanks{QStringLiteral("Bob"), QStringLiteral("Cid")};
    // The script runs the handler when the modal window named AboutDlg comes up; pending() counts
    // handlers that never ran, so 0 afterwards proves the checks took place.
    ModalScript script;
    script.on(QStringLiteral("AboutDlg"), [&](pm::TForm* form) {
        auto* dlg = qobject_cast<TAboutDlg*>(form);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("About the editor"));
        EXPECT_EQ(dlg->LNAME->text(), QStringLiteral("Tolvane"));
        EXPECT_FALSE(dlg->IMGLOGO->HasPicture());
        const QStringList tabs{QStringLiteral("О программе"), QStringLiteral("Авторы"), QStringLiteral("Благодарности"),
                               QStringLiteral("Лицензия")};
        ASSERT_EQ(dlg->TSTABS->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dlg->TSTABS->tabText(i), tabs[i]);
        EXPECT_EQ(dlg->BCLOSE->text(), QStringLiteral("Закрыть"));
        Page p = PageOf(dlg);
        EXPECT_EQ(p.text, QStringLiteral("Editor 1.0\nA text editor"));
        EXPECT_FALSE(p.framed);
        // Tabs 1 to 3 are visited and tab 0 comes last, so the test also checks that returning to
        // the first page removes the frame again, not only that the box opens without one.
        const struct {
            int tab;
            const char* text;
            bool framed;
        } pages[] = {
            {1, "Ann", true},
            {2, "Bob\nCid", true},
            {3, "Licence line 1\nLicence line 2", true},
            {0, "Editor 1.0\nA text editor", false},
        };
        for (const auto& page : pages) {
            SCOPED_TRACE(page.tab);
            // The centre of the tab's rectangle is clicked rather than currentIndex being set, so
            // the page change goes through the tab bar's own mouse handling.
            QTest::mouseClick(dlg->TSTABS, Qt::LeftButton, {}, dlg->TSTABS->tabRect(page.tab).center());
            p = PageOf(dlg);
            EXPECT_EQ(p.text, QString::fromUtf8(page.text));
            EXPECT_EQ(p.framed, page.framed);
        }
        // Enter: Close is the default button.
        PressKey(form, Qt::Key_Return);
    });
    // The licence path is given in drive form; a result of 0 is expected once Return has pressed
    // Close.
    EXPECT_EQ(ExecAboutDlg(&about, &authors, &thanks, QStringLiteral("About the editor"), QStringLiteral("Tolvane"),
                           QStringLiteral("C:\\licence.txt"), nullptr),
              0);
    EXPECT_EQ(script.pending(), 0);
    // The caller's lists are untouched.
    EXPECT_EQ(about.size(), 2);
}

TEST(LinkedAboutDlg, MissingListsAndLicenceLeaveTheirPagesEmpty)
{
    linked_testing::HomeDrive home;
    const QStringList about{QStringLiteral("About")};
    // A solid 32×32 blue image is used, so HasPicture must report true when a logo icon is given.
    QIcon logo(QPixmap::fromImage([] {
        QImage i(32, 32, QImage::Format_RGB32);
        i.fill(Qt::blue);
        return i;
    }()));
    // Both an empty licence path and one naming no file must leave the licence page empty; each
    // run gets a fresh script.
    for (const char* licence : {"", "C:\\no such licence.txt"}) {
        SCOPED_TRACE(licence);
        ModalScript script;
        script.on(QStringLiteral("AboutDlg"), [&](pm::TForm* form) {
            auto* dlg = qobject_cast<TAboutDlg*>(form);
            EXPECT_TRUE(dlg->IMGLOGO->HasPicture());
            // The authors and thanks lists are passed as null, so their pages are expected to be
            // empty as well.
            for (int tab : {1, 2, 3}) {
                QTest::mouseClick(dlg->TSTABS, Qt::LeftButton, {}, dlg->TSTABS->tabRect(tab).center());
                EXPECT_TRUE(dlg->MINFO->toPlainText().isEmpty()) << tab;
            }
            // Esc closes it, as Close does.
            PressKey(form, Qt::Key_Escape);
            EXPECT_FALSE(dlg->isVisible());
        });
        EXPECT_EQ(ExecAboutDlg(&about, nullptr, nullptr, QStringLiteral("Caption"), QStringLiteral("Name"),
                               QString::fromUtf8(licence), &logo),
                  0);
        EXPECT_EQ(script.pending(), 0);
    }
}

// On a screen of twice the pixels (a scale of 2) the logo is the icon's picture of 64 pixels,
// not its 32-pixel one enlarged.
TEST(LinkedAboutDlg, TheLogoFitsTheScreensPixels)
{
    // The threadsafe style starts the child afresh, so the scaled screen set through the
    // environment applies to the child's application from its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const qor::testing::ScopedEnv platform("QT_QPA_PLATFORM", qor::testing::TestScreenPlatform(QSize(1024, 768), 2));
    EXPECT_EXIT(
        {
            linked_testing::HomeDrive home;
            const auto plain = [](int size, Qt::GlobalColor colour) {
                // A square of one colour: red at 32 pixels and blue at 64 reveal which of the
                // icon's pictures the logo shows.
                QPixmap p(size, size);
                p.fill(colour);
                return p;
            };
            QIcon logo;
            logo.addPixmap(plain(32, Qt::red));
            logo.addPixmap(plain(64, Qt::blue));
            const QStringList about{QStringLiteral("About")};
            int result = 1;
            ModalScript script;
            script.on(QStringLiteral("AboutDlg"), [&](pm::TForm* form) {
                auto* dlg = qobject_cast<TAboutDlg*>(form);
                const QImage shown = dlg->IMGLOGO->grab().toImage();
                // The child reports through its exit code: 2 when the grab is not at scale 2, 0
                // only when the logo is blue and its picture is 64 wide, otherwise the initial 1.
                if (shown.devicePixelRatio() != 2)
                    result = 2;
                else if (QColor(shown.pixel(20, 20)) == QColor(Qt::blue) && dlg->IMGLOGO->Picture().width() == 64)
                    result = 0;
                PressKey(form, Qt::Key_Escape);
            });
            ExecAboutDlg(&about, nullptr, nullptr, QStringLiteral("Caption"), QStringLiteral("Name"), QString(), &logo);
            std::_Exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

// By keys alone: Tab goes from Close to the tabs, which then show that they have the focus and
// whose pages the arrows turn; Escape closes the box as Close does.
TEST(LinkedAboutDlg, TabReachesTheTabsTheArrowsTurnThePagesAndEscapeCloses)
{
    linked_testing::HomeDrive home;
    const QStringList about{QStringLiteral("Editor 1.0")};
    const QStringList authors{QStringLiteral("Ann")};
    const QStringList thanks{QStringLiteral("Bob")};
    ModalScript script;
    script.on(QStringLiteral("AboutDlg"), [&](pm::TForm* form) {
        auto* dlg = qobject_cast<TAboutDlg*>(form);
        ASSERT_NE(dlg, nullptr);
        // The tab bar is captured before it has the focus, so a later capture can show that focus
        // changes how it is drawn.
        const QImage unfocused = dlg->TSTABS->grab().toImage();
        // At most four Tabs are pressed, so a focus order that never reaches the tabs fails at the
        // assert instead of looping.
        for (int i = 0; i < 4 && QApplication::focusWidget() != dlg->TSTABS; ++i)
            PressKey(form, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dlg->TSTABS);
        EXPECT_NE(dlg->TSTABS->grab().toImage(), unfocused);
        // Right twice, then Left: each step checks both the current tab and the page text it
        // brings up.
        const struct {
            Qt::Key key;
            int tab;
            const char* text;
        } steps[] = {
            {Qt::Key_Right, 1, "Ann"},
            {Qt::Key_Right, 2, "Bob"},
            {Qt::Key_Left, 1, "Ann"},
        };
        for (const auto& step : steps) {
            PressKey(form, step.key);
            EXPECT_EQ(dlg->TSTABS->currentIndex(), step.tab);
            EXPECT_EQ(dlg->MINFO->toPlainText(), QString::fromUtf8(step.text));
        }
        PressKey(form, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
    });
    // An empty licence path is passed; this test only turns the first three pages.
    EXPECT_EQ(ExecAboutDlg(&about, &authors, &thanks, QStringLiteral("About"), QStringLiteral("Name"), QString(),
                           nullptr),
              0);
    EXPECT_EQ(script.pending(), 0);
}
