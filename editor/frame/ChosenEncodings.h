#pragma once
// The encodings the user chose last for reading texts, kept across starts in a small file of
// the editor's beside its settings file: one encoding name a line, the latest first, at most
// four. They lean the reading of a text the detector cannot tell well (PreferredEncodings).

#include "platform/os/Os2Types.h"
#include "platform/os/TextCodec.h"

#include <QList>
#include <QString>

namespace editor {

// How many choices are kept.
constexpr qsizetype ChosenEncodingsKept = 4;

// The choices in the file (OS/2 path), the latest first: names no encoding has are passed
// over, a name twice counts once, and no more than ChosenEncodingsKept are read. Empty when
// the file is missing, no regular file or cannot be read.
QList<os2::TextEncoding> ReadChosenEncodings(const QString& os2Path);

// At the start: the choices in the file lean the reading of texts in this process, before
// what leans it already (the session's language).
void RecallChosenEncodings(const QString& os2Path);

// The user chose `encoding` for a text: it leans the reading of texts in this process at once,
// and goes first in the file, replaced atomically (another editor's choice written meanwhile
// is kept). The file's replacement result.
os2::APIRET RememberChosenEncoding(const QString& os2Path, os2::TextEncoding encoding);

} // namespace editor
