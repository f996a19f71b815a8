// The main of every GUI test program: GoogleTest first, then one QApplication (on a test
// screen of the program's size when it was built with SCREEN).
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TestRun.h"
#include "platform/testing/TestScreen.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qor::testing::ListCasesWhenAsked();
    qor::testing::prepareTestEnvironment(/*gui=*/true);
#ifdef QOR_TEST_SCREEN
    if (!qor::testing::UseTestScreen(qor::testing::TestScreenSize())) {
        std::fputs("cannot write the test screen's configuration\n", stderr);
        return 1;
    }
#endif
    QApplication app(argc, argv);
    return qor::testing::RunCases();
}
