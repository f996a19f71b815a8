#pragma once
// Gives an entry of a folder another name, never in the place of an entry that has that name,
// also in a race with another process. renameat2 with RENAME_NOREPLACE does it in one step;
// where the file system refuses the flag (EINVAL: NFS, some FUSE file systems, 9p), the entry
// gets the new name as a second link (linkat, EEXIST when the name is taken) and loses the
// old one (unlinkat). Of two processes naming one entry at once that way, the one whose
// removal of the old name succeeds has it; the other takes its own new name back.

namespace os2 {

// 0 when the entry `from` of the folder `fromFolder` is now `to` in `toFolder` (descriptors,
// or AT_FDCWD); else the errno: EEXIST when `to` is taken, ENOENT when `from` is not there
// (or another process took it first). The link fallback serves entries that are no folder.
int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// For tests: another renameat2 in the system's place, e.g. one that refuses the flag as NFS
// does; nullptr puts the system's back.
using RenameAt2Function = int (*)(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags);
void SetRenameAt2ForTests(RenameAt2Function rename);

} // namespace os2
