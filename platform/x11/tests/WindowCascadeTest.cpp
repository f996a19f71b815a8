/*
 * Checks CascadedPlace against a table of cases, each giving a wanted frame, the frames the
 * program already has, and the expected top-left. All cases use a 1024x768 work area and a
 * 24-pixel step. Where a case expects 0,0, the frame would run past the area and the cascade
 * starts again at the corner. A second test checks PlaceBesideProgramWindows on the offscreen
 * platform, where the requested place is kept.
 */
#include "platform/x11/WindowCascade.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace os2;

// Readable points in assertion messages.
void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << p.x() << "," << p.y();
}

TEST(WindowCascade, ANewWindowStepsPastTheProgramsWindowsAndStaysInTheWorkArea)
{
    const QRect area(0, 0, 1024, 768);
    // The usual wanted frame, reused as an already-open window, so that a new window at the same
    // spot must step 24 down and right, to 188,334.
    const QRect at(164, 310, 492, 392);
    const struct Case {
        const char* what;
        QPoint wanted;
        QVector<QRect> taken;
        QPoint place;
        // Cases that list no size use this one. The two title-bar cases change only the height:
        // 358+386 ends at 744, leaving 24 pixels and keeping the cascade, while 358+387 leaves 23
        // and wraps to 0,0.
        QSize size = QSize(492, 392);
    } cases[] = {
        {"no window of the program", {164, 310}, {}, {164, 310}},
        {"a window elsewhere", {164, 310}, {QRect(600, 20, 300, 200)}, {164, 310}},
        {"kept wherever it is while free", {900, 700}, {}, {900, 700}},
        {"one window there", {164, 310}, {at}, {188, 334}},
        {"one moved a little", {164, 310}, {at.translated(10, -5)}, {188, 334}},
        {"two cascaded", {164, 310}, {at, at.translated(24, 24)}, {212, 358}, {492, 380}},
        // A frame that would end less than a title bar above the bottom edge: the window
        // manager would move it down onto the edge.
        {"a title bar above the bottom", {164, 310}, {at, at.translated(24, 24)}, {212, 358}, {492, 386}},
        {"within a title bar of the bottom", {164, 310}, {at, at.translated(24, 24)}, {0, 0}, {492, 387}},
        {"the second closed", {164, 310}, {at.translated(48, 48)}, {164, 310}},
        {"past the work area's bottom", {164, 360}, {QRect(164, 360, 492, 392)}, {0, 0}},
        {"past its right", {520, 100}, {QRect(520, 100, 492, 392)}, {0, 0}},
        {"wrapped onto a window", {520, 360}, {QRect(520, 360, 492, 392), QRect(0, 0, 492, 392)}, {24, 24}},
        {"larger than the work area", {10, 10}, {QRect(10, 10, 1100, 800)}, {0, 0}, {1100, 800}},
    };
    // Every case uses the same 24-pixel step and work area, and a failure message names the case.
    for (const Case& c : cases)
        EXPECT_EQ(CascadedPlace(QRect(c.wanted, c.size), c.taken, 24, area), c.place) << c.what;
}

TEST(WindowCascade, WithoutAWindowManagerEveryWindowKeepsItsPlace)
{
    // On any other platform a window manager could move the window, so the expected place would
    // not hold.
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "runs on the offscreen platform only";
    EXPECT_EQ(PlaceBesideProgramWindows(QRect(164, 310, 492, 392)), QPoint(164, 310));
}
