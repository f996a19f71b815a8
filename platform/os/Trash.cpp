#include "platform/os/Trash.h"

#include "platform/os/Clock.h"
#include "platform/os/CopyEngine.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/MountedDrives.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/RemoveTree.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");
const QByteArray kDeletingPrefix = QByteArrayLiteral(".deleting.");

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A Trash, held: its folder and its two folders within.
struct HeldTrash {
    QByteArray path;   // host path
    QByteArray topdir; // "" for the user's Trash
    Fd folder, files, info;
    bool ok() const { return files.ok() && info.ok(); }
};

QByteArray ParentOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// At most `bytes` bytes of a name, never half of a UTF-8 character. Bytes that are no UTF-8
// character are cut where they come: a run of them is never taken back to nothing, "." or "..".
QByteArray CutBetweenCharacters(const QByteArray& name, qsizetype bytes)
{
    QByteArray cut = name.left(bytes);
    if (cut.size() < name.size() && (uchar(name[cut.size()]) & 0xC0) == 0x80) {
        qsizetype start = cut.size();
        while (start > 0 && cut.size() - start < 3 && (uchar(cut[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0 && (uchar(cut[start - 1]) & 0xC0) == 0xC0)
            cut.truncate(start - 1); // the character's first byte and what followed it
    }
    return cut;
}

// The folder `name` in `parent`, made for this user alone where it is missing and `make`
// says so; never a link, and only a folder this user owns.
Fd OwnFolderAt(int parent, const char* name, bool make)
{
    if (make && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd fd(::openat(parent, name, kFolderFlags));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())
        return Fd();
    return fd;
}

// Holds the Trash folder `name` of `parent` with its two folders, made where missing when
// `make` says so.
HeldTrash HoldTrash(int parent, const QByteArray& parentPath, const char* name, const QByteArray& topdir, bool make)
{
    HeldTrash trash;
    trash.path = parentPath + (parentPath.endsWith('/') ? "" : "/") + name;
    trash.topdir = topdir;
    trash.folder = OwnFolderAt(parent, name, make);
    if (trash.folder.ok()) {
        trash.files = OwnFolderAt(trash.folder.get(), "files", make);
        trash.info = OwnFolderAt(trash.folder.get(), "info", make);
    }
    return trash;
}

QByteArray DataHome()
{
    QString home = HostEnvironmentValue("XDG_DATA_HOME");
    if (!home.startsWith(u'/'))
        home = HostEnvironmentValue("HOME") + QStringLiteral("/.local/share");
    return HostNameToBytes(home);
}

// The nearest folder of `path` or above it that exists: where the user's Trash would be.
dev_t DeviceOfNearest(QByteArray path)
{
    struct stat st;
    while (::stat(path.constData(), &st) != 0 && path != "/")
        path = ParentOf(path);
    return st.st_dev;
}

// The user's Trash, made where missing (with the folders above it) when `make` says so.
HeldTrash HoldHomeTrash(bool make)
{
    const QByteArray data = DataHome();
    if (!make) {
        Fd at(::open(data.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return at.ok() ? HoldTrash(at.get(), data, "Trash", {}, false) : HeldTrash();
    }
    Fd at(::open("/", kFolderFlags));
    QByteArray made;
    for (const QByteArray& part : data.split('/')) {
        if (part.isEmpty() || !at.ok())
            continue;
        made += '/' + part;
        // The folders above the Trash are the user's own, as the home is: taken as they lead.
        if (::mkdirat(at.get(), part.constData(), 0700) != 0 && errno != EEXIST)
            return {};
        at = Fd(::openat(at.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!at.ok())
        return {};
    return HoldTrash(at.get(), made.isEmpty() ? "/" : made, "Trash", {}, true);
}

// The tops a ScopedTrashTops gives, while one lives.
std::atomic<const QList<QByteArray>*> g_givenTops{nullptr};

// A top as a path compares: no "/" at its end but the root's.
QByteArray PlainTop(QByteArray top)
{
    while (top.size() > 1 && top.endsWith('/'))
        top.chop(1);
    return top;
}

// An absolute path as the kernel names a folder (tops are compared with such names): no empty
// or "." step, no "/" at its end but the root's. "" for a relative path or one with a ".."
// step, which names no folder by its text alone.
QByteArray KernelFolderPath(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return {};
    QByteArray plain;
    for (const QByteArray& step : path.split('/')) {
        if (step == "..")
            return {};
        if (!step.isEmpty() && step != ".")
            plain += '/' + step;
    }
    return plain.isEmpty() ? QByteArray("/") : plain;
}

// The path the kernel gives the folder held by `fd` ("" when it has none, or it was deleted).
QByteArray RealPathOf(int fd)
{
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer || buffer[0] != '/')
        return {};
    struct stat held, named;
    const QByteArray path(buffer, n);
    // A folder deleted meanwhile, or one whose name another took, is no place to find a top by.
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino)
        return {};
    return path;
}

// A record's Path: a path, with no NUL and no "." or ".." step.
bool IsSoundRecordPath(const QByteArray& path)
{
    if (path.isEmpty() || path.contains('\0'))
        return false;
    for (const QByteArray& step : path.split('/')) {
        if (step == "." || step == "..")
            return false;
    }
    return true;
}

// The Trash at the top `topdir` of a file system: the administrator's sticky ".Trash" (a
// folder of this user's within), else this user's own ".Trash-UID". Made where missing
// and allowed.
HeldTrash HoldTopTrash(const QByteArray& topdir, bool make)
{
    Fd top(::open(topdir.constData(), kFolderFlags));
    if (!top.ok())
        return {};
    const TopTrashNames names = TopTrashNamesAt(top.get());
    struct stat st;
    if (names.sharedThere) {
        Fd shared(::openat(top.get(), names.shared.constData(), kFolderFlags));
        if (shared.ok() && (make || ::fstatat(shared.get(), names.inShared.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)) {
            HeldTrash trash = HoldTrash(shared.get(), topdir + (topdir == "/" ? "" : "/") + names.shared,
                                        names.inShared.constData(), topdir, make);
            if (trash.ok())
                return trash;
        }
    }
    if (!make && ::fstatat(top.get(), names.own.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return HoldTrash(top.get(), topdir, names.own.constData(), topdir, make);
}

// The Trash's "directorysizes", as every file manager of the host keeps it: for each folder
// entry its bytes and the modification time (seconds) of its record then, by its name
// percent-encoded. Read as a file any program may write: a regular file only, bounded.
struct FolderSize {
    int64_t bytes = 0;
    int64_t recordTime = 0;
};
using FolderSizes = QHash<QByteArray, FolderSize>;
constexpr FolderSize kSizeNotKnown{-1, 0};
const char kFolderSizes[] = "directorysizes";

FolderSizes ReadFolderSizes(int trashFolder)
{
    FolderSizes sizes;
    APIRET rc = NO_ERROR;
    struct stat st;
    Fd fd(OpenRegularFileAt(trashFolder, kFolderSizes, SeenKind::Nothing, &rc, &st));
    QByteArray text;
    if (!fd.ok() || ReadOpenFile(fd.get(), 16 << 20, &text, &st) != NO_ERROR)
        return sizes;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool bytesRead = false, timeRead = false;
        const FolderSize size{fields.value(0).toLongLong(&bytesRead), fields.value(1).toLongLong(&timeRead)};
        const QByteArray name = QByteArray::fromPercentEncoding(fields.value(2));
        if (fields.size() == 3 && bytesRead && size.bytes >= 0 && timeRead && IsPlainEntryName(name))
            sizes.insert(name, size);
    }
    return sizes;
}

// Writes the sizes the Trash's folder entries still there have, with `name`'s given (when
// `name` is not empty; a size below 0 forgets `name`'s): a new file named over the old, so
// that no reader meets half of it.
void KeepFolderSizes(int trashFolder, int files, const QByteArray& name = {}, FolderSize size = {})
{
    const FolderSizes before = ReadFolderSizes(trashFolder);
    bool changed = !name.isEmpty() && (size.bytes >= 0 || before.contains(name));
    if (!changed && before.isEmpty())
        return;
    QByteArray text;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        struct stat st;
        if (it.key() == name)
            continue;
        if (::fstatat(files, it.key().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
            changed = true;
            continue;
        }
        text += QByteArray::number(it->bytes) + ' ' + QByteArray::number(it->recordTime) + ' ' + it.key().toPercentEncoding() + '\n';
    }
    if (!name.isEmpty() && size.bytes >= 0)
        text += QByteArray::number(size.bytes) + ' ' + QByteArray::number(size.recordTime) + ' ' + name.toPercentEncoding() + '\n';
    if (!changed)
        return;
    for (int n = 0; n < 100; ++n) {
        const QByteArray temp = QByteArray(kFolderSizes) + '.' + QByteArray::number(::getpid()) + '.' + QByteArray::number(n);
        Fd out(::openat(trashFolder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.ok() && errno == EEXIST)
            continue;
        // Only a cache: a file not written leaves the sizes unknown, nothing else.
        if (out.ok()
            && (WriteAll(out.get(), text.constData(), size_t(text.size())) != NO_ERROR
                || ::renameat(trashFolder, temp.constData(), trashFolder, kFolderSizes) != 0))
            ::unlinkat(trashFolder, temp.constData(), 0);
        return;
    }
}

// The bytes of the entry `name` of `folder` and, for a folder, of everything in it on the
// same file system: a disk mounted inside (a network one, a whole drive) is not walked.
int64_t SizeAt(int folder, const char* name, bool* isFolder = nullptr)
{
    struct stat st, above;
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (isFolder)
        *isFolder = S_ISDIR(st.st_mode);
    if (!S_ISDIR(st.st_mode))
        return S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    if (::fstat(folder, &above) != 0 || above.st_dev != st.st_dev)
        return 0;
    Fd inner(::openat(folder, name, kFolderFlags));
    DIR* dir = inner.ok() ? ::fdopendir(::dup(inner.get())) : nullptr;
    if (!dir)
        return 0;
    int64_t total = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            total += SizeAt(inner.get(), entry->d_name);
    }
    ::closedir(dir);
    return total;
}

QList<QByteArray> NamesIn(int folder)
{
    QList<QByteArray> names;
    DIR* dir = ::fdopendir(::dup(folder));
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

HeldTrash HoldTrashAt(const QString& trashFolder)
{
    const QByteArray path = HostNameToBytes(trashFolder);
    Fd parent(::open(ParentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    HeldTrash trash;
    trash.path = path;
    trash.folder = Fd(parent.ok() ? ::openat(parent.get(), NameOf(path).constData(), kFolderFlags) : -1);
    if (trash.folder.ok()) {
        trash.files = Fd(::openat(trash.folder.get(), "files", kFolderFlags));
        trash.info = Fd(::openat(trash.folder.get(), "info", kFolderFlags));
    }
    return trash;
}

// Every Trash there is of this user, each once; none is made: the user's and those at the
// tops, or with `tops` the user's and those Trash folders only.
std::vector<HeldTrash> AllTrashes(const QList<QByteArray>* tops = nullptr)
{
    std::vector<HeldTrash> trashes;
    QList<QPair<dev_t, ino_t>> seen;
    auto add = [&](HeldTrash trash) {
        struct stat st;
        if (!trash.ok() || ::fstat(trash.folder.get(), &st) != 0 || seen.contains(qMakePair(st.st_dev, st.st_ino)))
            return;
        seen.append(qMakePair(st.st_dev, st.st_ino));
        trashes.push_back(std::move(trash));
    };
    add(HoldHomeTrash(false));
    if (tops) {
        for (const QByteArray& trash : *tops)
            add(HoldTrashAt(HostNameFromBytes(trash)));
    } else {
        for (const QByteArray& top : TrashTops())
            add(HoldTopTrash(top, false));
    }
    return trashes;
}

// The Path and DeletionDate of the record open as `fd` (a regular file, `opened` its state).
bool ReadOpenRecord(int fd, const struct stat& opened, QByteArray* path, QByteArray* date)
{
    QByteArray text;
    if (ReadOpenFile(fd, 65536, &text, &opened) != NO_ERROR)
        return false;
    bool inGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Trash Info]";
        else if (inGroup && line.startsWith("Path="))
            *path = QByteArray::fromPercentEncoding(line.mid(5));
        else if (inGroup && line.startsWith("DeletionDate="))
            *date = line.mid(13);
    }
    return !path->isEmpty();
}

// The record's Path and DeletionDate.
bool ReadRecord(int info, const QByteArray& recordName, QByteArray* path, QByteArray* date, int64_t* recordTime = nullptr)
{
    APIRET rc = NO_ERROR;
    struct stat st;
    Fd fd(OpenRegularFileAt(info, recordName.constData(), SeenKind::Nothing, &rc, &st));
    if (!fd.ok() || !ReadOpenRecord(fd.get(), st, path, date))
        return false;
    if (recordTime)
        *recordTime = st.st_mtim.tv_sec;
    return true;
}


// A record's DeletionDate, "YYYY-MM-DDThh:mm:ss" in local time; invalid for anything else.
// Read by hand: a parser of formats costs more than the rest of a record's reading.
QDateTime DeletionDateOf(const QByteArray& text)
{
    static const char shape[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != qsizetype(sizeof shape - 1))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape[i] == 'd' ? !std::isdigit(uchar(text[i])) : text[i] != shape[i])
            return {};
    }
    const auto number = [&](int at, int length) { return text.mid(at, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// The mark of the process whose deletion named an entry so (DeletingName); "" for any other name.
QByteArray DeletingMark(const QByteArray& name)
{
    if (!name.startsWith(kDeletingPrefix))
        return {};
    const QByteArray marked = name.mid(kDeletingPrefix.size());
    const qsizetype counter = marked.lastIndexOf('.');
    bool counted = false;
    marked.mid(counter + 1).toUInt(&counted);
    if (counter <= 0 || !counted)
        return {};
    // The machine, its boot, the process and its start: the last two numbers (a name trashed
    // again beside one that reads so, "NAME.2", is no deletion's).
    const QByteArray mark = marked.left(counter);
    const QList<QByteArray> parts = mark.split('-');
    bool pid = false, start = false;
    if (parts.size() == 4) {
        parts[2].toLongLong(&pid);
        parts[3].toULongLong(&start);
    }
    return pid && start ? mark : QByteArray();
}

// Whether the entry `name` of `trash` is one a deletion for good took out of reach under a
// name of its own (DeletingName): its name reads so, and its record, where there is one, tells
// another name (the one the entry had). An entry trashed under such a name, its record telling
// that very name, is the user's entry, whatever its name reads as.
bool TakenByDeletion(const HeldTrash& trash, const QByteArray& name)
{
    if (DeletingMark(name).isEmpty())
        return false;
    QByteArray path, date;
    return !ReadRecord(trash.info.get(), name + kInfoSuffix, &path, &date) || NameOf(path) != name;
}

// Whether the record `recordName` of a Trash names an entry the Trash lists: a record that
// reads, whose entry is there. `entry` (when given) is filled with what the record tells.
// A record that reaches beyond its entry is not listed, and `unsound` (when given) says so.
bool ListedEntry(const HeldTrash& trash, const QByteArray& recordName, TrashEntry* entry, bool* unsound = nullptr,
                 const FolderSizes* sizes = nullptr)
{
    if (!recordName.endsWith(kInfoSuffix))
        return false;
    const QByteArray name = recordName.chopped(kInfoSuffix.size());
    if (!IsPlainEntryName(name)) {
        if (unsound)
            *unsound = true;
        return false;
    }
    // An entry being deleted for good, with its record, is no longer the Trash's.
    if (TakenByDeletion(trash, name))
        return false;
    QByteArray path, date;
    int64_t recordTime = 0;
    struct stat st;
    if (::fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !ReadRecord(trash.info.get(), recordName, &path, &date, &recordTime))
        return false;
    if (!IsSoundRecordPath(path)) {
        if (unsound)
            *unsound = true;
        return false;
    }
    if (!entry)
        return true;
    // A relative Path is from the folder that holds the Trash: the top, or the user's data folder.
    if (!path.startsWith('/')) {
        const QByteArray from = trash.topdir.isEmpty() ? ParentOf(trash.path) : trash.topdir;
        path = from + (from.endsWith('/') ? "" : "/") + path;
    }
    entry->trashFolder = HostNameFromBytes(trash.path);
    entry->name = HostNameFromBytes(name);
    entry->originalHost = HostNameFromBytes(path);
    entry->original = FromHostPath(entry->originalHost);
    entry->deleted = DeletionDateOf(date);
    // Only the records are read: a folder's bytes as "directorysizes" tells them for this
    // record, never by walking its tree.
    entry->folder = S_ISDIR(st.st_mode);
    entry->inode = uint64_t(st.st_ino);
    entry->size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    if (entry->folder) {
        const auto known = sizes ? sizes->constFind(name) : FolderSizes::const_iterator();
        entry->size = sizes && known != sizes->cend() && known->recordTime == recordTime ? known->bytes : -1;
    }
    return true;
}

// The record `name`.trashinfo of an entry a deletion for good took: a regular file only, never
// waited on nor reached through a link; `opened` gets its state.
Fd OpenTakenRecord(const HeldTrash& trash, const QByteArray& name, struct stat* opened)
{
    Fd record(::openat(trash.info.get(), (name + kInfoSuffix).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record.ok() || ::fstat(record.get(), opened) != 0 || !S_ISREG(opened->st_mode))
        return Fd();
    return record;
}

// That record, locked `how` (LOCK_SH, LOCK_EX) without waiting; no descriptor when another
// holds it.
Fd HeldRecord(const HeldTrash& trash, const QByteArray& name, int how)
{
    struct stat st;
    Fd record = OpenTakenRecord(trash, name, &st);
    if (!record.ok() || ::flock(record.get(), how | LOCK_NB) != 0)
        return Fd();
    return record;
}

// Whether the entry `name` of `trash` is what a deletion for good left when its process ended
// midway (DeletingName), that process known to be gone and its record, where there is one, held
// by no deletion: a deletion that still holds its record runs, whatever its mark tells (another
// machine's may read as this one's). `lock`, when given, then holds that record for the one
// finishing it.
bool IsLeftover(const HeldTrash& trash, const QByteArray& name, Fd* lock = nullptr)
{
    if (!LeftByGoneDeletion(name))
        return false;
    struct stat st;
    Fd record = OpenTakenRecord(trash, name, &st);
    // No record: nothing to hold. Anything there that could not be held (a link, a folder, one
    // the user may not read) keeps the entry.
    if (!record.ok())
        return ::fstatat(trash.info.get(), (name + kInfoSuffix).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    // Read once, as TakenByDeletion reads it (one that does not read tells no name), and locked
    // through the very descriptor read: what it told is what is held.
    QByteArray path, date;
    ReadOpenRecord(record.get(), st, &path, &date);
    if (NameOf(path) == name || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    if (lock)
        *lock = std::move(record);
    return true;
}

bool HasListedEntry(const std::vector<HeldTrash>& trashes)
{
    for (const HeldTrash& trash : trashes) {
        for (const QByteArray& recordName : NamesIn(trash.info.get())) {
            if (ListedEntry(trash, recordName, nullptr))
                return true;
        }
    }
    return false;
}

} // namespace

QList<QByteArray> TrashTops()
{
    if (const QList<QByteArray>* given = g_givenTops.load())
        return *given;
    // Tops given to the program (the tests give every program they start theirs, often none).
    if (qEnvironmentVariableIsSet(kTrashTopsVariable)) {
        QList<QByteArray> tops;
        for (const QByteArray& item : qgetenv(kTrashTopsVariable).split(':')) {
            const QByteArray top = KernelFolderPath(item);
            if (!top.isEmpty() && !tops.contains(top))
                tops.append(top);
        }
        return tops;
    }
    // A test reaches no Trash of the machine's file systems that it did not give.
    if (!qEnvironmentVariableIsEmpty("QOR_TEST"))
        return {};
    QList<QByteArray> tops;
    for (const MountEntry& mount : ParseMountInfo(ReadMountInfo())) {
        const QByteArray top = PlainTop(HostNameToBytes(mount.point));
        if (!tops.contains(top))
            tops.append(top);
    }
    return tops;
}

ScopedTrashTops::ScopedTrashTops(QList<QByteArray> tops) : m_tops(std::move(tops)), m_before(g_givenTops.load())
{
    for (QByteArray& top : m_tops)
        top = PlainTop(top);
    g_givenTops.store(&m_tops);
}

ScopedTrashTops::~ScopedTrashTops()
{
    g_givenTops.store(m_before);
}

namespace {

// The deepest of `tops` on `device` above the real path of the folder held by `folder`.
QByteArray TopAmong(int folder, dev_t device, const QList<QByteArray>& tops)
{
    const QByteArray real = RealPathOf(folder);
    if (real.isEmpty())
        return {};
    QByteArray best;
    for (const QByteArray& top : tops) {
        const bool above = top == "/" || real == top || real.startsWith(top + '/');
        if (!above || top.size() <= best.size())
            continue;
        struct stat st;
        if (::stat(top.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device)
            best = top;
    }
    return best;
}

} // namespace

QByteArray TopOfEntry(int folder, dev_t device)
{
    return TopAmong(folder, device, TrashTops());
}

QByteArray DeletingName(const QByteArray& processMark, int n)
{
    return kDeletingPrefix + processMark + '.' + QByteArray::number(n);
}

bool LeftByGoneDeletion(const QByteArray& name)
{
    const QByteArray mark = DeletingMark(name);
    return !mark.isEmpty() && MarkOfGoneProcess(mark);
}

QByteArray TrashInfoText(const QByteArray& path, const QDateTime& when)
{
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate="
        + when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

APIRET MoveToTrash(const QString& path, bool shorterName)
{
    const QByteArray host = HostNameToBytes(ToHostPath(FullPath(path)));
    const QByteArray name = NameOf(host);
    if (host.isEmpty() || name.isEmpty() || name == "." || name == "..")
        return ERROR_FILE_NOT_FOUND;
    const QByteArray folderPath = ParentOf(host);
    Fd folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.ok())
        return ERROR_PATH_NOT_FOUND;
    struct stat item, held;
    if (::fstatat(folder.get(), name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
    // A mount point (another disk mounted on it) moves nowhere: it is busy, not on a drive
    // without a Trash, whose answer would delete the disk mounted there for good. Folders
    // only: a file of an overlay's lower layer may tell that layer's device.
    if (::fstat(folder.get(), &held) != 0 || (S_ISDIR(item.st_mode) && held.st_dev != item.st_dev))
        return ResultFromErrno(EBUSY);

    HeldTrash trash;
    QByteArray recorded = host;
    bool home = item.st_dev == DeviceOfNearest(DataHome() + "/Trash");
    if (home) {
        trash = HoldHomeTrash(true);
        // The home's file system mounted again elsewhere (a bind mount) renames nothing into
        // the user's Trash: its own top's Trash takes it.
        home = !trash.ok() || OnOneMount(folder.get(), trash.files.get());
    }
    if (!home) {
        // The file system of the folder as it was opened: a link on the way (~/Data to
        // another disk) leads to that disk's top, and the record names the entry from there.
        const QByteArray real = RealPathOf(folder.get());
        const QByteArray topdir = real.isEmpty() ? QByteArray() : TopOfEntry(folder.get(), item.st_dev);
        if (topdir.isEmpty())
            return ERROR_NOT_SUPPORTED;
        trash = HoldTopTrash(topdir, true);
        const QByteArray full = (real == "/" ? QByteArray() : real) + '/' + name;
        recorded = full.mid(topdir == "/" ? 1 : topdir.size() + 1);
    }
    if (!trash.ok())
        return ERROR_NOT_SUPPORTED;
    struct stat trashStat;
    if (::fstat(trash.files.get(), &trashStat) != 0 || trashStat.st_dev != item.st_dev)
        return ERROR_NOT_SUPPORTED;
    // The Trash's own folders and what they hold directly stay: its "info" gone in as an entry
    // would take every other entry's record with it.
    for (const Fd* own : {&trash.folder, &trash.files, &trash.info}) {
        struct stat st;
        if (::fstat(own->get(), &st) != 0 || (st.st_dev == held.st_dev && st.st_ino == held.st_ino)
            || (st.st_dev == item.st_dev && st.st_ino == item.st_ino))
            return ERROR_ACCESS_DENIED;
    }

    // Its record's name, NAME.trashinfo, must be a name too: a longer one goes in under a
    // shorter name when the caller allows it; its record keeps its own, under which it comes
    // back.
    const bool tooLong = name.size() + kInfoSuffix.size() > NAME_MAX;
    if (tooLong && !shorterName)
        return ERROR_FILENAME_EXCED_RANGE;
    const QByteArray record = TrashInfoText(recorded, CurrentClock().now());
    for (int n = 1;; ++n) {
        const QByteArray counter = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
        const qsizetype room = NAME_MAX - kInfoSuffix.size() - counter.size();
        const QByteArray candidate = (name.size() > room ? CutBetweenCharacters(name, room) : name) + counter;
        if (!IsPlainEntryName(candidate))
            continue;
        const QByteArray recordName = candidate + kInfoSuffix;
        Fd info(::openat(trash.info.get(), recordName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600));
        if (!info.ok()) {
            if (errno == EEXIST)
                continue;
            return errno == EROFS || errno == EACCES ? ERROR_NOT_SUPPORTED : ResultFromErrno(errno);
        }
        if (const APIRET rc = WriteAll(info.get(), record.constData(), size_t(record.size())); rc != NO_ERROR) {
            ::unlinkat(trash.info.get(), recordName.constData(), 0);
            return rc;
        }
        const int error = NameWithoutReplacing(folder.get(), name.constData(), trash.files.get(), candidate.constData());
        if (error == 0) {
            // Its bytes counted once, as it goes in, so that no listing walks its tree.
            struct stat written;
            if (S_ISDIR(item.st_mode) && ::fstat(info.get(), &written) == 0)
                KeepFolderSizes(trash.folder.get(), trash.files.get(), candidate,
                                {SizeAt(trash.files.get(), candidate.constData()), int64_t(written.st_mtim.tv_sec)});
            return NO_ERROR;
        }
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
        if (error == EEXIST)
            continue; // an entry left without its record: another name
        if (error == NamingNotOffered || error == EXDEV)
            return ERROR_NOT_SUPPORTED;
        return ResultFromErrno(error);
    }
}

QList<TrashEntry> TrashEntries(QStringList* unsound, QStringList* leftovers)
{
    QList<TrashEntry> entries;
    for (const HeldTrash& trash : AllTrashes()) {
        if (leftovers) {
            for (const QByteArray& name : NamesIn(trash.files.get())) {
                if (IsLeftover(trash, name))
                    leftovers->append(HostNameFromBytes(trash.path + "/files/" + name));
            }
        }
        const FolderSizes sizes = ReadFolderSizes(trash.folder.get());
        for (const QByteArray& recordName : NamesIn(trash.info.get())) {
            TrashEntry entry;
            bool reachesBeyond = false;
            if (ListedEntry(trash, recordName, &entry, &reachesBeyond, &sizes))
                entries.append(entry);
            else if (reachesBeyond && unsound)
                unsound->append(HostNameFromBytes(trash.path + "/info/" + recordName));
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TrashEntry& a, const TrashEntry& b) { return a.deleted > b.deleted; });
    return entries;
}

bool TrashHasEntries()
{
    return HasListedEntry(AllTrashes());
}

bool TrashHasEntries(const QList<QByteArray>& topTrashFolders)
{
    return HasListedEntry(AllTrashes(&topTrashFolders));
}
QByteArray HomeTrashFolder()
{
    return DataHome() + "/Trash";
}

QList<QByteArray> DriveTops()
{
    const dev_t home = DeviceOfNearest(HomeTrashFolder());
    const QList<QByteArray> trashTops = TrashTops();
    QList<QByteArray> tops;
    for (const Drive& drive : DriveTable::current().drives()) {
        const QByteArray root = HostNameToBytes(drive.root);
        Fd held(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!held.ok() || ::fstat(held.get(), &st) != 0 || st.st_dev == home)
            continue;
        const QByteArray top = TopAmong(held.get(), st.st_dev, trashTops);
        if (!top.isEmpty() && !tops.contains(top))
            tops.append(top);
    }
    return tops;
}

TopTrashNames TopTrashNamesAt(int at, const QByteArray& path)
{
    TopTrashNames names;
    const QByteArray uid = QByteArray::number(::geteuid());
    names.inShared = uid;
    names.own = ".Trash-" + uid;
    const QByteArray shared = at == AT_FDCWD ? path + (path.endsWith('/') ? "" : "/") + names.shared : names.shared;
    struct stat st;
    names.sharedThere = ::fstatat(at, shared.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
        && (st.st_mode & S_ISVTX);
    return names;
}

QByteArray TopTrashFolderAt(const QByteArray& top)
{
    const QByteArray at = top == "/" ? QByteArray() : top;
    const TopTrashNames names = TopTrashNamesAt(AT_FDCWD, top);
    // The user's folders are the user's own, as the Trash's listing takes them.
    const auto isOwnFolder = [](const QByteArray& path) {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    };
    const QByteArray shared = at + '/' + names.shared + '/' + names.inShared;
    if (names.sharedThere && isOwnFolder(shared))
        return shared;
    const QByteArray own = at + '/' + names.own;
    return isOwnFolder(own) ? own : QByteArray();
}

QList<QByteArray> TopTrashFolders()
{
    QList<QByteArray> folders;
    for (const HeldTrash& trash : AllTrashes()) {
        if (!trash.topdir.isEmpty())
            folders.append(trash.path);
    }
    return folders;
}

APIRET RestoreFromTrash(const TrashEntry& entry, const QString& asName)
{
    const HeldTrash trash = HoldTrashAt(entry.trashFolder);
    if (!trash.ok())
        return ERROR_PATH_NOT_FOUND;
    const QByteArray name = HostNameToBytes(entry.name);
    const QByteArray original = HostNameToBytes(entry.originalHost);
    if (!IsPlainEntryName(name) || !original.startsWith('/') || !IsSoundRecordPath(original))
        return ERROR_INVALID_NAME;
    const QByteArray target = asName.isEmpty() ? NameOf(original) : HostNameToBytes(asName);
    if (!IsPlainEntryName(target))
        return ERROR_INVALID_NAME;
    // A name the user gives is a name of the suite's, where "\\" parts folders: never one
    // host name holding it, which the suite would never list.
    if (!asName.isEmpty() && target.contains('\\'))
        return ERROR_INVALID_NAME;
    const QByteArray parentPath = ParentOf(original);
    Fd up(::open(ParentOf(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Fd folder(parentPath == "/" ? ::open("/", kFolderFlags)
                                : up.ok() ? ::openat(up.get(), NameOf(parentPath).constData(), kFolderFlags) : -1);
    if (!folder.ok())
        return ERROR_PATH_NOT_FOUND;
    const int error = NameWithoutReplacing(trash.files.get(), name.constData(), folder.get(), target.constData());
    if (error == EEXIST)
        return ERROR_ALREADY_EXISTS;
    if (error != 0)
        return error == EXDEV ? ERROR_NOT_SAME_DEVICE : ResultFromErrno(error);
    ::unlinkat(trash.info.get(), (name + kInfoSuffix).constData(), 0);
    KeepFolderSizes(trash.folder.get(), trash.files.get());
    return NO_ERROR;
}

namespace {

// What a removal could not remove, told into `left` (when given): each host path with its error.
RemovalFailed TellInto(QStringList* left)
{
    if (!left)
        return {};
    return [left](const QByteArray& path, int error) {
        left->append(HostNameFromBytes(path) + QStringLiteral(" (") + QString::number(ResultFromErrno(error)) + u')');
    };
}

// Finishes off what deletions whose processes are gone left in `trash` (IsLeftover): each
// such entry, and the record it took with it, deleted as it was asked. EINTR when stopped.
int FinishLeftovers(const HeldTrash& trash, QStringList* left, TrashDeletion* deletion)
{
    for (const QByteArray& name : NamesIn(trash.files.get())) {
        Fd record;
        if (!IsLeftover(trash, name, &record))
            continue;
        const int error = RemoveTreeAt(trash.files.get(), name, trash.path + "/files/" + name, TellInto(left), deletion);
        if (error == EINTR)
            return EINTR;
        if (error == 0)
            ::unlinkat(trash.info.get(), (name + kInfoSuffix).constData(), 0);
    }
    return 0;
}

// Deletes the entry `entry` names in `trash` and its record, while that record still tells
// what it told when the entry was listed (its place, its date, and the same file or folder):
// an entry restored meanwhile, whose name another took, or whose record was replaced, is not
// the one the user was asked about. ERROR_FILE_NOT_FOUND when it is no longer that entry.
// The entry is first taken out of reach under a name no record names: a program restoring it
// meanwhile finds nothing to move, rather than getting back a folder emptied as it goes. Stopped
// or failed midway, what is left goes back under its name.
APIRET DeleteListedEntry(const HeldTrash& trash, const TrashEntry& entry, QStringList* left, TrashDeletion* deletion)
{
    const QByteArray name = HostNameToBytes(entry.name);
    if (!IsPlainEntryName(name))
        return ERROR_INVALID_NAME;
    TrashEntry now;
    struct stat listed;
    if (!ListedEntry(trash, name + kInfoSuffix, &now) || now.originalHost != entry.originalHost || now.deleted != entry.deleted
        || ::fstatat(trash.files.get(), name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0
        || (entry.inode != 0 && uint64_t(listed.st_ino) != entry.inode))
        return ERROR_FILE_NOT_FOUND;
    static std::atomic<int> taken{0};
    const QByteArray mark = OwnProcessMark();
    QByteArray held = name;
    for (int n = 0; n < 100; ++n) {
        const QByteArray out = DeletingName(mark, taken.fetch_add(1));
        const int error = NameWithoutReplacing(trash.files.get(), name.constData(), trash.files.get(), out.constData());
        if (error == ENOENT)
            return ERROR_FILE_NOT_FOUND; // restored, or deleted, by another meanwhile
        if (error == 0)
            held = out;
        // Where nothing can be named without replacing, it is deleted where it is.
        if (error != EEXIST)
            break;
    }
    // Its record goes with it, so that a deletion that ends midway (killed) leaves no record of
    // an entry that is no longer there; the one that finishes it removes that record too.
    const QByteArray record = name + kInfoSuffix;
    const bool recordTaken = held != name
                             && NameWithoutReplacing(trash.info.get(), record.constData(), trash.info.get(),
                                                     (held + kInfoSuffix).constData())
                                    == 0;
    // Held while it runs, for every process that might finish it (FinishLeftovers): a lock
    // ends with its process, and is seen over the network, where a process's mark may mislead.
    const Fd lock = recordTaken ? HeldRecord(trash, held, LOCK_SH) : Fd();
    const auto giveBack = [&] {
        // The record first: a restore meanwhile finds the entry only with its record back.
        if (recordTaken)
            NameWithoutReplacing(trash.info.get(), (held + kInfoSuffix).constData(), trash.info.get(), record.constData());
        if (held != name)
            NameWithoutReplacing(trash.files.get(), held.constData(), trash.files.get(), name.constData());
    };
    struct stat st;
    if (::fstatat(trash.files.get(), held.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != listed.st_dev
        || st.st_ino != listed.st_ino) {
        giveBack();
        return ERROR_FILE_NOT_FOUND;
    }
    const qsizetype told = left ? left->size() : 0;
    const int error = RemoveTreeAt(trash.files.get(), held, trash.path + "/files/" + held, TellInto(left), deletion);
    if (error) {
        giveBack();
        // What is left is told by the name it is left under.
        if (left && held != name) {
            const QString taken = HostNameFromBytes(trash.path + "/files/" + held);
            const QString back = HostNameFromBytes(trash.path + "/files/" + name);
            for (qsizetype i = told; i < left->size(); ++i) {
                if ((*left)[i].startsWith(taken))
                    (*left)[i] = back + (*left)[i].mid(taken.size());
            }
        }
        // Stopped or failed midway: the bytes it had are no longer its bytes.
        KeepFolderSizes(trash.folder.get(), trash.files.get(), name, kSizeNotKnown);
        return error == EINTR ? ERROR_INTERRUPT : ResultFromErrno(error);
    }
    ::unlinkat(trash.info.get(), (recordTaken ? held + kInfoSuffix : record).constData(), 0);
    return NO_ERROR;
}

// How a deletion of listed entries goes on past an entry it could not delete.
enum class AtFailure { Stop, GoOn };
// How it takes an entry gone meanwhile, or no longer the one listed: left untold, or told as
// its failure (ERROR_FILE_NOT_FOUND).
enum class WhenGone { Skip, Fail };

// Deletes the listed `entries` for good, each as DeleteListedEntry deletes it, in their order
// Trash by Trash: each Trash held once, what deletions left there finished once and its folder
// sizes written once, after its entries. An entry gone meanwhile, or no longer the one listed,
// is left, and told only as `whenGone` says. The first error is returned, the index of its
// entry in `failed` (when given); `atFailure` tells whether the rest is deleted still (a Trash
// no longer there is then skipped: gone with everything in it, or no longer this user's) or
// stays. Stopped: ERROR_INTERRUPT, what is left stays.
APIRET DeleteListedEntries(const QList<TrashEntry>& entries, AtFailure atFailure, WhenGone whenGone, QStringList* left,
                           TrashDeletion* deletion, qsizetype* failed = nullptr)
{
    QStringList order;
    QHash<QString, QList<qsizetype>> byTrash;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QList<qsizetype>& inTrash = byTrash[entries[i].trashFolder];
        if (inTrash.isEmpty())
            order.append(entries[i].trashFolder);
        inTrash.append(i);
    }
    APIRET result = NO_ERROR;
    const auto fail = [&](qsizetype i, APIRET rc) {
        if (result != NO_ERROR)
            return;
        result = rc;
        if (failed)
            *failed = i;
    };
    for (const QString& folder : std::as_const(order)) {
        const QList<qsizetype>& inTrash = byTrash[folder];
        const HeldTrash trash = HoldTrashAt(folder);
        if (!trash.ok()) {
            if (atFailure == AtFailure::Stop) {
                fail(inTrash.first(), ERROR_PATH_NOT_FOUND);
                return result;
            }
            continue;
        }
        APIRET rc = NO_ERROR;
        for (const qsizetype i : inTrash) {
            rc = DeleteListedEntry(trash, entries[i], left, deletion);
            if (deletion)
                deletion->entries.fetch_add(1, std::memory_order_relaxed);
            if (rc == ERROR_FILE_NOT_FOUND && whenGone == WhenGone::Skip)
                rc = NO_ERROR;
            if (rc == NO_ERROR)
                continue;
            if (rc != ERROR_INTERRUPT)
                fail(i, rc);
            if (rc == ERROR_INTERRUPT || atFailure == AtFailure::Stop)
                break;
        }
        if (rc == NO_ERROR || (rc != ERROR_INTERRUPT && atFailure == AtFailure::GoOn)) {
            if (FinishLeftovers(trash, left, deletion) == EINTR)
                rc = ERROR_INTERRUPT;
        }
        KeepFolderSizes(trash.folder.get(), trash.files.get());
        if (rc == ERROR_INTERRUPT)
            return ERROR_INTERRUPT;
        if (rc != NO_ERROR && atFailure == AtFailure::Stop)
            return result;
    }
    return result;
}

} // namespace

APIRET DeleteFromTrash(const TrashEntry& entry, TrashDeletion* deletion)
{
    return DeleteListedEntries({entry}, AtFailure::Stop, WhenGone::Fail, nullptr, deletion);
}

APIRET DeleteEntriesFromTrash(const QList<TrashEntry>& chosen, qsizetype* failed, TrashDeletion* deletion)
{
    return DeleteListedEntries(chosen, AtFailure::Stop, WhenGone::Skip, nullptr, deletion, failed);
}

APIRET EmptyTrash(const QList<TrashEntry>& counted, QStringList* left, TrashDeletion* deletion)
{
    return DeleteListedEntries(counted, AtFailure::GoOn, WhenGone::Skip, left, deletion);
}

APIRET FinishTrashLeftovers(QStringList* left, TrashDeletion* deletion)
{
    for (const HeldTrash& trash : AllTrashes()) {
        const int error = FinishLeftovers(trash, left, deletion);
        KeepFolderSizes(trash.folder.get(), trash.files.get());
        if (error == EINTR)
            return ERROR_INTERRUPT;
    }
    return NO_ERROR;
}

} // namespace os2
