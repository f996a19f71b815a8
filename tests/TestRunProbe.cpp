// A test program for the test of the test runner (tests/test-run-test.sh): a suite whose
// second case ends the program in the way QOR_PROBE_CRASH names and whose third fails, a
// suite with a skipped case, and one whose every case is skipped. It is no test of the suite
// itself: CTest runs it only through that script.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int* volatile nowhere = nullptr;

} // namespace

TEST(Crashing, FirstPasses) {}

TEST(Crashing, SecondEndsTheProgram)
{
    const char* how = std::getenv("QOR_PROBE_CRASH");
    if (!how)
        return;
    if (!std::strcmp(how, "segv"))
        *nowhere = 1;
    else if (!std::strcmp(how, "kill"))
        ::kill(::getpid(), SIGKILL);
    else if (!std::strcmp(how, "exit"))
        std::exit(0);
}

TEST(Crashing, ThirdFails)
{
    ADD_FAILURE() << "the fault after the crash";
}

TEST(Crashing, FourthPasses) {}

TEST(Skipping, Runs) {}

TEST(Skipping, IsSkipped)
{
    GTEST_SKIP() << "the probe's reason to skip";
}

TEST(AllSkipped, One)
{
    GTEST_SKIP() << "nothing to run here";
}
