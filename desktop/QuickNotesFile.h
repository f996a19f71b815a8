#pragma once
// quicknotes.txt: the lines of the desktop's notes, and whether the notes panel was showing
// when the desktop closed. A line exactly ";-)" after the notes means it was.

#include "desktop/DesktopFiles.h"

#include "platform/os/Os2Types.h"
#include "platform/os/TextCodec.h"

#include <QString>
#include <QStringList>

namespace wex {

QString NotesMarkerLine(); // ";-)"

struct TQuickNotes {
    QStringList lines;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8; // as read; the writer keeps it
    os2::FileStamp stamp; // the file read
};

// Reads the notes' lines (whole, however long).
ReadResult ReadQuickNotes(const QString& os2Path, TQuickNotes* notes);

// Removes the first line that is exactly the marker; true when there was one (the panel is
// then shown). A line the user typed as ";-)" counts as the marker too.
bool TakeNotesMarker(QStringList* lines);

// The file's lines: the notes, then the marker when the panel is showing.
QStringList QuickNotesFileLines(const QStringList& lines, bool panelVisible);

// The file's bytes, each line followed by CR LF.
QByteArray QuickNotesBytes(const QStringList& lines, bool panelVisible, os2::TextEncoding encoding);
// Replaces the file whole, atomically, with those bytes.
os2::APIRET WriteQuickNotes(const QString& os2Path, const QStringList& lines, bool panelVisible,
                            os2::TextEncoding encoding);

} // namespace wex
