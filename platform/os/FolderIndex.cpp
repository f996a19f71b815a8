#include "platform/os/FolderIndex.h"

#include "platform/os/HostNames.h"

#include <QHash>
#include <QMutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

QByteArray folderOf(const QByteArray& hostPath)
{
    const qsizetype slash = hostPath.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : hostPath.left(slash);
}

bool isNameOfFolder(const QByteArray& raw)
{
    return raw != "." && raw != ".." && !raw.contains('\\');
}

// The entries of a host folder by their names without regard to case: for each folded
// name the lowest entry in byte order. Kept while a job writes into the folder, and
// trusted only while the folder is the one read (device, inode) and has not changed since
// (its change time), or has changed only as this process noted.
struct FolderIndex {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    QHash<QString, QByteArray> lowest;
};

struct FolderIndexes {
    QMutex mutex;
    int keepers = 0;
    QHash<QByteArray, FolderIndex> folders;
};

FolderIndexes& indexes()
{
    static FolderIndexes all;
    return all;
}

// Folders of one job at most are kept; a job that spreads over more reads them again.
constexpr int KeptFolders = 64;

bool sameState(const FolderIndex& index, const struct stat& st)
{
    return index.device == st.st_dev && index.inode == st.st_ino && index.changed.tv_sec == st.st_ctim.tv_sec
        && index.changed.tv_nsec == st.st_ctim.tv_nsec;
}

void setState(FolderIndex* index, const struct stat& st)
{
    index->device = st.st_dev;
    index->inode = st.st_ino;
    index->changed = st.st_ctim;
}

void addToIndex(FolderIndex* index, const QByteArray& raw)
{
    QByteArray& lowest = index->lowest[HostNameFromBytes(raw).toCaseFolded()];
    if (lowest.isEmpty() || raw < lowest)
        lowest = raw;
}

// Reads a folder into an index, by its path or, when `folderFd` is open, by the folder it
// holds; false when it cannot be read.
bool readIndex(int folderFd, const QByteArray& folder, FolderIndex* index)
{
    const int fd = folderFd >= 0 ? openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        close(fd);
        return false;
    }
    // The state before the entries are read: a change made meanwhile shows as a change.
    setState(index, st);
    while (dirent* e = readdir(dir)) {
        const QByteArray raw(e->d_name);
        if (isNameOfFolder(raw))
            addToIndex(index, raw);
    }
    closedir(dir);
    return true;
}

bool folderState(int folderFd, const QByteArray& folder, struct stat* st)
{
    return (folderFd >= 0 ? fstat(folderFd, st) : stat(folder.constData(), st)) == 0;
}

bool entryThere(int folderFd, const QByteArray& folder, const QByteArray& name)
{
    struct stat st;
    return folderFd >= 0 ? fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                         : lstat((folder + '/' + name).constData(), &st) == 0;
}

// The look-up of a host folder, named by its path or held open (`folderFd`, -1 when not).
QByteArray findWithoutCase(int folderFd, const QByteArray& hostFolder, const QString& name, bool* readable)
{
    const QString folded = name.toCaseFolded();
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    if (all.keepers == 0) {
        lock.unlock();
        FolderIndex index;
        if (!readIndex(folderFd, hostFolder, &index))
            return QByteArray();
        *readable = true;
        return index.lowest.value(folded);
    }
    struct stat st;
    auto it = all.folders.find(hostFolder);
    if (it != all.folders.end()) {
        if (folderState(folderFd, hostFolder, &st) && sameState(*it, st)) {
            *readable = true;
        } else {
            all.folders.erase(it);
            it = all.folders.end();
        }
    }
    if (it == all.folders.end()) {
        FolderIndex index;
        if (!readIndex(folderFd, hostFolder, &index))
            return QByteArray();
        *readable = true;
        if (all.folders.size() >= KeptFolders)
            all.folders.clear();
        it = all.folders.insert(hostFolder, std::move(index));
    }
    QByteArray found = it->lowest.value(folded);
    // What the index names must still be there.
    if (!found.isEmpty() && !entryThere(folderFd, hostFolder, found)) {
        all.folders.erase(it);
        FolderIndex fresh;
        found = readIndex(folderFd, hostFolder, &fresh) ? fresh.lowest.value(folded) : QByteArray();
    }
    return found;
}

void noteMade(int folderFd, const QByteArray& folder, const QByteArray& name)
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    const auto it = all.folders.find(folder);
    if (it == all.folders.end())
        return;
    struct stat st;
    if (!folderState(folderFd, folder, &st)) {
        all.folders.erase(it);
        return;
    }
    setState(&*it, st);
    addToIndex(&*it, name);
}

} // namespace

QString CaseInsensitiveMatch(const QString& folder, const QString& name, bool* folderRead)
{
    bool readable = false;
    const QByteArray found = findWithoutCase(-1, HostNameToBytes(folder), name, &readable);
    if (folderRead)
        *folderRead = readable;
    return found.isEmpty() ? QString() : HostNameFromBytes(found);
}

bool KeptWithoutMatchAt(int folderFd, const QByteArray& hostFolder, const QString& name)
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    if (all.keepers == 0)
        return false;
    const auto it = all.folders.find(hostFolder);
    if (it == all.folders.end())
        return false;
    struct stat st;
    if (fstat(folderFd, &st) != 0 || !sameState(*it, st)) {
        all.folders.erase(it);
        return false;
    }
    return !it->lowest.contains(name.toCaseFolded());
}

QByteArray CaseInsensitiveMatchAt(int folderFd, const QByteArray& hostFolder, const QString& name)
{
    bool readable = false;
    return findWithoutCase(folderFd, hostFolder, name, &readable);
}

EntryForName::EntryForName(const QString& name) : m_name(name), m_folded(name.toCaseFolded())
{
}

void EntryForName::Offer(const QString& entry)
{
    if (m_exact)
        return;
    if (entry == m_name) {
        m_chosen = entry;
        m_exact = true;
        return;
    }
    // Most names differ at once without being folded whole.
    if (QString::compare(entry, m_name, Qt::CaseInsensitive) != 0 || entry.toCaseFolded() != m_folded)
        return;
    QByteArray bytes = HostNameToBytes(entry);
    if (m_chosen.isEmpty() || bytes < m_chosenBytes) {
        m_chosen = entry;
        m_chosenBytes = std::move(bytes);
    }
}

KeepFolderIndexes::KeepFolderIndexes()
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    ++all.keepers;
}

KeepFolderIndexes::~KeepFolderIndexes()
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    if (--all.keepers == 0)
        all.folders.clear();
}

void NoteEntryMade(const QByteArray& hostPath)
{
    noteMade(-1, folderOf(hostPath), hostPath.mid(hostPath.lastIndexOf('/') + 1));
}

void NoteEntryMadeAt(int folderFd, const QByteArray& hostFolder, const QByteArray& name)
{
    noteMade(folderFd, hostFolder, name);
}

void NoteEntryGone(const QByteArray& hostPath)
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    all.folders.remove(folderOf(hostPath));
}

} // namespace os2
