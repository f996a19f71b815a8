// Driver requests and actions: power information, the verbose report, waiting for the
// scheduled time, the resume timer, shutdown and power states.
#include "power-tool/PowerTool.h"

#include "power-tool/ApmPackets.h"

namespace nuvap {

namespace {

// The device name handed to OpenDriver; the driver it opens answers every request made through
// request().
constexpr char DriverName[] = "\\DEV\\APM$";

bool below(uint32_t major, uint32_t minor, uint32_t wantMajor, uint32_t wantMinor)
{
    return major < wantMajor || (major == wantMajor && minor < wantMinor);
}

} // namespace

// Status is cleared before the call so a driver that leaves it alone reads as 0; params carries
// the packet in and the driver's answer back, and success needs both a zero result code and a zero
// status.
bool PowerTool::request(os2::ULONG function, QByteArray* params, os2::APIRET* rc, uint16_t* status)
{
    *status = 0;
    *rc = m_driver->DevIOCtl(ApmCategory, function, params, status);
    return *rc == os2::NO_ERROR && *status == 0;
}

// Maps the driver status to a message: statuses 0 to 17 pick messages 23 to 40 (status 5 gives
// 28), anything larger gives 41.
void PowerTool::ShowDriverError(os2::APIRET rc, uint16_t status)
{
    ShowMessage(22, 1, rc);
    ShowMessage(status <= 17 ? 23 + status : 41);
    ShowMessage(42);
}

// Writes ten blanks, then one dot per second slept; Countdown(10) takes about ten seconds and ends
// with two line breaks.
void PowerTool::Countdown(int seconds)
{
    write("          ");
    for (int i = 0; i < seconds; ++i) {
        write(".");
        os2::DosSleep(1000);
    }
    write("\r\n\r\n");
}

void PowerTool::Execute()
{
    const os2::APIRET openRc = m_system.OpenDriver(QString::fromLatin1(DriverName), &m_driver);
    // A null driver with a zero result is treated like a failed open, so later requests never
    // reach an empty pointer.
    if (openRc != os2::NO_ERROR || !m_driver) {
        m_driver.reset();
        ShowMessage(11, 1, openRc);
        ShowMessage(12);
        throw ErrorNumber{12};
    }

    PowerInfoPacket info;
    QByteArray packet = info.bytes();
    os2::APIRET rc;
    uint16_t status;
    bool ok = request(ApmPowerInfo, &packet, &rc, &status);
    bool olderDriver = false;
    // A failed first request of any kind gets one retry with the packet's length field set to 8;
    // only a failure of that retry ends the run.
    if (!ok || status == StatusBadLength) {
        // An older driver takes only the first four words.
        olderDriver = true;
        info = PowerInfoPacket();
        info.length = 8;
        packet = info.bytes();
        ok = request(ApmPowerInfo, &packet, &rc, &status);
    }
    if (!ok) {
        ShowMessage(43, 1, rc);
        ShowDriverError(rc, status);
        throw ErrorNumber{44};
    }
    info = PowerInfoPacket::from(packet);
    // An older driver reports no interface version, so 0 is kept, which makes a power-on check
    // below always fail without /Force.
    m_interfaceVersion = olderDriver ? 0 : info.interfaceVersion;

    if (m_flags & Verbose) {
        ShowMessage(13);
        ShowMessage(14, 1, uint32_t(info.flags));
        ShowMessage(15, 2, uint32_t(info.biosVersion >> 8), uint32_t(info.biosVersion & 0xFF));
        ShowMessage(16, 2, uint32_t(info.subsystemVersion >> 8), uint32_t(info.subsystemVersion & 0xFF));
        if (olderDriver)
            ShowMessage(42);
        else
            ShowMessage(17, 2, uint32_t(info.interfaceVersion >> 8), uint32_t(info.interfaceVersion & 0xFF));
        ShowMessage(18);
        // The power status only: a report must leave the machine, its resume timer
        // included, as it found it.
        BiosRequestPacket bios;
        bios.eax = BiosGetPowerStatus;
        bios.ebx = DeviceAll;
        QByteArray biosPacket = bios.bytes();
        if (request(ApmBiosRequest, &biosPacket, &rc, &status)) {
            bios = BiosRequestPacket::from(biosPacket);
            ShowMessage(19, 2, bios.ecx & 0xFF, bios.ebx & 0xFF);
            ShowMessage(20);
        }
        ShowMessage(21);
    }

    // Verbose alone is a complete run: with no action flag the report is all that happens.
    const uint32_t action = m_flags & ActionMask;
    if (!action)
        return;

    const uint32_t ifMajor = m_interfaceVersion >> 8;
    const uint32_t ifMinor = m_interfaceVersion & 0xFF;
    // Example: interface version 0x0101 splits into 1 and 1, below 1.2, so power-on without /Force
    // ends with error 56.
    if ((m_flags & Poweron) && !(m_flags & Force) && below(ifMajor, ifMinor, 1, 2))
        throw ErrorNumber{56};
    // Every power-off option needs a system version of at least 20.40 from m_systemVersion, unless
    // /Force is given.
    if ((m_flags & PoweroffMask) && !(m_flags & Force) && below(m_systemVersion[0], m_systemVersion[1], 20, 40))
        throw ErrorNumber{57};

    // A power-on schedule is not waited for here; PerformAction sets the resume timer after power
    // management is enabled.
    if ((m_flags & Schedule) && !(m_flags & Poweron))
        WaitOrSetResume();

    PerformAction();
}

void PowerTool::WaitOrSetResume()
{
    os2::DATETIME now;
    os2::APIRET rc;
    if (!(m_flags & Poweron)) {
        ShowMessage(53);
        // Polls every ten seconds until hour and minute match; a schedule year of 0 matches any
        // day, otherwise the date must match too.
        for (;;) {
            rc = m_system.GetDateTime(&now);
            if (rc != os2::NO_ERROR) {
                ShowMessage(55, 1, rc);
                throw ErrorNumber{58};
            }
            const bool otherDay = m_schedule.year != 0
                                  && (now.year != m_schedule.year || now.month != m_schedule.month
                                      || now.day != m_schedule.day);
            if (!otherDay && now.hours == m_schedule.hours && now.minutes == m_schedule.minutes)
                break;
            os2::DosSleep(10000);
        }
        ShowMessage(54);
        return;
    }

    rc = m_system.GetDateTime(&now);
    if (rc != os2::NO_ERROR) {
        ShowMessage(55, 1, rc);
        throw ErrorNumber{58};
    }
    ShowMessage(69);
    Countdown(10);

    // Without a year after 1990 the timer takes today's month, day and year from the clock.
    const bool dated = m_schedule.year > 1990;
    BiosRequestPacket timer;
    timer.eax = BiosResumeTimer;
    timer.ebx = 0;
    timer.ecx = 2; // set, at second 0
    // Hours go in the high byte and minutes in the low byte, each passed through ToBcd first.
    timer.edx = (ToBcd(m_schedule.hours) << 8) | ToBcd(m_schedule.minutes);
    timer.esi = (ToBcd(dated ? m_schedule.month : now.month) << 8) | ToBcd(dated ? m_schedule.day : now.day);
    timer.edi = ToBcd(dated ? m_schedule.year : now.year);
    QByteArray packet = timer.bytes();
    uint16_t status;
    if (!request(ApmBiosRequest, &packet, &rc, &status)) {
        ShowMessage(70);
        ShowDriverError(rc, status);
        throw ErrorNumber{71};
    }
}

void PowerTool::PerformAction()
{
    ShowMessage(59);
    Countdown(10);

    os2::APIRET rc;
    uint16_t status;
    PowerEventPacket enable;
    enable.subCode = EventEnable;
    QByteArray packet = enable.bytes();
    // Power management is enabled before any other step; a failure here stops the run with error
    // 59.
    if (!request(ApmPowerEvent, &packet, &rc, &status)) {
        ShowMessage(60);
        ShowDriverError(rc, status);
        throw ErrorNumber{59};
    }

    // Power-on ends after setting the resume timer; no power state is requested.
    if (m_flags & Poweron) {
        WaitOrSetResume();
        return;
    }

    // Power goes off only after an orderly shutdown, whichever power-off option asked.
    if (m_flags & PoweroffMask) {
        ShowMessage(62);
        Countdown(10);
        // /Poweroff+ asks Shutdown for 0, /Poweroff and /Poweroff- ask for 1.
        rc = m_system.Shutdown((m_flags & PoweroffPlus) ? 0 : 1);
        if (rc != os2::NO_ERROR) {
            ShowMessage(63);
            ShowDriverError(rc, 0);
            throw ErrorNumber{64};
        }
    }

    ShowMessage(65);
    Countdown(10);

    PowerEventPacket event;
    event.subCode = EventSetState;
    // ParseOptions leaves one device flag set, All by default; were several set, BIOS would win,
    // then All, Display, Disk, Parallel, Serial.
    if (m_flags & BIOS)
        event.deviceId = DeviceBios;
    else if (m_flags & All)
        event.deviceId = DeviceAll;
    else if (m_flags & Display)
        event.deviceId = DeviceDisplay;
    else if (m_flags & Disk)
        event.deviceId = DeviceDisk;
    else if (m_flags & Parallel)
        event.deviceId = DeviceParallel;
    else if (m_flags & Serial)
        event.deviceId = DeviceSerial;
    // Standby wins over Suspend, and either wins over power-off; /Ready, which has none of these,
    // requests the ready state.
    if (m_flags & Standby)
        event.powerState = StateStandby;
    else if (m_flags & Suspend)
        event.powerState = StateSuspend;
    else if (m_flags & PoweroffMask)
        event.powerState = StateOff;
    else
        event.powerState = StateReady;
    packet = event.bytes();
    if (!request(ApmPowerEvent, &packet, &rc, &status)) {
        ShowMessage(66);
        ShowDriverError(rc, status);
        throw ErrorNumber{67};
    }
    ShowMessage(68);
}

} // namespace nuvap
