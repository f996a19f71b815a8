// The frame by keys alone: each menu of the menu bar opens with Alt and its letter, in each
// language the home folder ships, and an Alt combination never types into the text.
#include "editor/frame/tests/FrameTestSupport.h"

#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using namespace editor;
using namespace frame_testing;

namespace {

class FrameKeysTest : public Fixture {
protected:
    // The language file as shipped, chosen in general.cfg.
    void UseShippedLanguage(const QString& language)
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.mkdir(QStringLiteral("qor/Languages"));
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=" + language.toUtf8() + "\r\n");
        const QString file = QStringLiteral("qor/Languages/") + language + QStringLiteral(".nls");
        QFile::remove(drive.host(file));
        ASSERT_TRUE(QFile::copy(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + language
                                    + QStringLiteral(".nls"),
                                drive.host(file)));
    }

    // The frame shown and active, its new text with the keyboard.
    TEditor2* ActiveFrame()
    {
        TForm1& f = Frame();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), f.ActiveEditor());
        return f.ActiveEditor();
    }
};

// A key where the system sends it: to the open menu, else to the control with the keyboard.
void SendKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    // A letter of another script comes with its text, as a keyboard of that language gives it.
    if (key > 0xFF && key < Qt::Key_Escape)
        QTest::sendKeyEvent(QTest::Click, to, key, QString(QChar(char16_t(key))).toLower(), modifiers);
    else
        QTest::keyClick(to, key, modifiers);
}

// Closes the open menu as a user does, and leaves the menu bar.
void CloseMenu()
{
    SendKey(Qt::Key_Escape);
    if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        SendKey(Qt::Key_Escape);
}

} // namespace

TEST_F(FrameKeysTest, EachMenuOpensWithAltAndItsOwnLetterInEachLanguage)
{
    for (const QString& language : {QStringLiteral("en_en"), QStringLiteral("ru_ru")}) {
        SCOPED_TRACE(language.toStdString());
        UseShippedLanguage(language);
        TEditor2* editor = ActiveFrame();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("text"));
        QSet<int> letters;
        for (QAction* item : frame->menuBar()->actions()) {
            const QString title = item->text();
            SCOPED_TRACE(title.toStdString());
            const QKeySequence key = QKeySequence::mnemonic(title);
            ASSERT_EQ(key.count(), 1) << "no letter";
            EXPECT_FALSE(letters.contains(key[0].toCombined())) << "a letter of another menu";
            letters.insert(key[0].toCombined());

            SendKey(key[0].key(), key[0].keyboardModifiers());
            EXPECT_EQ(QApplication::activePopupWidget(), item->menu());
            CloseMenu();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), editor);
        }
        EXPECT_EQ(Lines(editor), QStringList{QStringLiteral("text")});
        frame.reset();
    }
}

// Alt and a letter open its menu, whose items the arrows and Enter then choose; with a letter no
// menu has, or with any other key, Alt types nothing.
TEST_F(FrameKeysTest, AltCombinationsNeverTypeIntoTheText)
{
    UseShippedLanguage(QStringLiteral("en_en"));
    TEditor2* editor = ActiveFrame();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("text"));
    ASSERT_TRUE(frame->BtnBar->isVisible());
    ASSERT_TRUE(frame->Status->isVisible());

    // Options opens on its first item; Down goes to the second, the status line, which goes.
    SendKey(Qt::Key_O, Qt::AltModifier);
    SendKey(Qt::Key_Down);
    SendKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(frame->BtnBar->isVisible());
    EXPECT_FALSE(frame->Status->isVisible());
    EXPECT_EQ(Lines(editor), QStringList{QStringLiteral("text")});

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {Qt::Key_Q, Qt::AltModifier},
        {Qt::Key_J, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_1, Qt::AltModifier},
        {Qt::Key_Period, Qt::AltModifier},
        {Qt::Key(0x42F), Qt::AltModifier}, // a Cyrillic letter of a Russian keyboard
        {Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        SendKey(c.key, c.modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(Lines(editor), QStringList{QStringLiteral("text")});
    }
}
