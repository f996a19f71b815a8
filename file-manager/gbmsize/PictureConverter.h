#pragma once
// The picture converter `Utils/gbmsize`, which the file manager (its preview and its
// conversion command) and the desktop (pictures for its background) start:
//
//   gbmsize [-w WIDTH] [-h HEIGHT] [-a] [-b RRGGBB] SOURCE TARGET
//
// It reads SOURCE by its extension and writes TARGET in the kind its extension names; "-w"
// and "-h" give the new size in pixels, and "-a" keeps the picture's aspect with them
// ("-w 230 -a": 230 wide, as high as the aspect wants); "-b" gives the colour, in hexadecimal
// red, green and blue, that transparent parts are put on where the target cannot keep them
// (the desktop's colour under its wallpaper). Paths are OS/2 paths.
//
// Kinds, by extension without regard to case:
//   read and written: BMP (also .DIB), JPEG (.JPG, .JPEG, .JPE), TIFF (.TIF, .TIFF), XBM, PNG,
//                     GIF, TGA, PCX
//   read only:        RLE (a run-length compressed bitmap)
//   refused:          IFF, IMG, VGA, CVP and every other extension
// Only the picture reader of the kind the extension names decodes a file, in this process,
// and only a file that begins as a picture of that kind; no outside program runs and no file
// but the source and the target is opened. Qt's readers and writers serve every kind they have; GIF, TGA and
// PCX are written, and TGA (with or without the TrueVision 2.0 footer, run-length
// compressed or not) and PCX are read, through GraphicsMagick (MagickPictures.h), as is a
// TIFF picture with transparency, whose grey and CMYK layouts Qt's reader reads without it.
// A picture with transparent parts keeps them in PNG and TIFF and is put on a white
// background for the other kinds, which the converter then says (on the colour "-b" gives,
// without a word: its starter asked for it); a two-colour picture
// keeps its two colours (but in XBM, which holds black and white only). A picture made
// larger or smaller is scaled in full colour, never dithered back to its own palette.
//
// A picture larger than MaxEdge or MaxPixels is refused, in bounded memory and time, before
// it is decoded: GraphicsMagick and Qt's readers are held to the same limits.
//
// The target is written whole through a temporary file beside it and never replaces what
// bears its name. Every refusal writes nothing, says why in the file its starter named
// (QOR_ERROR_OUTPUT, platform/os/ErrorOutput.h) or else on the error output, and ends the
// program with its exit code (TConvertResult).

#include "platform/pm/BitmapReader.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace gbmsize {

enum TConvertResult : int {
    crOk = 0,
    crUsage = 1,          // the arguments are wrong
    crSourceUnreadable = 2, // the source is missing, no regular file, unreadable or too large
    crCannotRead = 3,     // pictures of the source's kind cannot be read
    crCannotWrite = 4,    // pictures of the target's kind cannot be written
    crTargetExists = 5,   // something bears the target's name (the source itself, named with
                          // other capitals)
    crBadPicture = 6,     // the source holds no picture of its kind, it or the new size is too large, or
                          // the memory for it cannot be had
    crWriteFailed = 7,    // the target could not be written (no folder, no room, no permission)
};

struct TConvertRequest {
    int Width = 0;  // 0: not given
    int Height = 0; // 0: not given
    bool KeepAspect = false;
    QColor Background; // invalid: not given, white
    QString Source;
    QString Target;
};

// The largest edge the converter makes or reads, in pixels: the limit every picture reader of
// the suite keeps (BitmapReader.h).
inline constexpr int MaxEdge = int(pm::MaxPictureSide);
// The most pixels of a picture it reads or makes (8192 x 4096): GraphicsMagick holds eight
// bytes a pixel while it reads, Qt four, so a conversion stays well within 1 GiB. A larger
// picture is refused from what its header states, before anything is decoded.
inline constexpr qint64 MaxPixels = pm::MaxPicturePixels;

// Whether a picture of that many columns and rows is more than the converter takes.
inline bool TooLarge(qint64 width, qint64 height)
{
    return pm::PictureTooLarge(width, height);
}

// Parses the arguments (without the program's name); crUsage and *message when they are
// wrong.
TConvertResult ParseConvertArguments(const QStringList& arguments, TConvertRequest* request, QString* message);

// The size a picture of `size` becomes (at least 1 by 1).
QSize ConvertedSize(const QSize& size, const TConvertRequest& request);

// Whether pictures of the kind a name's extension says are read, by this program's readers.
bool ReadsKind(const QString& name);

// The picture in the bytes of `source`, read by the reader of the kind its name says and by
// no other: crOk, or crCannotRead (a kind not read) or crBadPicture with *message (no picture
// of that kind, too large). Every bitmap is read by the suite's own reader (BitmapReader.h).
// Without `message` it reads no file of its own (the user's language for the message).
// Several threads may read at once.
TConvertResult ReadSourcePicture(const QByteArray& data, const QString& source, QImage* image, QString* message);

// Converts; crOk, or the refusal with *message. With crOk, *message says what was done
// that the user should know (transparent parts put on a white background), or is empty.
TConvertResult ConvertPicture(const TConvertRequest& request, QString* message);

// The program: parses, converts, writes a refusal to `words` (the error output, or the file
// its starter shows); the exit code.
int RunConverter(const QStringList& arguments, int words);

} // namespace gbmsize
