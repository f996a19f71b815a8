#pragma once
// The opener's rules that need no window: what a file's name makes of it, where a tool
// setting points, and which archive names the archiver is given.

#include "platform/os/Paths.h"

#include <QString>

namespace brenvik {

// What opening a file does, by the last extension of its name (the folder it lies in
// never counts): ".EXE", ".COM" and ".BAT" in any case start it, ".CMD" runs it with the
// command processor, anything else opens it as a data file.
enum class TOpenKind { Program, CommandFile, DataFile };
TOpenKind OpenKindOfName(const QString& name);

// The extension of a name, from its last "." ("" when it has none).
QString ExtensionOf(const QString& name);
// The name at the end of a path (after its last "\" or ":").
inline QString NameOf(const QString& path)
{
    return os2::NamePartOf(path);
}
// A path's folder: everything through its last ":" or "\" ("" for a bare name).
using os2::FolderPartOf;

// The program a tool setting names (the search program, the text editor): a path with a
// drive ("C:\TOOLS\FIND.EXE") as it is; otherwise the program folder's file of that name
// when there is one, else the value itself, a program found as the system finds bare
// names.
QString ToolPath(const QString& programFolder, const QString& value);

// A name the user typed (an archive, a new folder, an item's new name) is one entry of the
// listed folder: not "." or "..", and none of \ / : * ? " < > | or control characters, so
// that no answer reaches outside the folder ("..\x", "a\b", "C:\y"). A new name keeps the
// control characters of the name it replaces (`oldName`, shown as "\t", "\x07"); it gets
// no others.
bool IsPlainName(const QString& name, const QString& oldName = QString());

} // namespace brenvik
