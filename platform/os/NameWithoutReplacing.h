#pragma once
// Giving an entry a name without ever replacing an entry that has that name, on every file
// system (inside the platform layer). Where the file system has the no-replace rename, that
// is one step; where it refuses it (NFS, some FUSE file systems: EINVAL), a file or a link
// gets the new name as a second link, which fails when the name is taken, and then loses
// its old one. Of two processes naming one entry at once by links, the one whose removal of
// the old name succeeds has it; the other takes its own new name back.
//
// Some file systems offer neither (a FAT stick through FUSE refuses the no-replace rename
// and links). There an entry is renamed onto a new empty file that took its name
// (RenameWithoutReplacing): a copy written beside its name too, so that a copier killed
// midway leaves no part of a file under that name. A new file may instead be made at its
// final name with O_EXCL and written in place (CreateInPlace), one step fewer, which a
// writer killed midway leaves there part-written.

#include <cerrno>
#include <sys/stat.h>

namespace os2 {

// NameWithoutReplacing's answer where the file system offers neither way.
constexpr int NamingNotOffered = EOPNOTSUPP;

// Names the entry `from` of the folder `fromFolder` as `to` in `toFolder` (AT_FDCWD: paths).
// 0, or errno: EEXIST when something has the name `to`, EXDEV between file systems, EINVAL
// for a folder put inside itself, NamingNotOffered where the file system can name nothing
// without replacing (a folder: where it lacks the no-replace rename).
int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// The same for an entry that exists already (a rename, a move): where the file system offers
// neither way, the name `to` is first taken by a new empty file (O_EXCL), which the rename
// then replaces, so that an entry someone else makes under that name meanwhile is never
// replaced; a folder is renamed once a look found the name free (a rename puts a folder in
// the place of an empty folder at most). A folder that holds entries is not renamed there
// (NamingNotOffered): one such file system loses them; the caller moves it by copies.
int RenameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// Whether new files in the folder `folderFd` can be named once whole: false once naming on
// its file system answered NamingNotOffered in this process.
bool NamingOffered(int folderFd);

// Whether a link's failure says the file system makes no links (a FAT stick: EPERM).
bool LinkRefused(int error);

// A new file at its final name `name` in `folderFd`, never in place of an entry there
// (O_EXCL, EEXIST), for writing; *made describes it. -1 and errno on failure.
int CreateInPlace(int folderFd, const char* name, mode_t mode, struct stat* made);
// Removes what CreateInPlace made and could not finish, while the name still names it.
void RemoveMadeInPlace(int folderFd, const char* name, const struct stat& made);

} // namespace os2
