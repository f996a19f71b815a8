#pragma once
// desktop.progs: the desktop's objects between its runs. The one reader, writer and
// append for every part of the desktop that touches the file.
//
// Two comment lines, then each object as a line end followed by its nine lines: the line
// end stands BEFORE each object, so the file ends with the last object's session type and
// no line end, and a table without objects is the two comment lines, the second without a
// line end. Lines end in CR LF; a line longer than 255 characters is cut when read.

#include "desktop/DesktopFiles.h"
#include "desktop/DesktopObject.h"

#include "platform/os/Os2Types.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace wex {

QString DesktopObjectsHeader1(); // "//Objects on the Desktop, format of record is:"
QString DesktopObjectsHeader2(); // "//type, caption, icon (...), X, Y, filename, path, parameters"

struct TDesktopObjectsFile {
    QVector<TDesktopObjectLines> objects;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8; // as read; the writer keeps it
    os2::FileStamp stamp; // the file read
};

// Reads the objects after the two comment lines. A last object whose lines are all empty
// (blank lines a hand edit left at the end) is no object; lines missing at the end of the
// file read as empty.
ReadResult ReadDesktopObjects(const QString& os2Path, TDesktopObjectsFile* file);
TDesktopObjectsFile ParseDesktopObjects(const QByteArray& bytes);

// The file's text for a table. A line break inside a field becomes a blank, so that no
// field can shift the lines after it.
QString DesktopObjectsText(const QVector<TDesktopObjectLines>& objects);

// The file's bytes in `encoding` (UTF-8 when that lacks a character).
QByteArray DesktopObjectsBytes(const QVector<TDesktopObjectLines>& objects, os2::TextEncoding encoding);
// Replaces the file whole, atomically, with those bytes. NO_ERROR or the failure's result
// code, with the old file intact.
os2::APIRET WriteDesktopObjects(const QString& os2Path, const QVector<TDesktopObjectLines>& objects,
                                os2::TextEncoding encoding);

// Appends one object to the end of the file and touches nothing else in it: exactly one
// line end before the object (none added when the file already ends in one), the nine
// lines, the last without a line end, in the file's encoding. A missing or empty file is
// made with the two comment lines first. The object is written whole or not at all.
// ERROR_INVALID_PARAMETER, and nothing written, when a line holds a line break
// (LineWithLineBreak); ERROR_ACCESS_DENIED for something there that is no readable file.
// `read` and `written`, when asked, get the state of the file as the append found it and as
// it left it. A file written by someone else between the read and the moment the longer file
// takes its place is read again and the object appended to theirs; `lastMoment` runs at that
// moment (tests write the file there).
os2::APIRET AppendDesktopObject(const QString& os2Path, const TDesktopObjectLines& object,
                                os2::FileStamp* read = nullptr, os2::FileStamp* written = nullptr,
                                const std::function<void()>& lastMoment = {});

} // namespace wex
