// The mine game window: sizes per level and cell size, counters, faces, presses through
// real mouse events, the clock, help and the export's modal run.
#include "dialogs-library/tests/SaperBoards.h"
#include "dialogs-library/MineGameWindow.h"

#include "controls/XplorBtn.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/TitleBar.h"
#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qordlgs;
using qordlgs::testing::Cells;
using qordlgs::testing::PlaceMines;

namespace {

class SaperFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game's pictures from the shipped home tree.
        const QString from = qor::testing::sourceDir() + QStringLiteral("/home/Bitmaps/Saper");
        drive.mkdir(QStringLiteral("qor/Bitmaps/Saper"));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + u'/' + name, drive.host(QStringLiteral("qor/Bitmaps/Saper/") + name));
        // Level and cell size outlive the window; every test starts as a fresh process would.
        SaperGame().SetLevel(slNovice);
        CellWidth = CellHeight = 16;
    }

    // A shown window with the mines where the test wants them.
    std::unique_ptr<TSaperForm> open(const Cells& mines = {})
    {
        auto form = std::make_unique<TSaperForm>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (!mines.empty())
            PlaceMines(SaperGame(), mines);
        return form;
    }

    // The centre of a cell, in the client area's Qt coordinates.
    static QPoint cellPoint(TSaperForm* form, int row, int col)
    {
        const pm::TPoint pm{form->BoardLeft() + (col - 1) * CellWidth + 1 + CellWidth / 2,
                            (row - 1) * CellHeight + 1 + CellHeight / 2};
        return pm::QtPoint(form->Client(), pm);
    }

    static void press(TSaperForm* form, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->Client(), button, {}, cellPoint(form, row, col));
    }

    // A pixel of a cell's picture, counted from the picture's top-left corner.
    static QRgb cellPixel(const QImage& shot, TSaperForm* form, int row, int col, int x, int y)
    {
        const int left = form->BoardLeft() + (col - 1) * CellWidth + 1;
        const int bottom = (row - 1) * CellHeight + 1;
        const QRect r = pm::QtRect(form->Client(), pm::TRect{left, bottom, left + CellWidth - 1, bottom + CellHeight - 1});
        return shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFF;
    }

    qor::testing::TempDrive drive;
};

} // namespace

TEST_F(SaperFormTest, FirstOpeningShowsNoviceWithItsDefaults)
{
    const int handles = pm::LiveIconHandles();
    auto form = open();
    // The window's own icon, shown in the about box, is freed with the window.
    EXPECT_NE(form->IconHandle(), 0u);
    EXPECT_FALSE(form->windowIcon().isNull());
    // The board 161 pixels wide, the window as wide as its title needs, the board in its middle.
    EXPECT_EQ(form->ClientWidth(), std::max(161, pm::TitleBarWidth(form.get())));
    EXPECT_EQ(form->BoardLeft(), (form->ClientWidth() - 161) / 2);
    EXPECT_EQ(form->ClientHeight(), 195);
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("010"));
    EXPECT_EQ(form->tLabel->text(), QStringLiteral("000"));
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->FaceGlyph(), form->bSmile->GetGlyphDown());
    EXPECT_FALSE(form->FaceGlyph().isNull());
    EXPECT_EQ(SaperGame().GameState, gsReady);

    // Without a language file the built-in texts, the key names only where they are written.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("\"Miner\" game"));
    EXPECT_EQ(form->mGame->title(), QStringLiteral("Game"));
    EXPECT_EQ(form->mNewGame->text(), QStringLiteral("New game\tF2"));
    EXPECT_EQ(form->mExit->text(), QStringLiteral("Exit\tAlt+X"));
    EXPECT_EQ(form->mShowHelp->text(), QStringLiteral("Show help"));
    EXPECT_EQ(form->mAbout->text(), QStringLiteral("Product information"));
    EXPECT_TRUE(form->mNovice->isChecked());
    EXPECT_FALSE(form->mLarge->isChecked());
    form.reset();
    EXPECT_EQ(pm::LiveIconHandles(), handles);
}

