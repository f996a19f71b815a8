#pragma once
// A file, a link or a folder with everything in it copied from one held folder into another
// through the copy engine (CopyEngine.h, HeldFolder.h): folders are entered by descriptor,
// never through a link, and what is new keeps what `cp -a` keeps of its source: permission
// bits, owner and group where allowed, extended attributes and ACLs, times (a folder's once
// it is filled), and names of one file as names of one copy.

#include "platform/os/HeldFolder.h"
#include "platform/os/Os2Types.h"

namespace os2 {

// The entry `source` of `fromFolder` copied into `toFolder` as `target`, both as Look gave
// them a moment ago. Where `target` was missing, the copy takes a new name that nothing took
// meanwhile: a folder someone made there since is never entered (ERROR_ALREADY_EXISTS), as
// a file is never replaced. What was there is replaced only with DCPY_EXISTING: a file by
// the rules of CopyEngine (a replaced file keeps its own permission bits, or with
// DCPY_AS_SOURCE gets what `cp -a` keeps), and a folder, the
// very one looked at, gets the source's entries, by the same rules, one by one. A folder is
// never copied into a folder this copy made (ERROR_ACCESS_DENIED). Inside a folder the rest
// is copied when one entry fails, and the result is the first failure; a name that no name
// of the suite can stand for (a "\" in it) is not copied (ERROR_INVALID_NAME).
// With DCPY_DURABLE each file is on the disk before it takes its name.
APIRET CopyTree(const HeldFolder& fromFolder, const HeldEntry& source, const HeldFolder& toFolder,
                const HeldEntry& target, ULONG options);

} // namespace os2
