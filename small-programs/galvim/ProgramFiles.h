#pragma once
// The address book's two files in its program folder: read as text in the encoding they
// were written in, written back whole, atomically, in that encoding.

#include "platform/os/Os2Types.h"
#include "platform/os/TextCodec.h"

#include <QString>
#include <QStringList>

namespace galvim {

// The first maxLines lines of a file (OS/2 path): a hostile file of millions of short lines
// costs no more than the lines the program looks at. CR, LF and CR LF end a line; a line end
// at the very end makes no empty line after it. Lines are whole, however long. False when
// the file is missing, is not a regular file, is larger than the address book can be, or
// cannot be read.
bool ReadTextLines(const QString& os2Path, qsizetype maxLines, QStringList* lines, os2::TextEncoding* encoding);

// Writes every line followed by CR LF, atomically: the old file stays whole on failure. A
// file that was there but could not be read is never written over (settings/KeptFile.h).
// The text goes in *encoding; when that code page lacks a character, in UTF-8, and
// *encoding then says so. NO_ERROR or the failure's result code.
os2::APIRET WriteTextLines(const QString& os2Path, const QStringList& lines, os2::TextEncoding* encoding);

// A text as one line of such a file: every CR LF, CR or LF becomes one blank, since a line
// break inside a field would shift every line after it.
QString OneLine(const QString& text);

} // namespace galvim
