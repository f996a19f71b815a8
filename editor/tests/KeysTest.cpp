// The editor window's keyboard, driven by real key events: typed characters, the
// keystroke maps with their prefix keys, and the frame's menu shortcuts.
#include "editor/EditorWindow.h"
#include "editor/tests/EditorTestSupport.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace editor;
using editor::testing::Numbered;

namespace {

class KeyEditor : public TEditor2 {
public:
    using TEditor2::TEditor2;
    void Beep(int, int) override { ++beeps; }
    QStringList Text() const
    {
        QStringList lines;
        for (LineNode* n = FirstLine(); n; n = NextLine(n))
            lines << LineTextOf(n);
        return lines;
    }
    void SetText(const QStringList& lines)
    {
        SetLineText(FirstLine(), lines.front());
        LineNode* last = FirstLine();
        for (qsizetype i = 1; i < lines.size(); ++i)
            last = InsertLineAfter(last, lines[i]);
        Modified = false;
    }
    std::vector<int> Actions() const
    {
        std::vector<int> actions;
        for (int i = 0; i < UndoList.Count(); ++i)
            actions.push_back(UndoList.At(i)->Action);
        return actions;
    }
    int beeps = 0;
};

// The frame around the window: it sees the keys the window passes on.
class Frame : public QWidget {
public:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt Test presses the shift keys before the key itself; only the key counts here.
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt)
            passedOn.push_back(key);
    }
    std::vector<int> passedOn;
};

struct KeyWindow {
    explicit KeyWindow(const QStringList& lines = {""}, int map = 2)
    {
        editor = new KeyEditor(&frame);
        frame.resize(520, 420);
        editor->setGeometry(0, 0, 520, 420);
        editor->SetText(lines);
        editor->SetKeystrokeMap(map);
        frame.show();
        frame.activateWindow();
        editor->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(editor, key, mods); }
    // Each character as a key that types it.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            const auto key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, editor, key, QString(c), Qt::NoModifier);
        }
    }
    void Caret(int line, int column)
    {
        editor->GotoPos({line, column});
        editor->UndoList.Clear();
    }
    TTextPos BlockBeginPos() const { return {editor->NumberOf(editor->BlockBegin.Line), editor->BlockBegin.Column}; }
    TTextPos BlockEndPos() const { return {editor->NumberOf(editor->BlockEnd.Line), editor->BlockEnd.Column}; }

    Frame frame;
    KeyEditor* editor;
};

// Runs `act` on the modal window once it is up, while `run` waits in its modal loop.
template <typename R>
R WhileModal(std::function<R()> run, std::function<void(QWidget* modal)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
    return run();
}

} // namespace

TEST(Keys, PrefixKeysTakeTheirSecondKeyWithOrWithoutCtrl)
{
    KeyWindow w({"abcdefgh"});
    w.Caret(1, 3);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(w.editor->PendingPrefix, kpCtrlK);
    w.Type("b");
    EXPECT_EQ(w.editor->PendingPrefix, 0);
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 3}));
    EXPECT_EQ(w.editor->Text(), QStringList{"abcdefgh"});

    // A capital as second key ends the prefix and does nothing; the next key is typed.
    w.Caret(1, 6);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(w.editor, 'B', Qt::ShiftModifier);
    EXPECT_EQ(w.editor->PendingPrefix, 0);
    EXPECT_EQ(w.editor->Text(), QStringList{"abcdefgh"});
    EXPECT_EQ(w.editor->BlockEnd.Line, nullptr);
    w.Type("b");
    EXPECT_EQ(w.editor->Text(), QStringList{"abcdebfgh"});

    // Ctrl pressed and released alone keeps the prefix; the second key may come with Ctrl.
    w.Caret(1, 8);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    w.Key(Qt::Key_Control);
    w.Key(Qt::Key_K);
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{1, 8}));
    w.Caret(1, 2);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    w.Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 2}));
    EXPECT_TRUE(w.frame.passedOn.empty());
}

