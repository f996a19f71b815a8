/*
 * Tests of ForEachAtOnce and ProcessorsOfCpuQuota: every index of a run is handled exactly once,
 * the threads used stay within the processors the process's affinity allows, and a control-group
 * CPU quota becomes a count of processors. The quota test writes its own mountinfo, cgroup and
 * quota files below a temporary folder and hands that folder to ProcessorsOfCpuQuota as the root,
 * so nothing of the running machine is read.
 */
#include "platform/os/AtOnce.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sched.h>

using namespace os2;

// Every item once, whatever thread takes it; few items stay on the calling thread.
TEST(AtOnce, EveryItemOnce)
{
    // The counts straddle 64, the size below which the test expects every item on the calling
    // thread; 0 checks an empty run.
    for (const int count : {0, 1, 63, 64, 5000}) {
        // Atomic counters, since items may run on several threads at once; the vector is sized
        // once and never grown, as atomics cannot be moved.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::atomic<int> elsewhere{0};
        QThread* caller = QThread::currentThread();
        ForEachAtOnce(count, [&](int i) {
            ++runs[size_t(i)];
            elsewhere += QThread::currentThread() != caller;
        });
        // Counting indices that ran exactly once catches both skipped and repeated items: with
        // 5000, one index run twice and one skipped gives 4998.
        int once = 0;
        for (const auto& r : runs)
            once += r == 1;
        EXPECT_EQ(once, count);
        if (count < 64) {
            EXPECT_EQ(elsewhere, 0) << count;
        }
    }
}

// Threads follow the processors the process may run on: on one, nothing leaves the calling
// thread; on two, at most two threads take items.
TEST(AtOnce, ThreadsFollowUsableProcessors)
{
    // The affinity is restored after each pass, before the expectations, so a failed check never
    // leaves later tests on one or two processors.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved))
            usable.push_back(cpu);
    for (const size_t processors : {size_t(1), size_t(2)}) {
        // A process already limited to one processor skips the two-processor pass.
        if (usable.size() < processors)
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < processors; ++i)
            CPU_SET(usable[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        std::mutex m;
        // Guarded by the mutex, since items insert from several threads at once.
        std::set<std::thread::id> threads;
        ForEachAtOnce(5000, [&](int) {
            const std::lock_guard<std::mutex> lock(m);
            threads.insert(std::this_thread::get_id());
        });
        ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
        // At most, not exactly: the items may all be done before a second thread takes one.
        EXPECT_LE(threads.size(), processors);
        if (processors == 1) {
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
    }
}

// A container's CPU quota counts as processors, as the control groups give it: the least
// of the group and those above it, rounded up; no quota, none.
TEST(AtOnce, CpuQuotaOfTheControlGroups)
{
    struct Case {
        const char* what;
        QByteArray mountinfo;
        QByteArray cgroup;
        QList<QPair<QString, QByteArray>> files; // below the root
        int processors;
    };
    const QByteArray v2Mount = "30 25 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw\n";
    const QByteArray v1Mount = "31 25 0:27 / /sys/fs/cgroup/cpu,cpuacct rw shared:5 - cgroup cgroup rw,cpu,cpuacct\n"
                               "32 25 0:28 / /sys/fs/cgroup/memory rw shared:6 - cgroup cgroup rw,memory\n";
    // Worked: 250000 over 100000 is 2.5, rounded up to 3; with a parent at 100000 over 100000 the
    // least is 1; v1's 50000 over 100000 is 0.5, rounded up to 1; "max" or -1 gives 0.
    const Case cases[] = {
        {"v2, two and a half processors", v2Mount, "0::/user/app\n",
         {{"/sys/fs/cgroup/user/app/cpu.max", "250000 100000\n"}, {"/sys/fs/cgroup/user/cpu.max", "max 100000\n"}}, 3},
        {"v2, a parent's quota is less", v2Mount, "0::/user/app\n",
         {{"/sys/fs/cgroup/user/app/cpu.max", "400000 100000\n"}, {"/sys/fs/cgroup/user/cpu.max", "100000 100000\n"}}, 1},
        {"v2, no quota", v2Mount, "0::/user/app\n", {{"/sys/fs/cgroup/user/app/cpu.max", "max 100000\n"}}, 0},
        {"v2, the container's own group mounted", "30 25 0:26 /pod/c1 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         "0::/pod/c1\n", {{"/sys/fs/cgroup/cpu.max", "200000 100000\n"}}, 2},
        {"v1, half a processor", v1Mount, "4:memory:/x\n3:cpu,cpuacct:/docker/abc\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "50000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}}, 1},
        {"v1, no quota", v1Mount, "3:cpu,cpuacct:/\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}}, 0},
        {"no control groups mounted", "22 1 8:1 / / rw - ext4 /dev/vda rw\n", "0::/\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QList<QPair<QString, QByteArray>> files = c.files;
        files.append({QStringLiteral("/proc/self/mountinfo"), c.mountinfo});
        files.append({QStringLiteral("/proc/self/cgroup"), c.cgroup});
        for (const auto& [path, text] : files) {
            // Each path is taken below the temporary root, where ProcessorsOfCpuQuota is told to
            // look.
            const QString host = root.path() + path;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(host).path()));
            QFile file(host);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        EXPECT_EQ(ProcessorsOfCpuQuota(root.path()), c.processors);
    }
}
