#pragma once
// The widths of the address book's five grid columns for a grid `gridWidth` pixels wide:
// column 0 (the empty fixed column) 20, columns 1 and 2 a quarter of the width each,
// column 3 60, or what its widest text needs (`phoneNeeds`) up to a third of the grid, and
// column 4 the rest (never below 0).

#include <array>

namespace galvim {

std::array<int, 5> ColumnWidths(int gridWidth, int phoneNeeds = 0);

} // namespace galvim
