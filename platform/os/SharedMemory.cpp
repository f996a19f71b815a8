/*
 * Backs "\SHAREMEM\" names with POSIX shared memory objects, each holding a Header in front of the
 * caller's bytes, and keeps this process's view in a mutex-guarded hash from host key to Mapping.
 * DosAllocSharedMem creates the object exclusively and writes the header, storing the magic last.
 * It replaces an existing object only when examine() judges it stale. DosGetNamedSharedMem reuses
 * a mapping this process already holds, or opens the object after checking owner, mode, header and
 * creator. DosFreeMem and ReleaseNamedSharedMem end in drop(), which unmaps and, for the creator
 * only, removes the name.
 */
#include "platform/os/SharedMemory.h"

#include "platform/os/FileOps.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// Kept in front of the caller's bytes: who made the block and how big it is.
struct Header {
    // Written last, so an object whose header lacks it is taken as no block of ours.
    uint32_t magic;
    // Process id that alive() checks; a dead creator makes the block stale.
    int32_t creator;
    // The caller's size without the header; an opener maps sizeof(Header) + size after checking
    // that this fits the object.
    uint32_t size;
    uint32_t reserved;
};
constexpr uint32_t kMagic = 0x31524f51; // "QOR1"

struct Mapping {
    // Start of the header; the caller's address is map + sizeof(Header).
    char* map = nullptr;
    size_t mapLength = 0;
    ULONG size = 0;
    // This process's own count of creations and opens; drop() runs when it reaches 0.
    int accesses = 0;
    // Only the creator's drop() unlinks the name.
    bool creator = false;
};

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QHash<QByteArray, Mapping>& mappings()
{
    static QHash<QByteArray, Mapping> m;
    return m;
}

void* userBytes(const Mapping& m)
{
    return m.map + sizeof(Header);
}

// "\SHAREMEM\DragDrop_ItemsInfo" -> "/qor-1000-1a2b3c4d-dragdrop_itemsinfo"; names ignore case.
QByteArray hostName(const QString& name, APIRET* rc)
{
    static const QString prefix = QStringLiteral("\\SHAREMEM\\");
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() == prefix.size() || name.size() > 200) {
        *rc = ERROR_INVALID_NAME;
        return QByteArray();
    }
    // One name space per user and login session (each test process has a runtime folder of its own).
    QByteArray key = "/qor-" + QByteArray::number(getuid()) + '-';
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        key += QCryptographicHash::hash(runtime, QCryptographicHash::Md5).toHex().left(8) + '-';
    // Bytes outside [a-z0-9_.-] are written as '%' plus unpadded hex, so "\SHAREMEM\A B" ends in
    // "a%20b". Both '\' and '/' become '.'.
    for (const char c : name.mid(prefix.size()).toLower().toUtf8()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')
            key += c;
        else if (c == '\\' || c == '/')
            key += '.';
        else
            key += '%' + QByteArray::number(uchar(c), 16);
    }
    *rc = NO_ERROR;
    return key;
}

bool alive(pid_t pid)
{
    // Signal 0 only tests for the process. EPERM means it exists under another user, so it still
    // counts as alive; a pid of 0 or less never does.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// The header of an existing block; false when it is not (or not yet) one of ours.
bool readHeader(int fd, Header* header, off_t* fileSize)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < off_t(sizeof(Header)))
        return false;
    *fileSize = st.st_size;
    // pread reads at offset 0 whatever the descriptor's position; a short read counts as no
    // header.
    return pread(fd, header, sizeof *header, 0) == ssize_t(sizeof *header) && header->magic == kMagic;
}

// The name space is shared by every local user, and names can be guessed: an object that
// another user made (or that others may open) is refused whatever it holds, and said so.
bool ownedByUs(int fd, const QByteArray& key)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    // The mask keeps the setuid, setgid and sticky bits, so only exactly 0600 passes.
    if (st.st_uid == geteuid() && (st.st_mode & 07777) == 0600)
        return true;
    qWarning("Shared memory %s refused: it belongs to user %u with mode %04o, not to this user with mode 0600",
             key.constData(), unsigned(st.st_uid), unsigned(st.st_mode & 07777));
    return false;
}

// An object of that name that this user may not even open is another user's.
APIRET refuseUnopened(const QByteArray& key, int error)
{
    if (error == EACCES || error == EPERM)
        qWarning("Shared memory %s refused: it belongs to another user", key.constData());
    return ResultFromErrno(error);
}

enum class Existing {
    Live,    // a block of a living process
    Stale,   // left by a process that is gone, or no block of ours: may be replaced
    Foreign, // not this user's: neither used nor replaced
};

Existing examine(const QByteArray& key)
{
    const int fd = shm_open(key.constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT)
        return Existing::Stale;
    if (fd < 0) {
        refuseUnopened(key, errno);
        return Existing::Foreign;
    }
    Existing result = Existing::Foreign;
    if (ownedByUs(fd, key)) {
        Header header;
        off_t size = 0;
        // A missing or unreadable header counts as Stale, just as a dead creator does.
        result = readHeader(fd, &header, &size) && alive(header.creator) ? Existing::Live : Existing::Stale;
    }
    close(fd);
    return result;
}

// Linear search comparing the caller's address; an address inside a block but not at its start
// finds nothing.
Mapping* mappingAt(const void* base, QByteArray* key = nullptr)
{
    for (auto it = mappings().begin(); it != mappings().end(); ++it) {
        if (userBytes(it.value()) == base) {
            if (key)
                *key = it.key();
            return &it.value();
        }
    }
    return nullptr;
}

