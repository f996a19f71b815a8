#pragma once
// A simulated machine with a power-management driver, for tests and demonstrations:
// QOR_APM=sim:<scenario file>. The scenario, in the suite's key=value format, sets what
// every request answers; the log (QOR_APM_LOG, else standard error) records every
// request packet in hex, every shutdown request and every sleep. The machine's clock
// starts at the scenario's time and moves only when the program sleeps, so countdowns
// and waits for a scheduled time take no real time.
//
// Scenario keys (numbers decimal or "$" hexadecimal; every one optional):
//   open.rc                        result of opening the driver
//   info.rc, info.status           power information, 10-byte packet
//   info8.rc, info8.status         power information, 8-byte packet (older drivers)
//   driver.flags                   flags word of the power information
//   driver.bios, driver.subsystem, driver.interface    versions "1.2"
//   powerstatus.rc, powerstatus.status                 APM BIOS power status request
//   powerstatus.ac, powerstatus.battery, powerstatus.flag, powerstatus.charge,
//   powerstatus.time               its answer: BH, BL, CH, CL, DX
//   resume.rc, resume.status       APM BIOS resume timer request
//   enable.rc, enable.status       power event: enable power management
//   state.rc, state.status         power event: set a power state
//   shutdown.rc                    system shutdown
//   datetime.rc                    reading the date and time
//   clock                          the machine's time at start, "1998-12-24 07:00:00"
//   system.version                 "20.45"
//   country                        country code, 1

#include "power-tool/ApmDriver.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <cstdio>

namespace nuvap {

class ApmScenario {
public:
    // Reads a scenario file (an OS/2 path with its drive, else a host path); false when it
    // cannot be read.
    bool load(const QString& path);
    void setText(const QByteArray& text);

    QString value(const QString& key) const;
    uint32_t number(const QString& key, uint32_t fallback = 0) const;
    // "1.2" as a version word, the major number in the high byte.
    uint16_t version(const QString& key, uint16_t fallback) const;

private:
    void add(const QString& line);
    QHash<QString, QString> m_values; // folded key, first occurrence
};

// The simulation's log: lines, with runs of equal sleeps as one line.
class SimulationLog {
public:
    explicit SimulationLog(const QString& hostPath);
    ~SimulationLog();
    void line(const QByteArray& text);
    void sleep(os2::ULONG milliseconds);

private:
    void flushSleeps();
    void writeLine(const QByteArray& text);

    QFile m_file;
    os2::ULONG m_sleepLength = 0;
    int m_sleeps = 0;
};

class SimulatedClock : public os2::Clock {
public:
    SimulatedClock(const QDateTime& start, SimulationLog& log) : m_now(start), m_log(log) {}
    QDateTime now() const override { return m_now; }
    void sleep(os2::ULONG milliseconds) override;

private:
    QDateTime m_now;
    SimulationLog& m_log;
};

class SimulatedPowerSystem : public PowerSystem {
public:
    // Installs the machine's clock for its lifetime.
    SimulatedPowerSystem(const QString& scenarioPath, const QString& logPath);
    ~SimulatedPowerSystem() override;

    bool loaded() const { return m_loaded; }
    const ApmScenario& scenario() const { return m_scenario; }
    SimulationLog& log() { return m_log; }

    os2::APIRET OpenDriver(const QString& name, std::unique_ptr<ApmDriver>* driver) override;
    os2::APIRET Shutdown(os2::ULONG how) override;
    void QueryVersion(os2::ULONG* major, os2::ULONG* minor) override;
    os2::APIRET QueryCountry(os2::ULONG* country) override;
    os2::APIRET GetDateTime(os2::DATETIME* dateTime) override;

private:
    ApmScenario m_scenario;
    bool m_loaded = false;
    SimulationLog m_log;
    SimulatedClock m_clock;
};

} // namespace nuvap
