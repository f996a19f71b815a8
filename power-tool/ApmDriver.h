#pragma once
// The power-management driver "\DEV\APM$" and the system services around it, as the
// power tool sees them. Two backends: a simulated machine driven by a scenario file
// (QOR_APM=sim:<file>) and the Linux one (sysfs, logind through the system-actions
// service, the real-time clock's wake alarm).

#include "platform/os/Clock.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace nuvap {

// Driver status words (the data packet of every request): 0 is success; the tool's
// message files explain 0 to 17. The backends use these.
enum : uint16_t {
    StatusOk = 0,
    StatusDisabled = 1,
    StatusBadDevice = 2,
    StatusOutOfRange = 3,
    StatusNotConnected = 4,
    StatusNotSupported = 5,
    StatusTimerDisabled = 6,
    StatusCannotEnterState = 7,
    StatusBadLength = 8,
    StatusRefused = 12,
    StatusAccessDenied = 16,
    StatusGeneralFailure = 17,
};

class ApmDriver {
public:
    virtual ~ApmDriver() = default;
    // One device I/O control request. `params` is the parameter packet, sent and returned;
    // *status receives the data packet's status word. Returns the call's result code.
    virtual os2::APIRET DevIOCtl(os2::ULONG category, os2::ULONG function, QByteArray* params,
                                 uint16_t* status) = 0;
};

class PowerSystem {
public:
    virtual ~PowerSystem() = default;
    // DosOpen of a device; the driver stays open while *driver lives.
    virtual os2::APIRET OpenDriver(const QString& name, std::unique_ptr<ApmDriver>* driver) = 0;
    // DosShutdown: 0 a complete shutdown, 1 the file systems only (before power-off).
    virtual os2::APIRET Shutdown(os2::ULONG how) = 0;
    // System version, major and minor (20 and 40 for version 4).
    virtual void QueryVersion(os2::ULONG* major, os2::ULONG* minor) = 0;
    // The country code of the current country information.
    virtual os2::APIRET QueryCountry(os2::ULONG* country) = 0;
    virtual os2::APIRET GetDateTime(os2::DATETIME* dateTime) = 0;
};

// The backend that QOR_APM names: "sim:<scenario file>", or the Linux one when it is unset
// or "linux" (sysfs below QOR_SYSFS_ROOT, default "/sys"). Never null: an unusable
// choice gives a system whose driver cannot be opened.
std::unique_ptr<PowerSystem> ChoosePowerSystem();

} // namespace nuvap