TEST(Keys, BookmarksAreSetAndGoneTo)
{
    KeyWindow w(Numbered(40));
    w.Caret(12, 4);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    w.Type("3");
    w.Caret(30, 1);
    w.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{12, 4}));
    w.Caret(1, 1);
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    w.Type("3");
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{12, 4}));
    w.Key(Qt::Key_U, Qt::ControlModifier);
    w.Type("3");
    w.Caret(1, 1);
    w.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 1}));

    // In map 1 the digits after the prefixes still work; Ctrl+0 is no key in any map.
    KeyWindow one(Numbered(40), 1);
    one.Caret(7, 2);
    one.Key(Qt::Key_K, Qt::ControlModifier);
    one.Type("0");
    one.Caret(20, 1);
    one.Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(one.editor->CaretPos, (TTextPos{20, 1}));
    EXPECT_EQ(one.frame.passedOn, std::vector<int>{Qt::Key_0});
    one.Key(Qt::Key_Q, Qt::ControlModifier);
    one.Type("0");
    EXPECT_EQ(one.editor->CaretPos, (TTextPos{7, 2}));
}

TEST(Keys, ShiftArrowsSelect)
{
    KeyWindow w({"abcdefgh", "second"});
    w.Caret(1, 3);
    w.Key(Qt::Key_Right, Qt::ShiftModifier);
    w.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 3}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{1, 5}));
    for (int i = 0; i < 3; ++i)
        w.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 2}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{1, 3}));
    w.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{2, 2}));
    // A plain movement removes the block.
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.editor->BlockBegin.Line, nullptr);

    // Ctrl+K T marks the word at the caret.
    w.Caret(2, 4);
    w.Key(Qt::Key_K, Qt::ControlModifier);
    w.Type("t");
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{2, 1}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{2, 7}));
}

TEST(Keys, TheMapsDiffer)
{
    struct Case {
        int map;
        TTextPos blockEnd; // after Ctrl+Shift+End from line 2
    } cases[] = {
        {2, {100, 9}}, // to the end of the text
        {0, {0, 1}},   // to the last window row (line filled in below)
    };
    for (Case c : cases) {
        KeyWindow w(Numbered(100), c.map);
        w.Caret(2, 1);
        w.Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        if (c.map == 0)
            c.blockEnd.Line = w.editor->VisibleRows; // the caret stands in row 2 of line 2
        EXPECT_EQ(w.BlockBeginPos(), (TTextPos{2, 1})) << c.map;
        EXPECT_EQ(w.BlockEndPos(), c.blockEnd) << c.map;
    }

    // Shift+Alt+Right switches map 0 to column blocks for good; map 1 does not know it.
    KeyWindow zero({"abcdef", "ghijkl"}, 0);
    zero.Caret(1, 2);
    zero.Key(Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(zero.editor->BlockMode, bmColumn);
    EXPECT_EQ(zero.BlockEndPos(), (TTextPos{1, 3}));
    zero.Key(Qt::Key_O, Qt::ControlModifier);
    zero.Type("k");
    EXPECT_EQ(zero.editor->BlockMode, bmStream);

    KeyWindow one({"abcdef"}, 1);
    one.Caret(1, 2);
    one.Key(Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(one.editor->BlockMode, bmStream);
    EXPECT_EQ(one.editor->BlockBegin.Line, nullptr);
    EXPECT_EQ(one.frame.passedOn, std::vector<int>{Qt::Key_Right});

    // Another map number: every key beeps and goes on.
    KeyWindow none({"abc"}, 3);
    none.Key(Qt::Key_Right);
    none.Key(Qt::Key_Down);
    EXPECT_EQ(none.editor->beeps, 2);
    EXPECT_EQ(none.editor->CaretPos, (TTextPos{1, 1}));
    EXPECT_EQ(none.frame.passedOn, (std::vector<int>{Qt::Key_Right, Qt::Key_Down}));
}

TEST(Keys, EachCodeIsBoundOnceAndTabStaysInTheText)
{
    for (int map = 0; map <= 2; ++map) {
        std::vector<pm::TKeyCode> seen;
        for (const TKeyBinding& b : KeyMapTable(map)) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), b.Code), 0) << map << " " << pm::KeyCodeName(b.Code).toStdString();
            seen.push_back(b.Code);
        }
    }
    KeyWindow w({"abc", "def"});
    w.Caret(2, 2);
    // Tab never moves the focus out of the text.
    auto* other = new QLineEdit(&w.frame);
    other->show();
    for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
        w.Key(Qt::Key_Tab, mods);
        EXPECT_EQ(QApplication::focusWidget(), w.editor);
    }
    EXPECT_FALSE(w.editor->RunCommand(TEditorCommand::None));
    EXPECT_TRUE(w.editor->RunCommand(TEditorCommand::CursorTextBegin));
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 1}));
}

