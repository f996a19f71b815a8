/*
 * Takes states of files from stat results and prints file contents into 128 bits, so that a caller
 * can tell whether a file it remembered is still the one on the disk. Stamps come from a path, a
 * descriptor or a stat result, and ChangedSince compares them. When only the change time moved,
 * SameContentsSince reopens the file, prints its bytes again with a ContentPrinter and compares
 * the prints. The printer keeps two 64-bit lanes, the count of bytes added and fewer than eight
 * bytes held between calls to Add; Result works on a copy, so more bytes may follow.
 */
#include "platform/os/FileStamp.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace os2 {

FileStamp StampOfState(const struct stat& st)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.exists = true;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    stamp.changedSeconds = int64_t(st.st_ctim.tv_sec);
    stamp.changedNanoseconds = int64_t(st.st_ctim.tv_nsec);
    return stamp;
}

FileStamp StampOfHostPath(const QString& hostPath)
{
    struct stat st;
    if (stat(HostNameToBytes(hostPath).constData(), &st) == 0)
        return StampOfState(st);
    FileStamp stamp;
    // A missing name, or a non-folder on the way, is a known absence with `exists` left false; any
    // other failure, such as a folder that may not be searched, leaves the state unknown.
    stamp.known = errno == ENOENT || errno == ENOTDIR;
    return stamp;
}

FileStamp StampOfPath(const QString& os2Path)
{
    const QString host = ToHostPath(os2Path);
    return host.isEmpty() ? FileStamp() : StampOfHostPath(host);
}

FileStamp StampOfDescriptor(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? StampOfState(st) : FileStamp();
}

bool OnlyChangeTimeMoved(const FileStamp& known, const FileStamp& now)
{
    // Equal stamps give false: device, inode, size and modification time must match exactly, and
    // the change time must differ in its seconds or its nanoseconds.
    return known.known && now.known && known.exists && now.exists && known.device == now.device
        && known.inode == now.inode && known.size == now.size && known.modifiedSeconds == now.modifiedSeconds
        && known.modifiedNanoseconds == now.modifiedNanoseconds
        && (known.changedSeconds != now.changedSeconds || known.changedNanoseconds != now.changedNanoseconds);
}

namespace {

uint64_t rotl(uint64_t x, int r)
{
    // `r` must lie between 1 and 63; the calls here pass 17, 29 and 31.
    return x << r | x >> (64 - r);
}

uint64_t finish(uint64_t x)
{
    // Spreads every bit of the input over the whole word, so that inputs that differ little give
    // finished values that differ widely.
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ x >> 31;
}

} // namespace

QByteArray ContentPrint::ToText() const
{
    if (!known)
        return QByteArray();
    // Each half becomes 16 lower-case hex digits, padded with zeros on the left, `first` before
    // `second`: a `first` of 0x1f gives "000000000000001f".
    return QByteArray::number(qulonglong(first), 16).rightJustified(16, '0')
        + QByteArray::number(qulonglong(second), 16).rightJustified(16, '0');
}

ContentPrint ContentPrint::FromText(const QByteArray& text)
{
    ContentPrint print;
    // Only the length and the lower-case digits that ToText writes are accepted; "ABCD…" or 31
    // digits give an unknown print.
    if (text.size() != 32)
        return print;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return print;
    bool ok1 = false;
    bool ok2 = false;
    print.first = text.left(16).toULongLong(&ok1, 16);
    print.second = text.mid(16).toULongLong(&ok2, 16);
    print.known = ok1 && ok2;
    return print;
}

void ContentPrinter::word(uint64_t w)
{
    // Two lanes mixed differently, each a few cycles for 8 bytes: a 100 MiB file prints in
    // some 20 ms, well below what reading it costs.
    m_a = rotl((m_a ^ w) * 0x9E3779B97F4A7C15ull, 29);
    m_b = rotl(m_b + w * 0xC2B2AE3D27D4EB4Full, 31) * 0x165667B19E3779F9ull;
}

void ContentPrinter::Add(const char* data, qint64 size)
{
    // Bytes held in the tail count too, so the length of the input enters the print even when it
    // is not a multiple of 8.
    m_size += uint64_t(size);
    // A partial word from an earlier call is topped up first. With 5 bytes held and 10 added, 3
    // fill the tail, which is mixed as a word, and the other 7 are held.
    while (m_tailSize > 0 && m_tailSize < 8 && size > 0) {
        m_tail[m_tailSize++] = uchar(*data++);
        --size;
    }
    if (m_tailSize == 8) {
        uint64_t w;
        std::memcpy(&w, m_tail, 8);
        word(w);
        m_tailSize = 0;
    }
    // Words are copied in the host's byte order, so prints compare only between machines of the
    // same byte order.
    for (; size >= 8; size -= 8, data += 8) {
        uint64_t w;
        std::memcpy(&w, data, 8);
        word(w);
    }
    for (; size > 0; --size)
        m_tail[m_tailSize++] = uchar(*data++);
}

ContentPrint ContentPrinter::Result() const
{
    ContentPrinter last = *this;
    uint64_t w = 0;
    std::memcpy(&w, m_tail, size_t(m_tailSize));
    // The held bytes are always mixed as a last word, even when there are none, with their count
    // xored into the high byte: 3 bytes held give those bytes ^ 3 << 56.
    last.word(w ^ uint64_t(m_tailSize) << 56);
    ContentPrint print;
    print.known = true;
    print.first = finish(last.m_a ^ m_size);
    // The length enters both halves, and the second half depends on the first.
    print.second = finish(last.m_b ^ rotl(m_size, 17) ^ print.first);
    return print;
}

ContentPrint PrintOfBytes(const char* data, qint64 size)
{
    ContentPrinter printer;
    printer.Add(data, size);
    return printer.Result();
}

bool SameContentsSince(const FileStamp& known, const ContentPrint& print, const QString& hostPath,
                       const FileStamp& now)
{
    if (!ChangedSince(known, now))
        return true;
    // Without a remembered print, or with more than the change time moved, the contents cannot be
    // vouched for.
    if (!print.known || !OnlyChangeTimeMoved(known, now))
        return false;
    APIRET rc = NO_ERROR;
    struct stat opened;
    const int fd = OpenRegularFileAt(AT_FDCWD, HostNameToBytes(hostPath).constData(), SeenKind::Nothing, &rc, &opened);
    if (fd < 0)
        return false;
    // The opened file must be in the very state `now` describes; a file swapped between the
    // caller's look and this open fails here.
    bool same = StampOfState(opened) == now;
    ContentPrinter printer;
    constexpr qint64 BlockSize = qint64(1) << 20;
    QByteArray block(BlockSize, Qt::Uninitialized);
    // Reads 1 MiB blocks until the end, retrying after EINTR; a failed read ends the loop with
    // `same` false.
    while (same) {
        const ssize_t n = ::read(fd, block.data(), size_t(BlockSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = n == 0;
            break;
        }
        printer.Add(block.constData(), n);
    }
    // Written while it was read: not the file it was.
    same = same && StampOfDescriptor(fd) == now && printer.Result() == print;
    ::close(fd);
    return same;
}

} // namespace os2
