#include "platform/os/AtOnce.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace os2 {

namespace {

// The threads of a run. Measured with 100,000 entries of a folder on a loaded machine, each
// state asked with fstatat (medians of alternated runs): on two processors one thread took
// 656 ms, two 562 ms, four 439 ms; on one processor one thread 571 ms, four 409 ms. The
// answers wait more than they compute, so the count does not follow the processors.
constexpr int Threads = 4;

} // namespace

void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest)
{
    const int threads = count < fewest ? 1 : Threads;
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
