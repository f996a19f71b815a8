// The Linux driver against a stand-in sysfs tree; power states through a recording
// system-actions backend.
#include "power-tool/ApmPackets.h"
#include "power-tool/LinuxApm.h"
#include "platform/os/SystemActions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nuvap;

namespace {

// Temporary directory tree whose path is given to the driver as its sysfs root; the tree is
// deleted when the object goes out of scope.
class FakeSys {
public:
    QString root() const { return m_dir.path(); }
    void write(const QString& relative, const QByteArray& contents) const
    {
        const QString path = m_dir.filePath(relative);
        // Parent folders are created first so nested paths such as class/power_supply/BAT0/type
        // can be written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE in a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(m_dir.filePath(relative));
        // A missing file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Installs itself as the process-wide system-actions backend for its lifetime and records each
// request as "action origin"; with refuse set, perform reports "refused" and returns false.
class ActionsRecorder : public os2::SystemActionsBackend {
public:
    ActionsRecorder() { os2::SetSystemActionsBackend(this); }
    // Clears the global backend so no later code calls a destroyed recorder.
    ~ActionsRecorder() override { os2::SetSystemActionsBackend(nullptr); }
    bool perform(os2::SystemAction action, const QString& origin, QString* error) override
    {
        performed.append(os2::SystemActionName(action) + QLatin1Char(' ') + origin);
        if (refuse && error)
            *error = QStringLiteral("refused");
        return !refuse;
    }
    QString name() const override { return QStringLiteral("record"); }

    QStringList performed;
    bool refuse = false;
};

// Status starts at 0xFFFF so a driver that never writes it is noticed; the ioctl's return code
// must be NO_ERROR, and the APM status is what is returned.
uint16_t send(ApmDriver& driver, os2::ULONG function, QByteArray* packet)
{
    uint16_t status = 0xFFFF;
    EXPECT_EQ(driver.DevIOCtl(ApmCategory, function, packet, &status), os2::NO_ERROR);
    return status;
}

} // namespace

TEST(NuvapLinuxApm, PowerStatusFromPowerSupplies)
{
    using Files = std::vector<std::pair<const char*, const char*>>;
    // Expected columns are acLine, batteryStatus, batteryFlag, batteryPercent and batteryTime,
    // with 0xFF or 0xFFFF where nothing is known. Times are 0x8000 ored with minutes: energy
    // 5000000 over power 10000000 is half an hour, 30 minutes; time_to_empty_now 600 seconds is 10
    // minutes.
    const struct {
        const char* name;
        Files files;
        ApmPowerStatus expected;
    } cases[] = {
        {"nothing", {}, {0xFF, 0xFF, 0x80, 0xFF, 0xFFFF}},
        {"desktop", {{"AC/type", "Mains"}, {"AC/online", "1"}}, {1, 0xFF, 0x80, 0xFF, 0xFFFF}},
        {"charging",
         {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "64"},
          {"BAT0/status", "Charging"}},
         {1, 3, 0x09, 64, 0xFFFF}},
        {"discharging low",
         {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "12"},
          {"BAT0/status", "Discharging"}, {"BAT0/energy_now", "5000000"}, {"BAT0/power_now", "10000000"}},
         {0, 1, 0x02, 12, 0x8000 | 30}},
        {"level from the kernel",
         {{"BAT1/type", "Battery"}, {"BAT1/capacity", "50"}, {"BAT1/capacity_level", "Critical"},
          {"BAT1/status", "Discharging"}, {"BAT1/time_to_empty_now", "600"}},
         {0, 2, 0x04, 50, 0x8000 | 10}},
        {"absent battery skipped",
         {{"BAT0/type", "Battery"}, {"BAT0/present", "0"}, {"BAT1/type", "Battery"}, {"BAT1/capacity", "90"},
          {"BAT1/status", "Full"}},
         {0xFF, 0, 0x01, 90, 0xFFFF}},
        {"unreadable numbers",
         {{"BAT0/type", "Battery"}, {"BAT0/capacity", "lots"}, {"BAT0/status", "Unknown"}},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFFFF}},
    };
    for (const auto& c : cases) {
        FakeSys sys;
        // The power_supply folder exists even in the "nothing" case, so an empty folder is read
        // rather than a missing one.
        sys.write(QStringLiteral("class/power_supply/.keep"), "");
        // Each value is written with a trailing newline.
        for (const auto& [file, contents] : c.files)
            sys.write(QStringLiteral("class/power_supply/") + QLatin1String(file), QByteArray(contents) + '\n');
        const ApmPowerStatus s = ReadPowerSupplies(sys.root());
        EXPECT_EQ(s.acLine, c.expected.acLine) << c.name;
        EXPECT_EQ(s.batteryStatus, c.expected.batteryStatus) << c.name;
        EXPECT_EQ(s.batteryFlag, c.expected.batteryFlag) << c.name;
        EXPECT_EQ(s.batteryPercent, c.expected.batteryPercent) << c.name;
        EXPECT_EQ(s.batteryTime, c.expected.batteryTime) << c.name;
    }
}

