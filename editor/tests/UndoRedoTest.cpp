// Undo and redo: every kind of command taken back and done again, groups of one action,
// line nodes moving between the text and the records, the limit and the modified flag.
#include "editor/tests/EditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace editor;
using namespace editor::testing;

// Each case sets up the lines, caret, block (begin line and column, end line and column; {} for
// none) and block mode, then runs the command. Undoing everything must bring back the text, caret,
// block and an unmodified state, and redoing everything must bring back the changed text and
// caret.
TEST(UndoRedo, EveryCommandKindGoesBackAndComesAgain)
{
    using Command = std::function<void(EditModel&)>;
    struct Case {
        const char* name;
        QStringList lines;
        TTextPos caret;
        BlockPos block;
        int mode;
        Command command;
        // A Line of 0 means the caret is expected back where the case began (see the check after
        // undo).
        TTextPos caretUndone{0, 0}; // where undo puts the caret, when not at Caret
    } cases[] = {
        {"split line", {"hello world", "x"}, {1, 7}, {1, 3, 1, 9}, bmStream, [](EditModel& m) { m.SplitLine(); }},
        {"new line", {"    x = 1", "y"}, {1, 7}, {}, bmStream, [](EditModel& m) { m.NewLine(); }},
        {"delete a middle line", {"a", "b", "c"}, {2, 1}, {1, 1, 2, 2}, bmStream,
         [](EditModel& m) { m.DeleteCaretLine(); }},
        {"delete the first line", {"a", "b"}, {1, 1}, {}, bmStream, [](EditModel& m) { m.DeleteCaretLine(); }},
        {"delete the last line", {"a", "b"}, {2, 1}, {}, bmStream, [](EditModel& m) { m.DeleteCaretLine(); }},
        {"delete to the line end", {"hello world"}, {1, 6}, {}, bmStream, [](EditModel& m) { m.DeleteToLineEnd(); }},
        {"delete a word right", {"abc   def"}, {1, 1}, {}, bmStream, [](EditModel& m) { m.DeleteWordRight(); }},
        {"join by a word right", {"abc", "  def", "g"}, {1, 5}, {}, bmStream,
         [](EditModel& m) { m.DeleteWordRight(); }},
        {"delete a word left", {"abc def"}, {1, 8}, {}, bmStream, [](EditModel& m) { m.DeleteWordLeft(); }},
        {"tab", {"abc"}, {1, 2}, {}, bmStream, [](EditModel& m) { m.TabRight(); }},
        {"deletes", {"abcdef"}, {1, 2}, {}, bmStream, [](EditModel& m) { m.DeleteChar(); m.DeleteChar(); }},
        {"join by delete", {"abc", "def"}, {1, 4}, {}, bmStream, [](EditModel& m) { m.DeleteChar(); }},
        {"backspaces", {"abcdef"}, {1, 5}, {}, bmStream, [](EditModel& m) { m.Backspace(); m.Backspace(); }},
        {"unindenting backspace", {"  a", "      b"}, {2, 7}, {}, bmStream, [](EditModel& m) { m.Backspace(); }},
        {"join by backspace", {"abc", "def", "g"}, {2, 1}, {}, bmStream, [](EditModel& m) { m.Backspace(); }},
        {"upper-case word", {"abc def"}, {1, 2}, {}, bmStream, [](EditModel& m) { m.UpperCaseWord(); }},
        {"lower-case word", {"ABC DEF"}, {1, 2}, {}, bmStream, [](EditModel& m) { m.LowerCaseWord(); }},
        {"toggle case", {"abc"}, {1, 1}, {}, bmStream, [](EditModel& m) { m.ToggleCaseChar(); }},
        {"insert text", {"abcd", "z"}, {1, 3}, {}, bmStream, [](EditModel& m) { m.InsertTextAtCaret(u"x\r\ny\r\n"); }},
        {"indent block", {"ab", "cd", "ef"}, {3, 1}, {1, 1, 2, 2}, bmStream, [](EditModel& m) { m.IndentBlock(); }},
        {"unindent block", {" ab", " cd"}, {1, 1}, {1, 2, 2, 2}, bmStream, [](EditModel& m) { m.UnindentBlock(); }},
        {"copy block", {"abc", "def"}, {2, 2}, {1, 1, 2, 2}, bmStream, [](EditModel& m) { m.CopyBlock(); }},
        {"move block", {"aaBB", "CCCC", "DDee", "12"}, {4, 2}, {1, 3, 3, 3}, bmStream,
         [](EditModel& m) { m.MoveBlock(); }},
        // Deleting a block puts the caret at its begin before the change is recorded.
        {"delete stream block", {"abcdef", "ghijkl", "m"}, {3, 1}, {1, 3, 2, 3}, bmStream,
         [](EditModel& m) { m.DeleteBlock(); }, {1, 3}},
        {"delete column block", {"abcdef", "ghijkl"}, {1, 1}, {1, 2, 2, 4}, bmColumn,
         [](EditModel& m) { m.DeleteBlock(); }, {1, 2}},
        {"upper-case block", {"abc", "def"}, {1, 1}, {1, 2, 2, 2}, bmStream, [](EditModel& m) { m.UpperCaseBlock(); }},
        {"lower-case column block", {"ABC", "DEF"}, {1, 1}, {1, 2, 2, 3}, bmColumn,
         [](EditModel& m) { m.LowerCaseBlock(); }},
        {"cut", {"abc", "def"}, {1, 1}, {1, 2, 2, 2}, bmStream, [](EditModel& m) { m.CutToClipboard(); }, {1, 2}},
        {"paste", {"abc"}, {1, 2}, {}, bmStream, [](EditModel& m) { m.clipboard = "1\r\n2"; m.PasteFromClipboard(); }},
        {"insert and delete lines", Numbered(3), {2, 1}, {}, bmStream,
         [](EditModel& m) { m.InsertLine(1, u"new"); m.ReplaceLine(3, u"changed"); m.DeleteCaretLine(); }},
    };
    for (const Case& c : cases) {
        auto m = MakeModel(c.lines, c.caret, c.block, c.mode);
        // The block is read back from the model rather than taken from c.block, so it is compared
        // in whatever form MakeModel set it.
        const BlockPos block = BlockOf(*m);
        c.command(*m);
        const QStringList after = TextOf(*m);
        const TTextPos caretAfter = m->CaretPos;
        ASSERT_FALSE(m->UndoList.IsEmpty()) << c.name;
        // A command that left the text as it was would make the undo checks prove nothing.
        EXPECT_NE(after, c.lines) << c.name;
        EXPECT_TRUE(m->Modified) << c.name;

        // Some cases leave more than one record (two deletes, or three commands in "insert and
        // delete lines"), so undo runs until the list is empty.
        while (!m->UndoList.IsEmpty())
            m->Undo();
        EXPECT_EQ(TextOf(*m), c.lines) << c.name;
        EXPECT_EQ(m->CaretPos, c.caretUndone.Line ? c.caretUndone : c.caret) << c.name;
        EXPECT_EQ(BlockOf(*m), block) << c.name;
        // Modified comes back false because the oldest record holds the state from before the
        // first change.
        EXPECT_FALSE(m->Modified) << c.name;
        EXPECT_TRUE(m->ViewConsistent()) << c.name;

        while (!m->RedoList.IsEmpty())
            m->Redo();
        EXPECT_EQ(TextOf(*m), after) << c.name;
        EXPECT_EQ(m->CaretPos, caretAfter) << c.name;
        EXPECT_TRUE(m->Modified) << c.name;
        EXPECT_TRUE(m->ViewConsistent()) << c.name;
    }
}

