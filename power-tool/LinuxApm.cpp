/*
 * Answers the power-management driver's request packets on Linux. DevIOCtl checks each packet's
 * size and sends power-state requests to setState, power-status requests to ReadPowerSupplies and
 * resume-timer requests to resumeTimer, which writes through writeWakeAlarm. Replies return either
 * in the rewritten packet or in the status word. ReadPowerSupplies walks
 * sysRoot/class/power_supply and maps mains adapters and one battery onto the APM status fields.
 * LinuxPowerSystem opens the driver by name and passes shutdown, version, country and date queries
 * to the platform layer. Every sysfs and wake-alarm path is built from the root given to the
 * constructor.
 */
#include "power-tool/LinuxApm.h"

#include "power-tool/ApmPackets.h"
#include "platform/os/HostNames.h"
#include "platform/os/SysInfo.h"
#include "platform/os/SystemActions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace nuvap {

namespace {

// Names this program to PerformSystemAction as the origin of each action it requests.
const QString Origin = QStringLiteral("nuvap");

// Returns at most 256 bytes of the attribute, trimmed of surrounding whitespace such as sysfs's
// trailing newline. A file that cannot be opened gives an empty array.
QByteArray readAttribute(const QString& folder, const char* name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(256).trimmed();
}

// An absent or empty attribute gives an empty array, which toLongLong rejects, so false means "not
// known" rather than zero.
bool readNumber(const QString& folder, const char* name, qint64* value)
{
    bool ok = false;
    *value = readAttribute(folder, name).toLongLong(&ok);
    return ok;
}

// Battery levels: 0 high, 1 low, 2 critical; 0xFF unknown.
uint8_t batteryLevel(const QByteArray& capacityLevel, int percent)
{
    // The kernel's capacity_level word wins over the percentage. The percentage decides only when
    // the word is none of the five known ones.
    if (capacityLevel == "Critical")
        return 2;
    if (capacityLevel == "Low")
        return 1;
    if (capacityLevel == "Normal" || capacityLevel == "High" || capacityLevel == "Full")
        return 0;
    if (percent < 0)
        return 0xFF;
    // 5 % or less is critical, 6 to 20 % is low, and anything above is high; 20 gives 1 and 21
    // gives 0.
    return percent <= 5 ? 2 : percent <= 20 ? 1 : 0;
}

// Minutes of battery left while discharging, -1 when nothing says.
qint64 minutesLeft(const QString& battery)
{
    qint64 a = 0, b = 0;
    // time_to_empty_now is in seconds, so 5400 gives 90 minutes. A zero or missing value falls
    // through to the estimates below.
    if (readNumber(battery, "time_to_empty_now", &a) && a > 0)
        return a / 60;
    // Remaining energy over draw, in matching units, is hours; times 60 it is minutes. energy_now
    // 30000000 over power_now 15000000 gives 120. A power of zero is skipped.
    if (readNumber(battery, "energy_now", &a) && readNumber(battery, "power_now", &b) && b > 0)
        return a * 60 / b;
    // The same ratio from charge and current, for batteries that report those instead of energy
    // and power.
    if (readNumber(battery, "charge_now", &a) && readNumber(battery, "current_now", &b) && b > 0)
        return a * 60 / b;
    return -1;
}

} // namespace

