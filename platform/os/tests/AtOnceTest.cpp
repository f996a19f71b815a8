#include "platform/os/AtOnce.h"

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
    for (const int count : {0, 1, 63, 64, 5000}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::atomic<int> elsewhere{0};
        QThread* caller = QThread::currentThread();
        ForEachAtOnce(count, [&](int i) {
            ++runs[size_t(i)];
            elsewhere += QThread::currentThread() != caller;
        });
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
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved))
            usable.push_back(cpu);
    for (const size_t processors : {size_t(1), size_t(2)}) {
        if (usable.size() < processors)
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < processors; ++i)
            CPU_SET(usable[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        std::mutex m;
        std::set<std::thread::id> threads;
        ForEachAtOnce(5000, [&](int) {
            const std::lock_guard<std::mutex> lock(m);
            threads.insert(std::this_thread::get_id());
        });
        ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
        EXPECT_LE(threads.size(), processors);
        if (processors == 1) {
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
    }
}
