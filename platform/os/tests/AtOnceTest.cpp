#include "platform/os/AtOnce.h"

#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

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
        if (count < 64)
            EXPECT_EQ(elsewhere, 0) << count;
    }
}

namespace {

// The threads that took the items of one run, each item a question to the system.
size_t ThreadsTaking(int count)
{
    std::mutex m;
    std::set<std::thread::id> ids;
    ForEachAtOnce(count, [&](int) {
        struct stat st;
        stat("/", &st);
        const std::lock_guard<std::mutex> lock(m);
        ids.insert(std::this_thread::get_id());
    });
    return ids.size();
}

} // namespace

// No more threads than processors the process may use (a task set, a loaded desktop's
// share), whatever the machine has: on one, the calling thread alone.
TEST(AtOnce, ThreadsFollowTheProcessorsTheProcessMayUse)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            usable.push_back(cpu);
    for (const size_t allowed : {size_t(1), size_t(2)}) {
        if (usable.size() < allowed)
            continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < allowed; ++i)
            CPU_SET(usable[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        const size_t threads = ThreadsTaking(5000);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        if (allowed == 1)
            EXPECT_EQ(threads, 1u);
        else
            EXPECT_LE(threads, allowed);
    }
}
