// The panel's window buttons offscreen: windows in, buttons out, and what a click asks of the
// window manager.
#include "panel/WindowButtons.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tolvane;

namespace {

// Four windows on two desktops, with 21 on desktop 0 and 24 on every desktop. Entry 22 has its
// first flag set and shows as minimised below. Entry 23, named Tolvane, has its second flag set
// and gets no button. `active` and `currentDesktop` pick the case.
os2::TaskWindows windows(WId active, quint32 currentDesktop = 0)
{
    os2::TaskWindows list;
    list.windows = {{21, QStringLiteral("Editor - notes.txt"), false, false, 0},
                    {22, QStringLiteral("Address book"), true, false, 0},
                    {23, QStringLiteral("Tolvane"), false, true, os2::kAllDesktops},
                    {24, QStringLiteral("Brenvik - C:\\"), false, false, os2::kAllDesktops}};
    list.active = active;
    list.desktops = 2;
    list.currentDesktop = currentDesktop;
    return list;
}

} // namespace

// Three buttons come from the four windows, with no button for 23. A button shows pressed only
// when its window is active, not minimised, and on the current desktop or on every desktop.
TEST(WindowButtons, OneButtonPerWindowTheActiveOnePressed)
{
    struct Case {
        const char* name;
        WId active;
        QVector<bool> pressed;
        quint32 currentDesktop = 0;
    };
    // In the last two cases the current desktop is 1. Window 21 sits on desktop 0, so it is not
    // pressed, while 24 is on every desktop and still is.
    const Case cases[] = {
        {"the editor active", 21, {true, false, false}},
        {"the file manager active", 24, {false, false, true}},
        {"the panel itself active", 23, {false, false, false}},
        {"a minimised window never shows pressed", 22, {false, false, false}},
        {"no window active", 0, {false, false, false}},
        {"the active window sent to the other desktop", 21, {false, false, false}, 1},
        {"a window on every desktop active on the other one", 24, {false, false, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWindowButtons strip({[](WId) {}, [](WId) {}});
        strip.ShowWindows(windows(c.active, c.currentDesktop));
        QStringList captions;
        QVector<bool> pressed;
        // Button(i) is null past the last button, which ends the loop.
        for (int i = 0; strip.Button(i); ++i) {
            captions << strip.Button(i)->toolTip();
            pressed << strip.Button(i)->isChecked();
        }
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Editor - notes.txt"), QStringLiteral("Address book"),
                                         QStringLiteral("Brenvik - C:\\")}));
        EXPECT_EQ(pressed, c.pressed);
    }
}

// The second list drops window 21 and makes 24 active. The buttons shift down: index 0 becomes the
// address book, index 1 the file manager, now pressed, and index 2 no longer exists.
TEST(WindowButtons, FollowsTheListAsWindowsComeAndGo)
{
    TWindowButtons strip({[](WId) {}, [](WId) {}});
    strip.ShowWindows(windows(21));
    os2::TaskWindows fewer = windows(24);
    fewer.windows.removeFirst();
    strip.ShowWindows(fewer);
    ASSERT_NE(strip.Button(1), nullptr);
    EXPECT_EQ(strip.Button(2), nullptr) << "the closed window's button is gone";
    EXPECT_EQ(strip.Button(0)->toolTip(), QStringLiteral("Address book"));
    EXPECT_TRUE(strip.Button(1)->isChecked());
}

// A click, Space or Return asks the window manager through the callbacks. An active window is
// minimised and any other window is raised.
TEST(WindowButtons, ClickRaisesOrMinimises)
{
    struct Case {
        const char* name;
        int button;
        Qt::Key key; // 0: a click
        const char* asked;
    };
    const Case cases[] = {
        {"a click on the active window minimises it", 0, Qt::Key(0), "minimize 21"},
        {"a click on a minimised window raises it", 1, Qt::Key(0), "raise 22"},
        {"Space on another window raises it", 2, Qt::Key_Space, "raise 24"},
        {"Space on the active window minimises it", 0, Qt::Key_Space, "minimize 21"},
        {"Return on a minimised window raises it", 1, Qt::Key_Return, "raise 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        // The first callback raises and the second minimises, as the recorded strings show.
        TWindowButtons strip({[&](WId id) { asked << QStringLiteral("raise %1").arg(id); },
                              [&](WId id) { asked << QStringLiteral("minimize %1").arg(id); }});
        strip.ShowWindows(windows(21));
        strip.show();
        // The strip must be shown and exposed before the mouse and key events reach its buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        QToolButton* button = strip.Button(c.button);
        const bool wasPressed = button->isChecked();
        if (c.key) {
            button->setFocus();
            QTest::keyClick(button, c.key);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.asked)});
        // The checked state stays as the last window list set it. It changes only with the next
        // ShowWindows.
        EXPECT_EQ(button->isChecked(), wasPressed) << "the press follows the window manager, not the click";
    }
}
