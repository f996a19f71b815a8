#pragma once
// A save that failed where no window may open: as a program ends, above all at the
// session's end, when nobody waits for a click. It is told in one line on the standard
// error (the session's log), and the program ends with a non-zero status.
//
// The program's main ends with:
//     return qor::ExitStatusAfterSaves(app.exec());

#include "platform/os/Os2Types.h"

#include <QString>

namespace qor {

// Writes "<program>: <path> was not saved: <reason> (<code>)" and a line end to the standard
// error, and remembers that a save failed.
void LogFailedSave(const QString& os2Path, os2::APIRET rc);
// The line LogFailedSave writes, without the line end.
QString FailedSaveLine(const QString& program, const QString& os2Path, os2::APIRET rc);
// Writes "<program>: <path> was changed since it was read and is left as it is; <program>'s
// version was saved as <beside>" and a line end to the standard error.
void LogSavedBeside(const QString& os2Path, const QString& beside);
// Whether LogFailedSave was called in this process.
bool AnySaveFailed();
// `status`, or 1 when that is 0 and a save failed.
int ExitStatusAfterSaves(int status);

// A result code in words, for logs.
QString ResultText(os2::APIRET rc);

} // namespace qor
