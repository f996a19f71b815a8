/*
 * Drives a TForm with Qt Test key events and checks the codes its OnTranslateShortCut hook is
 * given, and checks the TKeyStroke that TranslateKey makes from single QKeyEvents. HookedForm
 * builds a form holding one line edit, writes down each (code, down) report the hook gets, and
 * sets the code to 0 when it equals the chosen code to consume. The constructor shows the form,
 * waits until the window is active and focuses the edit before any key is sent. The last test
 * shows that a code set to 0 keeps the key from the field while its reports still arrive.
 */
#include "platform/pm/Form.h"
#include "platform/pm/KeyCodes.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

using namespace pm;

namespace {

// One call of the hook: the code as it arrived, before any rewrite to 0, and whether it was a
// press (true) or a release.
struct Report {
    TKeyCode code;
    bool down;
};

// A form whose key hook writes down every report and consumes the codes it is told to.
class HookedForm {
public:
    HookedForm()
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        layout->addWidget(edit);
        // The lambda captures this, so it writes into this object's reports and reads this
        // object's consume.
        form.OnTranslateShortCut = [this](TForm* sender, TKeyCode& code, bool down) {
            EXPECT_EQ(sender, &form);
            // Recorded before the consume check, so a consumed key is still reported with its
            // original code.
            reports.push_back({code, down});
            // consume starts at -1, which no case here reports, so nothing is consumed until a
            // test sets it.
            if (code == consume)
                code = 0;
        };
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }

    TForm form;
    QLineEdit* edit = nullptr;
    std::vector<Report> reports;
    TKeyCode consume = -1;
};

} // namespace

TEST(KeyCodes, RealKeyEventsDownAndUp)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TKeyCode code;
    };
    // Each key with its modifiers and the code the hook must see on both press and release;
    // Backtab is sent with Shift and keypad Enter with KeypadModifier.
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, 0x105},
        {Qt::Key_Tab, Qt::NoModifier, 0x106},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x506},
        {Qt::Key_Tab, Qt::ControlModifier, 0x306},
        {Qt::Key_Return, Qt::NoModifier, 0x108},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x11E},
        {Qt::Key_Escape, Qt::NoModifier, 0x10F},
        {Qt::Key_Left, Qt::NoModifier, 0x115},
        {Qt::Key_Up, Qt::NoModifier, 0x116},
        {Qt::Key_Right, Qt::NoModifier, 0x117},
        {Qt::Key_Down, Qt::NoModifier, 0x118},
        {Qt::Key_Right, Qt::ShiftModifier, 0x517},
        {Qt::Key_F1, Qt::NoModifier, 0x120},
        {Qt::Key_F5, Qt::NoModifier, 0x124},
        {Qt::Key_F7, Qt::NoModifier, 0x126},
        {Qt::Key_F4, Qt::AltModifier, 0x923},
        {Qt::Key_Space, Qt::ShiftModifier, 0x510},
        {Qt::Key_Control, Qt::NoModifier, 0x30A},  // a shift key carries its own flag
        {Qt::Key_Shift, Qt::NoModifier, 0x509},
        {Qt::Key_K, Qt::ControlModifier, 0x126B},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, 0x1650},
    };
    HookedForm f;
    for (const Case& c : cases) {
        // Cleared per case so only this key's reports are counted.
        f.reports.clear();
        QTest::keyPress(f.edit, c.key, c.mods);
        QTest::keyRelease(f.edit, c.key, c.mods);
        // With modifiers Qt Test presses the shift keys too: their reports come around ours.
        if (c.mods != Qt::NoModifier)
            std::erase_if(f.reports, [](const Report& r) {
                const TKeyCode vk = VirtualKeyOf(r.code);
                return vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALT;
            });
        // Every report is listed in the failure message, so an unexpected extra report shows what
        // it was.
        std::string seen;
        for (const Report& r : f.reports)
            seen += KeyCodeName(r.code).toStdString() + (r.down ? " down; " : " up; ");
        // Exactly a press and a release; asserting here guarantees that both indices read below
        // exist.
        ASSERT_EQ(f.reports.size(), 2u) << KeyCodeName(c.code).toStdString() << ": " << seen;
        EXPECT_EQ(f.reports[0].code, c.code) << KeyCodeName(c.code).toStdString() << " got "
                                             << KeyCodeName(f.reports[0].code).toStdString();
        EXPECT_TRUE(f.reports[0].down);
        EXPECT_EQ(f.reports[1].code, c.code) << KeyCodeName(c.code).toStdString();
        EXPECT_FALSE(f.reports[1].down);
    }
}

TEST(KeyCodes, TypedCharactersGoToCharKeyToo)
{
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    TKeyStroke s = TranslateKey(&plain);
    // A plain letter gives kbChar plus the character, and its character field holds that letter.
    EXPECT_EQ(s.code, kbChar + 'a');
    EXPECT_EQ(s.character, QLatin1Char('a'));

    QKeyEvent capital(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    s = TranslateKey(&capital);
    // With Shift the code also gains kbShift and keeps the capital the event's text carries.
    EXPECT_EQ(s.code, kbChar + kbShift + 'A');
    EXPECT_EQ(s.character, QLatin1Char('A'));

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    s = TranslateKey(&space);
    // Space is reported as kbSpace, not as kbChar plus a space, though its character is still set.
    EXPECT_EQ(s.code, kbSpace);
    EXPECT_EQ(s.character, QLatin1Char(' '));

    // With Ctrl nothing is typed: the text of Ctrl+K is a control character.
    QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QString(QChar(0x0B)));
    s = TranslateKey(&ctrlK);
    // The code is the same one the hook gets for Ctrl+K in the test above, and the
    // control-character text does not become a character.
    EXPECT_EQ(s.code, 0x126B);
    EXPECT_TRUE(s.character.isNull());

    // Key 0 with text: the character comes from the text alone, and the code is kbChar with
    // nothing added.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
    s = TranslateKey(&cyrillic);
    EXPECT_EQ(s.character, QChar(0x0436));
    EXPECT_EQ(s.code, kbChar);
}

TEST(KeyCodes, CodeZeroConsumesTheKey)
{
    HookedForm f;
    f.consume = kbChar + 'x';
    // keyClicks sends a, x and b in turn; x's code is set to 0 by the hook, so only a and b reach
    // the edit.
    QTest::keyClicks(f.edit, QStringLiteral("axb"));
    EXPECT_EQ(f.edit->text(), QStringLiteral("ab"));

    // F5 consumed on the way down never reaches the field; the other reports still come.
    f.reports.clear();
    f.consume = kbF5;
    QTest::keyClick(f.edit, Qt::Key_F5);
    // Press and release are both reported with kbF5, as the hook records before it consumes.
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(f.reports[0].code, kbF5);
    EXPECT_EQ(f.reports[1].code, kbF5);
}
