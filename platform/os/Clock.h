#pragma once
// Time of day and waiting, behind one replaceable clock so that tests of fixed waits
// (countdowns, progress windows, timed games) run instantly.

#include "platform/os/Os2Types.h"

#include <QDateTime>

namespace os2 {

struct DATETIME {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t hundredths = 0;
    uint8_t day = 1;
    uint8_t month = 1;
    uint16_t year = 1970;
    int16_t timezone = 0; // minutes from UTC
    uint8_t weekday = 4;  // 0 Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;      // local time, millisecond precision
    virtual void sleep(ULONG milliseconds) = 0;
};

// The clock in force: the system clock unless a test installed another.
Clock& CurrentClock();

// How long the system clock really waits for a sleep of `milliseconds`: as long, unless
// QOR_FAST_CLOCK asks for waits that many times shorter ("N", a whole number from 2 to 1000)
// or longer ("1/N") and the process only records power requests. A test sets it for the
// programs it starts, so that their countdowns and progress windows pass quickly, or so that
// a pause (the one before a recovery copy) outlasts what the test does; where power requests
// reach the machine, a countdown before them always takes its real seconds.
ULONG SystemSleepLength(ULONG milliseconds);
// Installs a clock (not owned) for the rest of the process, or the system clock again with nullptr.
void SetClock(Clock* clock);

// A clock for tests: it stands still until told, and every sleep advances it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start) : m_now(start) {}
    QDateTime now() const override { return m_now; }
    void sleep(ULONG milliseconds) override;
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    void set(const QDateTime& t) { m_now = t; }
    qint64 sleptMilliseconds() const { return m_slept; }

private:
    QDateTime m_now;
    qint64 m_slept = 0;
};

// Installs a clock for the lifetime of this object.
class ScopedClock {
public:
    explicit ScopedClock(Clock* clock) { SetClock(clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

APIRET DosGetDateTime(DATETIME* dateTime);
APIRET DosSleep(ULONG milliseconds);

} // namespace os2
