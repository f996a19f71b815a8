/*
 * Splits a grid's width among five columns. At 400 pixels with phoneNeeds 90, it gives 20, 100,
 * 100, 90 (a third would be 133) and 90.
 */
#include "small-programs/galvim/ColumnWidths.h"

#include <algorithm>

namespace galvim {

std::array<int, 5> ColumnWidths(int gridWidth, int phoneNeeds)
{
    const int quarter = gridWidth / 4;
    const int fixed = 20;
    const int phone = std::max(60, std::min(phoneNeeds, gridWidth / 3));
    return {fixed, quarter, quarter, phone, std::max(0, gridWidth - fixed - 2 * quarter - phone)};
}

} // namespace galvim
