// Caret movement, selection and bookmark commands.
#include "editor/tests/EditTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::BlockOf;
using editor::testing::BlockPos;
using editor::testing::Numbered;
using editor::testing::TestModel;

TEST(CaretCommands, RepeatCountsWrapAndTheWindowLimitSteps)
{
    TestModel m(Numbered(20), 6, 80);
    m.CaretStep = 5;
    // Right moves by CaretStep, from column 1 to column 6.
    m.CursorRight();
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 6}));
    m.CursorDown(); // at most half the rows + 1
    EXPECT_EQ(m.CaretPos, (TTextPos{5, 6}));

    // Left in column 1 goes to the end of the line above, CaretStep lines up.
    TestModel w(Numbered(10), 20, 80);
    // With eoCaretWrap, Left at column 1 goes up CaretStep lines to the end of that line, and
    // Right past a line's end goes to column 1 of the next line.
    w.EditOptions |= eoCaretWrap;
    w.PlaceCaret(7, 7);
    w.CursorLeft();
    EXPECT_EQ(w.CaretPos, (TTextPos{6, 7}));
    w.PlaceCaret(7, 7);
    w.CaretStep = 3;
    w.CursorLeft();
    EXPECT_EQ(w.CaretPos, (TTextPos{4, 7}));
    // Right beyond the end goes to column 1 of the next line; not beyond the last line.
    w.CaretStep = 1;
    // Column 9 is the end of the last line, so Right has no next line and the caret stays.
    w.PlaceCaret(10, 10, 9, 9);
    w.CursorRight();
    EXPECT_EQ(w.CaretPos, (TTextPos{10, 9}));
    w.PlaceCaret(3, 3, 8, 8);
    w.CursorRight();
    EXPECT_EQ(w.CaretPos, (TTextPos{4, 1}));
    EXPECT_TRUE(w.ViewConsistent());
}

TEST(CaretCommands, MovementsLeaveOneRecordAndRemoveTheBlockUnlessPersistent)
{
    TestModel m(Numbered(5));
    m.PlaceCaret(2, 2, 3, 3);
    m.SetBlockBegin(m.LineNodeOf(1), 1);
    m.SetBlockEnd(m.LineNodeOf(1), 4);
    m.CursorRight();
    m.CursorDown();
    m.CursorEnd();
    // Three movements fold into one uaCaret record. It keeps the caret and block from before the
    // first movement.
    ASSERT_EQ(m.UndoList.Count(), 1);
    EXPECT_EQ(m.UndoList.Newest()->Action, uaCaret);
    EXPECT_EQ(m.UndoList.Newest()->CaretPos, (TTextPos{2, 3}));
    EXPECT_EQ(m.UndoList.Newest()->BlockBeginLine, 1);
    EXPECT_EQ(m.BlockBegin.Line, nullptr);
    EXPECT_EQ(m.CaretPos, (TTextPos{3, 7}));

    // Left in column 1 of line 1 moves nothing, yet still removes the block and leaves a
    // record; a persistent block stays.
    for (bool persistent : {false, true}) {
        TestModel t({"abc"});
        if (persistent)
            t.EditOptions |= eoPersistentBlock;
        t.SetBlockBegin(t.FirstLine(), 1);
        t.SetBlockEnd(t.FirstLine(), 3);
        // The caret cannot move left from 1,1, yet a record is still written, and the block goes
        // unless eoPersistentBlock is set.
        t.CursorLeft();
        EXPECT_EQ(t.CaretPos, (TTextPos{1, 1}));
        EXPECT_EQ(t.UndoList.Count(), 1);
        EXPECT_EQ(t.BlockBegin.Line != nullptr, persistent);
    }

    // Without scrolling and without a block, a movement repaints nothing.
    TestModel quiet(Numbered(5));
    quiet.CursorDown();
    quiet.CursorRight();
    // redraws counts repaints, and none happen here.
    EXPECT_EQ(quiet.redraws, 0);
}

