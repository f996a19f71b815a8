#pragma once
// What the file manager's commands for new objects decide without a window: the names of
// new files, duplicates and shortcut files, the two templates, which typed answers are
// names, the shortcut the new-shortcut command proposes for an item and the one a link
// drop writes, and the object line the shortcut dialog saves.
//
// Nothing new takes the place of anything: each new file is created where nothing of its
// name is, and a name taken meanwhile (by another program) passes on to the next number.

#include "file-manager/OpeningRules.h"
#include "platform/os/Os2Types.h"
#include "settings/ShortcutFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace brenvik {

// The files of the "Create new" menu.
enum class TNewFile { Text, WebPage, HelpSource };

// The name with the number N: "Empty Text N.txt", "Empty web_pageN.htm" (no blank before
// the number), "Empty Help N.ipf".
QString NewFileName(TNewFile kind, int64_t n);
// What a new file holds: nothing for text, the ten lines of the web page and the four of
// the help source, each ended by CR LF.
QByteArray NewFileTemplate(TNewFile kind);
// "[" + copyWord + " " + N + "] " + name: the duplicate of a name.
QString DuplicateName(const QString& copyWord, int64_t n, const QString& name);
// A new shortcut file's name: the name itself for 1, then "name (2)", "name (3)" ...
QString ShortcutFileName(const QString& name, int64_t n);

// The names one command may take, by number.
using TNumberedName = std::function<QString(int64_t n)>;
// Whether anything (a hidden file, a folder, a link) has that path.
bool IsTaken(const QString& path);
// The first number from `from` upward whose name is free in the folder (ending with "\").
int64_t FirstFreeNumber(const QString& folder, const TNumberedName& name, int64_t from = 0);
// Creates a new file with the contents in the folder under the first free name from
// `from`; *created gets the name made. The result of the creation (a name taken meanwhile
// is passed for the next number).
os2::APIRET CreateNumberedFile(const QString& folder, const TNumberedName& name, const QByteArray& contents,
                               QString* created, int64_t from = 0);
// The same for a shortcut file, from the name itself on.
os2::APIRET CreateNumberedShortcut(const QString& folder, const QString& name, const qor::ShortcutFile& shortcut,
                                   QString* created);
// Copies an item (a folder with everything in it) to its first free duplicate name,
// replacing nothing.
os2::APIRET DuplicateItem(const QString& folder, const QString& name, const QString& copyWord, QString* created);

// What the new-shortcut command proposes for a listed item: "APP" for an item whose
// extension (from its last ".", in any case) is .EXE, .COM, .CMD or .BAT, "FOLDER" for any
// other item.
struct TNewShortcut {
    QString FileName;   // shortcutFor + " " + the name (for "APP" cut at its first ".")
    QString LinkType;
    QString ObjectName; // "APP": the name; "FOLDER": folder + name + "\"
    QString WorkFolder; // the folder; "FOLDER": the same as the object
};
TNewShortcut NewShortcutFor(const QString& folder, const QString& name, const QString& shortcutFor);

// The shortcut a link drop of `path` writes: for a folder "[" + name + "]" of type
// "FOLDER" to path + "\"; for anything else the name cut at its first "." (the whole name
// when that leaves nothing) of type "APP" to the path, in the path's folder.
struct TDroppedShortcut {
    QString FileName;
    qor::ShortcutFile Shortcut;
};
TDroppedShortcut DroppedShortcut(const QString& path, bool isFolder);

// Line 4 that the shortcut dialog saves: for "APP" the working folder and the name joined
// by "\" unless either is empty or the folder ends in "\" or ":"; for every other type
// the name as it stands.
QString ShortcutObjectLine(const QString& linkType, const QString& folder, const QString& name);

} // namespace brenvik
