#pragma once
// The panel's own program starter, behind its program buttons, its folder menus and its
// run dialog.
//
// A program starts as an independent foreground session that inherits the panel's current
// drive and folder, so the working folder is made current first; the panel never puts the
// old one back. When the system answers "file not found" (2), and only then, the start is
// tried once more from the program file's own folder. Nothing is reported: the result code
// is the only sign.
//
// The parameter text reaches the program whole, as one argument (in double quotes when the
// system's rule can carry it so), never cut. A text that the rule cannot carry as one
// argument (os2::QuoteAsOneArgument) starts nothing: ERROR_INVALID_PARAMETER. The working
// folder loses only a trailing "\" (os2::StartFolder).

#include "platform/os/Os2Types.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"

#include <QString>
#include <QStringList>

namespace tolvane {

// The session start request for a program and its quoted parameters.
os2::STARTDATA ProgramStartData(const QString& program, const QString& inputs);

// The folder part of a program name: up to and including its last ":" or "\"; "" when it
// has neither.
inline QString FolderOfProgram(const QString& program)
{
    return os2::FolderPartOf(program);
}

// Starts a program in a working folder; the result of the last attempt.
os2::APIRET StartProgram(const QString& program, const QString& workDir, const QString& params);
// The same with several arguments, each reaching the program whole (os2::QuoteArguments):
// a document opened by its association. ERROR_INVALID_PARAMETER, nothing started, when one
// cannot.
os2::APIRET StartProgram(const QString& program, const QString& workDir, const QStringList& arguments);

} // namespace tolvane