TEST(CaretCommands, HomeEndAndPositions)
{
    TestModel m({"    abc", "x"}, 20, 80);
    m.EditOptions |= eoSmartHome;
    m.PlaceCaret(1, 1, 7, 7);
    // With eoSmartHome, Home from column 7 goes to the first non-blank at 5, and a second Home
    // goes to 1. From column 3, inside the blanks, it goes straight to 1.
    m.CursorHome();
    EXPECT_EQ(m.CaretPos.Column, 5);
    m.CursorHome();
    EXPECT_EQ(m.CaretPos.Column, 1);
    m.PlaceCaret(1, 1, 3, 3);
    m.CursorHome();
    EXPECT_EQ(m.CaretPos.Column, 1);
    m.CursorEnd();
    EXPECT_EQ(m.CaretPos.Column, 8);

    TestModel t(Numbered(30), 10, 80);
    t.PlaceCaret(15, 5, 3, 3);
    t.CursorWindowTop();
    EXPECT_EQ(t.CaretPos, (TTextPos{11, 3}));
    t.CursorWindowBottom();
    EXPECT_EQ(t.CaretPos, (TTextPos{20, 3}));
    t.CursorTextEnd();
    EXPECT_EQ(t.CaretPos, (TTextPos{30, 8}));
    t.CursorTextBegin();
    EXPECT_EQ(t.CaretPos, (TTextPos{1, 1}));
    EXPECT_TRUE(t.ViewConsistent());
}

TEST(CaretCommands, ScrollingRemovesTheBlockOnlyWhenTheCaretLineChanges)
{
    TestModel m(Numbered(30), 10, 80);
    m.PlaceCaret(15, 5);
    m.SetBlockBegin(m.LineNodeOf(1), 1);
    m.SetBlockEnd(m.LineNodeOf(2), 1);
    m.ScrollDown();
    EXPECT_EQ(m.CaretPos.Line, 15);
    EXPECT_EQ(m.CaretScreenPos.Row, 4);
    EXPECT_NE(m.BlockBegin.Line, nullptr);
    m.PlaceCaret(15, 1);
    m.ScrollDown();
    EXPECT_EQ(m.CaretPos.Line, 16);
    EXPECT_EQ(m.BlockBegin.Line, nullptr);
    EXPECT_TRUE(m.ViewConsistent());
}

TEST(Selection, ShiftArrowsGrowAndShrinkTheBlock)
{
    TestModel m({"abcdefgh", "second line", "third"});
    m.PlaceCaret(1, 1, 3, 3);
    const BlockPos expected[] = {{1, 3, 1, 4}, {1, 3, 1, 5}};
    for (const BlockPos& b : expected) {
        // The first SelectRight starts a block at the caret, and each one after it moves the
        // block's end one column.
        m.SelectRight();
        EXPECT_EQ(BlockOf(m), b);
    }
    // Once the block is empty, moving left extends it at its begin.
    const BlockPos shrinking[] = {{1, 3, 1, 4}, {1, 3, 1, 3}, {1, 2, 1, 3}};
    for (const BlockPos& b : shrinking) {
        // Shrinking stops at an empty block at 1,3. The next left step moves the begin to 1,2.
        m.SelectLeft();
        EXPECT_EQ(BlockOf(m), b);
    }
    EXPECT_TRUE(m.BlockVisible);
    EXPECT_EQ(m.fullRedraws, 0); // only the caret's row

    // Down and up again; the block follows the caret and comes back.
    m.SelectDown();
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 3, 2, 2}));
    EXPECT_TRUE(m.LineInBlock(m.LineNodeOf(2)));
    m.SelectEnd();
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 3, 2, 12}));
    // Up from 2,12 clamps to the end of "abcdefgh", column 9.
    m.SelectUp();
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 3, 1, 9}));
    EXPECT_FALSE(m.LineInBlock(m.LineNodeOf(2)));
    EXPECT_EQ(m.Actions(), std::vector<int>{uaCaret});

    // A caret away from the block starts a new one.
    m.PlaceCaret(3, 3, 2, 2);
    // The caret at 3,2 is not at either end of the block, so the selection starts again from 3,2.
    // SelectTextBegin then keeps 3,2 as the end.
    m.SelectTextEnd();
    EXPECT_EQ(BlockOf(m), (BlockPos{3, 2, 3, 6}));
    m.SelectTextBegin();
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 1, 3, 2}));
}

TEST(Selection, WindowBottomStopsAtTheLastLine)
{
    TestModel m(Numbered(3), 10, 80);
    m.SelectWindowBottom();
    EXPECT_EQ(m.CaretPos, (TTextPos{3, 1}));
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 1, 3, 1}));
}

