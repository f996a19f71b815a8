// The logo window's size and place on the test program's screen.
#include "small-programs/qorlogo/LogoWindow.h"

#include "platform/x11/DesktopWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace qorlogo;

TEST(LogoWindow, StandsCentredInTheSizeForItsScreen)
{
    struct Case {
        QSize screen;
        // For 800x600 the 400x280 window stands at x = (800-400)/2 = 200 and y = (600-280)/2 =
        // 160. For 801x601 the 500x350 window gets x = 150 from 150.5. The 251 spare rows split as
        // 125 below and 126 above, so its top edge is at 126.
        QRect window; // top-down; the halves are counted from the bottom
    } cases[] = {
        {{800, 600}, {200, 160, 400, 280}},
        {{801, 601}, {150, 126, 500, 350}},
    };
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const Case* c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.screen == screen; });
    // Only the screen sizes listed can pass; on any other screen the test fails and names the size
    // it found.
    ASSERT_NE(c, std::end(cases)) << "no case for a screen of " << screen.width() << "x" << screen.height();

    int argc = 1;
    char name[] = "qorlogo";
    char* argv[] = {name, nullptr};
    TLogoApp app(argc, argv);
    const HWND frame = app.LogoWindow()->Frame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), c->window);
    EXPECT_TRUE(frame->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(os2::WinQueryWindowULong(frame, os2::QWL_STYLE) & os2::WS_TOPMOST);
    EXPECT_EQ(frame->title(), "QOR logo");
}
