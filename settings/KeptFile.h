#pragma once
// The one rule by which every program replaces a file it keeps (its settings, its lists, its
// records): a file that is there but could not be read, or that is no regular file, is never
// written over by a program that went on without its contents. A missing file is made.
//
// Readers of such files note what they found but could not read (NoteUnreadable); the
// settings readers do so themselves. From then on this process never replaces that file,
// even once it can be read again: the program holds defaults, not the file's contents. At
// the write the file is looked at once more, so a file that turned unreadable (or into a
// folder or a FIFO) meanwhile is refused as well.

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qor {

// Notes, after a read of an OS/2 path failed, that the program goes on without the file's
// contents. Nothing is noted when nothing is at the path: creating the file loses nothing.
void NoteUnreadable(const QString& os2Path);

// NO_ERROR when the file may be replaced: missing, or a regular file this process can read
// and never noted unreadable. Else ERROR_ACCESS_DENIED.
os2::APIRET CheckReplaceable(const QString& os2Path);

// os2::ReplaceFileAtomically (with its `mode`, the state of the file written in `written` when
// asked, and the state the program read it in, `expected`), after the check; the lines each
// followed by CR LF.
os2::APIRET ReplaceKeptFile(const QString& os2Path, const QByteArray& contents, int mode = -1,
                            os2::FileStamp* written = nullptr, const os2::ExpectedFile& expected = {});
os2::APIRET WriteKeptLines(const QString& os2Path, const QStringList& lines, os2::FileStamp* written = nullptr,
                           const os2::ExpectedFile& expected = {});

// A program's save of a file it keeps, which never writes over a file another program wrote
// since the program read it (`expected`), also while the question is up or as the new text
// takes its place, unless the user says so. Before each try a file changed since the state
// agreed to is asked about: `ask(deleted)` says whether to replace it as it is now (false:
// ERROR_INTERRUPT, nothing written). `write(state)` writes, refused with
// ERROR_SHARING_VIOLATION where the file is no longer in that state; its other results are
// returned. With the print of the contents the program read or wrote in `expected`, a file
// whose change time alone moved since (a chmod, a new link, an attribute) is compared by its
// contents first and asked about only when they differ.
os2::APIRET SaveAskingAboutChanges(const QString& os2Path, os2::FileStamp expected,
                                   const std::function<bool(bool deleted)>& ask,
                                   const std::function<os2::APIRET(const os2::FileStamp& state)>& write,
                                   const os2::ContentPrint& print = {});

} // namespace qor