TEST(Keys, TheFramesMenuShortcutsComeFirstExceptForASecondKey)
{
    KeyWindow w(Numbered(40));
    int opened = 0, bookmarkItems = 0;
    auto* open = new QAction(&w.frame);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QObject::connect(open, &QAction::triggered, [&] { ++opened; });
    auto* syntax = new QAction(&w.frame);
    syntax->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    QObject::connect(syntax, &QAction::triggered, [&] { ++bookmarkItems; });
    w.frame.addAction(open);
    w.frame.addAction(syntax);

    w.editor->SetBookmark(3, {12, 1});
    w.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.editor->PendingPrefix, 0);
    w.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(bookmarkItems, 1);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 1}));

    // Once Ctrl+Q waits, Ctrl+3 belongs to the window.
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    w.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(bookmarkItems, 1);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{12, 1}));
}

TEST(Keys, TypingInsertsOverwritesAndRefusesInAReadOnlyWindow)
{
    KeyWindow w;
    w.Type("hello");
    EXPECT_EQ(w.editor->Text(), QStringList{"hello"});
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 6}));
    ASSERT_EQ(w.editor->UndoList.Count(), 1);
    EXPECT_EQ(w.editor->UndoList.Newest()->Action, uaInsertChar);
    EXPECT_TRUE(w.editor->Modified);

    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Insert);
    EXPECT_FALSE(w.editor->InsertMode);
    w.Type(u"\u0416e"_qs);
    EXPECT_EQ(w.editor->Text(), QStringList{u"\u0416ello"_qs});
    EXPECT_EQ(w.editor->UndoList.Newest()->Action, uaOverwriteChar);
    w.Key(Qt::Key_Space, Qt::ShiftModifier); // a blank, also with Shift
    EXPECT_EQ(w.editor->Text(), QStringList{u"\u0416e lo"_qs});

    // A full line refuses the character with a beep.
    KeyWindow full({QString(255, u'x')});
    full.Caret(1, 10);
    full.Type("y");
    EXPECT_EQ(full.editor->Text(), QStringList{QString(255, u'x')});
    EXPECT_EQ(full.editor->beeps, 1);

    KeyWindow ro({"fixed"});
    ro.editor->SetReadOnly(true);
    ro.Type("abc");
    ro.Key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(ro.editor->Text(), QStringList{"fixed"});
    EXPECT_TRUE(ro.editor->UndoList.IsEmpty());
    EXPECT_TRUE(ro.editor->RedoList.IsEmpty());

    // Typing removes the highlight of a found text.
    KeyWindow found({"find me"});
    found.editor->FoundBegin = {found.editor->FirstLine(), 1};
    found.editor->FoundEnd = {found.editor->FirstLine(), 5};
    found.Caret(1, 8);
    found.Type("!");
    EXPECT_EQ(found.editor->FoundBegin.Line, nullptr);
    EXPECT_EQ(found.editor->Text(), QStringList{"find me!"});
}

