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

// Reads a folder into an index; false when it cannot be read.
bool readIndex(const QByteArray& folder, FolderIndex* index)
{
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

QString findWithoutCase(const QString& folder, const QString& name, bool* readable)
{
    const QByteArray hostFolder = HostNameToBytes(folder);
    const QString folded = name.toCaseFolded();
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    QByteArray found;
    if (all.keepers > 0) {
        struct stat st;
        auto it = all.folders.find(hostFolder);
        if (it != all.folders.end()) {
            if (stat(hostFolder.constData(), &st) == 0 && sameState(*it, st)) {
                *readable = true;
            } else {
                all.folders.erase(it);
                it = all.folders.end();
            }
        }
        if (it == all.folders.end()) {
            FolderIndex index;
            if (!readIndex(hostFolder, &index))
                return QString();
            *readable = true;
            if (all.folders.size() >= KeptFolders)
                all.folders.clear();
            it = all.folders.insert(hostFolder, std::move(index));
        }
        found = it->lowest.value(folded);
        // What the index names must still be there.
        struct stat entry;
        if (!found.isEmpty() && lstat((hostFolder + '/' + found).constData(), &entry) != 0) {
            all.folders.erase(it);
            FolderIndex fresh;
            found = readIndex(hostFolder, &fresh) ? fresh.lowest.value(folded) : QByteArray();
        }
    } else {
        lock.unlock();
        FolderIndex index;
        if (!readIndex(hostFolder, &index))
            return QString();
        *readable = true;
        found = index.lowest.value(folded);
    }
    return found.isEmpty() ? QString() : HostNameFromBytes(found);
}

} // namespace

QString CaseInsensitiveMatch(const QString& folder, const QString& name, bool* folderRead)
{
    bool readable = false;
    const QString found = findWithoutCase(folder, name, &readable);
    if (folderRead)
        *folderRead = readable;
    return found;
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
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    const auto it = all.folders.find(folderOf(hostPath));
    if (it == all.folders.end())
        return;
    struct stat st;
    if (stat(it.key().constData(), &st) != 0) {
        all.folders.erase(it);
        return;
    }
    setState(&*it, st);
    addToIndex(&*it, hostPath.mid(hostPath.lastIndexOf('/') + 1));
}

void NoteEntryGone(const QByteArray& hostPath)
{
    FolderIndexes& all = indexes();
    QMutexLocker lock(&all.mutex);
    all.folders.remove(folderOf(hostPath));
}

} // namespace os2
