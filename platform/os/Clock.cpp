/*
 * Gives the process one replaceable clock: the system clock unless SetClock installed another,
 * held in an atomic pointer that CurrentClock reads on each call. DosGetDateTime and DosSleep both
 * go through CurrentClock, so an installed ManualClock makes them report its time and advance it
 * at once.
 */
#include "platform/os/Clock.h"

#include "platform/os/SystemActions.h"

#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <limits>

namespace os2 {

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(ULONG milliseconds) override { QThread::msleep(SystemSleepLength(milliseconds)); }
};

SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};

} // namespace

Clock& CurrentClock()
{
    Clock* c = installed.load();
    return c ? *c : systemClock;
}

void SetClock(Clock* clock)
{
    installed.store(clock);
}

ULONG SystemSleepLength(ULONG milliseconds)
{
    const QByteArray asked = qgetenv("QOR_FAST_CLOCK");
    const bool slower = asked.startsWith("1/");
    bool number = false;
    const int speed = (slower ? asked.mid(2) : asked).toInt(&number);
    // Example: QOR_FAST_CLOCK "10" under the "record" actions turns 500 ms into 50; "1/10" turns
    // it into 5000, the product taken in 64 bits and capped at ULONG's largest value.
    if (!number || speed < 2 || speed > 1000 || ChosenSystemActionsName() != u"record")
        return milliseconds;
    if (slower)
        return ULONG(std::min<quint64>(quint64(milliseconds) * ULONG(speed), std::numeric_limits<ULONG>::max()));
    return milliseconds / ULONG(speed);
}

void ManualClock::sleep(ULONG milliseconds)
{
    m_slept += milliseconds;
    m_now = m_now.addMSecs(milliseconds);
}

APIRET DosGetDateTime(DATETIME* dt)
{
    const QDateTime now = CurrentClock().now();
    const QDate d = now.date();
    const QTime t = now.time();
    dt->hours = uint8_t(t.hour());
    dt->minutes = uint8_t(t.minute());
    dt->seconds = uint8_t(t.second());
    dt->hundredths = uint8_t(t.msec() / 10);
    dt->day = uint8_t(d.day());
    dt->month = uint8_t(d.month());
    dt->year = uint16_t(d.year());
    // Minutes west of UTC: an offset of +3600 seconds gives -60.
    dt->timezone = int16_t(-now.offsetFromUtc() / 60);
    // Qt numbers days 1 Monday to 7 Sunday; % 7 makes Sunday 0.
    dt->weekday = uint8_t(d.dayOfWeek() % 7);
    return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds)
{
    CurrentClock().sleep(milliseconds);
    return NO_ERROR;
}

} // namespace os2