// A character outside the Basic Multilingual Plane (an emoji) is two UTF-16 units in two
// columns. It is typed, stepped over, deleted and typed over whole: no edit leaves half of it,
// which no file could hold.
TEST(Keys, ACharacterOfTwoHalvesStaysWhole)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString wink = QString::fromUtf8("\xF0\x9F\x98\x89");
    KeyWindow w({"ab"});
    w.Caret(1, 2);
    QTest::sendKeyEvent(QTest::Click, w.editor, Qt::Key_unknown, smile, Qt::NoModifier);
    EXPECT_EQ(w.editor->Text(), QStringList{u"a"_qs + smile + u"b"_qs});
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 4}));
    EXPECT_EQ(w.editor->UndoList.Count(), 1);

    // The arrows step over it.
    w.Key(Qt::Key_Left);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 2}));
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 4}));

    // A caret put on its second half (a click, a line above or below) edits it as a whole.
    const struct {
        const char* name;
        Qt::Key key; // Qt::Key_unknown: type "x"
        bool overwrite;
        QString after;
        int column;
    } cases[] = {
        {"typed before it", Qt::Key_unknown, false, u"ax"_qs + smile + u"b"_qs, 3},
        {"typed over it", Qt::Key_unknown, true, u"axb"_qs, 3},
        {"Delete", Qt::Key_Delete, false, u"ab"_qs, 2},
        {"Backspace", Qt::Key_Backspace, false, smile + u"b"_qs, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWindow k({u"a"_qs + smile + u"b"_qs});
        k.editor->InsertMode = !c.overwrite;
        k.Caret(1, 3);
        if (c.key == Qt::Key_unknown)
            k.Type("x");
        else
            k.Key(c.key);
        EXPECT_EQ(k.editor->Text(), QStringList{c.after});
        EXPECT_EQ(k.editor->CaretPos.Column, c.column);
    }

    // A line with room for one half only takes neither, with a beep, typed in or over.
    for (const bool overwrite : {false, true}) {
        KeyWindow full({QString(254, u'x')});
        full.editor->InsertMode = !overwrite;
        full.Caret(1, 255);
        QTest::sendKeyEvent(QTest::Click, full.editor, Qt::Key_unknown, smile, Qt::NoModifier);
        EXPECT_EQ(full.editor->Text(), QStringList{QString(254, u'x')}) << overwrite;
        EXPECT_GE(full.editor->beeps, 1) << overwrite;
    }

    // A block marked from its second half holds it whole.
    KeyWindow b({u"a"_qs + smile + u"b"_qs});
    b.Caret(1, 3);
    b.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(b.BlockBeginPos(), (TTextPos{1, 2}));
    EXPECT_EQ(b.BlockEndPos(), (TTextPos{1, 4}));

    // Backspace behind it and Delete in front of it take both halves.
    KeyWindow d({u"a"_qs + smile + smile + u"b"_qs});
    d.Caret(1, 4);
    d.Key(Qt::Key_Backspace);
    EXPECT_EQ(d.editor->Text(), QStringList{u"a"_qs + smile + u"b"_qs});
    EXPECT_EQ(d.editor->CaretPos, (TTextPos{1, 2}));
    d.Key(Qt::Key_Delete);
    EXPECT_EQ(d.editor->Text(), QStringList{u"ab"_qs});

    // Typed over: one character over one of two halves, and one of two over a plain one.
    KeyWindow o({u"a"_qs + smile + u"bc"_qs});
    o.editor->InsertMode = false;
    o.Caret(1, 2);
    QTest::sendKeyEvent(QTest::Click, o.editor, Qt::Key_unknown, wink, Qt::NoModifier);
    EXPECT_EQ(o.editor->Text(), QStringList{u"a"_qs + wink + u"bc"_qs});
    QTest::sendKeyEvent(QTest::Click, o.editor, Qt::Key_unknown, smile, Qt::NoModifier);
    EXPECT_EQ(o.editor->Text(), QStringList{u"a"_qs + wink + smile + u"c"_qs});
    bool lossless = false;
    o.editor->DocumentBytes(os2::TextEncoding::Utf8, &lossless, TLineEnd::CrLf);
    EXPECT_TRUE(lossless);
}

