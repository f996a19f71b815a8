#include "platform/os/AtOnce.h"

#include "platform/os/RegularFile.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <sched.h>

namespace os2 {

namespace {

// Measured with 100,000 entries of a folder, each state asked with fstatat (medians of
// alternated runs on a loaded machine): on one processor one thread took 384 ms, two
// 406 ms, four 401 ms; on two one thread 328 ms, two 205 ms, four 205 ms; on four one
// thread 371 ms, four 125 ms, eight 130 ms. A thread pays for a processor it may run on,
// no more.
constexpr int MostThreads = 4;

// The kernel's small files of the process and its control groups.
constexpr qint64 MostKernelFileBytes = 1 << 20;

QByteArray kernelFile(const QString& path)
{
    QByteArray data;
    return ReadRegularHostFile(path, MostKernelFileBytes, &data) == NO_ERROR ? data : QByteArray();
}

// A quota of `quota` microseconds in every `period`, as processors; 0 for none ("max" or
// -1, which read as no number or as none).
int processorsOf(const QByteArray& quotaText, const QByteArray& periodText)
{
    bool quotaOk = false, periodOk = false;
    const double quota = quotaText.trimmed().toDouble(&quotaOk);
    const double period = periodText.trimmed().toDouble(&periodOk);
    if (!quotaOk || !periodOk || quota <= 0 || period <= 0)
        return 0;
    return std::max(1, int(std::ceil(quota / period)));
}

// cgroup v2: "max 100000" or "200000 100000".
int processorsOfCpuMax(const QByteArray& text)
{
    const QList<QByteArray> fields = text.simplified().split(' ');
    return fields.size() < 2 ? 0 : processorsOf(fields[0], fields[1]);
}

struct Hierarchy {
    bool v2 = false;
    QByteArray mountRoot;  // the folder of the hierarchy that is mounted
    QByteArray mountPoint; // where
};

// The mounts of the cgroup v2 hierarchy and of the v1 hierarchy with the cpu controller.
QList<Hierarchy> cpuHierarchies(const QString& root)
{
    QList<Hierarchy> found;
    const QList<QByteArray> lines = kernelFile(root + QStringLiteral("/proc/self/mountinfo")).split('\n');
    for (const QByteArray& line : lines) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 5 || dash + 3 >= fields.size())
            continue;
        const QByteArray& type = fields[dash + 1];
        const bool v2 = type == "cgroup2";
        if (!v2 && !(type == "cgroup" && fields[dash + 3].split(',').contains("cpu")))
            continue;
        found.append(Hierarchy{v2, fields[3], fields[4]});
    }
    return found;
}

// The least quota of the group `path` (within a hierarchy mounted as `h`) and its parents.
int leastQuotaAbove(const QString& root, const Hierarchy& h, QByteArray path)
{
    if (h.mountRoot != "/") {
        if (path != h.mountRoot && !path.startsWith(h.mountRoot + '/'))
            return 0;
        path = path.mid(h.mountRoot.size());
    }
    int least = 0;
    for (;;) {
        const QString folder = root + QString::fromUtf8(h.mountPoint + path);
        const int processors = h.v2 ? processorsOfCpuMax(kernelFile(folder + QStringLiteral("/cpu.max")))
                                    : processorsOf(kernelFile(folder + QStringLiteral("/cpu.cfs_quota_us")),
                                                   kernelFile(folder + QStringLiteral("/cpu.cfs_period_us")));
        if (processors > 0)
            least = least > 0 ? std::min(least, processors) : processors;
        if (path.isEmpty() || path == "/")
            return least;
        path.truncate(std::max<qsizetype>(0, path.lastIndexOf('/')));
    }
}

// The processors this process may run on (taskset, a container's share), not the
// machine's.
int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int processors = sched_getaffinity(0, sizeof set, &set) == 0
                         ? std::max(1, CPU_COUNT(&set))
                         : int(std::max(1u, std::thread::hardware_concurrency()));
    const int quota = ProcessorsOfCpuQuota();
    return quota > 0 ? std::min(processors, quota) : processors;
}

} // namespace

int ProcessorsOfCpuQuota(const QString& root)
{
    const QList<Hierarchy> hierarchies = cpuHierarchies(root);
    if (hierarchies.isEmpty())
        return 0;
    int least = 0;
    // "0::/path" for v2; "N:cpu,cpuacct:/path" for v1.
    const QList<QByteArray> lines = kernelFile(root + QStringLiteral("/proc/self/cgroup")).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const bool v2 = line.left(first) == "0" && controllers.isEmpty();
        if (!v2 && !controllers.split(',').contains("cpu"))
            continue;
        for (const Hierarchy& h : hierarchies) {
            if (h.v2 != v2)
                continue;
            const int processors = leastQuotaAbove(root, h, line.mid(second + 1));
            if (processors > 0)
                least = least > 0 ? std::min(least, processors) : processors;
        }
    }
    return least;
}

void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest)
{
    const int threads = count < fewest ? 1 : std::min({MostThreads, usableProcessors(), count});
    if (threads == 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers)
        t.join();
}

} // namespace os2
