#!/usr/bin/env python3
# Writes the fuzzers' seed pictures, small made files of every kind the readers take:
#   make-seeds.py BITMAP_FOLDER ICON_FOLDER MAGICK_FOLDER
# Bitmaps of every depth and header kind (OS/2 1.x and 2.x, Windows and its versions 4 and
# 5), run-length coded, of bit fields and top-down; icons with bitmaps and a PNG inside;
# PCX, TGA and TIFF pictures, each behind the kind's byte of the GraphicsMagick fuzzer.
import os
import struct
import sys
import zlib

W, H = 5, 3


def table(n, size=4):
    return b"".join(bytes([(i * 37) & 255, 255 - ((i * 11) & 255), (i * 91) & 255] + [0] * (size - 3)) for i in range(n))


def stride(bits):
    return (W * bits + 31) // 32 * 4


def rows(bits, height=H):
    out = b""
    for y in range(height):
        row = bytearray(stride(bits))
        for x in range(W):
            v = (x * 3 + y * 5) & ((1 << min(bits, 8)) - 1)
            if bits < 8:
                row[x * bits // 8] |= v << (8 - bits - (x * bits) % 8)
            else:
                for b in range(bits // 8):
                    row[x * bits // 8 + b] = (v + b * 50) & 255
        out += bytes(row)
    return out


def bitmap(header_size, bits, compression=0, colours=None, pixels=None, height=H, masks=b""):
    if colours is None:
        colours = 1 << bits if bits <= 8 else 0
    entry = 3 if header_size == 12 else 4
    pal = table(colours, entry)
    if header_size == 12:
        header = struct.pack("<IHHHH", 12, W, height, 1, bits)
    else:
        header = struct.pack("<IiiHHIIiiII", 40, W, height, 1, bits, compression, 0, 2835, 2835, colours if bits <= 8 else 0, 0)
        header = struct.pack("<I", header_size) + header[4:]
        header = (header + masks if header_size > 40 else header)[:header_size].ljust(header_size, b"\0")
        if header_size == 16:
            header = struct.pack("<IiiHH", 16, W, height, 1, bits)
    extra = masks if header_size == 40 else b""
    if pixels is None:
        pixels = rows(bits, abs(height))
    offset = 14 + len(header) + len(extra) + len(pal)
    body = header + extra + pal + pixels
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body


def rle8():
    data = b""
    for y in range(H):
        data += bytes([2, y, 0, 3, 7, 8, 9, 0, 0, 0])
    data += bytes([0, 2, 1, 0, 1, 4, 0, 1])
    return data


def rle4():
    return bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 1, 3, 0x66, 0, 1])


def icon(pictures):
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    data = b""
    for size, p in pictures:
        out += struct.pack("<BBBBHHII", size & 255, size & 255, 0, 0, 1, 32, len(p), offset + len(data))
        data += p
    return out + data


def icon_bitmap(size, bits):
    colours = 1 << bits if bits <= 8 else 0
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 0, 0)
    st = (size * bits + 31) // 32 * 4
    mst = (size + 31) // 32 * 4
    pixels = bytes((i * 7) & 255 for i in range(st * size))
    mask = bytes((0xF0 if (i // mst) % 2 else 0x0F) for i in range(mst * size))
    return header + table(colours) + pixels + mask


def png(width, height):
    raw = b"".join(b"\0" + bytes((x * 40 + y * 20) & 255 for x in range(width * 4)) for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pcx(bits_per_plane, planes, coded):
    line = (W * bits_per_plane + 15) // 16 * 2
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1 if coded else 0, bits_per_plane, 0, 0, W - 1, H - 1, 72, 72)
    header += table(16, 3) + b"\0" + bytes([planes]) + struct.pack("<HH", line, 1) + b"\0" * 58
    data = b""
    for y in range(H):
        for p in range(planes):
            for i in range(line):
                v = (i * 16 + y * 3 + p) & 255
                data += bytes([0xC1, v]) if coded and v >= 0xC0 else bytes([v])
    if bits_per_plane == 8 and planes == 1:
        data += b"\x0c" + table(256, 3)
    return header + data


def tga(kind, bits, coded, footer):
    mapped = kind == 1
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if mapped else 0, kind | (8 if coded else 0), 0, 16 if mapped else 0,
                         24 if mapped else 0, 0, 0, W, H, bits, 8 if bits == 32 else 0)
    cmap = table(16, 3) if mapped else b""
    pixel = bits // 8 if bits != 15 else 2
    data = b""
    for y in range(H):
        if coded:
            data += bytes([0x80 | (W - 1)]) + bytes([(y * 9 + b) & 255 for b in range(pixel)])
        else:
            data += bytes(((x + y) * 13 + b) & (15 if mapped else 255) for x in range(W) for b in range(pixel))
    out = header + cmap + data
    if footer:
        out += b"\0" * 8 + b"TRUEVISION-XFILE.\0"
    return out


def tiff(big_endian, spp, bits):
    e = ">" if big_endian else "<"
    pixels = bytes(((i * 29) & 255) for i in range(W * H * spp * bits // 8))
    entries = [(256, 3, 1, W), (257, 3, 1, H), (258, 3, 1, bits), (259, 3, 1, 1),
               (262, 3, 1, 2 if spp >= 3 else 1), (273, 4, 1, 0), (277, 3, 1, spp), (278, 3, 1, H),
               (279, 4, 1, len(pixels))]
    if spp == 4:
        entries.append((338, 3, 1, 2))
    ifd_at = 8
    data_at = ifd_at + 2 + 12 * len(entries) + 4
    out = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, ifd_at) + struct.pack(e + "H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_at
        if kind == 3:
            out += struct.pack(e + "HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack(e + "HHII", tag, kind, count, value)
    return out + struct.pack(e + "I", 0) + pixels


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    bitmaps, icons, magick = sys.argv[1:4]
    for bits in (1, 4, 8, 24):
        write(bitmaps, "os2-1x-%d.bmp" % bits, bitmap(12, bits))
    for bits in (1, 4, 8, 16, 24, 32):
        write(bitmaps, "plain-%d.bmp" % bits, bitmap(40, bits))
    write(bitmaps, "os2-2x-16-8.bmp", bitmap(16, 8))
    write(bitmaps, "os2-2x-64-4.bmp", bitmap(64, 4))
    write(bitmaps, "v4-24.bmp", bitmap(108, 24))
    write(bitmaps, "v5-8.bmp", bitmap(124, 8, colours=7))
    write(bitmaps, "top-down-24.bmp", bitmap(40, 24, height=-H))
    write(bitmaps, "rle8.bmp", bitmap(40, 8, 1, colours=16, pixels=rle8()))
    write(bitmaps, "rle4.bmp", bitmap(40, 4, 2, pixels=rle4()))
    write(bitmaps, "fields-565.bmp", bitmap(40, 16, 3, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))
    write(bitmaps, "alpha-fields-32.bmp", bitmap(40, 32, 6, masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    write(bitmaps, "v5-fields-32.bmp", bitmap(124, 32, 3, masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    write(icons, "bitmaps.ico", icon([(8, icon_bitmap(8, 4)), (4, icon_bitmap(4, 32)), (6, icon_bitmap(6, 8))]))
    write(icons, "mono.ico", icon([(16, icon_bitmap(16, 1))]))
    write(icons, "png.ico", icon([(6, png(6, 6)), (8, icon_bitmap(8, 24))]))
    # The GraphicsMagick fuzzer's first byte names the kind: 0 TGA, 1 TIFF, 2 PCX.
    for kind, bits in ((1, 8), (2, 15), (2, 16), (2, 24), (2, 32), (3, 8)):
        for coded in (False, True):
            write(magick, "tga-%d-%d%s.tga" % (kind, bits, "-rle" if coded else ""), b"\0" + tga(kind, bits, coded, coded))
    for big, spp, bits in ((False, 1, 8), (True, 3, 8), (False, 4, 8), (True, 1, 16), (False, 3, 16)):
        write(magick, "tiff-%s-%d-%d.tif" % ("mm" if big else "ii", spp, bits), b"\1" + tiff(big, spp, bits))
    for bits, planes, coded in ((8, 1, True), (8, 3, True), (1, 1, True), (1, 4, False), (4, 1, True)):
        write(magick, "pcx-%d-%d%s.pcx" % (bits, planes, "-rle" if coded else ""), b"\2" + pcx(bits, planes, coded))


main()