ApmPowerStatus ReadPowerSupplies(const QString& sysRoot)
{
    ApmPowerStatus result;
    const QDir dir(sysRoot + QStringLiteral("/class/power_supply"));
    bool haveBattery = false;
    bool mainsSeen = false;
    bool charging = false, discharging = false;
    // Entries come in name order, so with several batteries the first present one in that order is
    // reported.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = dir.filePath(name);
        const QByteArray type = readAttribute(folder, "type");
        qint64 n = 0;
        // One online adapter sets acLine to 1, and no later offline adapter can undo it. Offline
        // adapters give 0 only while none has been online.
        if (type == "Mains" || type == "USB") {
            if (readNumber(folder, "online", &n)) {
                mainsSeen = true;
                if (n)
                    result.acLine = 1;
                else if (result.acLine != 1)
                    result.acLine = 0;
            }
        } else if (type == "Battery" && !haveBattery) {
            // A battery whose present attribute reads 0 is skipped, so a later battery can be
            // used. A missing present attribute counts as present.
            if (readNumber(folder, "present", &n) && n == 0)
                continue;
            haveBattery = true;
            // capacity is clamped to 0..100. A missing one becomes -1, which shows as 0xFF and
            // leaves the level to capacity_level alone.
            const int percent = readNumber(folder, "capacity", &n) ? int(qBound(qint64(0), n, qint64(100))) : -1;
            const QByteArray status = readAttribute(folder, "status");
            charging = status == "Charging";
            discharging = status == "Discharging";
            const uint8_t level = batteryLevel(readAttribute(folder, "capacity_level"), percent);
            result.batteryPercent = percent < 0 ? 0xFF : uint8_t(percent);
            // Charging overrides the level in BL (3), while the flag keeps both: Low and charging
            // give status 3 and flag (1<<1)|0x08 = 0x0A.
            result.batteryStatus = charging ? 3 : level;
            result.batteryFlag = uint8_t((level == 0xFF ? 0 : (1 << level)) | (charging ? 0x08 : 0));
            // Only an unknown level with no charging reports the whole flag as 0xFF. An unknown
            // level while charging still gives 0x08.
            if (level == 0xFF && !charging)
                result.batteryFlag = 0xFF;
            // Time is estimated only while discharging; otherwise batteryTime keeps 0xFFFF.
            const qint64 minutes = discharging ? minutesLeft(folder) : -1;
            // Minutes are capped at 0x7FFF and marked with bit 15, so 120 minutes become 0x8078.
            if (minutes >= 0)
                result.batteryTime = uint16_t(0x8000 | qMin(minutes, qint64(0x7FFF)));
        }
    }
    // With no mains adapter in sysfs, the battery decides acLine: charging means on line and
    // discharging off line. Any other status leaves 0xFF. Without a battery, batteryFlag keeps
    // 0x80.
    if (!mainsSeen && haveBattery && (charging || discharging))
        result.acLine = charging ? 1 : 0;
    return result;
}

LinuxApmDriver::LinuxApmDriver(const QString& sysRoot) : m_root(sysRoot) {}

bool LinuxApmDriver::mayWriteWakeAlarm() const
{
    // canonicalFilePath resolves symbolic links, so a root that leads to /sys counts as the real
    // tree. Any other root may always be written, including one that does not exist, whose
    // canonical path is empty.
    if (QFileInfo(m_root).canonicalFilePath() != QStringLiteral("/sys"))
        return true;
    // The real wake alarm is written only while the current system-actions service reports the
    // name "logind".
    return os2::CurrentSystemActions().name() == QStringLiteral("logind");
}

// Request errors go into *status while the call itself returns NO_ERROR. Only a wrong category or
// an unknown function fails the call, with ERROR_INVALID_PARAMETER.
os2::APIRET LinuxApmDriver::DevIOCtl(os2::ULONG category, os2::ULONG function, QByteArray* params, uint16_t* status)
{
    *status = StatusOk;
    if (category != ApmCategory)
        return os2::ERROR_INVALID_PARAMETER;
    switch (function) {
    case ApmPowerInfo: {
        PowerInfoPacket info = PowerInfoPacket::from(*params);
        // The packet must be 10 bytes in any case. The length field inside it chooses between 8
        // and 10, and any other value is rejected.
        if (params->size() != PowerInfoPacket::Size || (info.length != 8 && info.length != 10)) {
            *status = StatusBadLength;
            return os2::NO_ERROR;
        }
        // The kernel offers what APM 1.2 did: the 32-bit interface, with a resume timer.
        info.flags = 0x0002;
        info.biosVersion = 0x0102;
        info.subsystemVersion = 0x0102;
        // An 8-byte request gets its interfaceVersion bytes back as they came in.
        if (info.length == 10)
            info.interfaceVersion = 0x0102;
        *params = info.bytes();
        return os2::NO_ERROR;
    }
    // Sub-codes other than enable and set-state report StatusNotSupported.
    case ApmPowerEvent: {
        if (params->size() != PowerEventPacket::Size) {
            *status = StatusBadLength;
            return os2::NO_ERROR;
        }
        const PowerEventPacket event = PowerEventPacket::from(*params);
        if (event.subCode == EventEnable)
            return os2::NO_ERROR; // the kernel's power management is always on
        *status = event.subCode == EventSetState ? setState(event.deviceId, event.powerState) : uint16_t(StatusNotSupported);
        return os2::NO_ERROR;
    }
    case ApmBiosRequest: {
        if (params->size() != BiosRequestPacket::Size) {
            *status = StatusBadLength;
            return os2::NO_ERROR;
        }
        BiosRequestPacket bios = BiosRequestPacket::from(*params);
        // Only the low 16 bits of EAX select the function, so 0x0000530A and 0xFFFF530A both ask
        // for the power status. Only this branch writes registers back into *params; a
        // resume-timer request answers through *status alone.
        if ((bios.eax & 0xFFFF) == BiosGetPowerStatus) {
            const ApmPowerStatus power = ReadPowerSupplies(m_root);
            // Packs the fields the way the BIOS returns them: BH/BL, CH/CL and DX. On line with a
            // high battery gives EBX 0x0100.
            bios.ebx = (uint32_t(power.acLine) << 8) | power.batteryStatus;
            bios.ecx = (uint32_t(power.batteryFlag) << 8) | power.batteryPercent;
            bios.edx = power.batteryTime;
            *params = bios.bytes();
        } else if ((bios.eax & 0xFFFF) == BiosResumeTimer) {
            *status = resumeTimer(bios.ecx, bios.edx, bios.esi, bios.edi);
        } else {
            *status = StatusNotSupported;
        }
        return os2::NO_ERROR;
    }
    default:
        return os2::ERROR_INVALID_PARAMETER;
    }
}

