#pragma once
// What tells one state of a file on the disk from another, as a program that read or wrote it
// remembers it: the device and inode its name led to, its size, and its modification and
// change times to the nanosecond. A write by anyone else changes one of them: a replace by
// rename gives the name another inode, a rewrite in place another time or size. The change
// time is the one no program can set: a rewrite of the same size that puts the modification
// time back (cp -p, tar, rsync -t) still moves it.

#include <QString>

#include <cstdint>

struct stat;

namespace os2 {

struct FileStamp {
    bool known = false;  // a state was taken
    bool exists = false; // something was there
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The state of what a host path names now, through links (as a save follows them): known,
// and `exists` unless nothing is there. Unknown when the path cannot be looked at (a folder
// on the way that may not be searched).
FileStamp StampOfHostPath(const QString& hostPath);
// The same for an OS/2 path; unknown when it names no host path.
FileStamp StampOfPath(const QString& os2Path);
// The state of an open file.
FileStamp StampOfDescriptor(int fd);
// The state a stat of a file gave.
FileStamp StampOfState(const struct stat& state);

// Whether the file someone read or wrote in state `known` is another one `now`: someone else
// wrote, replaced, removed or made it since. Nothing is told when either state is unknown.
inline bool ChangedSince(const FileStamp& known, const FileStamp& now)
{
    return known.known && now.known && now != known;
}

} // namespace os2
