#pragma once
// Pictures for the desktop's background in other formats than bitmaps: the converter
// `Utils\gbmsize.exe` of the program folder turns one into the bitmap "~wex.bmp" there,
// which the wallpaper drop and the settings dialog then use.
//
// The converter runs as a hidden child session in the background, started in its own
// folder; the desktop only waits a bounded time for the bitmap to appear: 2000 ms, then up
// to five more steps of 500, 500, 300, 300 and 300 ms, each taken only while the bitmap is
// not there yet and the converter may still make it (at most 3900 ms in all, on the
// desktop's thread). A converter still at work after them is ended.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace wex {

// programFolder + "~wex.bmp": the one target of every conversion.
QString ConvertedPicturePath(const QString& programFolder);
// programFolder + "Utils\gbmsize.exe".
QString PictureConverterPath(const QString& programFolder);

// The waits of a conversion, in order.
inline constexpr std::array<os2::ULONG, 6> ConversionWaits = {2000, 500, 500, 300, 300, 300};

// The extensions of the pictures the desktop shows, with their dot: the bitmaps it reads
// itself and every other kind the converter reads (".bmp", ".jpg", ".jpe", ".jpeg", ".gif",
// ".pcx", ".tif", ".tiff", ".tga", ".png", ".dib", ".rle", ".xbm").
const QStringList& PictureExtensions();
// Whether the wallpaper drop takes a picture of this extension: one of those.
bool IsPictureExtension(const QString& extension);
// The masks of those pictures for the open-file dialog's filter: "*.bmp;*.jpg;...".
QString PictureMasks();
// A path's extension: from its last "." to its end, with A to Z in lower case; "" without a ".".
QString LowerExtension(const QString& path);

// The converter's own starter: a session of `PgmName` started in `WorkDir` (its trailing
// "\" dropped, except from a drive root), inheriting the desktop's current drive and
// folder. Unless NoQuote, non-empty parameters are put in one pair of double quotes.
// Environment: the record's environment entries; ProcessId (when given) receives the child
// session's process, 0 when there is none to wait for. The result of the start.
os2::APIRET StartSession(const QString& PgmName, const QString& WorkDir, const QString& Params, bool NoQuote,
                         os2::USHORT FgBg, os2::USHORT PgmControl, os2::USHORT Related,
                         const QString& Environment = QString(), os2::ULONG* ProcessId = nullptr);

// Converts the picture `source` into ConvertedPicturePath(programFolder): deletes the old
// bitmap, starts the converter with the source and the target as two whole arguments and
// waits for the bitmap (see above). Returns the target's path whether or not the bitmap
// appeared (the caller tests for the file), or "" when no conversion could run: the old
// bitmap could not be deleted (it would pass for the new one), or the paths cannot be
// passed whole. When no bitmap appeared, *said (when given) gets what the converter said on
// its error output (why it refused), "" when nothing. `background`, 0xRRGGBB, is the colour
// the converter puts transparent parts on (the desktop's colour); without it, white.
QString ConvertPicture(const QString& programFolder, const QString& source, QString* said = nullptr,
                       std::optional<uint32_t> background = std::nullopt);

} // namespace wex
