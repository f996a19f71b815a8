#pragma once
// The power-management driver on Linux: power status from sysfs (class/power_supply),
// power states through the suite's system-actions service, the resume timer through the
// real-time clock's wake alarm (class/rtc/rtc0/wakealarm). The sysfs root is "/sys" or,
// for tests, a folder laid out like it.
//
// Nothing here acts on the machine by itself: states go through the system-actions
// service (which only records them under tests), and the real wake alarm is written only
// while that service acts for real.

#include "power-tool/ApmDriver.h"

#include <QLocale>

namespace nuvap {

// The machine's power status in the terms of the APM BIOS power status request.
struct ApmPowerStatus {
    uint8_t acLine = 0xFF;        // BH: 0 off line, 1 on line, 0xFF unknown
    uint8_t batteryStatus = 0xFF; // BL: 0 high, 1 low, 2 critical, 3 charging, 0xFF unknown
    uint8_t batteryFlag = 0x80;   // CH: bits 1 high, 2 low, 4 critical, 8 charging, 0x80 no battery
    uint8_t batteryPercent = 0xFF; // CL: 0..100, 0xFF unknown
    uint16_t batteryTime = 0xFFFF; // DX: minutes with bit 15 set, 0xFFFF unknown
};

// Reads sysRoot/class/power_supply: mains adapters and the first battery present.
ApmPowerStatus ReadPowerSupplies(const QString& sysRoot);

class LinuxApmDriver : public ApmDriver {
public:
    explicit LinuxApmDriver(const QString& sysRoot);
    os2::APIRET DevIOCtl(os2::ULONG category, os2::ULONG function, QByteArray* params, uint16_t* status) override;

    // Whether the wake alarm below the root may be written: always for a stand-in tree,
    // for the real one only while the system-actions service acts on the machine.
    bool mayWriteWakeAlarm() const;

private:
    uint16_t setState(uint16_t device, uint16_t state);
    uint16_t resumeTimer(uint32_t ecx, uint32_t edx, uint32_t esi, uint32_t edi);
    uint16_t writeWakeAlarm(const QByteArray& value);

    QString m_root;
};

class LinuxPowerSystem : public PowerSystem {
public:
    explicit LinuxPowerSystem(const QString& sysRoot);

    os2::APIRET OpenDriver(const QString& name, std::unique_ptr<ApmDriver>* driver) override;
    os2::APIRET Shutdown(os2::ULONG how) override;
    void QueryVersion(os2::ULONG* major, os2::ULONG* minor) override;
    os2::APIRET QueryCountry(os2::ULONG* country) override;
    os2::APIRET GetDateTime(os2::DATETIME* dateTime) override;

private:
    QString m_root;
};

// The telephone-style country code of a locale's territory, as the system's country
// information gives it; 1 for a territory without one here.
os2::ULONG CountryOfLocale(const QLocale& locale);

} // namespace nuvap
