#pragma once
// Named shared memory ("\SHAREMEM\name"), the one kind of memory the suite's programs share.
//
// Blocks are POSIX shared memory in a name space of the user and login session
// ($XDG_RUNTIME_DIR). Each process counts its own
// accesses to a block (creating or opening gives one, DosFreeMem gives one back); when the
// creator has given back all of its accesses the name is removed, and the memory goes when the
// last process lets go. A block whose creator has died is stale: it never blocks a new block of
// the same name and cannot be opened. Only objects of this user with mode 0600 are blocks:
// anything else under a block's name (another local user may make it first) is neither opened
// nor replaced, and a warning says so. Reads through ReadSharedMem are checked against the
// block's size.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

enum : ULONG {
    PAG_READ = 0x0001,
    PAG_WRITE = 0x0002,
    PAG_COMMIT = 0x0010,
};

// ERROR_ALREADY_EXISTS while a live block of that name exists; ERROR_ACCESS_DENIED when the
// name is held by an object of another user or of another mode; ERROR_INVALID_NAME without
// the "\SHAREMEM\" prefix; ERROR_INVALID_PARAMETER for a size of 0.
APIRET DosAllocSharedMem(void** base, const QString& name, ULONG size, ULONG flags);
// ERROR_FILE_NOT_FOUND when no (live) block has that name; ERROR_ACCESS_DENIED for an object
// of another user or of another mode; ERROR_INVALID_DATA for a block that is not one of ours
// or whose recorded size exceeds it.
APIRET DosGetNamedSharedMem(void** base, const QString& name, ULONG flags);
// Gives back one access; ERROR_INVALID_ADDRESS for an address that holds none.
APIRET DosFreeMem(void* base);
// Gives back every access this process holds to the named block (0 when it holds none).
APIRET ReleaseNamedSharedMem(const QString& name);

// The size of a block this process holds, 0 for any other address.
ULONG SharedMemSize(const void* base);
// Copies `length` bytes from `offset` of a block: ERROR_INVALID_DATA when they do not lie
// wholly inside it, ERROR_INVALID_ADDRESS when `base` is no block.
APIRET ReadSharedMem(const void* base, ULONG offset, void* buffer, ULONG length);

} // namespace os2