void drop(const QByteArray& key)
{
    // The entry is taken out before unmapping. Processes that still map an unlinked object keep
    // their memory.
    const Mapping m = mappings().take(key);
    munmap(m.map, m.mapLength);
    if (m.creator)
        shm_unlink(key.constData());
}

} // namespace

APIRET DosAllocSharedMem(void** base, const QString& name, ULONG size, ULONG flags)
{
    Q_UNUSED(flags);
    if (!base || size == 0)
        return ERROR_INVALID_PARAMETER;
    APIRET rc;
    const QByteArray key = hostName(name, &rc);
    if (rc != NO_ERROR)
        return rc;
    QMutexLocker lock(&mutex());
    if (mappings().contains(key))
        return ERROR_ALREADY_EXISTS;
    int fd = -1;
    // At most two tries. If the name exists and examine() finds it stale, it is unlinked and
    // created again. A second EEXIST means another process won the race and gives
    // ERROR_ALREADY_EXISTS.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = shm_open(key.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Any error other than EEXIST leaves the loop and is turned into a result below.
        if (fd >= 0 || errno != EEXIST)
            break;
        const Existing existing = examine(key);
        if (existing == Existing::Foreign)
            return ERROR_ACCESS_DENIED;
        if (existing == Existing::Live || attempt > 0)
            return ERROR_ALREADY_EXISTS;
        shm_unlink(key.constData());
    }
    if (fd < 0)
        return ResultFromErrno(errno);
    // A size of 100 gives 116 bytes, since the Header is four 32-bit fields.
    const size_t length = sizeof(Header) + size;
    void* map = MAP_FAILED;
    // Exactly 0600 whatever the umask, so that other processes of this user accept it.
    if (fchmod(fd, 0600) == 0 && ftruncate(fd, off_t(length)) == 0)
        map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        shm_unlink(key.constData());
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    auto* header = static_cast<Header*>(map);
    header->creator = getpid();
    header->size = size;
    // Release order makes creator and size visible before the magic that marks the block as ours.
    __atomic_store_n(&header->magic, kMagic, __ATOMIC_RELEASE);
    Mapping m{static_cast<char*>(map), length, size, 1, true};
    mappings().insert(key, m);
    *base = userBytes(m);
    return NO_ERROR;
}

APIRET DosGetNamedSharedMem(void** base, const QString& name, ULONG flags)
{
    if (!base)
        return ERROR_INVALID_PARAMETER;
    APIRET rc;
    const QByteArray key = hostName(name, &rc);
    if (rc != NO_ERROR)
        return rc;
    QMutexLocker lock(&mutex());
    // A block this process already holds gains one more access. This call's PAG_WRITE does not
    // change the existing mapping's protection.
    if (auto it = mappings().find(key); it != mappings().end()) {
        ++it->accesses;
        *base = userBytes(*it);
        return NO_ERROR;
    }
    const bool write = flags & PAG_WRITE;
    const int fd = shm_open(key.constData(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : refuseUnopened(key, errno);
    if (!ownedByUs(fd, key)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    Header header;
    off_t fileSize = 0;
    // Summed in 64 bits so that a recorded size near 4 GiB cannot wrap past the check.
    if (!readHeader(fd, &header, &fileSize) || uint64_t(header.size) + sizeof(Header) > uint64_t(fileSize)) {
        close(fd);
        return ERROR_INVALID_DATA;
    }
    // Any opener, not only the creator, removes the name of a block whose creator has died.
    if (!alive(header.creator)) {
        close(fd);
        shm_unlink(key.constData());
        return ERROR_FILE_NOT_FOUND;
    }
    const size_t length = sizeof(Header) + header.size;
    // Without PAG_WRITE the mapping is read-only.
    void* map = mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return ERROR_NOT_ENOUGH_MEMORY;
    Mapping m{static_cast<char*>(map), length, header.size, 1, false};
    mappings().insert(key, m);
    *base = userBytes(m);
    return NO_ERROR;
}

APIRET DosFreeMem(void* base)
{
    QMutexLocker lock(&mutex());
    QByteArray key;
    Mapping* m = mappingAt(base, &key);
    if (!m)
        return ERROR_INVALID_ADDRESS;
    // Other accesses keep the mapping until the count reaches 0.
    if (--m->accesses == 0)
        drop(key);
    return NO_ERROR;
}

APIRET ReleaseNamedSharedMem(const QString& name)
{
    APIRET rc;
    const QByteArray key = hostName(name, &rc);
    if (rc != NO_ERROR)
        return rc;
    QMutexLocker lock(&mutex());
    // Drops the block whatever its access count, so every pointer this process holds to it becomes
    // invalid.
    if (mappings().contains(key))
        drop(key);
    return NO_ERROR;
}

ULONG SharedMemSize(const void* base)
{
    QMutexLocker lock(&mutex());
    const Mapping* m = mappingAt(base);
    return m ? m->size : 0;
}

APIRET ReadSharedMem(const void* base, ULONG offset, void* buffer, ULONG length)
{
    QMutexLocker lock(&mutex());
    const Mapping* m = mappingAt(base);
    if (!m)
        return ERROR_INVALID_ADDRESS;
    // Summed in 64 bits. With size 100, offset 90 and length 20 the sum is 110, so the read is
    // refused.
    if (uint64_t(offset) + length > m->size)
        return ERROR_INVALID_DATA;
    // The offset counts from the caller's bytes; the header is never copied.
    memcpy(buffer, static_cast<const char*>(base) + offset, length);
    return NO_ERROR;
}

} // namespace os2
