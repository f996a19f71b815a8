/*
 * Turns one DATETIME reading into the bar's time and date texts, keeping no state between calls.
 */
#include "panel/ClockText.h"

namespace tolvane {

QString ClockCaption(const os2::DATETIME& now)
{
    // Each field is padded to width 2 with '0', so 9 hours and 5 minutes give "09 : 05".
    return QStringLiteral("%1 : %2").arg(int(now.hours), 2, 10, QLatin1Char('0')).arg(int(now.minutes), 2, 10, QLatin1Char('0'));
}

QString DateCaption(const TDayNames& dayNames, const os2::DATETIME& now)
{
    // The "% 7" keeps the index within the array's seven names.
    const QString& name = dayNames.at(now.weekday % 7);
    return name + (now.day < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + QString::number(int(now.day));
}

} // namespace tolvane
