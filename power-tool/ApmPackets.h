#pragma once
// The request packets of the power-management driver, byte for byte (little-endian), and
// the packed-BCD numbers that the APM BIOS resume timer takes.

#include "platform/os/Os2Types.h"

#include <QByteArray>

#include <cstdint>

namespace nuvap {

// Device I/O control category and functions of the driver.
inline constexpr os2::ULONG ApmCategory = 0x0C;
enum : os2::ULONG {
    ApmPowerEvent = 0x40,
    ApmBiosRequest = 0x45,
    ApmPowerInfo = 0x62,
};

// Power event sub-codes.
enum : uint16_t {
    EventEnable = 3,
    EventSetState = 6,
};

// Device identifiers and power states of the APM BIOS interface.
enum : uint16_t {
    DeviceBios = 0x0000,
    DeviceAll = 0x0001,
    DeviceDisplay = 0x01FF,
    DeviceDisk = 0x02FF,
    DeviceParallel = 0x03FF,
    DeviceSerial = 0x04FF,
};
enum : uint16_t {
    StateReady = 0,
    StateStandby = 1,
    StateSuspend = 2,
    StateOff = 3,
};

// APM BIOS functions passed in EAX.
enum : uint32_t {
    BiosGetPowerStatus = 0x530A,
    BiosResumeTimer = 0x5311,
};

// Function 0x62: 10 bytes; an older driver takes the length 8 and leaves the interface
// version alone. Versions carry the major number in the high byte.
struct PowerInfoPacket {
    uint16_t length = 10;
    uint16_t flags = 0;
    uint16_t biosVersion = 0;
    uint16_t subsystemVersion = 0;
    uint16_t interfaceVersion = 0;

    static constexpr int Size = 10;
    QByteArray bytes() const;
    static PowerInfoPacket from(const QByteArray& bytes);
};

// Function 0x40: 8 bytes.
struct PowerEventPacket {
    uint16_t subCode = 0;
    uint16_t reserved = 0;
    uint16_t deviceId = 0;
    uint16_t powerState = 0;

    static constexpr int Size = 8;
    QByteArray bytes() const;
    static PowerEventPacket from(const QByteArray& bytes);
};

// Function 0x45: 28 bytes, the registers handed to the APM BIOS and returned by it.
struct BiosRequestPacket {
    uint16_t length = 28;
    uint16_t reserved = 0;
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
    uint32_t esi = 0;
    uint32_t edi = 0;

    static constexpr int Size = 28;
    QByteArray bytes() const;
    static BiosRequestPacket from(const QByteArray& bytes);
};

// The packed BCD form of the value's lowest seven decimal digits (59 gives 0x59).
uint32_t ToBcd(uint32_t value);
// The number of a packed BCD value of `digits` digits; -1 when a nibble is not a digit.
int FromBcd(uint32_t bcd, int digits);

// "0A 00 03 00": how logs show a packet.
QByteArray HexBytes(const QByteArray& bytes);

} // namespace nuvap
