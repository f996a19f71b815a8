#include "platform/pm/Placement.h"
#include "platform/pm/SysValues.h"
#include "platform/testing/TestScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

// Named by the program's screen: each screen's program has a test of its own.
class TestScreen : public ::testing::TestWithParam<QSize> {};

} // namespace

TEST_P(TestScreen, AFullScreenWindowIsLaidOutOnTheProgramsScreen)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the screen is the X server's";
    const QSize size = GetParam();
    ASSERT_NE(size, QSize(800, 800)) << "the platform's own screen proves nothing";
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(0, 0), size));
    EXPECT_EQ(pm::WinQuerySysValue(pm::SV_CXSCREEN), size.width());
    EXPECT_EQ(pm::WinQuerySysValue(pm::SV_CYSCREEN), size.height());

    // A desktop window over the whole screen with a bar docked along its bottom edge.
    QWidget desktop(nullptr, Qt::FramelessWindowHint);
    QWidget bar(&desktop);
    QWidget client(&desktop);
    pm::SetWindowPos(&desktop, 0, 0, size.width(), size.height());
    bar.resize(size.width(), 40);
    pm::SetAlign(&bar, pm::alBottom);
    pm::SetAlign(&client, pm::alClient);
    pm::Realign(&desktop);
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));

    EXPECT_EQ(desktop.geometry(), QRect(QPoint(0, 0), size));
    EXPECT_EQ(bar.geometry(), QRect(0, size.height() - 40, size.width(), 40));
    EXPECT_EQ(client.geometry(), QRect(0, 0, size.width(), size.height() - 40));

    // A window placed bottom-up by the system's coordinates lands above the screen's lower edge.
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    pm::SetWindowPos(&panel, 10, 0, 300, 40);
    EXPECT_EQ(panel.geometry(), QRect(10, size.height() - 40, 300, 40));
}

INSTANTIATE_TEST_SUITE_P(Sized, TestScreen, ::testing::Values(qor::testing::TestScreenSize()),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
