#pragma once
// The names of copies in progress. A copy is written beside its target under a name that
// says which process on which machine writes it, and then takes the target's name; a
// copier killed in between leaves it behind. What such a copier left can be told from the
// work of one that still runs, and is removed by the next one that writes there.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace os2 {

// A new name for a copy this process makes: ".qor-copy-" followed by the machine (its
// machine-id and the process numbers seen), its boot, the process, its start and a random
// part.
QByteArray NewCopyName();
// The name a process of this machine would give a copy in the boot `boot` (empty: this one;
// tests plant leftovers with it).
QByteArray CopyNameOf(int64_t pid, uint64_t processStart, const QByteArray& boot = QByteArray());
// When a process began, in the system's clock ticks since boot; 0 when it is not there or
// has ended (a zombie).
uint64_t ProcessStart(int64_t pid);

// The mark of a process of this machine, for the names of what it leaves while it works (a
// copy in progress, an entry of the Trash being deleted): the machine (its machine-id and the
// process numbers seen), the boot (`boot`; empty: this one), the process and its start,
// parted by "-".
QByteArray ProcessMark(int64_t pid, uint64_t processStart, const QByteArray& boot = QByteArray());
// This process's mark.
QByteArray OwnProcessMark();
// Whether `mark` is that of a process of this machine that is gone: of an earlier boot, or of a
// process that has ended (a zombie too, or whose number a later process took). Another
// machine's, a process that may not be looked at, or no mark at all: not gone.
bool MarkOfGoneProcess(const QByteArray& mark);

// Removes from the folder held open by `folderFd` the copies in progress of copiers that are
// gone: names of that form made where this process runs (the same machine and process
// numbers), files and links of the user's own, made in an earlier boot or by a process that
// has ended (a zombie too, or whose number a later process took). Anything else is left.
// The number removed. Inside the platform layer (os2::HeldFolder::RemoveDeadCopies).
int RemoveDeadCopiesAt(int folderFd);

} // namespace os2
