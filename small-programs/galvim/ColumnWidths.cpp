#include "small-programs/galvim/ColumnWidths.h"

#include <algorithm>

namespace galvim {

std::array<int, 5> ColumnWidths(int gridWidth)
{
    const int quarter = gridWidth / 4;
    const int fixed = 20;
    const int phone = 60;
    return {fixed, quarter, quarter, phone, std::max(0, gridWidth - fixed - 2 * quarter - phone)};
}

} // namespace galvim