uint16_t LinuxApmDriver::setState(uint16_t device, uint16_t state)
{
    // DeviceAll and DeviceBios act on the whole machine. The four listed device classes are known
    // but not supported, and every other identifier is a bad device.
    if (device != DeviceAll && device != DeviceBios) {
        const bool known = device == DeviceDisplay || device == DeviceDisk || device == DeviceParallel
                           || device == DeviceSerial;
        return known ? StatusNotSupported : StatusBadDevice;
    }
    os2::SystemAction action;
    switch (state) {
    // StateReady asks for nothing and succeeds at once; the other three map onto system actions.
    case StateReady: return StatusOk;
    case StateStandby: action = os2::SystemAction::Standby; break;
    case StateSuspend: action = os2::SystemAction::Suspend; break;
    case StateOff: action = os2::SystemAction::PowerOff; break;
    default: return StatusOutOfRange;
    }
    QString error;
    // A failed action writes the service's error text to stderr and reports
    // StatusCannotEnterState.
    if (os2::PerformSystemAction(action, Origin, &error))
        return StatusOk;
    std::fprintf(stderr, "nuvap: %s\n", qPrintable(error));
    return StatusCannotEnterState;
}

uint16_t LinuxApmDriver::resumeTimer(uint32_t ecx, uint32_t edx, uint32_t esi, uint32_t edi)
{
    // CL holds the subfunction: 0 clears the alarm, 2 sets it from the BCD registers, and any
    // other value is not supported.
    switch (ecx & 0xFF) {
    case 0: return writeWakeAlarm("0");
    case 2: break;
    default: return StatusNotSupported;
    }
    // CH holds seconds, DH hours, DL minutes, SI month and day, and DI a four-digit year. ECX
    // 0x3002 means "set" with second 30, and EDX 0x0745 gives 07:45.
    const int second = FromBcd((ecx >> 8) & 0xFF, 2);
    const int hour = FromBcd((edx >> 8) & 0xFF, 2);
    const int minute = FromBcd(edx & 0xFF, 2);
    const int month = FromBcd((esi >> 8) & 0xFF, 2);
    const int day = FromBcd(esi & 0xFF, 2);
    const int year = FromBcd(edi & 0xFFFF, 4);
    // A nibble that is not a digit turns a month, day or time field into -1, which QDate or QTime
    // rejects, giving StatusOutOfRange.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return StatusOutOfRange;
    // The date and time are taken as local time and turned into seconds since the epoch, the
    // number the wake alarm takes.
    const qint64 at = QDateTime(date, time).toSecsSinceEpoch();
    // An alarm already set must be cleared before another is taken.
    const uint16_t cleared = writeWakeAlarm("0");
    // If clearing fails, its status is returned and no new alarm is written.
    return cleared != StatusOk ? cleared : writeWakeAlarm(QByteArray::number(at));
}

