#pragma once
// The quick-run and open-with lists: `quickrun.cfg` and `openwith.cfg` in the `QORConf`
// folder of the program folder, pairs of lines, a menu caption then a command (the
// program to start). The user adds to the quick-run list from its menu and empties it
// there; the open-with list is edited by hand only.

#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace brenvik {

QString QuickRunFileName(); // "quickrun.cfg"
QString OpenWithFileName(); // "openwith.cfg"

struct TMenuPair {
    QString Caption;
    QString Command;
    bool operator==(const TMenuPair&) const = default;
};

// The pairs of a file's bytes (UTF-8, or the old code page). Lines end at CR LF, a lone CR
// or a lone LF and are cut to 255 characters; nothing is trimmed. An odd last line makes a
// pair whose command repeats its caption.
QVector<TMenuPair> ReadMenuPairs(const QByteArray& data);
// The same from a file (OS/2 path), read as a regular file only; none when there is none.
QVector<TMenuPair> ReadMenuPairsFile(const QString& os2Path);

// Adds a pair at the end of the file as it is now (hand edits stay), ending its last line
// first when it lacks a line end, and replaces the file atomically; a missing file is
// made. The file keeps its code page unless the pair needs characters it lacks (then the
// whole file becomes UTF-8). ERROR_INVALID_PARAMETER, nothing written, when the caption or
// the command holds a line end (the pairs would shift); else the write's result code.
os2::APIRET AppendMenuPair(const QString& os2Path, const TMenuPair& pair);
// Leaves the file empty (made when missing), atomically.
os2::APIRET ClearMenuPairs(const QString& os2Path);

} // namespace brenvik
