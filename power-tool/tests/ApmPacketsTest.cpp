/*
 * Checks the packet helpers: decimal values packed to BCD and read back, and the little-endian
 * byte layout that each of the three driver packets shows through HexBytes, including reading a
 * packet back from bytes.
 */
#include "power-tool/ApmPackets.h"

#include <gtest/gtest.h>

using namespace nuvap;

TEST(NuvapApmPackets, ToBcdPacksTheLowestSevenDigits)
{
    // Each decimal digit becomes one nibble, and only the lowest seven digits are kept, so
    // 12345678 gives 0x2345678 and 4294967295 gives 0x4967295.
    const struct {
        uint32_t value;
        uint32_t bcd;
    } cases[] = {
        {0, 0x0},          {7, 0x7},       {59, 0x59},          {2001, 0x2001},
        {1998, 0x1998},    {12, 0x12},     {9999999, 0x9999999}, {12345678, 0x2345678},
        {4294967295u, 0x4967295},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToBcd(c.value), c.bcd) << c.value;
        // The top nibble stays zero, so every result fits in 28 bits.
        EXPECT_EQ(ToBcd(c.value) >> 28, 0u) << c.value;
    }
    EXPECT_EQ(FromBcd(0x1998, 4), 1998);
    // A nibble above 9, here the A in 0x5A, makes FromBcd return -1.
    EXPECT_EQ(FromBcd(0x5A, 2), -1);
}

TEST(NuvapApmPackets, BytesAreLittleEndianInTheDriversLayout)
{
    PowerInfoPacket info;
    info.length = 8;
    info.biosVersion = 0x0102;
    // bytes() emits all ten bytes even though length says 8: length at offset 0, flags at 2, and
    // 0x0102 at offset 4 as 02 01.
    EXPECT_EQ(HexBytes(info.bytes()), "08 00 00 00 02 01 00 00 00 00");

    PowerEventPacket event{6, 0, 0x02FF, 3};
    EXPECT_EQ(HexBytes(event.bytes()), "06 00 00 00 FF 02 03 00");

    BiosRequestPacket bios;
    bios.eax = 0x5311;
    bios.ecx = 2;
    bios.edx = 0x0705;
    bios.esi = 0x1224;
    bios.edi = 0x1998;
    // The first word is 0x1C, the packet's 28 bytes (seven 32-bit words), followed by eax, ebx,
    // ecx, edx, esi and edi in that order.
    EXPECT_EQ(HexBytes(bios.bytes()),
              "1C 00 00 00 11 53 00 00 00 00 00 00 02 00 00 00 05 07 00 00 24 12 00 00 98 19 00 00");
    const BiosRequestPacket back = BiosRequestPacket::from(bios.bytes());
    EXPECT_EQ(back.edx, 0x0705u);
    EXPECT_EQ(back.edi, 0x1998u);
    // A short packet reads as if padded with zeros.
    EXPECT_EQ(PowerInfoPacket::from(QByteArray("\x0A\x00\x03", 3)).flags, 3);
}
