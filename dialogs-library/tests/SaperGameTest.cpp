// The mine game's rules, without a window: seeding and placement, counts, the flood,
// flags and the win test, the clock and the counter texts.
#include "dialogs-library/tests/SaperBoards.h"
#include "dialogs-library/SaperGame.h"

#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace qordlgs;

namespace {

// The clock stands at a fixed time of day while a test lives.
class LibraryClock {
public:
    explicit LibraryClock(const QTime& time) : m_clock(QDateTime(QDate(2024, 5, 17), time)), m_installed(&m_clock) {}
    os2::ManualClock& clock() { return m_clock; }

private:
    os2::ManualClock m_clock;
    os2::ScopedClock m_installed;
};

std::set<std::pair<int, int>> minesOf(const TSaperGame& game)
{
    std::set<std::pair<int, int>> mines;
    for (int r = 1; r <= game.Rows; ++r)
        for (int c = 1; c <= game.Cols; ++c)
            if (game.Cell(r, c) == cellMine)
                mines.insert({r, c});
    return mines;
}

// A running game at a level with the mines exactly where a test wants them.
TSaperGame gameWithMines(TSaperLevel level, const qordlgs::testing::Cells& mines)
{
    LibraryClock at(QTime(9, 0));
    TSaperGame game;
    game.SetLevel(level);
    game.ApplyLevel();
    qordlgs::testing::PlaceMines(game, mines);
    game.GameState = gsRunning;
    return game;
}

} // namespace

TEST(SaperGame, SeedComesFromTheTimeOfDay)
{
    os2::DATETIME t;
    t.hours = 12;
    t.minutes = 34;
    t.seconds = 56;
    t.hundredths = 78;
    EXPECT_EQ(TSaperGame::SeedFromTime(t), 12u * (1u << 24) + 34u * (1u << 16) + 56u * (1u << 8) + 78u);

    LibraryClock at(QTime(12, 34, 56, 780));
    TSaperGame game;
    game.NewGame();
    // Ten draws of a row and a column: the generator's own sequence for this seed.
    const std::set<std::pair<int, int>> expected = {{1, 4}, {5, 4}, {9, 6}, {10, 10}, {4, 6},
                                                    {1, 6}, {8, 5}, {9, 9}, {7, 5}, {10, 8}};
    EXPECT_EQ(minesOf(game), expected);
}

TEST(SaperGame, PlacementPerLevelAndSameHundredthGivesSameBoard)
{
    struct Case {
        TSaperLevel level;
        int rows, cols, mines;
    } cases[] = {{slNovice, 10, 10, 10}, {slAdvanced, 16, 16, 40}, {slExpert, 16, 30, 99}};
    for (const Case& c : cases) {
        LibraryClock at(QTime(12, 34, 56, 780));
        TSaperGame game;
        game.SetLevel(c.level);
        game.ApplyLevel();
        EXPECT_EQ(game.Rows, c.rows);
        EXPECT_EQ(game.Cols, c.cols);
        const auto mines = minesOf(game);
        EXPECT_EQ(int(mines.size()), c.mines);
        // The border frames the level; every other playing cell holds its neighbour count.
        for (int r = 0; r <= c.rows + 1; ++r)
            for (int col = 0; col <= c.cols + 1; ++col) {
                const bool border = r == 0 || col == 0 || r == c.rows + 1 || col == c.cols + 1;
                if (border) {
                    EXPECT_EQ(game.Cell(r, col), cellBorder);
                } else if (!mines.count({r, col})) {
                    int n = 0;
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc)
                            n += (dr || dc) && mines.count({r + dr, col + dc});
                    EXPECT_EQ(game.Cell(r, col), n) << r << "," << col;
                }
            }
        EXPECT_EQ(game.MinesLeftText(), QString::asprintf("%03d", c.mines));
        EXPECT_EQ(game.ClockText(), QStringLiteral("000"));

        TSaperGame again;
        again.SetLevel(c.level);
        again.ApplyLevel();
        EXPECT_EQ(minesOf(again), mines);
        at.clock().advance(10);
        again.NewGame();
        EXPECT_NE(minesOf(again), mines);
    }
    // Expert draws its first mines where the sequence for this seed puts them.
    LibraryClock at(QTime(12, 34, 56, 780));
    TSaperGame game;
    game.SetLevel(slExpert);
    game.ApplyLevel();
    const auto mines = minesOf(game);
    for (std::pair<int, int> cell : std::vector<std::pair<int, int>>{{2, 12}, {8, 11}, {14, 16}, {15, 29}, {7, 16}})
        EXPECT_TRUE(mines.count(cell)) << cell.first << "," << cell.second;
}