TEST(UndoRedo, ARunOfOneActionGoesBackInOneStepWithGrouping)
{
    // With grouping, one Undo takes back all three deletions and leaves three records to redo.
    // Without it, each deletion needs its own Undo.
    for (const bool grouping : {true, false}) {
        auto m = MakeModel(Numbered(6), {2, 1});
        if (!grouping)
            m->EditOptions &= ~eoGroupUndo;
        m->DeleteCaretLine();
        m->DeleteCaretLine();
        m->DeleteCaretLine();
        EXPECT_EQ(TextOf(*m), (QStringList{"line 1", "line 5", "line 6"}));
        m->Undo();
        if (grouping) {
            EXPECT_EQ(TextOf(*m), Numbered(6));
            EXPECT_EQ(m->RedoList.Count(), 3);
        } else {
            EXPECT_EQ(TextOf(*m), (QStringList{"line 1", "line 4", "line 5", "line 6"}));
            m->Undo();
            m->Undo();
            EXPECT_EQ(TextOf(*m), Numbered(6));
        }
        // Redo always takes back one record, and what it leaves is undone one at a time.
        m->Redo();
        EXPECT_EQ(TextOf(*m), (QStringList{"line 1", "line 3", "line 4", "line 5", "line 6"}));
        m->Redo();
        m->Undo();
        EXPECT_EQ(TextOf(*m), (QStringList{"line 1", "line 3", "line 4", "line 5", "line 6"}));
    }
}

