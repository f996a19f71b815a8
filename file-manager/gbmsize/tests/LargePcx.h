#pragma once
// A picture that is small on the disk and huge once decoded: a 24-bit run-length PCX of one
// grey, as a hostile file or an unlucky user brings it (16384 x 16384 pixels in 25 MB).

#include <QByteArray>

#include <algorithm>

namespace gbmsize::testing {

inline QByteArray RunLengthPcx(int width, int height)
{
    constexpr int planes = 3;
    QByteArray header(128, '\0');
    const auto put16 = [&](int at, int value) {
        header[at] = char(value & 0xff);
        header[at + 1] = char(value >> 8);
    };
    header[0] = 10; // the maker
    header[1] = 5;  // version 3.0 and later
    header[2] = 1;  // run-length coded
    header[3] = 8;  // bits a plane
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = planes;
    put16(66, width); // bytes a plane's row
    put16(68, 1);
    // Each row of each plane in runs of at most 63 bytes.
    QByteArray row;
    for (int left = width; left > 0; left -= 63)
        row += char(0xC0 | std::min(63, left)) + QByteArray(1, char(0x80));
    QByteArray pcx = header;
    pcx.reserve(header.size() + row.size() * planes * height);
    for (int i = 0; i < planes * height; ++i)
        pcx += row;
    return pcx;
}

} // namespace gbmsize::testing
