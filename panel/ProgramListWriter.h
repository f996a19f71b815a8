#pragma once
// Writing the panel program list qpanel.progs: whole after a move or a delete, one record
// appended after a drop. Both write the one file the reader reads (ProgramListPath()), and
// both replace it atomically, so a failed write leaves the list as it was.

#include "panel/ProgramList.h"

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/TextFile.h"

#include <QStringList>
#include <QVector>

namespace tolvane {

// The comment line, then the five fields of each record (type, icon, path, working folder,
// parameters) as they are held, empty ones as empty lines.
QStringList ProgramListLines(const QVector<TPanelProgram>& programs);

// Replaces the list with those lines; `written`, when asked, gets the state the write left. A
// list changed since the state `expected` is left as it is: ERROR_SHARING_VIOLATION.
os2::APIRET SaveProgramListFile(const QVector<TPanelProgram>& programs, os2::FileStamp* written = nullptr,
                                const os2::ExpectedFile& expected = {});

// The record a drop adds: a folder as FOLDER with Folder.ico, its path with a final "\"
// as path and working folder; anything else as APP with its own icon, working in the
// folder that holds it (the path up to and including its last "\" or ":").
TPanelProgram DroppedProgram(const QString& path, bool isFolder);

// Adds one record at the end of the list file `os2Path`. A file that does not end in a
// line end gets one first, so the record starts on a line of its own; a missing or empty
// file gets the comment line first, which the reader skips. The folder is never created.
os2::APIRET AppendProgramRecord(const QString& os2Path, const TPanelProgram& program);

} // namespace tolvane
