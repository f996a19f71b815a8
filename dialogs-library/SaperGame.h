#pragma once
// The mine game's rules: the board and its cell codes, the three levels, the mines placed by
// a generator seeded from the time of day, opening with the flood of empty regions, flags,
// loss and win, the clock, and the texts of the two counters. No window is needed: the game
// window calls these and repaints what they change.

#include "platform/os/Clock.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qordlgs {

// Cell codes.
enum : int16_t {
    cellBorder = -3,      // around the playing cells, so neighbour tests need no bounds test
    cellMine = 9,         // closed; 0 to 8 are closed cells with their neighbour count
    cellOpen = 100,       // opened: 100 + neighbour count
    cellOpenedMine = 109, // the mine whose opening lost the game
    cellFlag = 200,       // flagged: 200 + the closed code under the flag
};

enum TSaperLevel { slNovice, slAdvanced, slExpert };

enum TGameState : int16_t {
    gsReady = 0,   // new board, no press yet
    gsRunning = 1,
    gsOver = 2,    // won or lost; presses are ignored
};

// What a press did, for the window to show.
enum class TPressResult {
    Nothing,
    Opened,       // OpenCell ran; the opened cells were reported one by one
    Lost,
    FlagPlaced,
    FlagRemoved,
    Won,
};

class TSaperGame {
public:
    // The board frame of the largest level with its border: rows 0..17, columns 0..31.
    static constexpr int FrameRows = 18;
    static constexpr int FrameCols = 32;
    static constexpr int32_t MaxSeconds = 999;

    int16_t Board[FrameRows][FrameCols] = {};
    int16_t Rows = 10;
    int16_t Cols = 10;
    int16_t Mines = 10;
    int16_t GameState = gsReady;
    int16_t FlagCount = 0;
    int16_t CorrectFlagCount = 0;
    int32_t Seconds = 0;

    // The generator: a draw replaces the seed by seed * 134775813 + 1 (mod 2^32).
    uint32_t RandSeed = 0;

    // Called for every cell that OpenCell opens, as it opens it.
    std::function<void(int16_t Row, int16_t Col)> OnCellOpened;

    // Rows, Cols and Mines of a level.
    void SetLevel(TSaperLevel level);

    // A fresh board of the current level, the generator reseeded from the clock.
    void NewGame();
    // The border around the current level's playing cells, then NewGame.
    void ApplyLevel();
    void OpenCell(int16_t Row, int16_t Col);

    // The press rules for one playing cell while the game is not over.
    TPressResult LeftPress(int16_t Row, int16_t Col);
    TPressResult RightPress(int16_t Row, int16_t Col);

    // The clock's tick: false once it has reached 999 and must stop.
    bool Tick();

    QString MinesLeftText() const;
    QString ClockText() const;

    bool IsPlayingCell(int Row, int Col) const { return Row >= 1 && Row <= Rows && Col >= 1 && Col <= Cols; }
    int16_t& Cell(int Row, int Col) { return Board[Row][Col]; }
    int16_t Cell(int Row, int Col) const { return Board[Row][Col]; }

    // A draw in the range 0 .. n - 1.
    uint32_t Random(uint32_t n);
    static uint32_t SeedFromTime(const os2::DATETIME& time);

private:
    void placeMines();
    void countNeighbours();
};

// The one game of this process; it and its level outlive the game window.
TSaperGame& SaperGame();

} // namespace qordlgs
