/*
 * Converts the driver's parameter packets to and from bytes, little-endian throughout. 16-bit
 * fields take two bytes, low byte first; 32-bit fields are written as two 16-bit halves, low half
 * first. Each from() reads fields at fixed offsets, and bytes past the input's end count as zero,
 * so a short or empty packet yields zeroed fields rather than an error. ToBcd and FromBcd convert
 * between integers and packed decimal, one digit per nibble, and HexBytes formats bytes for
 * display.
 */
#include "power-tool/ApmPackets.h"

namespace nuvap {

namespace {

// For example, 0x1234 appends 34 then 12.
void put16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

// Short packets read as if padded with zeros.
uint16_t get16(const QByteArray& in, int at)
{
    // Indexes at or beyond the size read as 0, so from() on an empty array gives an all-zero
    // packet.
    const auto byte = [&](int i) { return i < in.size() ? uint16_t(uint8_t(in.at(i))) : uint16_t(0); };
    return uint16_t(byte(at) | (byte(at + 1) << 8));
}

uint32_t get32(const QByteArray& in, int at)
{
    return uint32_t(get16(in, at)) | (uint32_t(get16(in, at + 2)) << 16);
}

} // namespace

QByteArray PowerInfoPacket::bytes() const
{
    QByteArray out;
    put16(out, length);
    put16(out, flags);
    put16(out, biosVersion);
    put16(out, subsystemVersion);
    put16(out, interfaceVersion);
    return out;
}

PowerInfoPacket PowerInfoPacket::from(const QByteArray& in)
{
    return {get16(in, 0), get16(in, 2), get16(in, 4), get16(in, 6), get16(in, 8)};
}

QByteArray PowerEventPacket::bytes() const
{
    QByteArray out;
    put16(out, subCode);
    put16(out, reserved);
    put16(out, deviceId);
    put16(out, powerState);
    return out;
}

PowerEventPacket PowerEventPacket::from(const QByteArray& in)
{
    return {get16(in, 0), get16(in, 2), get16(in, 4), get16(in, 6)};
}

QByteArray BiosRequestPacket::bytes() const
{
    QByteArray out;
    put16(out, length);
    put16(out, reserved);
    // Six 4-byte registers follow the 4-byte header, at offsets 4 to 24, making 28 bytes; these
    // offsets match those from() reads.
    for (uint32_t r : {eax, ebx, ecx, edx, esi, edi})
        put32(out, r);
    return out;
}

BiosRequestPacket BiosRequestPacket::from(const QByteArray& in)
{
    BiosRequestPacket p;
    p.length = get16(in, 0);
    p.reserved = get16(in, 2);
    p.eax = get32(in, 4);
    p.ebx = get32(in, 8);
    p.ecx = get32(in, 12);
    p.edx = get32(in, 16);
    p.esi = get32(in, 20);
    p.edi = get32(in, 24);
    return p;
}

// Packs the lowest seven decimal digits, one per nibble, least significant first, so 1234 gives
// 0x1234. Higher digits are dropped: 12345678 gives 0x2345678.
uint32_t ToBcd(uint32_t value)
{
    uint32_t bcd = 0;
    for (int shift = 0; shift < 28; shift += 4) {
        bcd |= (value % 10) << shift;
        value /= 10;
    }
    return bcd;
}

// Reads the lowest `digits` nibbles, most significant first. FromBcd(0x0930, 3) gives 930, any
// nibble above 9 gives -1, and 0 digits gives 0.
int FromBcd(uint32_t bcd, int digits)
{
    int value = 0;
    for (int i = digits - 1; i >= 0; --i) {
        const uint32_t nibble = (bcd >> (4 * i)) & 0xF;
        if (nibble > 9)
            return -1;
        value = value * 10 + int(nibble);
    }
    return value;
}

QByteArray HexBytes(const QByteArray& bytes)
{
    // Bytes 0x0a and 0xff become "0A FF".
    return bytes.toHex(' ').toUpper();
}

} // namespace nuvap
