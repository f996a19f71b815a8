/*
 * Redirects the system beep to a hook that counts each beep and keeps the last frequency and
 * duration, for as long as a BeepCounter lives.
 */
#include "controls/tests/BoxesTestSupport.h"

#include "platform/x11/Beep.h"

namespace qor::testing {

namespace {

int beeps = 0;
unsigned frequency = 0;
unsigned duration = 0;

void countBeep(os2::ULONG f, os2::ULONG d)
{
    ++beeps;
    frequency = f;
    duration = d;
}

} // namespace

BeepCounter::BeepCounter()
{
    // Only the count is reset.
    beeps = 0;
    os2::SetBeepHook(&countBeep);
}

BeepCounter::~BeepCounter()
{
    os2::SetBeepHook(nullptr);
}

int BeepCounter::count() const { return beeps; }
unsigned BeepCounter::lastFrequency() const { return frequency; }
unsigned BeepCounter::lastDuration() const { return duration; }

} // namespace qor::testing
