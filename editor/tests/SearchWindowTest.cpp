// The editor window's search commands driven by keys: the find and replace dialogs, the
// repeated search, the question at each replacement and the incremental search.
#include "editor/EditorWindow.h"
#include "editor/FindDialogs.h"
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace editor;

namespace {

// An editor window filled with the given lines (the list must not be empty, since front() is
// read), shown and focused so that key clicks reach it.
class SearchedWindow {
public:
    explicit SearchedWindow(const QStringList& lines)
    {
        editor.resize(400, 300);
        // The caption that the incremental search test expects back at its end.
        editor.setWindowTitle(QStringLiteral("C:\\a.txt"));
        editor.SetLineText(editor.FirstLine(), lines.front());
        LineNode* last = editor.FirstLine();
        for (qsizetype i = 1; i < lines.size(); ++i)
            last = editor.InsertLineAfter(last, lines[i]);
        // Filling the window is not an edit, so the modified flag is cleared afterwards.
        editor.Modified = false;
        editor.show();
        editor.activateWindow();
        editor.setFocus();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&editor, key, modifiers);
    }
    QStringList Text() const
    {
        QStringList lines;
        for (LineNode* n = editor.FirstLine(); n; n = editor.NextLine(n))
            lines << editor.LineTextOf(n);
        return lines;
    }

    TEditor2 editor;
};

// Answers each modal window that comes up with the next step; what is left open at the end
// fails the test and is closed.
class ModalScript {
public:
    using Step = std::function<void(QWidget* modal)>;
    // Polls every 5 ms; a modal window runs its own event loop, so the timer still fires while the
    // window is open.
    explicit ModalScript(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    // Fails the test for each step whose window never opened.
    ~ModalScript()
    {
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal windows never came";
    }

private:
    void Tick()
    {
        // m_last keeps a window from being answered again on later ticks while it is still active;
        // the QPointer clears itself when that window is destroyed.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        // A window with no step left fails the test and is closed so the code under test can go
        // on.
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(modal);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A step for a message box: checks its name, optionally stores its size and its text, then clicks
// the button whose name carries the given index. ASSERT_NE inside the lambda leaves only the
// lambda.
ModalScript::Step Answer(int button, QSize* size = nullptr, QString* text = nullptr)
{
    return [=](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("MessageBox"));
        if (size)
            *size = modal->size();
        if (text)
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("MessageText")))
                *text = label->text();
        auto* b = modal->findChild<QPushButton*>(QStringLiteral("Button%1").arg(button));
        ASSERT_NE(b, nullptr);
        Click(b);
    };
}

} // namespace

TEST(SearchWindow, FindDialogThenRepeatAndNotFound)
{
    SearchedWindow w({"abab"});
    QString message;
    {
        // The script lives in this block, so its destructor checks the steps before the final
        // expectations.
        ModalScript script({
            [](QWidget* modal) {
                auto* dialog = qobject_cast<TFindDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                QTest::keyClicks(dialog->FindEdit, QStringLiteral("ab"));
                // Return in the edit confirms the dialog and runs the search.
                QTest::keyClick(dialog->FindEdit, Qt::Key_Return);
            },
            Answer(2, nullptr, &message),
        });
        w.Key(Qt::Key_F, Qt::ControlModifier); // the find dialog of the default key map
        EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 3}));
        EXPECT_EQ(w.editor.FindText, QStringLiteral("ab"));
        EXPECT_EQ(w.editor.SearchMode, 1);
        w.editor.FindNext(); // the frame's F3
        EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 5}));
        // The third search finds nothing; the message box is answered with button 2 and its text
        // captured.
        w.editor.FindNext();
    }
    EXPECT_EQ(message, QStringLiteral("Строка не найдена ab."));
    EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 5}));
}