TEST(SaperGame, OpeningFloodsEmptyRegionsAndStopsAtFlagsAndTheBorder)
{
    // A mine in the far corner of Novice: pressing the opposite corner opens everything else.
    TSaperGame game = gameWithMines(slNovice, {{10, 10}});
    std::vector<std::pair<int, int>> reported;
    game.OnCellOpened = [&](int16_t r, int16_t c) { reported.push_back({r, c}); };
    EXPECT_EQ(game.LeftPress(1, 1), TPressResult::Opened);
    EXPECT_EQ(int(reported.size()), 99);
    EXPECT_EQ(reported.front(), std::make_pair(1, 1));
    EXPECT_EQ(game.Cell(1, 1), cellOpen);
    EXPECT_EQ(game.Cell(9, 9), cellOpen + 1);
    EXPECT_EQ(game.Cell(10, 10), cellMine);
    EXPECT_EQ(game.Cell(0, 1), cellBorder);
    EXPECT_EQ(game.Cell(11, 5), cellBorder);
    // Opening every safe cell does not win.
    EXPECT_EQ(game.GameState, gsRunning);

    // A column of flags cuts the region; a flag inside it stays closed and flagged.
    TSaperGame fenced = gameWithMines(slNovice, {{10, 10}});
    for (int r = 1; r <= 10; ++r)
        fenced.RightPress(int16_t(r), 5);
    fenced.RightPress(1, 2);
    EXPECT_EQ(fenced.LeftPress(5, 1), TPressResult::Opened);
    EXPECT_EQ(fenced.Cell(5, 4), cellOpen);
    EXPECT_EQ(fenced.Cell(1, 2), cellFlag);
    EXPECT_EQ(fenced.Cell(5, 5), cellFlag);
    EXPECT_EQ(fenced.Cell(5, 6), 0);

    // A numbered cell opens alone; open cells and flagged mines ignore a left press.
    TSaperGame numbered = gameWithMines(slNovice, {{5, 5}});
    EXPECT_EQ(numbered.LeftPress(4, 4), TPressResult::Opened);
    EXPECT_EQ(numbered.Cell(4, 4), cellOpen + 1);
    EXPECT_EQ(numbered.Cell(3, 3), 0);
    EXPECT_EQ(numbered.LeftPress(4, 4), TPressResult::Nothing);
    EXPECT_EQ(numbered.RightPress(4, 4), TPressResult::Nothing);
    numbered.RightPress(5, 5);
    EXPECT_EQ(numbered.LeftPress(5, 5), TPressResult::Nothing);
    EXPECT_EQ(numbered.Cell(5, 5), cellFlag + cellMine);
}

TEST(SaperGame, LossOpensTheMineAndEndsThePresses)
{
    TSaperGame game = gameWithMines(slNovice, {{3, 3}, {7, 7}});
    EXPECT_EQ(game.LeftPress(3, 3), TPressResult::Lost);
    EXPECT_EQ(game.Cell(3, 3), cellOpenedMine);
    EXPECT_EQ(game.GameState, gsOver);
    EXPECT_EQ(game.LeftPress(1, 1), TPressResult::Nothing);
    EXPECT_EQ(game.RightPress(7, 7), TPressResult::Nothing);
    EXPECT_EQ(game.Cell(1, 1), 0);
}

