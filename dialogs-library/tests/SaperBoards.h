#pragma once
// Boards with the mines exactly where a test wants them.

#include "dialogs-library/SaperGame.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace qordlgs::testing {

using Cells = std::vector<std::pair<int, int>>;

// Replaces the playing cells of a framed board: the mines, and every other cell's count of
// mines among its eight neighbours. Mines becomes the number of mines placed.
inline void PlaceMines(TSaperGame& game, const Cells& mines)
{
    game.Mines = int16_t(mines.size());
    for (int r = 1; r <= game.Rows; ++r)
        for (int c = 1; c <= game.Cols; ++c) {
            int n = 0;
            bool mine = false;
            for (auto [mr, mc] : mines) {
                mine = mine || (mr == r && mc == c);
                n += (mr != r || mc != c) && std::abs(mr - r) <= 1 && std::abs(mc - c) <= 1;
            }
            game.Cell(r, c) = int16_t(mine ? cellMine : n);
        }
}

} // namespace qordlgs::testing