TEST(SearchWindow, TheDialogKeepsTheWindowsValues)
{
    SearchedWindow w({"Cat cat"});
    w.editor.FindText = QStringLiteral("cat");
    w.editor.SearchOptions = soMatchCase;
    w.editor.SearchDirection = 1;
    w.editor.SearchOrigin = 0;
    ModalScript script({
        [](QWidget* modal) {
            auto* dialog = qobject_cast<TFindDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->FindEdit->text(), QStringLiteral("cat"));
            EXPECT_TRUE(dialog->CaseBox->isChecked());
            EXPECT_TRUE(dialog->BackwardButton->isChecked());
            EXPECT_TRUE(dialog->EntireScopeButton->isChecked());
            Click(dialog->OKButton);
        },
        [](QWidget* modal) {
            // Cancel changes nothing.
            auto* dialog = qobject_cast<TFindDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->FindEdit->setText(QStringLiteral("other"));
            Click(dialog->CancelButton);
        },
    });
    // The dialog opens with the window's values; OK searches backwards over the entire scope with
    // case kept, so "Cat" at column 1 is skipped and the caret lands on the start of "cat" at
    // column 5.
    w.editor.Find();
    EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 5})); // backwards from the end, case kept
    // Cancel leaves FindText and the caret unchanged despite the edited field.
    w.editor.Find();
    EXPECT_EQ(w.editor.FindText, QStringLiteral("cat"));
    EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 5}));
}

TEST(SearchWindow, ReplaceWithConfirmationAsksByTheCaret)
{
    SearchedWindow w({"x x x", "x"});
    QSize boxSize;
    {
        ModalScript script({
            [](QWidget* modal) {
                auto* dialog = qobject_cast<TReplaceDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                dialog->FindEdit->setText(QStringLiteral("x"));
                dialog->ReplaceEdit->setText(QStringLiteral("yy"));
                dialog->ConfirmBox->setChecked(true);
                Click(dialog->ReplaceAllButton);
            },
            Answer(0, &boxSize), // Yes
            Answer(1),           // No
            Answer(0),           // Yes
            Answer(3),           // Cancel
        });
        // The first question's box is recorded at 350 by 130.
        w.Key(Qt::Key_R, Qt::ControlModifier);
    }
    EXPECT_EQ(w.Text(), (QStringList{"yy x yy", "x"}));
    EXPECT_EQ(boxSize, QSize(350, 130));
    EXPECT_TRUE(w.editor.ReplaceAll);
    EXPECT_TRUE(w.editor.ReplaceConfirm);
    EXPECT_EQ(w.editor.SearchMode, 2);
}

TEST(SearchWindow, ReplaceAllAndTheRepeatedReplace)
{
    SearchedWindow w({"aaa", "a a"});
    ModalScript script({[](QWidget* modal) {
        auto* dialog = qobject_cast<TReplaceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->FindEdit->setText(QStringLiteral("a"));
        dialog->ReplaceEdit->setText(QStringLiteral("aa"));
        Click(dialog->OKButton); // one place only
    }});
    // OK replaces one place only: the first a becomes "aa" and the caret sits behind it at column
    // 3.
    w.editor.Replace();
    EXPECT_EQ(w.Text(), (QStringList{"aaaa", "a a"}));
    EXPECT_FALSE(w.editor.ReplaceAll);
    // The repeat replaces the next one, from the caret.
    w.editor.FindNext();
    EXPECT_EQ(w.Text(), (QStringList{"aaaaa", "a a"}));
    w.editor.ReplaceAll = true;
    w.editor.FindNext();
    EXPECT_EQ(w.Text(), (QStringList{"aaaaaa", "aa aa"}));
}

TEST(SearchWindow, IncrementalSearchFollowsTheTypedCharacters)
{
    SearchedWindow w({"xx abd", "ab"});
    // Entering incremental search sets mode 3 and shows the typed text in the caption.
    w.Key(Qt::Key_E, Qt::ControlModifier); // incremental search of the default key map
    EXPECT_EQ(w.editor.SearchMode, 3);
    EXPECT_EQ(w.editor.windowTitle(), QStringLiteral("Search: "));
    QTest::keyClicks(&w.editor, QStringLiteral("abc"));
    EXPECT_EQ(w.editor.IncrementalText, QStringLiteral("ab"));
    EXPECT_EQ(w.editor.windowTitle(), QStringLiteral("Search: ab"));
    EXPECT_EQ(w.editor.CaretPos, (TTextPos{1, 4})); // at the start of the ab match
    EXPECT_EQ(w.Text(), (QStringList{"xx abd", "ab"})); // nothing typed into the text

    // Any other key ends it and brings the caption back.
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.editor.SearchMode, 0);
    EXPECT_EQ(w.editor.windowTitle(), QStringLiteral("C:\\a.txt"));
    EXPECT_TRUE(w.editor.PositionStack.empty());
}
