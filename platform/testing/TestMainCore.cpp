// The main of test programs that need no windows.
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The build lists every test program's tests for CTest: the list needs no application
    // object (nor a display), and a run that tests nothing needs no leak check at its end.
    if (GTEST_FLAG_GET(list_tests)) {
        const int listed = RUN_ALL_TESTS();
        std::fflush(stdout);
        std::_Exit(listed);
    }
    qor::testing::prepareTestEnvironment(/*gui=*/false);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
