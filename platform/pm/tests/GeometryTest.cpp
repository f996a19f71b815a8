/*
 * Checks the conversions between Qt's top-down coordinates and PM's bottom-up ones, for points,
 * rectangles, mouse messages and the placement of child widgets. Points and rectangles are
 * converted both ways against a given area height. Mouse presses on a shown widget become a
 * button, a shift state and a bottom-up position. Children placed by their distance from the
 * bottom, framed or docked keep those distances when the parent is resized.
 */
#include "platform/pm/Geometry.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/Placement.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pm;

TEST(Geometry, PointsAndRectanglesBothWays)
{
    struct PointCase {
        QPoint qt;
        int height;
        TPoint pm;
    };
    // The row flips as height - 1 - y: (0, 0) in 100 rows gives 99, and y = -1 in 10 rows gives
    // 10, one row past the top.
    const PointCase points[] = {
        {{0, 0}, 100, {0, 99}},    // top-left pixel
        {{0, 99}, 100, {0, 0}},    // bottom-left pixel: the PM origin
        {{37, 10}, 50, {37, 39}},
        {{5, -1}, 10, {5, 10}},    // above the area
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(PmPoint(c.qt, c.height), c.pm);
        EXPECT_EQ(QtPoint(c.pm, c.height), c.qt);
    }

    struct RectCase {
        QRect qt;
        int height;
        TRect pm;
    };
    // Edges are inclusive: QRect(10, 5, 20, 10) spans columns 10..29 and rows 5..14, which in 50
    // rows become 44 down to 35.
    const RectCase rects[] = {
        {QRect(0, 0, 100, 50), 50, {0, 0, 99, 49}},        // a whole client area
        {QRect(10, 5, 20, 10), 50, {10, 35, 29, 44}},
        {QRect(0, 49, 1, 1), 50, {0, 0, 0, 0}},            // the lower-left pixel
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(PmRect(c.qt, c.height), c.pm);
        EXPECT_EQ(QtRect(c.pm, c.height), c.qt);
    }

    const TRect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));  // edges count
    EXPECT_TRUE(r.Contains({30, 40}));
    EXPECT_FALSE(r.Contains({31, 40}));
    // Counted inclusively: 30 - 10 + 1.
    EXPECT_EQ(r.Width(), 21);
    EXPECT_EQ(r.Intersected({25, 0, 100, 25}), (TRect{25, 20, 30, 25}));
}

TEST(MouseMessages, ButtonsAndShiftStates)
{
    EXPECT_EQ(MouseButtonOf(Qt::RightButton), mbRight);
    EXPECT_EQ(MouseButtonOf(Qt::LeftButton), mbLeft);
    EXPECT_EQ(int(mbRight), 0);
    EXPECT_EQ(int(mbLeft), 1);
    struct Case {
        Qt::KeyboardModifiers mods;
        Qt::MouseButtons buttons;
        TShiftState state;
    };
    // Shift, Alt and Ctrl give 1, 2 and 4; a held right button adds 0x08 and a left one 0x10.
    const Case cases[] = {
        {Qt::ShiftModifier, Qt::NoButton, 1},
        {Qt::AltModifier, Qt::NoButton, 2},
        {Qt::ControlModifier, Qt::NoButton, 4},
        {Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton, 1 | 4 | 0x10},
        {Qt::NoModifier, Qt::RightButton, 0x08},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftStateOf(c.mods, c.buttons), c.state);
}

namespace {

class ClickTarget : public QWidget {
public:
    TMouseInfo last;

protected:
    void mousePressEvent(QMouseEvent* event) override { last = MouseInfoOf(event, this); }
};

} // namespace

TEST(MouseMessages, PositionsComeBottomUp)
{
    ClickTarget w;
    w.resize(100, 50);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(&w, Qt::RightButton, Qt::ControlModifier, QPoint(10, 5));
    EXPECT_EQ(w.last.button, mbRight);
    // The mask drops the button bits, which share the same shift value.
    EXPECT_EQ(w.last.shift & (ssShift | ssAlt | ssCtrl), ssCtrl);
    EXPECT_TRUE(w.last.shift & ssRight);
    // Row 5 of a widget 50 high is 50 - 1 - 5 = 44 from the bottom.
    EXPECT_EQ(w.last.pos, (TPoint{10, 44}));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(0, 49));
    EXPECT_EQ(w.last.button, mbLeft);
    EXPECT_EQ(w.last.pos, (TPoint{0, 0}));
}

TEST(Placement, BottomUpControlsKeepTheirDistances)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* bottomUp = new QWidget(&parent);
    auto* frame = new QWidget(&parent);
    auto* topDown = new QWidget(&parent);
    SetWindowPos(bottomUp, 10, 20, 50, 30);
    SetWindowPos(frame, 5, 5, 290, 190);
    SetAlign(frame, alFrame);
    SetBoundsLeftTop(topDown, 8, 12, 40, 20);
    // A bottom distance of 20 and a height of 30 in a parent 200 high puts the top at 200 - 20 -
    // 30 = 150.
    EXPECT_EQ(bottomUp->geometry(), QRect(10, 150, 50, 30));
    EXPECT_EQ(Bottom(bottomUp), 20);
    EXPECT_EQ(Left(bottomUp), 10);
    EXPECT_EQ(Align(bottomUp), alFixedLeftBottom);

    parent.show();
    parent.resize(400, 260);
    QApplication::processEvents();
    EXPECT_EQ(Bottom(bottomUp), 20);
    // After the resize, 260 - 20 - 30 = 210; the framed child keeps all four margins (400 - 10 by
    // 260 - 10), and the top-down one stays where it was.
    EXPECT_EQ(bottomUp->geometry(), QRect(10, 210, 50, 30));
    EXPECT_EQ(frame->geometry(), QRect(5, 5, 390, 250));
    EXPECT_EQ(topDown->geometry(), QRect(8, 12, 40, 20));
}

TEST(Placement, DockedControls)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* top = new QWidget(&parent);
    auto* left = new QWidget(&parent);
    auto* client = new QWidget(&parent);
    top->resize(10, 40);
    left->resize(60, 10);
    SetAlign(top, alTop);
    SetAlign(left, alLeft);
    SetAlign(client, alClient);
    // Docked in order: the top strip keeps its height of 40, the left one fills the 160 rows below
    // it, and the client gets what remains.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 40));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 60, 160));
    EXPECT_EQ(client->geometry(), QRect(60, 40, 240, 160));
}
