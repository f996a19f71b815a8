// Block state: setting the ends, their order and columns, anchoring and the position flags.
#include "editor/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::TestModel;

namespace {
// Each call builds a fresh model, so no case inherits block state from another.
TestModel Lines()
{
    return TestModel({"line one is here", "two", "line three ...", "four", "five five"});
}
} // namespace

TEST(Block, SettingOneEndOnTheWrongSideDropsTheOther)
{
    struct Case {
        int otherLine, otherColumn; // the end already set
        bool settingBegin;
        int line, column;
        bool otherKept;
    } cases[] = {
        {3, 5, true, 2, 9, true},   // begin before the end
        {3, 5, true, 3, 5, true},   // begin at the end
        {3, 5, true, 3, 6, false},  // begin behind the end on its line
        {3, 5, true, 4, 1, false},  // begin behind the end line
        {3, 5, false, 4, 1, true},  // end behind the begin
        {3, 5, false, 3, 4, false}, // end before the begin on its line
        {3, 5, false, 1, 9, false}, // end before the begin line
    };
    for (const Case& c : cases) {
        TestModel m = Lines();
        if (c.settingBegin) {
            m.SetBlockEnd(m.LineNodeOf(c.otherLine), c.otherColumn);
            m.SetBlockBegin(m.LineNodeOf(c.line), c.column);
            EXPECT_EQ(m.BlockEnd.Line != nullptr, c.otherKept) << c.line << "," << c.column;
            EXPECT_EQ(m.BlockBegin.Line, m.LineNodeOf(c.line));
        } else {
            m.SetBlockBegin(m.LineNodeOf(c.otherLine), c.otherColumn);
            m.SetBlockEnd(m.LineNodeOf(c.line), c.column);
            EXPECT_EQ(m.BlockBegin.Line != nullptr, c.otherKept) << c.line << "," << c.column;
        }
        // Whichever end was set and whatever was dropped, the block is visible afterwards.
        EXPECT_TRUE(m.BlockVisible);
        EXPECT_EQ(m.LineInBlock(m.LineNodeOf(3)), c.otherKept);
    }
}

TEST(Block, ColumnsAreOrderedOnlyInColumnMode)
{
    TestModel m = Lines();
    m.BlockMode = bmColumn;
    m.SetBlockBegin(m.LineNodeOf(1), 10);
    // In column mode the setters keep the begin column left of the end column, so begin 10 and end
    // 4 swap to 4 and 10.
    m.SetBlockEnd(m.LineNodeOf(3), 4);
    EXPECT_EQ(m.BlockBegin.Column, 4);
    EXPECT_EQ(m.BlockEnd.Column, 10);

    TestModel s = Lines();
    s.SetBlockBegin(s.LineNodeOf(1), 10);
    s.SetBlockEnd(s.LineNodeOf(3), 4);
    EXPECT_EQ(s.BlockBegin.Column, 10);
    EXPECT_EQ(s.BlockEnd.Column, 4);
    // In stream mode the reversed columns stay as given, and OrderBlockColumns returns false.
    EXPECT_FALSE(s.OrderBlockColumns());
}

TEST(Block, StreamColumnsAreClampedToTheLine)
{
    TestModel m({QString(20, u'x'), QString(255, u'y')});
    m.SetBlockBegin(m.LineNodeOf(1), 200);
    EXPECT_EQ(m.BlockBegin.Column, 21);
    m.SetBlockEnd(m.LineNodeOf(2), 300);
    EXPECT_EQ(m.BlockEnd.Column, 255);
    m.BlockMode = bmColumn;
    m.BlockEnd.Column = 256;
    // In column mode ClampBlockColumns leaves column 256 as it is.
    m.ClampBlockColumns();
    EXPECT_EQ(m.BlockEnd.Column, 256);
}

TEST(Block, OrderingTheEndsSwapsThemWhenReversed)
{
    TestModel m = Lines();
    m.BlockBegin = {m.LineNodeOf(4), 2};
    m.BlockEnd = {m.LineNodeOf(2), 3};
    EXPECT_TRUE(m.OrderBlockEnds());
    EXPECT_EQ(m.NumberOf(m.BlockBegin.Line), 2);
    m.BlockBegin = {m.LineNodeOf(2), 3};
    m.BlockEnd = {m.LineNodeOf(2), 1};
    // On one line the columns decide: 3 before 1 is reversed. Once the ends are swapped, a second
    // call finds them in order and returns false.
    EXPECT_TRUE(m.OrderBlockEnds());
    EXPECT_EQ(m.BlockBegin.Column, 1);
    EXPECT_FALSE(m.OrderBlockEnds());
}

TEST(Block, Validity)
{
    TestModel m = Lines();
    EXPECT_FALSE(m.BlockValid());
    m.SetBlockBegin(m.LineNodeOf(1), 2);
    m.SetBlockEnd(m.LineNodeOf(1), 2);
    EXPECT_FALSE(m.BlockValid()); // begin equals end
    m.SetBlockEnd(m.LineNodeOf(2), 2);
    // An end on a later line gives a valid block. Hiding it, or switching to column mode while
    // both ends sit in column 2, makes it invalid.
    EXPECT_TRUE(m.BlockValid());
    m.BlockVisible = false;
    EXPECT_FALSE(m.BlockValid());
    m.BlockVisible = true;
    m.BlockMode = bmColumn;
    EXPECT_FALSE(m.BlockValid()); // a column block of width 0
}

