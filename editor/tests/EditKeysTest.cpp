// The editing, block, clipboard, undo and macro commands reached through the keystroke maps
// with real key presses.
#include "editor/tests/EditorWindowTestSupport.h"

#include "controls/DirectoryEdit.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

using namespace editor;
using namespace editor::testing;

namespace {

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
// The modifier shorthands keep each key table entry on one line; None is Qt::NoModifier, a plain
// press.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Sends each key and modifier pair in order as a separate real key click, so a two-key command
// such as Ctrl+K then C arrives as two presses.
void Press(EditorWindow& w, const Keys& keys)
{
    for (const auto& [key, mods] : keys)
        w.Key(key, mods);
}

// Presses the keys, and answers the file dialog they open (the suite's own, in the current
// folder C:\\) with a name typed into its name field.
void PressAndAnswer(EditorWindow& w, const Keys& keys, const QString& title, const QString& name)
{
    // Set by the callback and checked after Press returns, so a key sequence that opens no modal
    // dialog fails the test instead of passing silently.
    bool seen = false;
    // The zero-delay shot is queued before the keys are pressed and fires on the next pass of an
    // event loop, which here is the loop the modal dialog runs while the key click that opened it
    // is still blocked.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // ASSERT_NE only returns from the lambda, so seen stays false and the EXPECT_TRUE after
        // Press reports the missing dialog as well.
        ASSERT_NE(modal, nullptr);
        seen = true;
        auto* dialog = qobject_cast<qor::TQOROpenDialog*>(modal);
        // Any other modal widget is recorded as a failure and closed, so its loop ends and the
        // blocked key press can return instead of hanging the test.
        if (!dialog) {
            ADD_FAILURE() << "not the suite's file dialog: " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_EQ(dialog->BOK->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(dialog->EDPATH->text(), QStringLiteral("C:\\"));
        // Return in the name field answers the dialog, which ends its loop and lets the key press
        // that opened it return.
        dialog->EDNAME->setText(name);
        QTest::keyClick(dialog->EDNAME, Qt::Key_Return);
    });
    Press(w, keys);
    EXPECT_TRUE(seen);
}

} // namespace