TEST(UndoRedo, LineNodesMoveBetweenTheTextAndTheRecords)
{
    auto m = MakeModel(Numbered(10), {5, 1});
    // The check is on node identity: the very node that was removed returns, and Redo detaches it
    // again.
    LineNode* const five = m->LineNodeOf(5);
    m->DeleteCaretLine();
    EXPECT_FALSE(five->IsAttached());
    m->Undo();
    EXPECT_EQ(m->LineNodeOf(5), five);
    EXPECT_EQ(m->LineTextOf(five), "line 5");
    m->Redo();
    EXPECT_FALSE(five->IsAttached());
    EXPECT_EQ(m->GetLineText(5), "line 6");
    m->Undo();
    EXPECT_EQ(m->LineNodeOf(5), five);
    EXPECT_EQ(TextOf(*m), Numbered(10));

    // At the very top the saved line goes in front of the first line.
    auto top = MakeModel(Numbered(3), {1, 1});
    LineNode* const first = top->FirstLine();
    top->DeleteCaretLine();
    EXPECT_EQ(top->GetLineText(1), "line 2");
    top->Undo();
    EXPECT_EQ(top->FirstLine(), first);
    EXPECT_EQ(TextOf(*top), Numbered(3));
}

TEST(UndoRedo, ACaretMovementGoesBackFirst)
{
    auto m = MakeModel(Numbered(5), {2, 1});
    m->DeleteCaretLine();
    m->CursorDown();
    m->CursorRight();
    EXPECT_EQ(m->CaretPos, (TTextPos{3, 2}));
    m->Undo();
    EXPECT_EQ(m->CaretPos, (TTextPos{2, 1}));
    EXPECT_EQ(m->GetLineText(2), "line 3");
    m->Undo();
    EXPECT_EQ(TextOf(*m), Numbered(5));

    // A drag with the button held moves the caret as well: a run of deletes on one line
    // ends there, and undo takes back the deletes on both lines.
    auto d = MakeModel(Numbered(3), {1, 1});
    d->MouseState = 1;
    d->MouseDownAt({1, 1});
    d->DeleteChar();
    d->MouseDragTo({2, 1});
    d->DeleteChar();
    EXPECT_EQ(TextOf(*d), (QStringList{"ine 1", "ine 2", "line 3"}));
    while (!d->UndoList.IsEmpty())
        d->Undo();
    EXPECT_EQ(TextOf(*d), Numbered(3));
}

TEST(UndoRedo, ANewChangeEndsRedo)
{
    auto m = MakeModel({"abcdef"}, {1, 1});
    m->DeleteWordRight();
    m->TabRight();
    m->Undo();
    m->Undo();
    EXPECT_EQ(m->RedoList.Count(), 2);
    // Undoing both commands fills the redo list with two records. The new DeleteChar empties it,
    // so the Redo after it changes nothing.
    m->DeleteChar();
    EXPECT_TRUE(m->RedoList.IsEmpty());
    const QStringList text = TextOf(*m);
    m->Redo();
    EXPECT_EQ(TextOf(*m), text);
    EXPECT_EQ(m->stateChanges > 0, true);
}

TEST(UndoRedo, TheLimitPushesTheOldestRecordOut)
{
    auto m = MakeModel(Numbered(3), {1, 1});
    ASSERT_EQ(m->UndoLimit, 128);
    for (int i = 0; i < 129; ++i) {
        // Alternating actions, so that every change makes its own record.
        if (i % 2 == 0)
            m->TabRight();
        else
            m->DeleteWordLeft();
    }
    EXPECT_EQ(m->UndoList.Count(), 128);
    EXPECT_EQ(m->UndoList.At(0)->Action, uaDeleteWord); // the first tab is gone
    EXPECT_EQ(m->UndoList.At(0)->SavedFirst()->StoredText().ToString(), "        line 1");

    // A limit of -1 lets the list pass 128.
    m->UndoLimit = -1;
    m->TabRight();
    EXPECT_EQ(m->UndoList.Count(), 129);
}

TEST(UndoRedo, AWordWrapBreakGoesWithTheRecordBelow)
{
    auto m = MakeModel({"abc", "def"}, {1, 4});
    m->EditOptions &= ~eoGroupUndo;
    // A typed character's record, then the break that word wrap adds (both stamped 1).
    m->SaveLines(m->CaretLine, m->CaretLine);
    m->InsertText(4, u"d");
    m->SetAction(uaWrap);
    m->InsertLine(2, u"wrapped");
    m->SetAction(uaWrap);
    // Even with grouping off, one Undo takes back both the break and the typed character and
    // leaves the list empty.
    m->Undo();
    EXPECT_EQ(TextOf(*m), (QStringList{"abc", "def"}));
    EXPECT_TRUE(m->UndoList.IsEmpty());
}

TEST(UndoRedo, NothingHappensReadOnlyOrWithEmptyLists)
{
    auto m = MakeModel({"abc"}, {1, 1});
    // Undo and Redo on empty lists still count a state change each.
    m->Undo();
    m->Redo();
    EXPECT_EQ(m->stateChanges, 2);
    m->DeleteChar();
    m->SetReadOnly(true);
    // Read-only, Undo leaves both the text and its record alone.
    m->Undo();
    EXPECT_EQ(TextOf(*m), QStringList{"bc"});
    EXPECT_EQ(m->UndoList.Count(), 1);
}
