#pragma once
// System information and national settings as the suite reads them.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

enum : ULONG {
    QSV_BOOT_DRIVE = 5,     // 1 for A, 3 for C
    QSV_VERSION_MAJOR = 11, // 20, unless QOR_SYSTEM_VERSION ("20.40") says otherwise
    QSV_VERSION_MINOR = 12, // 45, unless QOR_SYSTEM_VERSION says otherwise
    QSV_TOTPHYSMEM = 17,    // bytes of physical memory
};

// Values first..last, one 64-bit value each (memory does not fit 32 bits on today's machines).
// ERROR_INVALID_PARAMETER for an index the suite does not know or first > last,
// ERROR_BUFFER_OVERFLOW when `count` values do not hold them all.
APIRET DosQuerySysInfo(ULONG first, ULONG last, uint64_t* values, ULONG count);

// The boot drive: QOR_BOOT_DRIVE (a letter), else C when the drive table maps it, else the
// first mapped drive.
ULONG BootDriveNumber();

// The national settings the suite uses, from the system's locale.
struct COUNTRYINFO {
    QString szThousandsSeparator;
    QString szDecimal;       // "." unless the user chose another
    QString szDateSeparator;
    QString szTimeSeparator;
};
APIRET DosQueryCtryInfo(COUNTRYINFO* info);

} // namespace os2