TEST(NuvapLinuxApm, DriverAnswersPowerInformationAndPowerStatus)
{
    FakeSys sys;
    sys.write(QStringLiteral("class/power_supply/BAT0/type"), "Battery\n");
    sys.write(QStringLiteral("class/power_supply/BAT0/capacity"), "77\n");
    LinuxApmDriver driver(sys.root());

    // A default packet asks with the full 10-byte length; the answer has flags 2 and 0x0102 in
    // each of the three version words.
    QByteArray packet = PowerInfoPacket().bytes();
    EXPECT_EQ(send(driver, ApmPowerInfo, &packet), StatusOk);
    EXPECT_EQ(HexBytes(packet), "0A 00 02 00 02 01 02 01 02 01");
    PowerInfoPacket older;
    older.length = 8;
    packet = older.bytes();
    // An 8-byte request gets no interface version, which stays 0.
    EXPECT_EQ(send(driver, ApmPowerInfo, &packet), StatusOk);
    EXPECT_EQ(PowerInfoPacket::from(packet).interfaceVersion, 0);
    // Six bytes cannot hold the packet, so the request is refused with StatusBadLength.
    packet = QByteArray(6, '\0');
    EXPECT_EQ(send(driver, ApmPowerInfo, &packet), StatusBadLength);

    BiosRequestPacket bios;
    bios.eax = BiosGetPowerStatus;
    bios.ebx = DeviceAll;
    packet = bios.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusOk);
    // The answer overwrites the request in the same buffer, so the registers are read back from
    // it; the capacity 77 arrives in the low byte of ecx.
    bios = BiosRequestPacket::from(packet);
    EXPECT_EQ(bios.ecx & 0xFF, 77u);
    EXPECT_EQ(bios.ebx & 0xFF, 0u);

    // Any other APM BIOS function is refused with StatusNotSupported.
    bios.eax = 0x5300; // anything else of the APM BIOS
    packet = bios.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusNotSupported);
}

TEST(NuvapLinuxApm, PowerStatesGoThroughTheSystemActionsService)
{
    FakeSys sys;
    LinuxApmDriver driver(sys.root());
    ActionsRecorder recorder;
    // In this table, a backend action is recorded only for a set-state of standby, suspend or off
    // on DeviceAll or DeviceBios; StateReady succeeds with no action, the display device is
    // unsupported, device 0x0777 is unknown, state 9 is out of range and subcode 4 is unsupported.
    const struct {
        uint16_t subCode, device, state;
        uint16_t status;
        const char* action; // "" for none
    } cases[] = {
        {EventEnable, 0, 0, StatusOk, ""},
        {EventSetState, DeviceAll, StateStandby, StatusOk, "standby nuvap"},
        {EventSetState, DeviceAll, StateSuspend, StatusOk, "suspend nuvap"},
        {EventSetState, DeviceBios, StateOff, StatusOk, "poweroff nuvap"},
        {EventSetState, DeviceAll, StateReady, StatusOk, ""},
        {EventSetState, DeviceDisplay, StateStandby, StatusNotSupported, ""},
        {EventSetState, 0x0777, StateStandby, StatusBadDevice, ""},
        {EventSetState, DeviceAll, 9, StatusOutOfRange, ""},
        {4, 0, 0, StatusNotSupported, ""},
    };
    for (const auto& c : cases) {
        recorder.performed.clear();
        QByteArray packet = PowerEventPacket{c.subCode, 0, c.device, c.state}.bytes();
        EXPECT_EQ(send(driver, ApmPowerEvent, &packet), c.status) << c.subCode << " " << c.device << " " << c.state;
        // An empty action string expects nothing to have been performed.
        EXPECT_EQ(recorder.performed, *c.action ? QStringList{QString::fromLatin1(c.action)} : QStringList());
    }

    recorder.refuse = true;
    QByteArray packet = PowerEventPacket{EventSetState, 0, DeviceAll, StateSuspend}.bytes();
    // A backend that refuses turns a valid set-state into StatusCannotEnterState.
    EXPECT_EQ(send(driver, ApmPowerEvent, &packet), StatusCannotEnterState);

    LinuxPowerSystem system(sys.root());
    recorder.performed.clear();
    // Shutdown goes through the fsshutdown action; the refused attempt is recorded too, which is
    // why both attempts appear below.
    EXPECT_NE(system.Shutdown(1), os2::NO_ERROR);
    recorder.refuse = false;
    EXPECT_EQ(system.Shutdown(1), os2::NO_ERROR);
    EXPECT_EQ(recorder.performed, QStringList({QStringLiteral("fsshutdown nuvap"), QStringLiteral("fsshutdown nuvap")}));
}