uint16_t LinuxApmDriver::writeWakeAlarm(const QByteArray& value)
{
    const QString path = m_root + QStringLiteral("/class/rtc/rtc0/wakealarm");
    // Without this RTC node the machine cannot take a resume timer, so the request is reported as
    // not supported.
    if (!QFileInfo::exists(path))
        return StatusNotSupported;
    // When writing is withheld, the value is logged and success is reported, so callers go on as
    // if the alarm had been set.
    if (!mayWriteWakeAlarm()) {
        std::fprintf(stderr, "nuvap: wake alarm %s not written: system actions are recorded\n", value.constData());
        return StatusOk;
    }
    const QByteArray line = value + '\n';
    // O_TRUNC replaces the previous contents, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(os2::HostNameToBytes(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else {
        // A short write counts as a failure, with the errno that write left.
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            error = errno;
        ::close(fd);
    }
    // Permission errors become StatusAccessDenied, EINVAL StatusOutOfRange, EBUSY
    // StatusCannotEnterState, and any other errno StatusGeneralFailure.
    switch (error) {
    case 0: return StatusOk;
    case EACCES:
    case EPERM: return StatusAccessDenied;
    case EINVAL: return StatusOutOfRange;
    case EBUSY: return StatusCannotEnterState;
    default: return StatusGeneralFailure;
    }
}

LinuxPowerSystem::LinuxPowerSystem(const QString& sysRoot) : m_root(sysRoot) {}

os2::APIRET LinuxPowerSystem::OpenDriver(const QString& name, std::unique_ptr<ApmDriver>* driver)
{
    // The device name is matched without regard to case; any other name gives
    // ERROR_FILE_NOT_FOUND.
    if (name.compare(QStringLiteral("\\DEV\\APM$"), Qt::CaseInsensitive) != 0)
        return os2::ERROR_FILE_NOT_FOUND;
    // An empty root or one that is not a folder gives ERROR_PATH_NOT_FOUND, so a driver is created
    // only over an existing tree.
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir())
        return os2::ERROR_PATH_NOT_FOUND;
    *driver = std::make_unique<LinuxApmDriver>(m_root);
    return os2::NO_ERROR;
}

os2::APIRET LinuxPowerSystem::Shutdown(os2::ULONG how)
{
    Q_UNUSED(how); // both kinds leave the file systems flushed and consistent
    QString error;
    // Both shutdown kinds request the same file-system shutdown. A refusal is printed to stderr
    // and reported as ERROR_ACCESS_DENIED.
    if (os2::PerformSystemAction(os2::SystemAction::FileSystemShutdown, Origin, &error))
        return os2::NO_ERROR;
    std::fprintf(stderr, "nuvap: %s\n", qPrintable(error));
    return os2::ERROR_ACCESS_DENIED;
}

void LinuxPowerSystem::QueryVersion(os2::ULONG* major, os2::ULONG* minor)
{
    uint64_t version[2] = {0, 0};
    // The two entries, major then minor, are read as 64-bit values and narrowed to ULONG for the
    // caller.
    os2::DosQuerySysInfo(os2::QSV_VERSION_MAJOR, os2::QSV_VERSION_MINOR, version, 2);
    *major = os2::ULONG(version[0]);
    *minor = os2::ULONG(version[1]);
}

os2::APIRET LinuxPowerSystem::QueryCountry(os2::ULONG* country)
{
    *country = CountryOfLocale(QLocale::system());
    return os2::NO_ERROR;
}

os2::APIRET LinuxPowerSystem::GetDateTime(os2::DATETIME* dateTime)
{
    return os2::DosGetDateTime(dateTime);
}

os2::ULONG CountryOfLocale(const QLocale& locale)
{
    static constexpr struct {
        QLocale::Territory territory;
        os2::ULONG code;
    } Codes[] = {
        {QLocale::UnitedStates, 1},  {QLocale::Russia, 7},
        {QLocale::Netherlands, 31},  {QLocale::Belgium, 32},     {QLocale::France, 33},
        {QLocale::Spain, 34},        {QLocale::Italy, 39},       {QLocale::Switzerland, 41},
        {QLocale::UnitedKingdom, 44}, {QLocale::Denmark, 45},    {QLocale::Sweden, 46},
        {QLocale::Norway, 47},       {QLocale::Germany, 49},     {QLocale::Australia, 61},
        {QLocale::Japan, 81},        {QLocale::Finland, 358},    {QLocale::Belarus, 375},
        {QLocale::Ukraine, 380},     {QLocale::Kazakhstan, 7},
    };
    // Entries are checked in order and the first matching territory wins, so Russia and Kazakhstan
    // both give 7.
    for (const auto& c : Codes) {
        if (c.territory == locale.territory())
            return c.code;
    }
    // Territories not listed fall back to 1.
    return 1;
}

} // namespace nuvap