TEST_F(SaperFormTest, ClientSizePerLevelAndCellSize)
{
    struct Case {
        QAction* TSaperForm::*level;
        bool large;
        int width, height;
        const char* minesLeft;
    } cases[] = {
        {&TSaperForm::mNovice, false, 161, 195, "010"},  {&TSaperForm::mAdvanced, false, 257, 291, "040"},
        {&TSaperForm::mExpert, false, 481, 291, "099"},  {&TSaperForm::mNovice, true, 241, 275, "010"},
        {&TSaperForm::mAdvanced, true, 385, 419, "040"}, {&TSaperForm::mExpert, true, 721, 419, "099"},
    };
    for (const Case& c : cases) {
        auto form = open();
        if (c.large)
            form->mLarge->trigger();
        press(form.get(), 1, 1, Qt::RightButton);
        (form.get()->*c.level)->trigger();
        const int width = std::max(c.width, pm::TitleBarWidth(form.get()));
        EXPECT_EQ(form->ClientWidth(), width);
        EXPECT_EQ(form->ClientHeight(), c.height);
        EXPECT_TRUE((form.get()->*c.level)->isChecked());
        EXPECT_EQ(form->mNovice->isChecked() + form->mAdvanced->isChecked() + form->mExpert->isChecked(), 1);
        // A level chosen during a game starts a new one with the clock stopped.
        EXPECT_EQ(form->mLabel->text(), QString::fromLatin1(c.minesLeft));
        EXPECT_EQ(form->tLabel->text(), QStringLiteral("000"));
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_EQ(SaperGame().GameState, gsReady);
        // The face stays in the middle, the clock 8 pixels from the right edge.
        EXPECT_EQ(form->Bevel2->x(), width / 2 - 12);
        EXPECT_EQ(form->Bevel1->width(), width);
        EXPECT_EQ(form->Bevel1->width() - form->tLabel->geometry().right() - 1, 8);
        EXPECT_EQ(form->Bevel1->height(), 34);
        EXPECT_EQ(form->Bevel1->y(), 0);
        form->close();
    }
    // The level and the cell size stay for the next opening; the check marks do not.
    auto again = open();
    EXPECT_EQ(again->ClientWidth(), 721);
    EXPECT_TRUE(again->mNovice->isChecked());
    EXPECT_FALSE(again->mLarge->isChecked());
}

TEST_F(SaperFormTest, PressesOpenFlagAndShowTheFaces)
{
    auto form = open({{10, 10}, {5, 5}});
    TSaperClient* client = form->Client();

    // Holding a button shows the pressing face; releasing it the normal one.
    QTest::mousePress(client, Qt::RightButton, {}, cellPoint(form.get(), 5, 5));
    EXPECT_EQ(form->FaceGlyph(), form->Image3);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(SaperGame().GameState, gsRunning);
    QTest::mouseRelease(client, Qt::RightButton, {}, cellPoint(form.get(), 5, 5));
    EXPECT_EQ(form->FaceGlyph(), form->bSmile->GetGlyphDown());
    EXPECT_EQ(SaperGame().Cell(5, 5), cellFlag + cellMine);
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("001"));

    press(form.get(), 1, 1);
    EXPECT_EQ(SaperGame().Cell(1, 1), cellOpen);
    EXPECT_EQ(SaperGame().Cell(4, 4), cellOpen + 1);
    EXPECT_EQ(SaperGame().Cell(9, 9), cellOpen + 1);
    // A right press on an open cell changes nothing.
    press(form.get(), 1, 1, Qt::RightButton);
    EXPECT_EQ(SaperGame().Cell(1, 1), cellOpen);
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("001"));

    // Opened cells show the open picture, numbers on it; the flag shows.
    const QImage shot = client->grab().toImage();
    EXPECT_EQ(cellPixel(shot, form.get(), 1, 1, 7, 7), form->img.pixel(7, 7) & 0xFFFFFF);
    EXPECT_EQ(cellPixel(shot, form.get(), 5, 5, 6, 6), form->img2.pixel(6, 6) & 0xFFFFFF);
    EXPECT_EQ(cellPixel(shot, form.get(), 10, 10, 7, 7), form->img1.pixel(7, 7) & 0xFFFFFF);
}

