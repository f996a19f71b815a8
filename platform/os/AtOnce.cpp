#include "platform/os/AtOnce.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>
#include <vector>

namespace os2 {

namespace {

// More threads than this gain nothing from the system's caches of a folder.
constexpr int MostThreads = 4;

// The processors this process may run on (a desktop under load, or a task set, gives it fewer
// than the machine has), at least one.
int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace

void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest)
{
    const int threads = count < fewest ? 1 : std::clamp(UsableProcessors(), 1, MostThreads);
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
