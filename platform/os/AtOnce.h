#pragma once
// Many independent requests to the system at once, on a few threads: a folder of many
// entries costs mostly the system's answers about each (its state, its first bytes).

#include <QString>

#include <functional>

namespace os2 {

// Runs work(0) .. work(count - 1), each once, and returns when all are done. Fewer than
// `fewest` items, or a process that may run on one processor only, run on the calling
// thread alone; more on one thread for each processor the process may run on (its
// affinity, and its control groups' CPU quota), at most four. `work` must be safe to run
// on several threads for different items.
void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest = 64);

// The processors the CPU quota of this process's control groups gives it, rounded up
// (cgroup v2 `cpu.max`, v1 `cpu.cfs_quota_us` over `cpu.cfs_period_us`, the least of the
// group and the groups above it); 0 when no quota is set. `root` prefixes every path read
// (/proc/self/..., the control group mounts): empty for the system itself.
int ProcessorsOfCpuQuota(const QString& root = QString());

} // namespace os2
