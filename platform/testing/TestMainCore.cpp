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
    QCoreApplication app(argc, argv);
    return qor::testing::RunCases();
}
