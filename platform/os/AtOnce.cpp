#include "platform/os/AtOnce.h"

#include <algorithm>
#include <atomic>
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

// The processors this process may run on (taskset, a container's share), not the
// machine's.
int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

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
