/*
 * Tests of the clock the DOS-style calls read: a ManualClock installed by ScopedClock fixes what
 * DosGetDateTime returns and makes DosSleep advance it without waiting, and the system clock is
 * back once the scope ends. SystemSleepLength is checked against the variables that choose a fast
 * or slow clock.
 */
#include "platform/os/Clock.h"

#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace os2;

TEST(Clock, ManualClockMakesWaitsInstant)
{
    // The 470 milliseconds come back as 47 hundredths.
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

    // The manual time moves by the 20 seconds slept: 3 becomes 23.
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
    // A year past 2000 shows the real clock again, not the 1998 one.
    EXPECT_GT(CurrentClock().now().date().year(), 2000);
}

// The programs a session test starts wait on a fast clock (or a slow one); a process whose
// power requests reach the machine never does, and a test's own clock counts every millisecond.
TEST(Clock, FastClockOnlyWhilePowerRequestsAreRecorded)
{
    // Worked: "10" makes a 10-second sleep 1000 ms, "1/20" makes it 200000 ms; "logind" leaves it
    // whole, and the texts refused leave 10000.
    const struct {
        const char* fast;    // QOR_FAST_CLOCK, nullptr for unset
        const char* test;    // QOR_TEST
        const char* actions; // QOR_SYSTEM_ACTIONS
        ULONG waited;        // of a 10-second sleep
    } cases[] = {
        {nullptr, "1", nullptr, 10000},
        {"10", "1", nullptr, 1000},
        {"1000", "1", nullptr, 10},
        {"1/20", "1", nullptr, 200000},
        {"1/20", nullptr, "logind", 10000},
        {"1/1", "1", nullptr, 10000},
        {"1/1001", "1", nullptr, 10000},
        {"1/", "1", nullptr, 10000},
        {"10", nullptr, "record", 1000},
        {"10", nullptr, "logind", 10000},
        {"1", "1", nullptr, 10000},
        {"0", "1", nullptr, 10000},
        {"-10", "1", nullptr, 10000},
        {"1001", "1", nullptr, 10000},
        {"fast", "1", nullptr, 10000},
        {"", "1", nullptr, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fast ? c.fast : "unset") + (c.test ? " under test " : " ")
                     + (c.actions ? c.actions : ""));
        qor::testing::ScopedEnv fast("QOR_FAST_CLOCK", c.fast ? QByteArray(c.fast) : QByteArray());
        qor::testing::ScopedEnv test("QOR_TEST", c.test ? QByteArray(c.test) : QByteArray());
        qor::testing::ScopedEnv actions("QOR_SYSTEM_ACTIONS", c.actions ? QByteArray(c.actions) : QByteArray());
        EXPECT_EQ(SystemSleepLength(10000), c.waited);

        // Whatever the variables say, a manual clock records the full 10000 ms.
        ManualClock clock(QDateTime(QDate(1998, 1, 1), QTime(0, 0)));
        ScopedClock use(&clock);
        DosSleep(10000);
        EXPECT_EQ(clock.sleptMilliseconds(), 10000);
    }
}
