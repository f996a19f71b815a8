#pragma once
// What tells one state of a file on the disk from another, as a program that read or wrote it
// remembers it: the device and inode its name led to, its size, and its modification and
// change times to the nanosecond. A write by anyone else changes one of them: a replace by
// rename gives the name another inode, a rewrite in place another time or size. The change
// time is the one no program can set: a rewrite of the same size that puts the modification
// time back (cp -p, tar, rsync -t) still moves it.

#include <QByteArray>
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

// The same file, its size and modification time as they were, only its change time moved: a
// chmod, a new link, an attribute, or a rewrite of the same size that put its time back.
// Only its contents tell which.
bool OnlyChangeTimeMoved(const FileStamp& known, const FileStamp& now);

// A fingerprint of a file's bytes (128 bits, not a cryptographic one): what tells a file whose
// change time alone moved from one rewritten with its size and time kept.
struct ContentPrint {
    bool known = false;
    uint64_t first = 0;
    uint64_t second = 0;

    bool operator==(const ContentPrint&) const = default;
    // 32 hexadecimal digits; "" when not known. FromText gives an unknown print for anything else.
    QByteArray ToText() const;
    static ContentPrint FromText(const QByteArray& text);
};

// Takes the print of bytes given in pieces of any size.
class ContentPrinter {
public:
    void Add(const char* data, qint64 size);
    ContentPrint Result() const;

private:
    void word(uint64_t w);
    uint64_t m_a = 0x243F6A8885A308D3ull;
    uint64_t m_b = 0x13198A2E03707344ull;
    uint64_t m_size = 0;
    unsigned char m_tail[8] = {};
    int m_tailSize = 0;
};

ContentPrint PrintOfBytes(const char* data, qint64 size);

// Whether the file at a host path, known in state `known` with contents `print` and found in
// state `now`, still holds those contents: unchanged, or only its change time moved and its
// bytes print as before (read as a regular file, never waiting, and not written meanwhile).
// Then `now` is the state to expect from here on.
bool SameContentsSince(const FileStamp& known, const ContentPrint& print, const QString& hostPath,
                       const FileStamp& now);

} // namespace os2