TEST(Keys, WordWrapWhileTyping)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* name;
        QStringList lines;
        const char* typed;
        QStringList expected;
        TTextPos caret;
    } cases[] = {
        {"the last word moves down", {"aaaa bbbb cccc ddddd"}, "e", {"aaaa bbbb cccc", "ddddde"}, {2, 7}},
        {"in front of a short next line", {"aaaa bbbb cccc ddddd", "xy"}, "e", {"aaaa bbbb cccc", "ddddde xy"}, {2, 7}},
        {"a long word breaks at the column", {"abcdefghijklmnopqrst"}, "u", {"abcdefghijklmnopqrst", "u"}, {2, 2}},
        {"no wrap within the column", {"short"}, "!", {"short!"}, {1, 7}},
        {"a character of two halves stays whole", {"abcdefghijklmnopqrs"}, "\xF0\x9F\x98\x80",
         {"abcdefghijklmnopqrs", "\xF0\x9F\x98\x80"}, {2, 3}},
        {"a character of two halves at the column stays whole", {QString(19, u'x') + smile}, "e",
         {QString(19, u'x'), smile + u"e"_qs}, {2, 4}},
    };
    for (const Case& c : cases) {
        KeyWindow w(c.lines);
        w.editor->WrapColumn = 20;
        w.editor->SetWordWrap(true);
        w.Caret(1, w.editor->LineLength(w.editor->FirstLine()) + 1);
        w.Type(c.typed);
        EXPECT_EQ(w.editor->Text(), c.expected) << c.name;
        EXPECT_EQ(w.editor->CaretPos, c.caret) << c.name;
        EXPECT_TRUE(w.editor->RedoList.IsEmpty());
    }
    KeyWindow w({"aaaa bbbb cccc ddddd"});
    w.editor->WrapColumn = 20;
    w.editor->SetWordWrap(true);
    w.Caret(1, 21);
    w.Type("e");
    // The typed character, the new line and the caret's move form one wrap group.
    EXPECT_EQ(w.editor->Actions(), (std::vector<int>{uaWrap, uaWrap, uaWrap}));

    // A character of two halves typed where the line wraps goes down whole, and one undo
    // takes both halves back, also without grouping.
    KeyWindow p({QString(20, u'x')});
    p.editor->WrapColumn = 20;
    p.editor->SetWordWrap(true);
    p.editor->EditOptions &= ~eoGroupUndo;
    p.Caret(1, 21);
    QTest::sendKeyEvent(QTest::Click, p.editor, Qt::Key_unknown, smile, Qt::NoModifier);
    EXPECT_EQ(p.editor->Text(), (QStringList{QString(20, u'x'), smile}));
    p.editor->Undo();
    EXPECT_EQ(p.editor->Text(), QStringList{QString(20, u'x')});
}

TEST(Keys, TypingPastTheRightEdgeWrapsAtTheWindowsWidth)
{
    // Without a wrap column of its own the window's width is the column, counted from
    // column 1: typing at the end of a line wraps once the line would pass it, although the
    // view scrolls along with the caret.
    KeyWindow w({""});
    w.editor->SetWordWrap(true);
    const int width = w.editor->VisibleColumns;
    ASSERT_GT(width, 10);
    QString typed;
    while (typed.size() < width + 6)
        typed += QStringLiteral("word ");
    w.Type(typed);
    const QStringList lines = w.editor->Text();
    ASSERT_GE(lines.size(), 2) << lines.join(u'|').toStdString();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), width) << line.toStdString();
    EXPECT_EQ(lines.join(u' ').simplified(), typed.simplified());
    // The caret is on the last line, behind what was typed, and the view shows column 1.
    EXPECT_EQ(w.editor->CaretPos.Line, lines.size());
    EXPECT_EQ(w.editor->FirstVisibleColumn(), 1);
}

TEST(Keys, AMinimizedWindowTakesOnlyEnter)
{
    Frame top;
    auto* editor = new KeyEditor(&top);
    editor->resize(300, 200);
    top.showMinimized();
    ASSERT_TRUE(top.isMinimized());
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->Text(), QStringList{""});
    EXPECT_EQ(editor->CaretPos, (TTextPos{1, 1}));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(top.isMinimized());
    EXPECT_TRUE(top.passedOn.empty());
}

TEST(Keys, CtrlKSSaves)
{
    qor::testing::TempDrive drive;
    KeyWindow w({"saved text"});
    w.editor->FileName = QStringLiteral("C:\\A.TXT");
    w.editor->Untitled = false;
    w.editor->Modified = true;
    w.Key(Qt::Key_K, Qt::ControlModifier);
    w.Type("s");
    EXPECT_EQ(drive.read("A.TXT"), QByteArray("saved text"));
    EXPECT_FALSE(w.editor->Modified);
}