TEST_F(SaperFormTest, PressOnTheBoardsOuterStripsChangesNoCellButStartsTheClock)
{
    auto form = open({{10, 10}});
    const QImage before = QImage();
    TSaperClient* client = form->Client();
    int16_t board[TSaperGame::FrameRows][TSaperGame::FrameCols];
    std::copy(&SaperGame().Board[0][0], &SaperGame().Board[0][0] + sizeof board / sizeof(int16_t), &board[0][0]);

    // The last pixel column and the top pixel row of the board map outside it, and so does
    // the strip left of the board in a window widened for its title.
    const int lastColumn = form->BoardLeft() + CellWidth * 10;
    const int topRow = CellHeight * 10;
    QTest::mouseClick(client, Qt::LeftButton, {}, pm::QtPoint(client, pm::TPoint{lastColumn, 5}));
    QTest::mouseClick(client, Qt::RightButton, {}, pm::QtPoint(client, pm::TPoint{form->BoardLeft() + 5, topRow}));
    if (form->BoardLeft() > 0)
        QTest::mouseClick(client, Qt::RightButton, {}, pm::QtPoint(client, pm::TPoint{form->BoardLeft() - 1, 5}));
    EXPECT_TRUE(std::equal(&board[0][0], &board[0][0] + sizeof board / sizeof(int16_t), &SaperGame().Board[0][0]));
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("001"));
    EXPECT_TRUE(form->Timer1->isActive());
    // The panel is not the board.
    QTest::mouseClick(form->mLabel, Qt::LeftButton);
    EXPECT_TRUE(std::equal(&board[0][0], &board[0][0] + sizeof board / sizeof(int16_t), &SaperGame().Board[0][0]));
}

TEST_F(SaperFormTest, LossShowsEveryMineAndEndsThePresses)
{
    auto form = open({{10, 10}, {5, 5}, {3, 8}});
    press(form.get(), 5, 5, Qt::RightButton);  // a flag on a mine
    press(form.get(), 1, 10, Qt::RightButton); // a wrong flag
    press(form.get(), 3, 8);                   // the loss
    EXPECT_EQ(SaperGame().GameState, gsOver);
    EXPECT_EQ(form->FaceGlyph(), form->Image1);
    EXPECT_FALSE(form->Timer1->isActive());

    // The mine's highlight is white where the flag is red: flagged mines show the mine.
    const QImage shot = form->Client()->grab().toImage();
    const QRgb mine = form->img3.pixel(6, 6) & 0xFFFFFF;
    const QRgb flag = form->img2.pixel(6, 6) & 0xFFFFFF;
    ASSERT_NE(mine, flag);
    EXPECT_EQ(cellPixel(shot, form.get(), 5, 5, 6, 6), mine);
    EXPECT_EQ(cellPixel(shot, form.get(), 10, 10, 6, 6), mine);
    EXPECT_EQ(cellPixel(shot, form.get(), 3, 8, 6, 6), mine);
    EXPECT_EQ(cellPixel(shot, form.get(), 1, 10, 6, 6), flag);

    // Nothing more happens, not even the pressing face, until a new game.
    press(form.get(), 1, 1);
    press(form.get(), 10, 10, Qt::RightButton);
    EXPECT_EQ(SaperGame().Cell(1, 1), 0);
    EXPECT_EQ(SaperGame().Cell(10, 10), cellMine);
    EXPECT_EQ(form->FaceGlyph(), form->Image1);

    // The face starts a new game at the same level and size.
    QTest::mouseClick(form->bSmile, Qt::LeftButton);
    EXPECT_EQ(SaperGame().GameState, gsReady);
    EXPECT_EQ(form->FaceGlyph(), form->bSmile->GetGlyphDown());
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("003"));
    EXPECT_EQ(form->ClientWidth(), std::max(161, pm::TitleBarWidth(form.get())));
}

TEST_F(SaperFormTest, TheLastRightFlagWins)
{
    auto form = open({{2, 2}, {7, 9}});
    press(form.get(), 2, 2, Qt::RightButton);
    EXPECT_EQ(SaperGame().GameState, gsRunning);
    press(form.get(), 7, 9, Qt::RightButton);
    EXPECT_EQ(SaperGame().GameState, gsOver);
    EXPECT_EQ(form->FaceGlyph(), form->Image2);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("000"));
    // The won face stays after the release.
    QTest::mouseRelease(form->Client(), Qt::LeftButton, {}, cellPoint(form.get(), 1, 1));
    EXPECT_EQ(form->FaceGlyph(), form->Image2);
}

