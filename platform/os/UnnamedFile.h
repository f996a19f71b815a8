#pragma once
// A new file made without a name in a folder and named once it is whole, inside the platform
// layer: no one ever sees the name on a part of a file, and a process that dies while it
// writes leaves nothing behind. The name is given as a link, which never takes the place of
// an entry that has the name meanwhile.

#include <sys/types.h>

namespace os2 {

// A new file without a name in the folder `folder` (relative to `folderFd`), open for
// `access` (O_WRONLY or O_RDWR), with `mode` less the umask; -1 and errno where the file
// system cannot make one, or where a file made so could not be named.
int CreateUnnamedFile(int folderFd, const char* folder, int access, mode_t mode);
// Gives a file CreateUnnamedFile made the entry `name` (relative to `folderFd`), never in
// place of one that is there: false and errno (EEXIST when the name is taken).
bool NameUnnamedFile(int fd, int folderFd, const char* name);

} // namespace os2
