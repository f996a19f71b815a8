// The window's waits for the sessions it started: a session's end answers its wait as the
// system tells it, and a wait whose time is up ends a session that should not outlive it.
#include "file-manager/SessionWaits.h"

#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"

#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

using brenvik::TSessionWaits;
using qor::testing::TempDrive;

namespace {

// A child of the test that runs until its input is closed.
class ReadingChild {
public:
    ReadingChild()
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        char program[] = "/bin/cat";
        char* const arguments[] = {program, nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, program, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        m_input = ends[1];
    }
    ~ReadingChild() { closeInput(); }
    ReadingChild(const ReadingChild&) = delete;
    ReadingChild& operator=(const ReadingChild&) = delete;

    os2::ULONG pid() const { return os2::ULONG(m_pid); }
    // It reads the end of its input and ends, well.
    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }

private:
    pid_t m_pid = 0;
    int m_input = -1;
};

} // namespace

TEST(SessionWaits, ASessionsEndAnswersItsWaitAndItsFilesGo)
{
    TempDrive drive;
    drive.write(QStringLiteral("given.tmp"), "for the session");
    TSessionWaits waits(nullptr);
    ReadingChild child;
    std::optional<bool> answer;
    waits.Start(child.pid(), TSessionWaits::NoLimit, {QStringLiteral("C:\\given.tmp")}, [&](bool well) { answer = well; });
    EXPECT_FALSE(answer.has_value());
    child.closeInput();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, qor::testing::kWaitLimitMs));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(drive.exists(QStringLiteral("given.tmp")));
    EXPECT_FALSE(qor::testing::ProcessRuns(child.pid()));
}

TEST(SessionWaits, AWaitWhoseTimeIsUpEndsTheSessionItWasFor)
{
    TSessionWaits waits(nullptr);
    ReadingChild child;
    std::optional<bool> answer;
    waits.Start(child.pid(), 100, {}, [&](bool well) { answer = well; }, TSessionWaits::TOutlived::Ended);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, qor::testing::kWaitLimitMs));
    EXPECT_FALSE(*answer);
    // Killed, and collected once its end is told.
    EXPECT_TRUE(qor::testing::WaitForEnd(child.pid()));
}
