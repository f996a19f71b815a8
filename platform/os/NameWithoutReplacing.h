#pragma once
// Giving an entry a name without ever replacing an entry that has that name, on every file
// system (inside the platform layer). Where the file system has the no-replace rename, that
// is one step; where it refuses it (NFS, some FUSE file systems: EINVAL), a file or a link
// gets the new name as a second link, which fails when the name is taken, and then loses
// its old one. A folder cannot be linked: there the name counts as taken, so a folder is
// never put in place of one made meanwhile. Of two processes naming one entry at once by
// links, the one whose removal of the old name succeeds has it; the other takes its own new
// name back.

namespace os2 {

// Names the entry `from` of the folder `fromFolder` as `to` in `toFolder` (AT_FDCWD: paths).
// 0, or errno: EEXIST when something has the name `to` (or, without the no-replace rename,
// when `from` is a folder), EXDEV between file systems.
int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// For tests: while `refused`, every file system of this process refuses the no-replace
// rename, as NFS does.
void RefuseNoReplaceRenameForTests(bool refused);

} // namespace os2
