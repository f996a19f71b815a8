// The bar used by keys alone: reached by the session's key, its buttons walked by Tab and
// the arrows, programs started by Return and Space, and the panel menu and the buttons'
// menus opened and left by keys. No mouse event is sent.
#include "panel/tests/PanelTestSupport.h"

#include "controls/XplorBtn.h"
#include "platform/testing/Waiting.h"

#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

class PanelKeys : public PanelTest {
protected:
    // A key as the keyboard sends it: to the focused control (or the open menu).
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }

    static qor::TSpeedButton* focused()
    {
        return qobject_cast<qor::TSpeedButton*>(QApplication::focusWidget());
    }

    TMainForm& startByKey(int programCount)
    {
        drive.mkdir(QStringLiteral("apps"));
        programs(ProgramRecords(programCount));
        TMainForm& f = start();
        f.ActivateByKey();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
};

} // namespace

// The session's key puts the focus on the main button, shown; Tab and the arrows walk the
// buttons in the order they stand, and Shift+Tab goes back.
TEST_F(PanelKeys, TheButtonsTakeTheFocusInTheOrderTheyStand)
{
    TMainForm& f = startByKey(3);
    ASSERT_EQ(focused(), f.MainButton);
    EXPECT_TRUE(f.MainButton->ShowsFocus());

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int entry; // 0: the main button; -1: the right drawer
    } walk[] = {
        {Qt::Key_Tab, Qt::NoModifier, 1},     {Qt::Key_Right, Qt::NoModifier, 2},
        {Qt::Key_Tab, Qt::NoModifier, 3},     {Qt::Key_Tab, Qt::NoModifier, -1},
        {Qt::Key_Backtab, Qt::ShiftModifier, 3}, {Qt::Key_Left, Qt::NoModifier, 2},
        {Qt::Key_Left, Qt::NoModifier, 1},    {Qt::Key_Left, Qt::NoModifier, 0},
    };
    for (const auto& step : walk) {
        press(step.key, step.modifiers);
        QWidget* expected = step.entry == 0    ? static_cast<QWidget*>(f.MainButton)
                            : step.entry == -1 ? static_cast<QWidget*>(f.bRight)
                                               : f.Program(step.entry).Button;
        ASSERT_EQ(QApplication::focusWidget(), expected) << "after key " << step.key << " to " << step.entry;
        EXPECT_TRUE(focused()->ShowsFocus());
    }
}

// Return, Enter and Space start the focused button's program, as a click does.
TEST_F(PanelKeys, ReturnEnterAndSpaceStartTheFocusedProgram)
{
    TMainForm& f = startByKey(3);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
    int entry = 1;
    for (const auto& k : keys) {
        press(Qt::Key_Right);
        ASSERT_EQ(QApplication::focusWidget(), f.Program(entry).Button);
        recorder.starts.clear();
        press(k.key, k.modifiers);
        ASSERT_EQ(recorder.starts.size(), 1) << "key " << k.key;
        EXPECT_EQ(recorder.starts[0].data.PgmName, QStringLiteral("C:\\apps\\p%1.exe").arg(entry));
        EXPECT_EQ(recorder.starts[0].data.PgmInputs, QStringLiteral("\"-n %1\"").arg(entry));
        ++entry;
    }
}

// Down (as Return and Space) on the main button opens the panel menu with its top button
// focused; the arrows walk its buttons; Esc closes it and gives the keyboard back to the
// main button.
TEST_F(PanelKeys, TheMainButtonOpensThePanelMenuWalkedByArrows)
{
    TMainForm& f = startByKey(1);
    for (const Qt::Key opens : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) {
        ASSERT_EQ(QApplication::focusWidget(), f.MainButton);
        press(opens);
        TMMenu& menu = f.MMenu();
        ASSERT_TRUE(menu.isVisible()) << "key " << opens;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
        ASSERT_EQ(QApplication::focusWidget(), menu.bDisks);
        EXPECT_TRUE(menu.bDisks->ShowsFocus());
        press(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), menu.bProgs);
        press(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), menu.bFavor);
        press(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), menu.bProgs);
        press(Qt::Key_Escape);
        EXPECT_FALSE(menu.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_TRUE(f.MainButton->ShowsFocus());
    }
}

// The menu key and Shift+F10 open the menu the right mouse button opens: the bar's on the
// main button, walked by the arrows; a program's on its button, with its first item chosen.
TEST_F(PanelKeys, TheMenuKeyOpensAButtonsMenu)
{
    TMainForm& f = startByKey(2);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        ASSERT_EQ(QApplication::focusWidget(), f.MainButton);
        press(k.key, k.modifiers);
        ASSERT_TRUE(f.pmGo && f.pmGo->isVisible()) << "key " << k.key;
        press(Qt::Key_Down);
        EXPECT_EQ(f.pmGo->activeAction(), f.mSettings->menuAction());
        EXPECT_FALSE(f.mSettings->isVisible());
        press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.pmGo->isVisible(); }, qor::testing::kWaitLimitMs));

        press(Qt::Key_Right);
        press(Qt::Key_Right);
        ASSERT_EQ(QApplication::focusWidget(), f.Program(2).Button);
        press(k.key, k.modifiers);
        ASSERT_TRUE(f.pmApps->isVisible());
        EXPECT_EQ(f.SelectedProgram, 2);
        EXPECT_EQ(f.pmApps->activeAction(), f.mMoveLeft);
        press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.pmApps->isVisible(); }, qor::testing::kWaitLimitMs));
        f.ActivateByKey();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
}
