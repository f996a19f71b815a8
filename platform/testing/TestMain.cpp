// The main of every GUI test program: GoogleTest first, then one QApplication (on a test
// screen of the program's size when it was built with SCREEN).
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TestScreen.h"

#include <QApplication>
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
    qor::testing::prepareTestEnvironment(/*gui=*/true);
#ifdef QOR_TEST_SCREEN
    if (!qor::testing::UseTestScreen(qor::testing::TestScreenSize())) {
        std::fputs("cannot write the test screen's configuration\n", stderr);
        return 1;
    }
#endif
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