TEST(Selection, MarkWordLineAndAll)
{
    struct Case {
        QString line;
        int column;
        int begin, end;
    } words[] = {
        {"foo_bar2 x", 5, 1, 9},
        {"foo_bar2 x", 9, 1, 9}, // the walk starts with the character before the column
        {"ab  cd", 4, 4, 4},     // between words: an empty block
        {"ab  cd", 40, 5, 7},    // beyond the end: from the last character
        {u"Grüße x"_qs, 3, 1, 6},
    };
    for (const Case& c : words) {
        TestModel m({c.line});
        m.MarkWordAt({1, c.column});
        EXPECT_EQ(BlockOf(m), (BlockPos{1, c.begin, 1, c.end})) << c.line.toStdString() << " " << c.column;
    }
    TestModel empty({"", "x"});
    empty.SetBlockBegin(empty.LineNodeOf(2), 1);
    // An empty line has no word, so marking there removes the block that had been begun.
    empty.MarkWordAt({1, 1});
    EXPECT_EQ(empty.BlockBegin.Line, nullptr);

    TestModel m({"first", "second"});
    // In stream mode a line runs to column 1 of the next line, but the last line runs to its end.
    m.MarkLineAt({1, 3});
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 1, 2, 1}));
    m.MarkLineAt({2, 1});
    EXPECT_EQ(BlockOf(m), (BlockPos{2, 1, 2, 7}));
    m.BlockMode = bmColumn;
    m.MarkLineAt({1, 1});
    EXPECT_EQ(BlockOf(m), (BlockPos{1, 1, 1, 6}));

    TestModel all({"ab", QString(255, u'x'), "c"});
    all.SelectAll();
    EXPECT_EQ(BlockOf(all), (BlockPos{1, 1, 3, 2}));
    all.BlockMode = bmColumn;
    all.SelectAll();
    // In column mode the block ends one past the longest line: 255 + 1.
    EXPECT_EQ(BlockOf(all), (BlockPos{1, 1, 3, 256}));
    EXPECT_EQ(all.CaretPos, (TTextPos{1, 1}));
    all.Deselect();
    EXPECT_EQ(all.BlockBegin.Line, nullptr);
}

TEST(Selection, BlockEndsAtAPosition)
{
    TestModel m(Numbered(5));
    TTextPos pos;
    // Without a block, GetBlockBeginPos returns false and fills pos with the caret position.
    EXPECT_FALSE(m.GetBlockBeginPos(pos));
    EXPECT_EQ(pos, m.CaretPos);
    m.SetBlockBeginAt({2, 3});
    m.SetBlockEndAt({4, 99}); // clamped to the line's end
    EXPECT_EQ(BlockOf(m), (BlockPos{2, 3, 4, 7}));
    ASSERT_TRUE(m.GetBlockEndPos(pos));
    EXPECT_EQ(pos, (TTextPos{4, 7}));
    // Setting a begin behind the end drops the end. Neither setter moves the caret or writes an
    // undo record.
    m.SetBlockBeginAt({5, 1}); // behind the end: the end is dropped
    EXPECT_EQ(m.BlockEnd.Line, nullptr);
    EXPECT_EQ(m.NumberOf(m.BlockBegin.Line), 5);
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
    EXPECT_TRUE(m.UndoList.IsEmpty());

    m.HideBlock();
    EXPECT_FALSE(m.BlockVisible);
    m.ShowBlock();
    EXPECT_TRUE(m.BlockVisible);
}

TEST(Bookmarks, SetGoToAndClear)
{
    TestModel m(Numbered(10));
    // Bookmarks are numbered 0 to 9.
    EXPECT_TRUE(m.SetBookmark(5, {4, 3}));
    EXPECT_TRUE(m.SetBookmark(3, {4, 6})); // the line's bookmark 5 goes
    EXPECT_FALSE(m.GotoBookmark(5));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
    EXPECT_TRUE(m.GotoBookmark(3));
    EXPECT_EQ(m.CaretPos, (TTextPos{4, 6}));

    EXPECT_TRUE(m.SetBookmark(0, {9, 1}));
    EXPECT_TRUE(m.SetBookmark(9, {10, 2}));
    EXPECT_FALSE(m.SetBookmark(10, {1, 1}));
    EXPECT_FALSE(m.SetBookmark(2, {11, 1}));
    EXPECT_FALSE(m.SetBookmark(2, {1, 256}));
    EXPECT_FALSE(m.SetBookmark(2, {1, 0}));

    // A bookmark moves with its line.
    m.InsertLine(1, u"new first line");
    EXPECT_TRUE(m.GotoBookmark(0));
    EXPECT_EQ(m.CaretPos, (TTextPos{10, 1}));

    EXPECT_TRUE(m.ClearBookmark(0));
    EXPECT_FALSE(m.ClearBookmark(0));
    EXPECT_FALSE(m.GotoBookmark(0));
    // Clearing a number that is already clear, or one out of range, returns false.
    EXPECT_FALSE(m.ClearBookmark(12));
    EXPECT_TRUE(m.ClearAllBookmarks());
    EXPECT_FALSE(m.GotoBookmark(3));
    EXPECT_FALSE(m.GotoBookmark(9));
}
