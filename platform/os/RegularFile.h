#pragma once
// Reading files that another program or user may have put where the suite looks: a folder
// listing, the start-up folder, the bookmarks, a drop. Only a regular file is opened (a
// symbolic link only when it leads to one), never in a way that can wait (a FIFO, a device),
// and never more than the caller's bound is read.

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstddef>

struct stat;

namespace os2 {

// No bound: a whole regular file, for the suite's own files (settings, keyword files).
inline constexpr qint64 WholeFile = -1;

// Reads at most `maxBytes` (WholeFile: all) from the start of the regular file an OS/2 path
// names. NO_ERROR; ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when nothing is there,
// ERROR_INVALID_DRIVE for a drive that is not mapped;
// ERROR_ACCESS_DENIED for a folder, a FIFO, a device, a socket (none of them is opened) or a
// file the user may not read; ERROR_READ_FAULT when reading fails. On failure `data` is empty.
// `stamp`, when asked, as for TFileBytes below.
APIRET ReadRegularFile(const QString& os2Path, qint64 maxBytes, QByteArray* data, FileStamp* stamp = nullptr);
// The same for a host path (inside the platform layer); `stamp`, when asked, as below.
APIRET ReadRegularHostFile(const QString& hostPath, qint64 maxBytes, QByteArray* data, FileStamp* stamp = nullptr);

// A file's bytes in memory of their own, for a reader that keeps a large file whole. The
// memory of a large file is asked to be backed by huge pages: reading it then costs a few
// page faults rather than one for every 4 KiB, which on a loaded virtual machine is most of
// the time a read takes (10 MB: 4 ms rather than 120 ms).
class TFileBytes {
public:
    TFileBytes() = default;
    ~TFileBytes();
    TFileBytes(TFileBytes&& other) noexcept;
    TFileBytes& operator=(TFileBytes&& other) noexcept;
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    // The bytes, without those dropped at the front.
    QByteArrayView View() const { return QByteArrayView(m_data + m_front, m_size - m_front); }
    // Leaves the first bytes (a byte-order mark) out of View().
    void DropFront(qsizetype count) { m_front = std::min(m_size, m_front + count); }

    // For the reader: the size, the bytes kept (false when no memory is left), and where
    // they are.
    qsizetype size() const { return m_size; }
    bool resize(qsizetype size);
    char* data() { return m_data; }
    void clear();

private:
    char* m_data = nullptr;
    size_t m_mapped = 0;
    qsizetype m_size = 0;
    qsizetype m_front = 0;
};

// ReadRegularFile into bytes of their own; ERROR_NOT_ENOUGH_MEMORY when no memory is left.
// `stamp`, when asked, gets the file's state as it was opened: known and absent when nothing
// is at the path, unknown when it could not be opened for another reason.
APIRET ReadRegularFile(const QString& os2Path, qint64 maxBytes, TFileBytes* data, FileStamp* stamp = nullptr);

// The pieces the readers above and the directory search share (inside the platform layer).
// `name` is relative to `folderFd` (AT_FDCWD: the working folder). A listing that has just
// seen what the name is says so, and the name is not looked at again before it is opened;
// otherwise it is looked at first, so that no FIFO or device is ever opened. Either way the
// open file is checked to be a regular file. Returns the descriptor, or -1 and the result
// code in `rc`; `opened`, when asked, gets the open file's state.
enum class SeenKind { Nothing, RegularFile, LinkToRegularFile };
int OpenRegularFileAt(int folderFd, const char* name, SeenKind seen, APIRET* rc, struct stat* opened = nullptr);
// Reads at most `maxBytes` (WholeFile: to the end) from an open file; `opened`, when given,
// is its state as OpenRegularFileAt gave it (not asked for again).
APIRET ReadOpenFile(int fd, qint64 maxBytes, QByteArray* data, const struct stat* opened = nullptr);

} // namespace os2