// The window's save dialog is the suite's own: paths in the suite's form, starting in the
// folder of the window's name with that name in the name field; a name typed without an
// extension gets the mask's.
TEST(Keys, TheSaveDialogOfAnUntitledWindowIsTheSuitesOwn)
{
    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("docs"));
    struct Case {
        const char* fileName; // the window's, as New or a caller left it
        const char* typed;    // into the name field; nullptr: the name shown is taken
        const char* folderShown;
        const char* nameShown;
        const char* saved;
    } cases[] = {
        {"Untitled.txt", nullptr, "C:\\", "Untitled.txt", "C:\\Untitled.txt"},
        {"C:\\docs\\a.txt", nullptr, "C:\\docs\\", "a.txt", "C:\\docs\\a.txt"},
        {"", "B", "C:\\", "", "C:\\B.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        KeyWindow u({"new"});
        u.editor->FileMask = QStringLiteral("*.txt");
        u.editor->FileName = QString::fromUtf8(c.fileName);
        const bool saved = WhileModal<bool>([&] { return u.editor->Save(); }, [&](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("QOROpenDialog"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save file as"));
            auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("EDPATH"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("EDNAME"));
            ASSERT_NE(folder, nullptr);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(folder->text(), QString::fromUtf8(c.folderShown));
            EXPECT_EQ(name->text(), QString::fromUtf8(c.nameShown));
            if (c.typed)
                name->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_TRUE(saved);
        EXPECT_EQ(u.editor->FileName, QString::fromUtf8(c.saved));
        EXPECT_EQ(drive.read(QString::fromUtf8(c.saved).mid(3).replace(u'\\', u'/')), QByteArray("new"));
    }
}

TEST(Keys, ClosingAChangedWindowAsks)
{
    KeyWindow w({"text"});
    w.editor->Modified = true;
    const bool closed = WhileModal<bool>([&] { return w.editor->close(); }, [](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Information"));
        auto* text = box->findChild<QLabel*>(QStringLiteral("MessageText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("File was changed, save?"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.editor->isVisible());

    w.editor->Modified = false;
    EXPECT_TRUE(w.editor->close());
}

TEST(Keys, TheClipboardCarriesUnicodeText)
{
    KeyWindow w;
    const QString text = u"Привет\r\nмир ✓ π"_qs;
    ASSERT_TRUE(w.editor->CopyTextToClipboard(text));
    QString back;
    int size = 0;
    ASSERT_TRUE(w.editor->PasteTextFromClipboard(back, size));
    EXPECT_EQ(back, text);
    EXPECT_EQ(size, text.size() + 1);
    QApplication::clipboard()->clear();
    EXPECT_FALSE(w.editor->PasteTextFromClipboard(back, size));
}

TEST(Keys, IncrementalSearchTakesCharactersAndBackspaceUntilAnotherKey)
{
    KeyWindow w({"abc"});
    w.editor->SearchMode = 3;
    w.Type("ab");
    EXPECT_EQ(w.editor->IncrementalText, QStringLiteral("ab"));
    EXPECT_EQ(w.editor->Text(), QStringList{"abc"});
    w.Key(Qt::Key_Shift);
    w.Key(Qt::Key_Backspace); // with no positions recorded it only shortens the text
    EXPECT_EQ(w.editor->IncrementalText, QStringLiteral("a"));
    EXPECT_EQ(w.editor->SearchMode, 3);
    w.Key(Qt::Key_Right); // ends the search and moves the caret
    EXPECT_EQ(w.editor->SearchMode, 0);
    EXPECT_TRUE(w.editor->IncrementalText.isEmpty());
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 2}));
    EXPECT_TRUE(w.frame.passedOn.empty());
}

TEST(Keys, RecordedKeysPlayBack)
{
    KeyWindow w({""});
    w.editor->MacroRecording = true;
    w.Type(u"a\u0436"_qs);
    w.Key(Qt::Key_Left);
    w.editor->MacroRecording = false;
    ASSERT_TRUE(w.editor->MacroKeys.has_value());
    EXPECT_EQ(*w.editor->MacroKeys, (std::vector<int32_t>{-'a', 1, -0x436, 1, pm::kbLeft, 1}));
    const std::vector<int32_t> keys = *w.editor->MacroKeys;
    for (size_t i = 0; i + 1 < keys.size(); i += 2)
        w.editor->PlayMacroKey(keys[i], keys[i + 1]);
    EXPECT_EQ(w.editor->Text(), QStringList{u"aa\u0436\u0436"_qs});
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{1, 3}));
}
