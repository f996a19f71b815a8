/*
 * Answers the system-information and national-settings queries. DosQuerySysInfo fills the caller's
 * array one index at a time from the boot drive, a version that an environment variable may
 * override, and the physical memory. DosQueryCtryInfo copies the decimal, group, date and time
 * separators from the system locale.
 */
#include "platform/os/SysInfo.h"

#include "platform/os/DriveTable.h"

#include <QLocale>

#include <unistd.h>

namespace os2 {

namespace {

void version(ULONG* major, ULONG* minor)
{
    *major = 20;
    *minor = 45;
    // With "20.40" this gives 20 and 40. With no dot, indexOf gives -1, and a leading dot gives 0,
    // so the dot > 0 test keeps the defaults. It also keeps them when either side is not a number.
    const QString set = qEnvironmentVariable("QOR_SYSTEM_VERSION");
    const qsizetype dot = set.indexOf(QLatin1Char('.'));
    bool okMajor = false, okMinor = false;
    const ULONG a = set.left(dot).toUInt(&okMajor);
    const ULONG b = set.mid(dot + 1).toUInt(&okMinor);
    if (dot > 0 && okMajor && okMinor) {
        *major = a;
        *minor = b;
    }
}

uint64_t physicalMemory()
{
    // sysconf gives -1 for a value it cannot tell; then 0 bytes is reported rather than a wrapped
    // product.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

// The separator between two fields of a locale's format ("dd.MM.yyyy" -> ".").
QString separatorIn(const QString& format)
{
    // The first non-letter wins: "HH:mm" gives ":". A format made only of letters gives an empty
    // string.
    for (const QChar c : format) {
        if (!c.isLetter())
            return QString(c);
    }
    return QString();
}

} // namespace

ULONG BootDriveNumber()
{
    // A value of " d" is trimmed and raised to "D", giving 4. A value not starting with A–Z falls
    // through to the drive table.
    const QString set = qEnvironmentVariable("QOR_BOOT_DRIVE").trimmed().toUpper();
    if (!set.isEmpty() && set.at(0) >= u'A' && set.at(0) <= u'Z')
        return ULONG(set.at(0).unicode() - u'A' + 1);
    const DriveTable& table = DriveTable::current();
    if (table.find(u'C'))
        return 3;
    // With no mapped drive at all the answer is still 3.
    return table.drives().isEmpty() ? 3 : ULONG(table.drives().first().letter.unicode() - u'A' + 1);
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, uint64_t* values, ULONG count)
{
    if (first > last || !values)
        return ERROR_INVALID_PARAMETER;
    // Asking for two values (first 11, last 12) needs count of at least 2; otherwise the call
    // fails before anything is written.
    if (last - first + 1 > count)
        return ERROR_BUFFER_OVERFLOW;
    ULONG major, minor;
    version(&major, &minor);
    for (ULONG index = first; index <= last; ++index) {
        uint64_t& v = values[index - first];
        switch (index) {
        case QSV_BOOT_DRIVE: v = BootDriveNumber(); break;
        case QSV_VERSION_MAJOR: v = major; break;
        case QSV_VERSION_MINOR: v = minor; break;
        case QSV_TOTPHYSMEM: v = physicalMemory(); break;
        // An unknown index ends the call at once: values before it are already filled, and those
        // after it are left as they were.
        default: return ERROR_INVALID_PARAMETER;
        }
    }
    return NO_ERROR;
}

APIRET DosQueryCtryInfo(COUNTRYINFO* info)
{
    if (!info)
        return ERROR_INVALID_PARAMETER;
    const QLocale locale = QLocale::system();
    info->szDecimal = locale.decimalPoint();
    info->szThousandsSeparator = locale.groupSeparator();
    info->szDateSeparator = separatorIn(locale.dateFormat(QLocale::ShortFormat));
    info->szTimeSeparator = separatorIn(locale.timeFormat(QLocale::ShortFormat));
    return NO_ERROR;
}

} // namespace os2
