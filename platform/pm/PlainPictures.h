#pragma once
// A reader of its own for the plain picture files the suite ships, read without Qt's image
// readers: asking any of those makes Qt look through every picture plugin it has, which a
// program's start should not pay for.
//
// Plain bitmap: a Windows BMP with the 40-byte information header, uncompressed, of 1, 4,
// 8, 24 or 32 bits a pixel, rows bottom-up or top-down; or an OS/2 1.x bitmap (its 12-byte
// header) of 1, 4, 8 or 24 bits. Plain icon: an icon file whose every picture is a 32-bit
// uncompressed BMP of at most 256 x 256 pixels. Every size and offset is checked against
// the data. Whatever is not one of these (an OS/2 2.x bitmap, a compressed one, a PNG
// picture in an icon, a damaged file) is left to the suite's reader of every bitmap and icon
// (BitmapReader.h): the functions then return nothing, and the caller asks that one.
//
// The pictures are the ones Qt's readers give for the same files, pixel for pixel and in
// the same image format: a bitmap of 1 bit as Format_Mono, of 4 or 8 bits as
// Format_Indexed8 with its colour table, of 24 or 32 bits as Format_RGB32, with the
// file's resolution; an icon's pictures as Format_ARGB32, in the order of the file. But
// for an OS/2 1.x bitmap whose colour table is shorter than its pixels can index: its
// table is what lies between the header and the pixels (Qt's reader reads a full table
// into the pixels), and the entries it lacks are black.

#include <QByteArrayView>
#include <QImage>
#include <QList>

namespace pm {

// The picture of a plain bitmap file; a null image when the data is not one.
QImage ReadPlainBitmap(QByteArrayView data);

// Whether the data is a bitmap of rows of a fixed length (uncompressed, or of bit fields; of
// any header) whose rows it does not hold whole: a file cut short, or a header that states
// more rows or wider ones than follow. Qt's reader reads such a file as far as it goes and
// leaves the rest of its picture as the memory was: it is no picture.
bool BitmapCutShort(QByteArrayView data);

// The pictures of a plain icon file, in the file's order; empty when the data is not one.
QList<QImage> ReadPlainIcon(QByteArrayView data);

} // namespace pm
