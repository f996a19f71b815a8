#include "platform/os/Clock.h"

#include <gtest/gtest.h>

using namespace os2;

TEST(Clock, ManualClockMakesWaitsInstant)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 24), QTime(7, 5, 3, 470)));
    ScopedClock use(&clock);
    DATETIME dt;
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    EXPECT_EQ(dt.year, 2026);
    EXPECT_EQ(dt.month, 12);
    EXPECT_EQ(dt.day, 24);
    EXPECT_EQ(dt.hours, 7);
    EXPECT_EQ(dt.minutes, 5);
    EXPECT_EQ(dt.seconds, 3);
    EXPECT_EQ(dt.hundredths, 47);
    EXPECT_EQ(dt.weekday, 4); // a Thursday

    DosSleep(20000);
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    EXPECT_EQ(dt.seconds, 23);
    EXPECT_EQ(clock.sleptMilliseconds(), 20000);
}

TEST(Clock, SystemClockIsBackAfterTheScope)
{
    {
        ManualClock clock(QDateTime(QDate(1998, 1, 1), QTime(0, 0)));
        ScopedClock use(&clock);
        EXPECT_EQ(CurrentClock().now().date().year(), 1998);
    }
    EXPECT_GT(CurrentClock().now().date().year(), 2000);
}
