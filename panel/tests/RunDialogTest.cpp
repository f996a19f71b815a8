// The run dialog: its texts and place at every showing, what OK starts and keeps, browsing,
// Cancel and Esc.
#include "panel/tests/PanelMenuTestSupport.h"

#include "panel/PanelMenu.h"
#include "panel/RunDialog.h"

#include "controls/XplorBtn.h"
#include "platform/os/Paths.h"
#include "platform/pm/Geometry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

class PanelRunDialog : public PanelMenuTest {
protected:
    // Shown as the panel menu's run button shows it.
    TRunForm& showRun()
    {
        if (!form)
            start();
        QTest::mouseClick(form->MMenu().bRun, Qt::LeftButton);
        TRunForm& run = *form->RunForm;
        EXPECT_TRUE(run.isVisible());
        return run;
    }

    void ok(TRunForm& run, const QString& text)
    {
        run.cbFName->setEditText(text);
        QTest::mouseClick(run.BitBtn1, Qt::LeftButton);
    }

    QStringList history(const TRunForm& run) const
    {
        QStringList items;
        for (int i = 0; i < run.cbFName->count(); ++i)
            items << run.cbFName->itemText(i);
        return items;
    }

    // Where the dialog's whole window was put: its upper-left corner.
    static QPoint lowerRightCorner(const TRunForm& run)
    {
        const QSize outer = run.OuterSize();
        return pm::QtScreenPoint(pm::TPoint{1024 - outer.width(), outer.height() - 1});
    }
};

} // namespace

TEST_F(PanelRunDialog, TextsAreTranslatedAtEveryShowing)
{
    TRunForm& run = showRun();
    // No language file: the built-in texts; the OK button loses the form's "~".
    EXPECT_EQ(run.windowTitle(), QStringLiteral("Выполнить"));
    EXPECT_EQ(run.Label1->text(), QStringLiteral("Имя программы:"));
    EXPECT_EQ(run.BitBtn1->text(), QStringLiteral("ОК"));
    EXPECT_EQ(run.BitBtn2->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(run.Button1->text(), QStringLiteral("..."));
    QTest::mouseClick(run.BitBtn2, Qt::LeftButton);

    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "qpRun=Run\r\nqpRunName=Program name:\r\ndlgOkButton=~OK\r\ndlgCancelButton=Cancel\r\n");
    showRun();
    EXPECT_EQ(run.windowTitle(), QStringLiteral("Run"));
    EXPECT_EQ(run.Label1->text(), QStringLiteral("Program name:"));
    EXPECT_EQ(run.BitBtn1->text(), QStringLiteral("&OK"));
    EXPECT_EQ(run.BitBtn2->text(), QStringLiteral("Cancel"));
}

TEST_F(PanelRunDialog, EveryShowingPutsItInTheLowerRightCorner)
{
    TRunForm& run = showRun();
    EXPECT_EQ(run.pos(), lowerRightCorner(run));
    EXPECT_EQ(run.BorderStyle(), pm::bsStealthDlg);
    EXPECT_FALSE(run.ShowsInWindowList());

    run.move(100, 50);  // as the user drags it
    QTest::keyClick(run.cbFName, Qt::Key_Escape);
    ASSERT_FALSE(run.isVisible());
    showRun();
    EXPECT_EQ(run.pos(), lowerRightCorner(run));
}