// Each case gets a fresh window with its own keystroke map, options and caret, because the same
// key differs per map: Ctrl+Backspace on "abc def" at column 8 deletes back to "abc" in map 2, but
// in map 1 it removes line "a" entirely.
TEST(EditKeys, TheMapsReachTheEditingCommands)
{
    struct Case {
        const char* name;
        int map;
        QStringList lines;
        TTextPos caret;
        Keys keys;
        QStringList expected;
        // Defaults to DefaultEditOptions, so only the persistent-block cases name their options.
        uint32_t options = DefaultEditOptions;
    } cases[] = {
        {"Enter", 2, {"ab"}, {1, 2}, {{Qt::Key_Return, None}}, {"a", "b"}},
        {"Backspace", 2, {"ab"}, {1, 3}, {{Qt::Key_Backspace, None}}, {"a"}},
        {"Delete", 2, {"ab"}, {1, 1}, {{Qt::Key_Delete, None}}, {"b"}},
        {"Tab", 2, {"ab"}, {1, 1}, {{Qt::Key_Tab, None}}, {"        ab"}},
        {"Ctrl+Y", 0, {"a", "b"}, {1, 1}, {{Qt::Key_Y, Ctrl}}, {"b"}},
        {"Ctrl+T", 2, {"abc def"}, {1, 1}, {{Qt::Key_T, Ctrl}}, {"def"}},
        {"Ctrl+Backspace in map 2", 2, {"abc def"}, {1, 8}, {{Qt::Key_Backspace, Ctrl}}, {"abc"}},
        {"Ctrl+Backspace in map 1", 1, {"a", "b"}, {1, 1}, {{Qt::Key_Backspace, Ctrl}}, {"b"}},
        {"Ctrl+N", 0, {"ab"}, {1, 2}, {{Qt::Key_N, Ctrl}}, {"a", "b"}},
        {"Ctrl+Q, Y", 0, {"abc"}, {1, 2}, {{Qt::Key_Q, Ctrl}, {Qt::Key_Y, None}}, {"a"}},
        {"Ctrl+Shift+Y", 2, {"abc"}, {1, 2}, {{Qt::Key_Y, Ctrl | Shift}}, {"a"}},
        {"Ctrl+K, F", 2, {"abc def"}, {1, 2}, {{Qt::Key_K, Ctrl}, {Qt::Key_F, None}}, {"ABC def"}},
        {"Ctrl+K, E", 2, {"ABC def"}, {1, 2}, {{Qt::Key_K, Ctrl}, {Qt::Key_E, Ctrl}}, {"abc def"}},
        {"Ctrl+O, U", 0, {"abc"}, {1, 1}, {{Qt::Key_O, Ctrl}, {Qt::Key_U, None}}, {"Abc"}},
        {"block copy at the block's end", 2, {"abc"}, {1, 1},
         {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_K, Ctrl}, {Qt::Key_C, None}}, {"ababc"}},
        {"block copy, persistent block", 2, {"abc", "d"}, {1, 1},
         {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Down, None}, {Qt::Key_K, Ctrl},
          {Qt::Key_C, None}}, {"abc", "d ab"}, DefaultEditOptions | eoPersistentBlock},
        {"block move, persistent block", 2, {"abc", "x"}, {1, 1},
         {{Qt::Key_Right, Shift}, {Qt::Key_Down, None}, {Qt::Key_End, None}, {Qt::Key_K, Ctrl}, {Qt::Key_V, None}},
         {"bc", "xa"}, DefaultEditOptions | eoPersistentBlock},
        {"block delete", 2, {"abc"}, {1, 1}, {{Qt::Key_Right, Shift}, {Qt::Key_Delete, Ctrl}}, {"bc"}},
        {"Alt+Right and Alt+Left", 2, {"ab", "cd"}, {1, 1},
         {{Qt::Key_Down, Shift}, {Qt::Key_Right, Alt}, {Qt::Key_Right, Alt}, {Qt::Key_Left, Alt}}, {" ab", "cd"}},
        {"Ctrl+Shift+I", 2, {"ab"}, {1, 1}, {{Qt::Key_End, Shift}, {Qt::Key_I, Ctrl | Shift}}, {" ab"}},
        {"Ctrl+F8 in map 1", 1, {"ab"}, {1, 1}, {{Qt::Key_End, Shift}, {Qt::Key_F8, Ctrl}}, {" ab"}},
        {"Ctrl+Up in map 0", 0, {"ab"}, {1, 1}, {{Qt::Key_End, Shift}, {Qt::Key_Up, Ctrl}}, {"AB"}},
        {"Ctrl+K, O", 2, {"AB"}, {1, 1}, {{Qt::Key_End, Shift}, {Qt::Key_K, Ctrl}, {Qt::Key_O, None}}, {"ab"}},
    };
    for (const Case& c : cases) {
        EditorWindow w(c.lines, c.map);
        // Set before the caret is placed and any key is pressed, so the caret moves in the block
        // cases run under eoPersistentBlock.
        w.editor->EditOptions = c.options;
        w.editor->GotoPos(c.caret);
        Press(w, c.keys);
        EXPECT_EQ(w.Text(), c.expected) << c.name;
    }
}

// Each case deletes two lines with Ctrl+Y. One undo key brings back both lines, and one redo key
// reapplies only the first deletion, leaving "two", "three".
TEST(EditKeys, UndoAndRedoKeys)
{
    struct Case {
        int map;
        Keys undo;
        Keys redo;
    } cases[] = {
        {2, {{Qt::Key_Backspace, Alt}}, {{Qt::Key_Backspace, Shift | Alt}}},
        {2, {{Qt::Key_Z, Ctrl}}, {{Qt::Key_Z, Ctrl | Shift}}},
        {0, {{Qt::Key_Backspace, Alt}}, {{Qt::Key_Backspace, Shift | Alt}}},
        {1, {{Qt::Key_Backspace, Alt}}, {{Qt::Key_Backspace, Shift | Alt}}},
    };
    for (const Case& c : cases) {
        EditorWindow w({"one", "two", "three"}, c.map);
        // Ctrl+Y deletes the caret line in every map tested here, so the undo and redo keys are
        // the only thing that varies between cases.
        w.Key(Qt::Key_Y, Ctrl);
        w.Key(Qt::Key_Y, Ctrl);
        EXPECT_EQ(w.Text(), QStringList{"three"}) << c.map;
        Press(w, c.undo);
        EXPECT_EQ(w.Text(), (QStringList{"one", "two", "three"})) << c.map;
        Press(w, c.redo);
        EXPECT_EQ(w.Text(), (QStringList{"two", "three"})) << c.map;
    }
}