TEST_F(SaperFormTest, LargeSquaresKeepTheGameGoing)
{
    auto form = open({{10, 10}, {5, 5}});
    press(form.get(), 1, 1);
    press(form.get(), 5, 5, Qt::RightButton);
    SaperGame().Seconds = 12;
    form->mLarge->trigger();
    EXPECT_TRUE(form->mLarge->isChecked());
    EXPECT_EQ(CellWidth, 24);
    EXPECT_EQ(form->ClientWidth(), 241);
    EXPECT_EQ(form->ClientHeight(), 275);
    EXPECT_EQ(form->Bevel2->x(), 241 / 2 - 12);
    EXPECT_EQ(SaperGame().Cell(1, 1), cellOpen);
    EXPECT_EQ(SaperGame().Cell(5, 5), cellFlag + cellMine);
    EXPECT_EQ(SaperGame().Seconds, 12);
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("001"));
    EXPECT_TRUE(form->Timer1->isActive());
    // Presses follow the new cell size.
    press(form.get(), 5, 5, Qt::RightButton);
    EXPECT_EQ(SaperGame().Cell(5, 5), cellMine);
    form->mLarge->trigger();
    EXPECT_EQ(form->ClientWidth(), std::max(161, pm::TitleBarWidth(form.get())));
}

TEST_F(SaperFormTest, ClockCountsAndStopsAt999)
{
    auto form = open({{10, 10}});
    press(form.get(), 1, 1, Qt::RightButton);
    ASSERT_TRUE(form->Timer1->isActive());
    form->Timer1OnTimer();
    EXPECT_EQ(form->tLabel->text(), QStringLiteral("001"));
    SaperGame().Seconds = 997;
    form->Timer1OnTimer();
    EXPECT_EQ(form->tLabel->text(), QStringLiteral("998"));
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1OnTimer();
    EXPECT_EQ(form->tLabel->text(), QStringLiteral("999"));
    EXPECT_FALSE(form->Timer1->isActive());
    // F2 starts afresh.
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_EQ(form->tLabel->text(), QStringLiteral("000"));
    EXPECT_EQ(SaperGame().GameState, gsReady);
}

TEST_F(SaperFormTest, HelpStartsTheViewerWithTheQuotedHelpFile)
{
    const QString log = drive.host(QStringLiteral("sessions.log"));
    qputenv("QOR_SESSION_LOG", log.toUtf8());
    auto form = open();
    QTest::keyClick(form.get(), Qt::Key_F1);
    qunsetenv("QOR_SESSION_LOG");
    const QVector<os2::SessionStart> starts = os2::ReadSessionLog(log);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("view.exe"));
    EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("\"C:\\qor\\Help\\saper.inf\""));
    // The home tree ships the help book it names, as plain UTF-8 text.
    QFile book(qor::testing::sourceDir() + QStringLiteral("/home/Help/saper.inf"));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray text = book.readAll();
    EXPECT_TRUE(text.contains("F2"));
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);
}

TEST_F(SaperFormTest, AboutBoxNamesTheGame)
{
    auto form = open();
    QString text;
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>())
            text += label->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    form->mAbout->trigger();
    EXPECT_EQ(caption, QStringLiteral("Product information"));
    EXPECT_TRUE(text.contains(QStringLiteral(" v.0.20\r\n\"Miner\" game\r\n"))) << text.toStdString();
}

TEST_F(SaperFormTest, ExportRunsTheWindowUntilExit)
{
    bool shown = false;
    bool closedByTimer = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(SaperForm, nullptr);
        shown = SaperForm->isVisible();
        // Ends the run even when the key is lost.
        QTimer::singleShot(5000, SaperForm, [&] {
            closedByTimer = true;
            SaperForm->SetModalResult(pm::cmClose);
        });
        EXPECT_TRUE(QTest::qWaitForWindowActive(SaperForm));
        QTest::keyClick(SaperForm, Qt::Key_X, Qt::AltModifier);
    });
    SHOWSAPER();
    EXPECT_TRUE(shown);
    EXPECT_EQ(SaperForm, nullptr);
    EXPECT_FALSE(closedByTimer);
}
