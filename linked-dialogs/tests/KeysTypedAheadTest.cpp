// The start's offer of recovered documents comes up by itself, maybe while its user types:
// keys pressed before one of its questions has the focus, and typing that goes on, are
// dropped and counted in the question; a key after a pause answers, and so do keys that are
// no typing. (Key presses by their X server times; the watch of the presses a modal question
// keeps from the windows it blocks needs an X server.)
#include "linked-dialogs/KeysTypedAhead.h"

#include "platform/pm/MessageBox.h"
#include "platform/testing/ModalWindows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using qor::TKeysTypedAhead;

namespace {

void Press(QWidget* question, Qt::Key key, const QString& text, uint32_t time)
{
    QWidget* focus = question->focusWidget() ? question->focusWidget() : question;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(time);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(time + 50);
    QCoreApplication::sendEvent(focus, &release);
}

} // namespace

TEST(KeysTypedAhead, TypingThatGoesOnAnswersNothingAndTheQuestionSaysSo)
{
    TKeysTypedAhead typedAhead;
    // No question on screen yet: dropped.
    EXPECT_TRUE(typedAhead.Take(1000));
    pm::TMsgDlgBtn answer = pm::mbOk;
    QString text;
    qor::testing::WhileModal(
        [&] { answer = pm::MessageBox(QStringLiteral("Restore it?"), pm::mtInformation, pm::mbYesNoCancel); },
        [&](QWidget* question) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(question));
            EXPECT_FALSE(typedAhead.Take(1050)) << "a question with the focus judges its keys itself";
            // The typing goes on: nothing answers, not the Space on Yes.
            Press(question, Qt::Key_N, QStringLiteral("n"), 1100);
            Press(question, Qt::Key_Space, QStringLiteral(" "), 1200);
            ASSERT_TRUE(question->isVisible()) << "the Space typed on answered the question";
            // Tab is no typing: it moves to No. After a pause of a second, a letter no control
            // takes answers nothing and is no key typed ahead; Space then presses No.
            Press(question, Qt::Key_Tab, QStringLiteral("\t"), 1300);
            Press(question, Qt::Key_X, QStringLiteral("x"), 2400);
            const QLabel* label = question->findChild<QLabel*>(QStringLiteral("MessageText"));
            text = label->text();
            // The question grew with its note: every line of it shows.
            QCoreApplication::processEvents();
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_GE(question->height(), question->sizeHint().height());
            Press(question, Qt::Key_Space, QStringLiteral(" "), 3500);
        });
    EXPECT_EQ(answer, pm::mbNo);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Restore it?\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Keys typed as this question came up were dropped (2)")))
        << text.toStdString();
}

// Server times in milliseconds wrap around after 49 days; typing goes on across.
TEST(KeysTypedAhead, TypingGoesOnAcrossTheServerClocksWrap)
{
    TKeysTypedAhead typedAhead;
    pm::TMsgDlgBtn answer = pm::mbOk;
    qor::testing::WhileModal(
        [&] { answer = pm::MessageBox(QStringLiteral("Restore it?"), pm::mtInformation, pm::mbYesNoCancel); },
        [&](QWidget* question) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(question));
            Press(question, Qt::Key_A, QStringLiteral("a"), 0xFFFFFF00u);
            Press(question, Qt::Key_Space, QStringLiteral(" "), 0x00000010u);
            EXPECT_TRUE(question->isVisible()) << "the Space typed on answered the question";
            Press(question, Qt::Key_Escape, QStringLiteral("\x1b"), 0x00000020u);
        });
    EXPECT_EQ(answer, pm::mbCancel);
}