TEST(NuvapLinuxApm, ResumeTimerWritesTheWakeAlarm)
{
    FakeSys sys;
    LinuxApmDriver driver(sys.root());
    BiosRequestPacket timer;
    timer.eax = BiosResumeTimer;
    timer.ecx = 2;
    timer.edx = 0x0705;
    timer.esi = 0x1224;
    timer.edi = 0x2031;
    QByteArray packet = timer.bytes();
    // Without class/rtc/rtc0/wakealarm the resume timer is unsupported.
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusNotSupported) << "no real-time clock";

    sys.write(QStringLiteral("class/rtc/rtc0/wakealarm"), "");
    packet = timer.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusOk);
    // The registers are BCD: edx 0x0705 is 07:05, esi 0x1224 is month 12 and day 24, edi 0x2031 is
    // the year; the alarm is written as epoch seconds of that local time plus a newline.
    const qint64 at = QDateTime(QDate(2031, 12, 24), QTime(7, 5)).toSecsSinceEpoch();
    EXPECT_EQ(sys.read(QStringLiteral("class/rtc/rtc0/wakealarm")), QByteArray::number(at) + '\n');

    // A date that does not exist and a minute nibble of A are both StatusOutOfRange.
    timer.esi = 0x0231; // 31 February
    packet = timer.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusOutOfRange);
    timer.esi = 0x1224;
    timer.edx = 0x07A5; // not BCD
    packet = timer.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusOutOfRange);

    // ecx 0 switches the timer off, which writes 0 to the alarm file.
    timer.ecx = 0; // off
    packet = timer.bytes();
    EXPECT_EQ(send(driver, ApmBiosRequest, &packet), StatusOk);
    EXPECT_EQ(sys.read(QStringLiteral("class/rtc/rtc0/wakealarm")), QByteArray("0\n"));
}

TEST(NuvapLinuxApm, TheRealMachineIsNeverTouchedUnderTest)
{
    // The real /sys is never written, even spelled with .. and a trailing slash.
    EXPECT_FALSE(LinuxApmDriver(QStringLiteral("/sys")).mayWriteWakeAlarm());
    EXPECT_FALSE(LinuxApmDriver(QStringLiteral("/sys/../sys/")).mayWriteWakeAlarm());
    // During these tests the process-wide actions backend is expected to be the recording one, so
    // no power action reaches the machine.
    EXPECT_EQ(os2::CurrentSystemActions().name(), QStringLiteral("record"));
}

TEST(NuvapLinuxApm, CountryFromTheLocale)
{
    // Russia, the United States and Germany give their international dialling codes; Brazil is
    // expected to give 1, the same as the United States.
    EXPECT_EQ(CountryOfLocale(QLocale(QLocale::Russian, QLocale::Russia)), 7u);
    EXPECT_EQ(CountryOfLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 1u);
    EXPECT_EQ(CountryOfLocale(QLocale(QLocale::German, QLocale::Germany)), 49u);
    EXPECT_EQ(CountryOfLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)), 1u);
}
