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

// The copiers whose processes this one can see, short: the machine by its name and the boot
// it runs since, and the process numbers it sees (a container has its own, and may have the
// machine's name). A folder shared over the network, or with a container, may hold the
// copies of a copier this one cannot see.
const QByteArray& MachineTag()
{
    static const QByteArray tag = [] {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        char space[64] = {};
        const ssize_t n = readlink("/proc/self/ns/pid", space, sizeof space - 1);
        QByteArray boot;
        ReadRegularHostFile(QStringLiteral("/proc/sys/kernel/random/boot_id"), 64, &boot);
        const QByteArray seen = QByteArray(host) + '\n' + boot.trimmed() + '\n' + QByteArray(space, int(std::max<ssize_t>(0, n)));
        return QCryptographicHash::hash(seen, QCryptographicHash::Sha1).toHex().left(8);
    }();
    return tag;
}

} // namespace

uint64_t ProcessStart(int64_t pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(qlonglong(pid)) + "/stat";
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return 0;
    // The fields after the program's name, which may hold blanks and ")": the start is the
    // 22nd field, the 20th after the name.
    const QByteArray stat(buffer, int(n));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return 0;
    return fields.at(19).toULongLong();
}

namespace {

// A name's part that says which process of which machine makes the copy.
QByteArray ProcessPart(int64_t pid, uint64_t processStart)
{
    return Prefix + MachineTag() + '-' + QByteArray::number(qlonglong(pid)) + '-'
           + QByteArray::number(qulonglong(processStart)) + '-';
}

QByteArray RandomPart()
{
    return QByteArray::number(qulonglong(QRandomGenerator::global()->generate64()), 36);
}

} // namespace

QByteArray CopyNameOf(int64_t pid, uint64_t processStart)
{
    return ProcessPart(pid, processStart) + RandomPart();
}

QByteArray NewCopyName()
{
    // Made once: a copier names a copy for every file.
    static const QByteArray mine = ProcessPart(getpid(), ProcessStart(getpid()));
    return mine + RandomPart();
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
        const QList<QByteArray> parts = name.mid(int(sizeof Prefix) - 1).split('-');
        if (parts.size() != 4 || parts.at(0) != MachineTag())
            continue;
        bool pidOk = false;
        bool startOk = false;
        const qlonglong pid = parts.at(1).toLongLong(&pidOk);
        const qulonglong start = parts.at(2).toULongLong(&startOk);
        if (!pidOk || !startOk || pid <= 0)
            continue;
        // Alive: the same process still runs. A process whose start cannot be read (another
        // user's, with /proc hiding it) counts as alive.
        const uint64_t now = ProcessStart(pid);
        if (now == start)
            continue;
        if (now == 0 && access(("/proc/" + QByteArray::number(pid)).constData(), F_OK) == 0)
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
