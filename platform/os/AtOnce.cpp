#include "platform/os/AtOnce.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace os2 {

namespace {

// More threads than this gain nothing from the system's caches of a folder.
constexpr int MostThreads = 4;

} // namespace

void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest)
{
    const int threads = count < fewest ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, MostThreads);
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
