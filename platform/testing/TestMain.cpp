// The main of every GUI test program: GoogleTest first, then one QApplication.
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qor::testing::prepareTestEnvironment(/*gui=*/true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
