#pragma once
// A move that is renames alone: entries put into a folder of their own file system under
// their own names, none of them copied, nothing replaced. The one rule the file manager
// (which does such a move at once, without the copier) and the copier (whose moves try a
// rename first, HeldFolder::MoveTo) share: an entry is renamed only by a rename that never
// replaces (RenameWithoutReplacing), each folder held, never reached again through a path.

#include <QString>
#include <QStringList>

namespace os2 {

// Moves the entries (full OS/2 paths, as a listing spells them) into the folder
// `destination` under their own names, when the whole move is renames: every entry is there
// and on the destination's file system, none is in the destination already, none is a folder
// the destination lies within, and no entry's name is taken there (by anything, a link too).
// Otherwise nothing is moved. A rename that fails all the same (a name taken meanwhile,
// another mount of the same disk, a file system that cannot rename without replacing) stops
// the renames there. An entry given again (the same name of the same folder, spelt alike or
// not) is moved with its first. Returns how many entries, from the first, were moved: the
// others are untouched, for a move by copies, which reports what it cannot do.
qsizetype MoveByRenaming(const QStringList& entries, const QString& destination);

} // namespace os2