TEST(Block, ClearingWithoutABlockReportsNothingMarked)
{
    TestModel m = Lines();
    // ClearBlock returns false when no end is set. With a block it returns true and removes both
    // the ends and the line marks.
    EXPECT_FALSE(m.ClearBlock());
    m.SetBlockBegin(m.LineNodeOf(2), 1);
    m.SetBlockEnd(m.LineNodeOf(4), 1);
    EXPECT_TRUE(m.LineInBlock(m.LineNodeOf(3)));
    EXPECT_TRUE(m.ClearBlock());
    EXPECT_EQ(m.BlockBegin.Line, nullptr);
    EXPECT_FALSE(m.LineInBlock(m.LineNodeOf(3)));
}

TEST(Block, PositionFlags)
{
    TestModel m = Lines();
    m.SetBlockBegin(m.LineNodeOf(2), 2);
    m.SetBlockEnd(m.LineNodeOf(4), 3);
    struct Case {
        int line, column;
        uint8_t flags;
    } cases[] = {{2, 1, 1}, {2, 2, 2}, {2, 9, 2}, {3, 1, 4}, {4, 2, 8}, {4, 3, 16}, {1, 1, 0}, {5, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m.PositionFlags(m.LineNodeOf(c.line), c.column), c.flags) << c.line << "," << c.column;
    m.SetBlockEnd(m.LineNodeOf(2), 4);
    EXPECT_EQ(m.PositionFlags(m.LineNodeOf(2), 3), 2 | 8);
    EXPECT_EQ(m.PositionFlags(nullptr, 1), 0);
}

TEST(Block, AnchoringAtTheCaret)
{
    struct Case {
        int mode;
        int caretLine, caretColumn;
        bool redraw;
        int beginLine, beginColumn, endLine, endColumn;
    } cases[] = {
        {bmStream, 4, 3, false, 2, 2, 4, 3}, // at the end: the block stays
        {bmStream, 2, 2, false, 2, 2, 4, 3}, // at the begin
        {bmStream, 3, 1, true, 3, 1, 3, 1},  // elsewhere: collapses to the caret
        {bmStream, 2, 40, true, 2, 4, 2, 4}, // a caret behind the text anchors behind it
        {bmColumn, 2, 3, true, 2, 3, 4, 2},  // begin line at the end column: columns swap
        {bmColumn, 4, 2, true, 2, 3, 4, 2},  // end line at the begin column
    };
    for (const Case& c : cases) {
        TestModel m = Lines();
        m.BlockMode = c.mode;
        m.SetBlockBegin(m.LineNodeOf(2), 2);
        m.SetBlockEnd(m.LineNodeOf(4), 3);
        m.PlaceCaret(c.caretLine, c.caretLine, c.caretColumn, c.caretColumn);
        EXPECT_EQ(m.AnchorBlock(), c.redraw) << c.caretLine << "," << c.caretColumn;
        EXPECT_EQ(m.NumberOf(m.BlockBegin.Line), c.beginLine);
        EXPECT_EQ(m.BlockBegin.Column, c.beginColumn);
        EXPECT_EQ(m.NumberOf(m.BlockEnd.Line), c.endLine);
        EXPECT_EQ(m.BlockEnd.Column, c.endColumn);
    }
    // A hidden block is dropped; a missing end anchors both ends at the caret.
    TestModel m = Lines();
    m.SetBlockBegin(m.LineNodeOf(2), 2);
    m.SetBlockEnd(m.LineNodeOf(4), 3);
    m.BlockVisible = false;
    m.PlaceCaret(4, 4, 3, 3);
    // It returns false here even though both ends moved to the caret and the block became visible
    // again.
    EXPECT_FALSE(m.AnchorBlock());
    EXPECT_TRUE(m.BlockVisible);
    EXPECT_EQ(m.BlockBegin, m.BlockEnd);
    EXPECT_EQ(m.NumberOf(m.BlockBegin.Line), 4);
}

TEST(Block, ColumnBlockRowsWidenARedrawRange)
{
    TestModel m = Lines();
    m.BlockMode = bmColumn;
    m.SetBlockBegin(m.LineNodeOf(2), 2);
    m.SetBlockEnd(m.LineNodeOf(5), 4);
    m.PlaceCaret(3, 2);
    int first = 2, last = 2;
    EXPECT_TRUE(m.ColumnBlockRows(first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4);
    m.BlockMode = bmStream;
    EXPECT_FALSE(m.ColumnBlockRows(first, last));
}

TEST(Block, AWholeTextBlockCostsNothingToMark)
{
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << "x";
    TestModel m(lines);
    m.SetBlockBegin(m.FirstLine(), 1);
    m.SetBlockEnd(m.LastLine(), 2);
    EXPECT_TRUE(m.LineInBlock(m.LineNodeOf(12345)));
    m.InsertLineAfter(m.LineNodeOf(100), u"inside");
    EXPECT_TRUE(m.LineInBlock(m.LineNodeOf(101)));
    EXPECT_FALSE(m.LineInBlock(nullptr));
}
