#include "platform/os/CopyInProgress.h"

#include "platform/os/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

constexpr char Prefix[] = ".qor-copy-";

// The copiers whose processes this one can see, short: the machine (its machine-id) and the
// process numbers it sees (a container has its own). A folder shared over the network, or
// with a container, may hold the copies of a copier this one cannot see.
const QByteArray& MachineTag()
{
    static const QByteArray tag = [] {
        QByteArray machine;
        if (ReadRegularHostFile(QStringLiteral("/etc/machine-id"), 64, &machine) != NO_ERROR || machine.trimmed().isEmpty()) {
            char host[256] = {};
            gethostname(host, sizeof host - 1);
            machine = host;
        }
        char space[64] = {};
        const ssize_t n = readlink("/proc/self/ns/pid", space, sizeof space - 1);
        const QByteArray seen = machine.trimmed() + '\n' + QByteArray(space, int(std::max<ssize_t>(0, n)));
        return QCryptographicHash::hash(seen, QCryptographicHash::Sha1).toHex().left(8);
    }();
    return tag;
}

// The boot the machine runs since: a copy made before it has ended, whatever process has
// its number now.
const QByteArray& BootTag()
{
    static const QByteArray tag = [] {
        QByteArray boot;
        ReadRegularHostFile(QStringLiteral("/proc/sys/kernel/random/boot_id"), 64, &boot);
        return QCryptographicHash::hash(boot.trimmed(), QCryptographicHash::Sha1).toHex().left(6);
    }();
    return tag;
}

enum class Seen { Running, Ended, Hidden };

// Whether a process runs, with its start; a zombie has ended. Hidden: there, but its state
// may not be read (another user's, where /proc hides it).
Seen SeeProcess(int64_t pid, uint64_t* start)
{
    *start = 0;
    const QByteArray folder = "/proc/" + QByteArray::number(qlonglong(pid));
    const int fd = open((folder + "/stat").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return access(folder.constData(), F_OK) == 0 ? Seen::Hidden : Seen::Ended;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return Seen::Ended;
    // The fields after the program's name, which may hold blanks and ")": the start is the
    // 22nd field, the 20th after the name.
    const QByteArray stat(buffer, int(n));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return Seen::Ended;
    *start = fields.at(19).toULongLong();
    return Seen::Running;
}

} // namespace

uint64_t ProcessStart(int64_t pid)
{
    uint64_t start = 0;
    SeeProcess(pid, &start);
    return start;
}

QByteArray ProcessMark(int64_t pid, uint64_t processStart, const QByteArray& boot)
{
    return MachineTag() + '-' + (boot.isEmpty() ? BootTag() : boot) + '-' + QByteArray::number(qlonglong(pid)) + '-'
           + QByteArray::number(qulonglong(processStart));
}

QByteArray OwnProcessMark()
{
    // Made once: a copier names a copy for every file.
    static const QByteArray mine = ProcessMark(getpid(), ProcessStart(getpid()));
    return mine;
}

bool MarkOfGoneProcess(const QByteArray& mark)
{
    const QList<QByteArray> parts = mark.split('-');
    if (parts.size() != 4 || parts.at(0) != MachineTag())
        return false;
    bool pidOk = false;
    bool startOk = false;
    const qlonglong pid = parts.at(2).toLongLong(&pidOk);
    const qulonglong start = parts.at(3).toULongLong(&startOk);
    if (!pidOk || !startOk || pid <= 0 || parts.at(1).isEmpty())
        return false;
    // Made in this boot: alive while the same process still runs. A process that may not
    // be looked at (another user's, with /proc hiding it) counts as alive.
    if (parts.at(1) == BootTag()) {
        uint64_t now = 0;
        const Seen seen = SeeProcess(pid, &now);
        if (seen == Seen::Hidden || (seen == Seen::Running && now == start))
            return false;
    }
    return true;
}

namespace {

// A name's part that says which process of which machine makes the copy.
QByteArray ProcessPart(int64_t pid, uint64_t processStart, const QByteArray& boot)
{
    return Prefix + ProcessMark(pid, processStart, boot) + '-';
}

QByteArray RandomPart()
{
    return QByteArray::number(qulonglong(QRandomGenerator::global()->generate64()), 36);
}

} // namespace

QByteArray CopyNameOf(int64_t pid, uint64_t processStart, const QByteArray& boot)
{
    return ProcessPart(pid, processStart, boot) + RandomPart();
}

QByteArray NewCopyName()
{
    return Prefix + OwnProcessMark() + '-' + RandomPart();
}

int RemoveDeadCopiesAt(int folderFd)
{
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return 0;
    }
    const uid_t me = geteuid();
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.startsWith(Prefix))
            continue;
        // The process's mark, then the random part.
        const QByteArray marked = name.mid(int(sizeof Prefix) - 1);
        const qsizetype random = marked.lastIndexOf('-');
        if (random < 0 || !MarkOfGoneProcess(marked.left(random)))
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != me
            || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        if (unlinkat(dirfd(dir), name.constData(), 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace os2
