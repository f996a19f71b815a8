/*
 * Keeps the mine game's board, counters and clock for the window. SetLevel sets the sizes and
 * ApplyLevel lays a border ring around rows 1..Rows and columns 1..Cols, then calls NewGame, which
 * clears only the inner cells, places the mines and replaces every other inner cell with its count
 * of neighbouring mines. Opening a cell adds cellOpen to its code and flagging adds cellFlag, so
 * each code carries both the contents and the state. The presses and Tick change the one shared
 * game from SaperGame().
 */
#include "dialogs-library/SaperGame.h"

namespace qordlgs {

namespace {

struct LevelSize {
    int16_t Rows;
    int16_t Cols;
    int16_t Mines;
};

// Indexed directly by the level, so SetLevel expects a level of 0 to 2 in this order.
constexpr LevelSize levels[] = {
    {10, 10, 10}, // Novice
    {16, 16, 40}, // Advanced
    {16, 30, 99}, // Expert
};

QString threeDigits(int n)
{
    // For example, 7 gives "007", 42 gives "042" and 999 gives "999".
    if (n < 10)
        return QStringLiteral("00") + QString::number(n);
    if (n < 100)
        return QStringLiteral("0") + QString::number(n);
    return QString::number(n);
}

} // namespace

void TSaperGame::SetLevel(TSaperLevel level)
{
    const LevelSize& size = levels[level];
    Rows = size.Rows;
    Cols = size.Cols;
    Mines = size.Mines;
}

uint32_t TSaperGame::SeedFromTime(const os2::DATETIME& time)
{
    // Packs one time field into each byte: 13:05:42.07 gives 0x0D052A07.
    return (uint32_t(time.hours) << 24) + (uint32_t(time.minutes) << 16) + (uint32_t(time.seconds) << 8)
        + uint32_t(time.hundredths);
}

uint32_t TSaperGame::Random(uint32_t n)
{
    // The seed wraps modulo 2^32. The high 32 bits of seed×n then map it to 0..n-1; a seed of
    // 0x80000000 with n = 10 gives 5.
    RandSeed = RandSeed * 134775813u + 1u;
    return uint32_t((uint64_t(RandSeed) * n) >> 32);
}

void TSaperGame::NewGame()
{
    for (int row = 1; row <= Rows; ++row)
        for (int col = 1; col <= Cols; ++col)
            Board[row][col] = 0;

    os2::DATETIME now;
    os2::DosGetDateTime(&now);
    RandSeed = SeedFromTime(now);

    placeMines();
    countNeighbours();

    GameState = gsReady;
    CorrectFlagCount = 0;
    FlagCount = 0;
    Seconds = 0;
}

void TSaperGame::placeMines()
{
    int placed = 0;
    // A spot that already holds a mine is drawn again. The loop ends only if Mines fits the inner
    // cells, and every level does: 10 of 100, 40 of 256 and 99 of 480.
    while (placed < Mines) {
        const int row = 1 + int(Random(uint32_t(Rows)));
        const int col = 1 + int(Random(uint32_t(Cols)));
        if (Board[row][col] != cellMine) {
            Board[row][col] = cellMine;
            ++placed;
        }
    }
}

void TSaperGame::countNeighbours()
{
    for (int row = 1; row <= Rows; ++row)
        for (int col = 1; col <= Cols; ++col) {
            if (Board[row][col] == cellMine)
                continue;
            int16_t count = 0;
            // Edge cells read the border ring, which never holds a mine, so their counts need no
            // bounds tests. For example, two mines among the eight neighbours give 2.
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c)
                    if ((r != row || c != col) && Board[r][c] == cellMine)
                        ++count;
            Board[row][col] = count;
        }
}

void TSaperGame::ApplyLevel()
{
    // The whole area, inner cells included, is set to cellBorder, and NewGame then resets the
    // inner cells to 0, leaving only the ring as border.
    for (int row = 0; row <= Rows + 1; ++row)
        for (int col = 0; col <= Cols + 1; ++col)
            Board[row][col] = cellBorder;
    NewGame();
}

void TSaperGame::OpenCell(int16_t Row, int16_t Col)
{
    // The border stops the flood; the bounds test also keeps a board without one in range.
    if (!IsPlayingCell(Row, Col))
        return;
    int16_t& code = Board[Row][Col];
    // A zero cell floods to all eight neighbours. An already-opened cell no longer matches 0, so
    // each cell is opened once and the recursion ends. Neighbours of a zero cell hold no mines, so
    // the flood never opens one.
    if (code == 0) {
        code = cellOpen;
        if (OnCellOpened)
            OnCellOpened(Row, Col);
        OpenCell(Row, Col - 1);
        OpenCell(Row - 1, Col);
        OpenCell(Row, Col + 1);
        OpenCell(Row + 1, Col);
        OpenCell(Row - 1, Col - 1);
        OpenCell(Row - 1, Col + 1);
        OpenCell(Row + 1, Col - 1);
        OpenCell(Row + 1, Col + 1);
    } else if (code < cellOpen && code != cellBorder) {
        code += cellOpen;
        if (OnCellOpened)
            OnCellOpened(Row, Col);
    }
}

TPressResult TSaperGame::LeftPress(int16_t Row, int16_t Col)
{
    if (GameState == gsOver || !IsPlayingCell(Row, Col))
        return TPressResult::Nothing;
    const int16_t code = Board[Row][Col];
    // Hitting a mine marks it cellOpenedMine and ends the game. Flagged or already-opened cells
    // fall through to Nothing.
    if (code == cellMine) {
        Board[Row][Col] = cellOpenedMine;
        GameState = gsOver;
        return TPressResult::Lost;
    }
    if (code >= 0 && code <= 8) {
        OpenCell(Row, Col);
        return TPressResult::Opened;
    }
    return TPressResult::Nothing;
}

TPressResult TSaperGame::RightPress(int16_t Row, int16_t Col)
{
    if (GameState == gsOver || !IsPlayingCell(Row, Col))
        return TPressResult::Nothing;
    int16_t& code = Board[Row][Col];
    // Removing a flag subtracts cellFlag, which restores the code it had before and undoes both
    // counts.
    if (code >= cellFlag) {
        --FlagCount;
        if (code == cellFlag + cellMine)
            --CorrectFlagCount;
        code -= cellFlag;
        return TPressResult::FlagRemoved;
    }
    if (code >= 0 && code <= cellMine) {
        ++FlagCount;
        if (code == cellMine)
            ++CorrectFlagCount;
        code += cellFlag;
        // Only placing a flag can win: the flags then cover every mine and nothing else.
        if (CorrectFlagCount == Mines && FlagCount == Mines) {
            GameState = gsOver;
            return TPressResult::Won;
        }
        return TPressResult::FlagPlaced;
    }
    return TPressResult::Nothing;
}

bool TSaperGame::Tick()
{
    // Stops at MaxSeconds and returns false from the tick that reaches it onward.
    if (Seconds < MaxSeconds)
        ++Seconds;
    return Seconds < MaxSeconds;
}

QString TSaperGame::MinesLeftText() const
{
    const int n = Mines - FlagCount;
    // More flags than mines shows "---"; for example 40 mines with 3 flags shows "037".
    if (n < 0)
        return QStringLiteral("---");
    if (n < 10)
        return QStringLiteral("00") + QString::number(n);
    return QStringLiteral("0") + QString::number(n);
}

QString TSaperGame::ClockText() const
{
    return threeDigits(Seconds);
}

TSaperGame& SaperGame()
{
    // One game, made on first call, so its level and sizes outlast each window.
    static TSaperGame game;
    return game;
}

} // namespace qordlgs