TEST_F(PanelRunDialog, OkStartsTheWholeTextInTheFolderItNamesAndKeepsIt)
{
    drive.mkdir(QStringLiteral("tools"));
    struct Case {
        const char* text;
        const char* folder; // current afterwards
    } cases[] = {
        {"c:\\tools\\x.exe", "C:\\tools"},
        // A bare name: no folder is made current.
        {"cmd.exe", "C:\\qor"},
        // A program name with an argument is still one program name.
        {"prog arg", "C:\\qor"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\qor")), os2::NO_ERROR);
        TRunForm& run = showRun();
        ok(run, QString::fromLatin1(c.text));
        EXPECT_FALSE(run.isVisible()) << c.text;
        const QVector<os2::SessionStart> starts = takeStarts();
        ASSERT_EQ(starts.size(), 1) << c.text;
        EXPECT_EQ(starts[0].data.PgmName, QString::fromLatin1(c.text));
        EXPECT_EQ(starts[0].data.PgmInputs, QString());
        EXPECT_EQ(os2::CurrentFolder(), QString::fromLatin1(c.folder)) << c.text;
        EXPECT_EQ(history(run).last(), QString::fromLatin1(c.text));
        EXPECT_EQ(run.cbFName->currentText(), QString::fromLatin1(c.text)) << "the text stays";
    }
    EXPECT_EQ(history(*form->RunForm), (QStringList{"c:\\tools\\x.exe", "cmd.exe", "prog arg"}));
}

TEST_F(PanelRunDialog, OkTwiceKeepsTheTextTwiceAndAnEmptyTextOnlyHides)
{
    TRunForm& run = showRun();
    ok(run, QStringLiteral("e.exe"));
    showRun();
    ok(run, QStringLiteral("e.exe"));
    EXPECT_EQ(history(run), (QStringList{"e.exe", "e.exe"}));
    EXPECT_EQ(takeStarts().size(), 2);

    showRun();
    ok(run, QString());
    EXPECT_FALSE(run.isVisible());
    EXPECT_EQ(history(run).size(), 2);
    EXPECT_TRUE(takeStarts().isEmpty());
}

TEST_F(PanelRunDialog, BrowsingReplacesTheTextAndCancelKeepsIt)
{
    TRunForm& run = showRun();
    run.cbFName->setEditText(QStringLiteral("typed"));
    FakeDialogs::openFileAnswer = QStringLiteral("C:\\apps\\chosen.exe");
    QTest::mouseClick(run.Button1, Qt::LeftButton);
    EXPECT_EQ(run.cbFName->currentText(), QStringLiteral("C:\\apps\\chosen.exe"));
    EXPECT_EQ(FakeDialogs::calls,
              QStringList{QStringLiteral("open Открытие файла|c:\\|Программы (*.exe;*.com;*.cmd;*.bat)|")});

    FakeDialogs::openFileAnswer.clear();
    run.cbFName->setEditText(QStringLiteral("typed"));
    QTest::mouseClick(run.Button1, Qt::LeftButton);
    EXPECT_EQ(run.cbFName->currentText(), QStringLiteral("typed"));
    EXPECT_TRUE(run.isVisible());
    EXPECT_TRUE(takeStarts().isEmpty());
}

// A program chosen by browsing shows as names are shown (a character that turns the text
// around spelt out) and runs by its very name, from the list of what ran too.
TEST_F(PanelRunDialog, AChosenProgramShowsAsNamesAreShownAndRunsByItsName)
{
    const QString program = QStringLiteral("C:\\apps\\in\u202Efdp.exe");
    const QString shown = QStringLiteral("C:\\apps\\in\\u202Efdp.exe");
    TRunForm& run = showRun();
    FakeDialogs::openFileAnswer = program;
    QTest::mouseClick(run.Button1, Qt::LeftButton);
    EXPECT_EQ(run.cbFName->currentText(), shown);
    QTest::mouseClick(run.BitBtn1, Qt::LeftButton);
    QVector<os2::SessionStart> starts = takeStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, program);
    EXPECT_EQ(history(run), QStringList{shown});

    showRun();
    run.cbFName->setEditText(QStringLiteral("other.exe"));
    run.cbFName->setCurrentIndex(0);
    emit run.cbFName->activated(0);
    EXPECT_EQ(run.cbFName->currentText(), shown);
    QTest::mouseClick(run.BitBtn1, Qt::LeftButton);
    starts = takeStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, program);
}

// What is typed goes to the command line and Enter runs it (OK is the default button); at
// the next showing the last command is selected, so that the next one typed takes its place.
TEST_F(PanelRunDialog, EnterRunsTheTypedCommand)
{
    for (const char* command : {"first.exe", "second.exe"}) {
        TRunForm& run = showRun();
        // Offscreen, a window shown again is not made the active one by asking.
        QApplication::setActiveWindow(&run);
        QWidget* typedInto = QApplication::focusWidget();
        ASSERT_TRUE(typedInto == run.cbFName || typedInto == run.cbFName->lineEdit()) << command;
        QTest::keyClicks(typedInto, QLatin1String(command));
        QTest::keyClick(typedInto, Qt::Key_Return);
        EXPECT_FALSE(run.isVisible()) << command;
        EXPECT_TRUE(FakeDialogs::calls.isEmpty()) << "nothing browsed";
        const QVector<os2::SessionStart> starts = takeStarts();
        ASSERT_EQ(starts.size(), 1) << command;
        EXPECT_EQ(starts[0].data.PgmName, QLatin1String(command));
    }
    EXPECT_EQ(history(*form->RunForm), (QStringList{"first.exe", "second.exe"}));
}

TEST_F(PanelRunDialog, CancelAndEscHideItAndKeepTheText)
{
    TRunForm& run = showRun();
    ok(run, QStringLiteral("first.exe"));
    takeStarts();
    for (const bool esc : {false, true}) {
        showRun();
        run.cbFName->setEditText(QStringLiteral("half typed"));
        if (esc) {
            run.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&run));
            QTest::keyClick(run.cbFName->lineEdit(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(run.BitBtn2, Qt::LeftButton);
        }
        EXPECT_FALSE(run.isVisible()) << esc;
        EXPECT_EQ(run.cbFName->currentText(), QStringLiteral("half typed")) << esc;
        EXPECT_EQ(history(run), QStringList{QStringLiteral("first.exe")}) << esc;
    }
    EXPECT_TRUE(takeStarts().isEmpty());
}
