// The main of test programs that need no windows.
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TestRun.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qor::testing::ListCasesWhenAsked();
    qor::testing::prepareTestEnvironment(/*gui=*/false);
    return qor::testing::RunCases([&] {
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    });
}
