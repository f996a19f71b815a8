/*
 * Reads and writes the notes file. A read decodes the file's bytes into lines and keeps the
 * encoding and stamp it found. TakeNotesMarker strips the panel marker from those lines. A write
 * adds the marker back when the panel shows, ends each line with CR LF and replaces the file.
 */
#include "desktop/QuickNotesFile.h"

namespace wex {

QString NotesMarkerLine()
{
    return QStringLiteral(";-)");
}

ReadResult ReadQuickNotes(const QString& os2Path, TQuickNotes* notes)
{
    QByteArray bytes;
    *notes = TQuickNotes();
    const ReadResult result = ReadDesktopFile(os2Path, &bytes, &notes->stamp);
    if (result == ReadResult::Read)
        notes->lines = SplitTextLines(os2::DecodeText(bytes, &notes->encoding), 0);
    return result;
}

bool TakeNotesMarker(QStringList* lines)
{
    // indexOf matches whole lines exactly, so only the first marker is removed and any later one
    // stays as a note.
    const qsizetype at = lines->indexOf(NotesMarkerLine());
    if (at < 0)
        return false;
    lines->removeAt(at);
    return true;
}

QStringList QuickNotesFileLines(const QStringList& lines, bool panelVisible)
{
    QStringList out = lines;
    if (panelVisible)
        out << NotesMarkerLine();
    return out;
}

QByteArray QuickNotesBytes(const QStringList& lines, bool panelVisible, os2::TextEncoding encoding)
{
    QString text;
    for (const QString& line : QuickNotesFileLines(lines, panelVisible))
        text += line + QStringLiteral("\r\n");
    return EncodeDesktopText(text, &encoding);
}

os2::APIRET WriteQuickNotes(const QString& os2Path, const QStringList& lines, bool panelVisible,
                            os2::TextEncoding encoding)
{
    return ReplaceDesktopFile(os2Path, QuickNotesBytes(lines, panelVisible, encoding));
}

} // namespace wex
