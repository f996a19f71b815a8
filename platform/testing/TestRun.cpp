#include "platform/testing/TestRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace qor::testing {

void ListCasesWhenAsked()
{
    if (!GTEST_FLAG_GET(list_tests))
        return;
    const int listed = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::_Exit(listed);
}

int RunCases()
{
    if (const char* cases = std::getenv("QOR_TEST_FILTER"); cases && *cases)
        GTEST_FLAG_SET(filter, cases);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return 77;
    return status;
}

} // namespace qor::testing
