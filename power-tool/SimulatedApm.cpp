/*
 * Simulates a machine with a power-management driver, so the tool can run without hardware. A
 * scenario of key=value lines, with keys folded and the first occurrence kept, decides each
 * answer: SimulatedPowerSystem opens a SimulatedApmDriver, shuts down, reports versions, country
 * and date, and the driver answers info, event and BIOS requests from it. Each step is written to
 * a SimulationLog, which folds runs of equal sleeps into one line. SimulatedClock moves only when
 * the program sleeps, and the power system installs it for its own lifetime.
 */
#include "power-tool/SimulatedApm.h"

#include "power-tool/ApmPackets.h"
#include "settings/ConfigFormat.h"
#include "platform/os/TextFile.h"

#include <unistd.h>

namespace nuvap {

namespace {

QDateTime startTime(const ApmScenario& scenario)
{
    // A missing clock key, or one not in "yyyy-MM-dd HH:mm:ss" form, starts the clock at the real
    // current time.
    const QDateTime t = QDateTime::fromString(scenario.value(QStringLiteral("clock")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t : QDateTime::currentDateTime();
}

// The driver of the simulated machine: answers every request from the scenario.
class SimulatedApmDriver : public ApmDriver {
public:
    SimulatedApmDriver(const ApmScenario& scenario, SimulationLog& log) : m_scenario(scenario), m_log(log) {}
    // The driver holds references to the scenario and the log, so it must be destroyed before the
    // power system that made it.
    ~SimulatedApmDriver() override { m_log.line("close"); }

    os2::APIRET DevIOCtl(os2::ULONG category, os2::ULONG function, QByteArray* params, uint16_t* status) override
    {
        const QByteArray sent = *params;
        const os2::APIRET rc = answer(category, function, params, status);
        // Category and function are logged as two upper-case hex digits, with the packet as sent
        // and as returned.
        m_log.line(QByteArray("ioctl ") + QByteArray::number(category, 16).rightJustified(2, '0').toUpper() + ' '
                   + QByteArray::number(function, 16).rightJustified(2, '0').toUpper() + " in " + HexBytes(sent)
                   + " out " + HexBytes(*params) + " rc " + QByteArray::number(rc) + " status "
                   + QByteArray::number(*status));
        return rc;
    }

private:
    // The result code and status the scenario gives a request.
    os2::APIRET outcome(const char* request, uint16_t* status) const
    {
        const QString key = QString::fromLatin1(request);
        *status = uint16_t(m_scenario.number(key + QStringLiteral(".status")));
        return m_scenario.number(key + QStringLiteral(".rc"));
    }

    os2::APIRET answer(os2::ULONG category, os2::ULONG function, QByteArray* params, uint16_t* status) const
    {
        *status = StatusOk;
        if (category != ApmCategory)
            return os2::ERROR_INVALID_PARAMETER;
        switch (function) {
        case ApmPowerInfo: {
            // A packet of the wrong size gets result 0 with StatusBadLength, which is how a real
            // driver's length complaint reaches the caller.
            if (params->size() != PowerInfoPacket::Size) {
                *status = StatusBadLength;
                return os2::NO_ERROR;
            }
            PowerInfoPacket info = PowerInfoPacket::from(*params);
            // A length field of 8 selects the info8 keys, so a scenario can fail "info" and answer
            // "info8" to exercise the tool's retry; that answer leaves the interface version as
            // sent.
            const bool older = info.length == 8;
            const os2::APIRET rc = outcome(older ? "info8" : "info", status);
            if (rc == os2::NO_ERROR && *status == StatusOk) {
                info.flags = uint16_t(m_scenario.number(QStringLiteral("driver.flags"), 0x0003));
                info.biosVersion = m_scenario.version(QStringLiteral("driver.bios"), 0x0102);
                info.subsystemVersion = m_scenario.version(QStringLiteral("driver.subsystem"), 0x0102);
                if (!older)
                    info.interfaceVersion = m_scenario.version(QStringLiteral("driver.interface"), 0x0102);
                *params = info.bytes();
            }
            return rc;
        }
        case ApmPowerEvent: {
            if (params->size() != PowerEventPacket::Size) {
                *status = StatusBadLength;
                return os2::NO_ERROR;
            }
            const PowerEventPacket event = PowerEventPacket::from(*params);
            if (event.subCode == EventEnable)
                return outcome("enable", status);
            if (event.subCode == EventSetState)
                return outcome("state", status);
            *status = StatusNotSupported;
            return os2::NO_ERROR;
        }
        case ApmBiosRequest: {
            if (params->size() != BiosRequestPacket::Size) {
                *status = StatusBadLength;
                return os2::NO_ERROR;
            }
            BiosRequestPacket bios = BiosRequestPacket::from(*params);
            if (bios.eax == BiosResumeTimer)
                return outcome("resume", status);
            if (bios.eax != BiosGetPowerStatus) {
                *status = StatusNotSupported;
                return os2::NO_ERROR;
            }
            const os2::APIRET rc = outcome("powerstatus", status);
            if (rc == os2::NO_ERROR && *status == StatusOk) {
                const auto byte = [&](const char* key, uint32_t fallback) {
                    return m_scenario.number(QString::fromLatin1(key), fallback) & 0xFF;
                };
                // Defaults answer with ac 1 in BH and battery 0xFF in BL; powerstatus.ac=1 with
                // powerstatus.battery=2 gives ebx 0x0102.
                bios.ebx = (byte("powerstatus.ac", 1) << 8) | byte("powerstatus.battery", 0xFF);
                bios.ecx = (byte("powerstatus.flag", 0x80) << 8) | byte("powerstatus.charge", 0xFF);
                bios.edx = m_scenario.number(QStringLiteral("powerstatus.time"), 0xFFFF) & 0xFFFF;
                *params = bios.bytes();
            }
            return rc;
        }
        default:
            return os2::ERROR_INVALID_PARAMETER;
        }
    }

    const ApmScenario& m_scenario;
    SimulationLog& m_log;
};

} // namespace

bool ApmScenario::load(const QString& path)
{
    os2::TextLineReader reader;
    // A second character of ":", as in "C:\x.sim", marks an OS/2 path; anything else is opened on
    // the host; a read failure partway returns false, though the lines read so far stay.
    const bool os2Path = path.size() >= 2 && path.at(1) == QLatin1Char(':');
    if (!(os2Path ? reader.open(path) : reader.openHost(path)))
        return false;
    QString line;
    while (reader.readLine(&line))
        add(line);
    return !reader.failed();
}

void ApmScenario::setText(const QByteArray& text)
{
    // Clearing first matters, because add keeps the first value of each key and older entries
    // would otherwise shadow the new text.
    m_values.clear();
    os2::TextLineReader reader;
    reader.setData(text);
    QString line;
    while (reader.readLine(&line))
        add(line);
}

void ApmScenario::add(const QString& line)
{
    const qor::ConfigLine entry = qor::SplitConfigLine(line);
    // Comment lines and lines without a key are skipped, and a repeated key keeps its first value.
    if (entry.comment || entry.key.isEmpty())
        return;
    const QString key = qor::FoldKey(entry.key);
    if (!m_values.contains(key))
        m_values.insert(key, entry.value);
}

QString ApmScenario::value(const QString& key) const
{
    return m_values.value(qor::FoldKey(key));
}

uint32_t ApmScenario::number(const QString& key, uint32_t fallback) const
{
    const auto it = m_values.constFind(qor::FoldKey(key));
    int32_t n = 0;
    // A missing or unreadable value gives the fallback; a negative number wraps, so -1 becomes
    // 0xFFFFFFFF.
    if (it == m_values.cend() || !qor::StrToIntQor(*it, &n))
        return fallback;
    return uint32_t(n);
}

uint16_t ApmScenario::version(const QString& key, uint16_t fallback) const
{
    const QStringList parts = value(key).split(QLatin1Char('.'));
    int32_t major = 0, minor = 0;
    // Exactly two parts are needed: "1.2" gives 0x0102, while "1" or "1.2.3" gives the fallback;
    // each part keeps only its low byte.
    if (parts.size() != 2 || !qor::StrToIntQor(parts[0], &major) || !qor::StrToIntQor(parts[1], &minor))
        return fallback;
    return uint16_t(((major & 0xFF) << 8) | (minor & 0xFF));
}

SimulationLog::SimulationLog(const QString& hostPath)
{
    if (!hostPath.isEmpty())
        m_file.setFileName(hostPath);
    // An empty path or one that cannot be opened for appending sends the log to standard error.
    if (hostPath.isEmpty() || !m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        (void)m_file.open(STDERR_FILENO, QIODevice::WriteOnly);
}

SimulationLog::~SimulationLog()
{
    // Sleeps still pending when the log ends would otherwise never be written.
    flushSleeps();
}

void SimulationLog::writeLine(const QByteArray& text)
{
    m_file.write(text + '\n');
    m_file.flush();
}

void SimulationLog::flushSleeps()
{
    if (m_sleeps == 0)
        return;
    // Ten equal sleeps of 1000 become "sleep 1000 x10"; a single sleep has no count.
    QByteArray text = "sleep " + QByteArray::number(m_sleepLength);
    if (m_sleeps > 1)
        text += " x" + QByteArray::number(m_sleeps);
    m_sleeps = 0;
    writeLine(text);
}

void SimulationLog::line(const QByteArray& text)
{
    // Pending sleeps are written first so the log keeps the order in which things happened.
    flushSleeps();
    writeLine(text);
}

void SimulationLog::sleep(os2::ULONG milliseconds)
{
    // A sleep of another length closes the current run before starting a new one.
    if (m_sleeps > 0 && milliseconds != m_sleepLength)
        flushSleeps();
    m_sleepLength = milliseconds;
    ++m_sleeps;
}

void SimulatedClock::sleep(os2::ULONG milliseconds)
{
    m_log.sleep(milliseconds);
    // No real time passes: a ten-second countdown only moves m_now forward ten seconds.
    m_now = m_now.addMSecs(milliseconds);
}

SimulatedPowerSystem::SimulatedPowerSystem(const QString& scenarioPath, const QString& logPath)
    : m_loaded(m_scenario.load(scenarioPath)), m_log(logPath), m_clock(startTime(m_scenario), m_log)
{
    if (!m_loaded)
        m_log.line("scenario " + scenarioPath.toUtf8() + " cannot be read");
    os2::SetClock(&m_clock);
}

SimulatedPowerSystem::~SimulatedPowerSystem()
{
    os2::SetClock(nullptr);
}

os2::APIRET SimulatedPowerSystem::OpenDriver(const QString& name, std::unique_ptr<ApmDriver>* driver)
{
    // An unreadable scenario makes every open fail with ERROR_FILE_NOT_FOUND, and a driver exists
    // only after a zero result.
    const os2::APIRET rc = m_loaded ? m_scenario.number(QStringLiteral("open.rc")) : os2::ERROR_FILE_NOT_FOUND;
    m_log.line("open " + name.toUtf8() + " rc " + QByteArray::number(rc));
    if (rc == os2::NO_ERROR)
        *driver = std::make_unique<SimulatedApmDriver>(m_scenario, m_log);
    return rc;
}

os2::APIRET SimulatedPowerSystem::Shutdown(os2::ULONG how)
{
    const os2::APIRET rc = m_scenario.number(QStringLiteral("shutdown.rc"));
    m_log.line("shutdown " + QByteArray::number(how) + " rc " + QByteArray::number(rc));
    return rc;
}

void SimulatedPowerSystem::QueryVersion(os2::ULONG* major, os2::ULONG* minor)
{
    // The default 20.45 is not below the 20.40 that power-off options need without /Force.
    const uint16_t v = m_scenario.version(QStringLiteral("system.version"), (20 << 8) | 45);
    *major = v >> 8;
    *minor = v & 0xFF;
}

os2::APIRET SimulatedPowerSystem::QueryCountry(os2::ULONG* country)
{
    *country = m_scenario.number(QStringLiteral("country"), 1);
    return os2::NO_ERROR;
}

os2::APIRET SimulatedPowerSystem::GetDateTime(os2::DATETIME* dateTime)
{
    // A nonzero datetime.rc fails every read and is logged; otherwise the date comes from
    // DosGetDateTime.
    const os2::APIRET rc = m_scenario.number(QStringLiteral("datetime.rc"));
    if (rc != os2::NO_ERROR) {
        m_log.line("datetime rc " + QByteArray::number(rc));
        return rc;
    }
    return os2::DosGetDateTime(dateTime);
}

} // namespace nuvap