TEST(SaperGame, FlagsAndTheWinTest)
{
    std::vector<std::pair<int, int>> mines;
    for (int c = 1; c <= 10; ++c)
        mines.push_back({10, c});

    // Ten right flags win at the tenth.
    TSaperGame game = gameWithMines(slNovice, mines);
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(game.RightPress(10, int16_t(c)), TPressResult::FlagPlaced);
    EXPECT_EQ(game.MinesLeftText(), QStringLiteral("001"));
    EXPECT_EQ(game.RightPress(10, 10), TPressResult::Won);
    EXPECT_EQ(game.GameState, gsOver);
    EXPECT_EQ(game.MinesLeftText(), QStringLiteral("000"));

    // A wrong flag prevents the win; removing it does not win either, until a flag is placed.
    TSaperGame wrong = gameWithMines(slNovice, mines);
    EXPECT_EQ(wrong.RightPress(1, 1), TPressResult::FlagPlaced);
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(wrong.RightPress(10, int16_t(c)), TPressResult::FlagPlaced);
    EXPECT_EQ(wrong.MinesLeftText(), QStringLiteral("---"));
    EXPECT_EQ(wrong.RightPress(1, 1), TPressResult::FlagRemoved);
    EXPECT_EQ(wrong.Cell(1, 1), 0);
    EXPECT_EQ(wrong.GameState, gsRunning);
    EXPECT_EQ(wrong.RightPress(10, 4), TPressResult::FlagRemoved);
    EXPECT_EQ(wrong.CorrectFlagCount, 9);
    EXPECT_EQ(wrong.RightPress(10, 4), TPressResult::Won);

    // Flag, unflag and flag the same mine again: counted once.
    TSaperGame again = gameWithMines(slNovice, mines);
    again.RightPress(10, 1);
    again.RightPress(10, 1);
    again.RightPress(10, 1);
    EXPECT_EQ(again.CorrectFlagCount, 1);
    EXPECT_EQ(again.FlagCount, 1);
    // A flag on an empty cell comes off like any other.
    EXPECT_EQ(again.RightPress(5, 5), TPressResult::FlagPlaced);
    EXPECT_EQ(again.Cell(5, 5), cellFlag);
    EXPECT_EQ(again.RightPress(5, 5), TPressResult::FlagRemoved);
    EXPECT_EQ(again.Cell(5, 5), 0);
}

TEST(SaperGame, CounterTexts)
{
    struct Case {
        int mines, flags;
        const char* minesLeft;
    } mineCases[] = {{10, 0, "010"}, {10, 5, "005"}, {10, 10, "000"}, {10, 11, "---"}, {99, 0, "099"}, {40, 31, "009"}};
    for (const Case& c : mineCases) {
        TSaperGame game;
        game.Mines = int16_t(c.mines);
        game.FlagCount = int16_t(c.flags);
        EXPECT_EQ(game.MinesLeftText(), QString::fromLatin1(c.minesLeft)) << c.mines << " " << c.flags;
    }
    struct Clock {
        int seconds;
        const char* text;
    } clockCases[] = {{0, "000"}, {5, "005"}, {10, "010"}, {99, "099"}, {100, "100"}, {999, "999"}};
    for (const Clock& c : clockCases) {
        TSaperGame game;
        game.Seconds = c.seconds;
        EXPECT_EQ(game.ClockText(), QString::fromLatin1(c.text));
    }
}

TEST(SaperGame, ClockStopsAt999)
{
    TSaperGame game;
    game.Seconds = 997;
    EXPECT_TRUE(game.Tick());
    EXPECT_EQ(game.Seconds, 998);
    EXPECT_FALSE(game.Tick());
    EXPECT_EQ(game.ClockText(), QStringLiteral("999"));
    EXPECT_FALSE(game.Tick());
    EXPECT_EQ(game.ClockText(), QStringLiteral("999"));
}
