// The focus frame as it shows, and which keys ask for a context menu.
#include "platform/pm/FocusCues.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pm;

TEST(FocusCues, TheMenuKeyAndShiftF10AskForAContextMenu)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_F10, Qt::ShiftModifier | Qt::KeypadModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, false},
        {Qt::Key_Menu, Qt::ShiftModifier, false},
        {Qt::Key_Menu, Qt::AltModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(OpensContextMenu(key), c.opens) << "key " << c.key << " modifiers " << c.modifiers.toInt();
    }
}

// A dotted line in the ink along the inside edge of the frame: dots on each side, none
// inside or outside, drawn even where the painter was left erasing; the painter's pen,
// brush and mode are as they were.
TEST(FocusCues, TheFocusFrameIsADottedLineAlongTheInsideEdge)
{
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRect frame(2, 3, 12, 7);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::green);
    painter.setBrush(Qt::red);
    DrawFocusFrame(painter, frame, Qt::black);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Clear);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));
    painter.end();

    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 0; };
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int x = frame.left(); x <= frame.right(); ++x) {
        top += dark(x, frame.top());
        bottom += dark(x, frame.bottom());
    }
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        left += dark(frame.left(), y);
        right += dark(frame.right(), y);
    }
    EXPECT_GT(top, 0);
    EXPECT_LT(top, frame.width()) << "dotted, not solid";
    EXPECT_GT(bottom, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool onEdge = frame.contains(x, y) && !frame.adjusted(1, 1, -1, -1).contains(x, y);
            if (!onEdge) {
                EXPECT_EQ(image.pixel(x, y), QColor(Qt::white).rgba()) << x << "," << y;
            }
        }
    }
}