TEST(EditKeys, CutCopyAndPasteThroughTheSystemClipboard)
{
    EditorWindow w({"hello world"});
    // Cleared first so the later "hello" check cannot pass on text left by an earlier test.
    QApplication::clipboard()->clear();
    for (int i = 0; i < 5; ++i)
        w.Key(Qt::Key_Right, Shift);
    w.Key(Qt::Key_C, Ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    EXPECT_EQ(w.Text(), QStringList{"hello world"});
    w.Key(Qt::Key_X, Ctrl);
    EXPECT_EQ(w.Text(), QStringList{" world"});
    w.Key(Qt::Key_End);
    w.Key(Qt::Key_V, Ctrl);
    EXPECT_EQ(w.Text(), QStringList{" worldhello"});

    // Text from elsewhere, with line ends, and the keys of map 0.
    EditorWindow zero({"abc"}, 0);
    // The CR LF in the pasted text becomes one line break. Inserted after "a", "1\r\n2" splits
    // "abc" into "a1" and "2bc", leaving the caret after "2".
    QApplication::clipboard()->setText("1\r\n2");
    zero.Key(Qt::Key_Right);
    zero.Key(Qt::Key_Insert, Shift);
    EXPECT_EQ(zero.Text(), (QStringList{"a1", "2bc"}));
    // Shift+Home selects just "2" back to the line start. Ctrl+Insert copies it and Shift+Delete
    // cuts it, leaving "bc".
    zero.Key(Qt::Key_Home, Shift);
    zero.Key(Qt::Key_Insert, Ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), "2");
    zero.Key(Qt::Key_Delete, Shift);
    EXPECT_EQ(zero.Text(), (QStringList{"a1", "bc"}));
}

// Recording captures typed a, Backspace and b, which nets "b". Playback repeats all three at the
// caret after "b", typing and erasing "a" and then typing "b" again, so the text becomes "bb".
TEST(EditKeys, ARecordedMacroPlaysBack)
{
    EditorWindow w({""});
    w.Key(Qt::Key_R, Ctrl | Shift);
    ASSERT_TRUE(w.editor->MacroRecording);
    w.Type("a");
    w.Key(Qt::Key_Backspace);
    w.Type("b");
    w.Key(Qt::Key_R, Ctrl | Shift);
    EXPECT_FALSE(w.editor->MacroRecording);
    EXPECT_EQ(w.Text(), QStringList{"b"});
    w.Key(Qt::Key_P, Ctrl | Shift);
    EXPECT_EQ(w.Text(), QStringList{"bb"});
    // After playback the playing flag is down and UpdateLock is back at 0, so playback leaves no
    // update lock held.
    EXPECT_FALSE(w.editor->MacroPlaying);
    EXPECT_EQ(w.editor->UpdateLock, 0);
}

TEST(EditKeys, BlockFilesThroughTheFileDialogs)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("notes.txt"), "x"); // a drive root with no entry is not listed
    // Two Shift+Right select "fi", which Ctrl+K W writes to part.txt in the dialog's folder C:\.
    EditorWindow w({"first", "second"});
    w.Key(Qt::Key_Right, Shift);
    w.Key(Qt::Key_Right, Shift);
    PressAndAnswer(w, {{Qt::Key_K, Ctrl}, {Qt::Key_W, None}}, "Write block to file", "part.txt");
    EXPECT_EQ(drive.read("part.txt"), QByteArray("fi"));

    w.Key(Qt::Key_Down);
    PressAndAnswer(w, {{Qt::Key_K, Ctrl}, {Qt::Key_R, None}}, "Read block from file", "part.txt");
    EXPECT_EQ(w.Text(), (QStringList{"first", "seficond"}));
}
