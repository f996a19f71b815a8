#pragma once
// The address book's two files in its program folder: read as text in the encoding they
// were written in, written back whole, atomically, in that encoding.

#include "platform/os/Os2Types.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextCodec.h"
#include "platform/os/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace galvim {

// The largest file the address book reads, and so the largest it writes.
inline constexpr qint64 MaxProgramFileSize = 64 * 1024 * 1024;

// A file's text as its bytes (OS/2 path), without a leading byte-order mark, and the
// encoding they are in: UTF-8 when they are valid UTF-8, else the old code page. Nothing
// is decoded: a reader decodes the lines it looks at (os2::DecodeTextAs). False when the
// file is missing, is not a regular file, is larger than MaxProgramFileSize, or cannot be
// read. `stamp`, when asked, gets the file's state as it was read (os2::ReadRegularFile).
bool ReadProgramFile(const QString& os2Path, os2::TFileBytes* text, os2::TextEncoding* encoding,
                     os2::FileStamp* stamp = nullptr);

// The first maxLines lines of a file: a hostile file of millions of short lines costs no
// more than the lines the program looks at. CR, LF and CR LF end a line; a line end at the
// very end makes no empty line after it. Lines are whole, however long. False as
// ReadProgramFile.
bool ReadTextLines(const QString& os2Path, qsizetype maxLines, QStringList* lines, os2::TextEncoding* encoding);

// Writes every line followed by CR LF, atomically: the old file stays whole on failure. A
// file that was there but could not be read is never written over (settings/KeptFile.h).
// The text goes in *encoding; when that code page lacks a character, in UTF-8, and
// *encoding then says so. A text larger than MaxProgramFileSize, which could not be read
// again, is not written: ERROR_BUFFER_OVERFLOW. NO_ERROR or the failure's result code;
// `written`, when asked, gets the state of the file written. A file changed since `expected`
// is left as it is: ERROR_SHARING_VIOLATION.
os2::APIRET WriteTextLines(const QString& os2Path, const QStringList& lines, os2::TextEncoding* encoding,
                           os2::FileStamp* written = nullptr, const os2::ExpectedFile& expected = {});

// Appends a file's text in an encoding to *bytes (without a byte-order mark); a character the
// encoding lacks becomes "?" and clears *lossless, which is true when called.
using TEncodedText = std::function<void(os2::TextEncoding encoding, QByteArray* bytes, bool* lossless)>;

// WriteTextLines for a text made in the encoding by `text`, asked again for UTF-8 when it
// loses a character.
os2::APIRET WriteProgramText(const QString& os2Path, const TEncodedText& text, os2::TextEncoding* encoding,
                             os2::FileStamp* written = nullptr, const os2::ExpectedFile& expected = {});

// A text as one line of such a file: every CR LF, CR or LF becomes one blank, since a line
// break inside a field would shift every line after it.
QString OneLine(const QString& text);

} // namespace galvim
