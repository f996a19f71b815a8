/*
 * Checks DosQuerySysInfo's default and environment-overridden version and boot drive, its range
 * and buffer checks, and DosQueryCtryInfo's separators.
 */
#include "platform/os/SysInfo.h"
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace os2;

TEST(SysInfo, VersionBootDriveAndMemory)
{
    // Clearing both variables makes the first queries return the built-in defaults.
    qunsetenv("QOR_SYSTEM_VERSION");
    qunsetenv("QOR_BOOT_DRIVE");
    qor::testing::TempDrive drive;
    uint64_t v[13] = {};
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, 2), NO_ERROR);
    EXPECT_EQ(v[0], 20u);
    EXPECT_EQ(v[1], 45u);
    ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, v, 1), NO_ERROR);
    EXPECT_EQ(v[0], 3u);
    ASSERT_EQ(DosQuerySysInfo(QSV_TOTPHYSMEM, QSV_TOTPHYSMEM, v, 1), NO_ERROR);
    // Only a lower bound of 1 MiB is checked.
    EXPECT_GT(v[0], uint64_t(1) << 20);

    qputenv("QOR_SYSTEM_VERSION", "20.40");
    qputenv("QOR_BOOT_DRIVE", "z");
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, 2), NO_ERROR);
    EXPECT_EQ(v[1], 40u);
    ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, v, 1), NO_ERROR);
    // The letter 'z' gives 26, so drives count from 1 for 'a'.
    EXPECT_EQ(v[0], 26u);
    qputenv("QOR_SYSTEM_VERSION", "nonsense");
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MINOR, v, 1), NO_ERROR);
    // A version that does not parse falls back to the default minor value, 45.
    EXPECT_EQ(v[0], 45u);
    qunsetenv("QOR_SYSTEM_VERSION");
    qunsetenv("QOR_BOOT_DRIVE");

    // A reversed range is rejected, two values do not fit one slot, and a reversed range is
    // rejected even with 13 slots.
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MAJOR, v, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_VERSION_MAJOR, v, 13), ERROR_INVALID_PARAMETER);
}

TEST(SysInfo, CountrySeparators)
{
    COUNTRYINFO info;
    ASSERT_EQ(DosQueryCtryInfo(&info), NO_ERROR);
    EXPECT_EQ(info.szDecimal.size(), 1);
    EXPECT_NE(info.szDecimal, info.szThousandsSeparator);
    // A null output pointer is rejected.
    EXPECT_EQ(DosQueryCtryInfo(nullptr), ERROR_INVALID_PARAMETER);
}
