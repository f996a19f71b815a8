#pragma once
// The suite's reader of every bitmap and icon file a user or another program may have put
// somewhere: the wallpaper, a dropped picture, an icon, the converter's source, thumbnails.
// Qt's own readers are not asked: its bitmap reader leaves the pixels that run-length data
// skips as the memory was, and reads a header of a size it does not know as another kind.
//
// Bitmap: a Windows BMP of the 40-byte information header or of its later versions (52, 56,
// 108, 124 bytes), an OS/2 1.x (12 bytes) or 2.x (16 or 64 bytes) bitmap; of 1, 4 or 8 bits
// a pixel with a colour table, of 16, 24 or 32 bits; plain, run-length coded (RLE8, RLE4)
// or of bit fields (with or without alpha); rows bottom-up or, uncompressed, top-down. The
// header's kind, planes, bits, compression, sizes and offsets are checked before anything
// is decoded; the colour table lies between the header and the pixels (the entries a table
// lacks are black); and a picture is refused whose stated size is more than its bytes can
// describe at the kind's best compression (a run of 255 pixels in two bytes; a full row of
// uncompressed pixels) or than MaxPicturePixels. Every pixel that run-length data skips (end
// of line, delta, an early or missing end of the bitmap) is the first colour of the table:
// the same file gives the same picture, whatever the memory held.
//
// Icon: an icon (or cursor) file whose pictures are bitmaps (with their AND masks) or PNG
// pictures (read by Qt's PNG reader alone, their size from their header checked first), each
// at most 256 pixels square, and MaxIconFilePixels in all.

#include <QByteArrayView>
#include <QImage>
#include <QList>

namespace pm {

// The largest picture any reader of the suite makes: 16384 pixels each way and 8192 x 4096
// in all, what a picture of 32 bits a pixel holds in 128 MiB.
inline constexpr qint64 MaxPictureSide = 16384;
inline constexpr qint64 MaxPicturePixels = qint64(8192) * 4096;

// The most pixels all the pictures of one icon file hold together: sixteen of the largest, more
// than every size at every depth an icon file has. The pictures past it are not read: a file of
// a few kilobytes whose every entry names one PNG picture would otherwise hold 64 MiB, for each
// icon a folder shows.
inline constexpr qint64 MaxIconFilePixels = qint64(16) * 256 * 256;

// Whether a picture of that many columns and rows is more than the readers take.
bool PictureTooLarge(qint64 width, qint64 height);

// The picture of a bitmap file; a null image when the data is none (see above). A bitmap
// of 1 to 8 bits is Format_Indexed8 with a full colour table, one of more Format_RGB32, or
// Format_ARGB32 when its bit fields give alpha.
QImage ReadBitmap(QByteArrayView data);

// The pictures of an icon file, in the file's order, up to the first that cannot be read;
// Format_ARGB32_Premultiplied.
QList<QImage> ReadIcon(QByteArrayView data);

} // namespace pm
