#pragma once
// The texts of the bar's clock: the time as "09 : 05" and the date as the weekday's short
// name and the day, with two blanks before a one-digit day so that every day takes the
// same width ("Пон.  7", "Пон. 17").

#include "platform/os/Clock.h"

#include <QString>
#include <array>

namespace tolvane {

// Short weekday names, Sunday first.
using TDayNames = std::array<QString, 7>;

QString ClockCaption(const os2::DATETIME& now);
QString DateCaption(const TDayNames& dayNames, const os2::DATETIME& now);

} // namespace tolvane
