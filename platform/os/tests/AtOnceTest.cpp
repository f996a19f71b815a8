#include "platform/os/AtOnce.h"

#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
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
        if (count < 64) {
            EXPECT_EQ(elsewhere, 0) << count;
        }
    }
}
