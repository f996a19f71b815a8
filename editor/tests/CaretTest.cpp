// Caret steps and the view that follows from them.
#include "editor/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::Numbered;
using editor::testing::TestModel;

TEST(Caret, StepsAreCutByCaretStepTheWindowAndTheText)
{
    // Steps are capped by half the window plus one and by column 255. Right with step 10 in 7
    // columns moves at most 7/2 + 1 = 4, so column 1 becomes 5. Down in 6 rows moves at most 4,
    // and right from 250 stops at 255, with the screen column 10 + 5 = 15.
    struct Case {
        const char* step;
        int caretStep, rows, columns;
        int line, row, column, screenColumn; // before
        int expectLine, expectRow, expectColumn, expectScreenColumn;
        bool scrolled;
    } cases[] = {
        {"right", 10, 20, 7, 1, 1, 1, 1, 1, 1, 5, 5, false},          // at most columns / 2 + 1
        {"right", 3, 20, 7, 1, 1, 5, 5, 1, 1, 8, 7, true},            // the window scrolls
        {"right", 10, 20, 80, 1, 1, 250, 10, 1, 1, 255, 15, false},   // never past 255
        {"left", 3, 20, 80, 1, 1, 2, 2, 1, 1, 1, 1, false},           // not before column 1
        {"left", 4, 20, 80, 1, 1, 30, 2, 1, 1, 26, 1, true},
        {"down", 5, 20, 80, 99, 5, 1, 1, 100, 6, 1, 1, false},        // one line left below
        {"down", 9, 6, 80, 1, 1, 1, 1, 5, 5, 1, 1, false},            // at most rows / 2 + 1
        {"down", 4, 6, 80, 10, 5, 1, 1, 14, 6, 1, 1, true},
        {"up", 4, 6, 80, 3, 3, 1, 1, 1, 1, 1, 1, false},
        {"up", 3, 6, 80, 20, 2, 1, 1, 17, 1, 1, 1, true},
        {"pagedown", 1, 10, 80, 5, 5, 1, 1, 14, 5, 1, 1, true},
        {"pagedown", 1, 10, 80, 95, 5, 1, 1, 100, 5, 1, 1, true},     // stops at the last line
        {"pageup", 1, 10, 80, 50, 5, 1, 1, 41, 5, 1, 1, true},
        {"pageup", 1, 10, 80, 7, 5, 1, 1, 1, 1, 1, 1, true},          // the top reaches line 1
        {"scrollstart", 1, 10, 80, 20, 5, 1, 1, 20, 6, 1, 1, true},
        {"scrollstart", 1, 10, 80, 20, 10, 1, 1, 19, 10, 1, 1, true}, // in the last row
        {"scrollend", 1, 10, 80, 20, 5, 1, 1, 20, 4, 1, 1, true},
        {"scrollend", 1, 10, 80, 20, 1, 1, 1, 21, 1, 1, 1, true},     // in row 1
    };
    for (const Case& c : cases) {
        // Numbered(100) gives a 100-line text, and the window size comes from the case.
        TestModel m(Numbered(100), c.rows, c.columns);
        // The arguments are line, row, column and screen column, so each case fixes both text and
        // screen position.
        m.PlaceCaret(c.line, c.row, c.column, c.screenColumn);
        m.CaretStep = c.caretStep;
        const std::string step = c.step;
        bool scrolled = false;
        // Each step's return value reports whether the window scrolled, which the case compares
        // with scrolled.
        if (step == "right") scrolled = m.StepRight();
        else if (step == "left") scrolled = m.StepLeft();
        else if (step == "down") scrolled = m.StepDown();
        else if (step == "up") scrolled = m.StepUp();
        else if (step == "pagedown") scrolled = m.StepPageDown();
        else if (step == "pageup") scrolled = m.StepPageUp();
        else if (step == "scrollstart") scrolled = m.StepScrollTowardsStart();
        else if (step == "scrollend") scrolled = m.StepScrollTowardsEnd();
        const std::string what = step + " from " + std::to_string(c.line) + "," + std::to_string(c.column);
        EXPECT_EQ(m.CaretPos, (TTextPos{c.expectLine, c.expectColumn})) << what;
        EXPECT_EQ(m.CaretScreenPos, (TScreenPos{c.expectRow, c.expectScreenColumn})) << what;
        EXPECT_EQ(scrolled, c.scrolled) << what;
        EXPECT_TRUE(m.ViewConsistent()) << what;
    }
}

TEST(Caret, StepsAtTheEdgesOfTheTextDoNothing)
{
    TestModel m(Numbered(3));
    EXPECT_FALSE(m.StepLeft());
    EXPECT_FALSE(m.StepUp());
    EXPECT_FALSE(m.StepPageUp());
    EXPECT_FALSE(m.StepScrollTowardsStart());
    EXPECT_FALSE(m.StepHome());
    m.PlaceCaret(3, 3, 255, 40);
    EXPECT_FALSE(m.StepRight());
    EXPECT_FALSE(m.StepDown());
    EXPECT_FALSE(m.StepPageDown());
    EXPECT_FALSE(m.StepScrollTowardsEnd());
    EXPECT_EQ(m.CaretPos, (TTextPos{3, 255}));
}

TEST(Caret, PositioningPlacesFarTargetsInTheMiddleRow)
{
    struct Case {
        int line, column;
        int row, screenColumn;
        bool moved;
    } cases[] = {
        {500, 1, 10, 1, true},
        {3, 1, 3, 1, false},
        {20, 1, 20, 1, false},
        {21, 1, 10, 1, true},
        {5, 100, 5, 80, true},
        {5, 81, 5, 80, true},
        {1000, 1, 10, 1, true},
    };
    for (const Case& c : cases) {
        TestModel m(Numbered(1000), 20, 80);
        EXPECT_EQ(m.StepToPos({c.line, c.column}), c.moved) << c.line;
        EXPECT_EQ(m.CaretPos, (TTextPos{c.line, c.column}));
        EXPECT_EQ(m.CaretScreenPos, (TScreenPos{c.row, c.screenColumn})) << c.line << "," << c.column;
        EXPECT_EQ(m.NumberOf(m.TopLine), c.line - c.row + 1);
        EXPECT_TRUE(m.ViewConsistent());
    }
    TestModel m(Numbered(10));
    EXPECT_FALSE(m.StepToPos({11, 1}));
    EXPECT_FALSE(m.StepToPos({1, 256}));
    EXPECT_FALSE(m.StepToPos({0, 1}));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
}

TEST(Caret, GotoPosClampsRecordsOneMovementAndRemovesTheBlock)
{
    TestModel m(Numbered(1000), 20, 80);
    m.SetBlockBegin(m.LineNodeOf(1), 1);
    m.SetBlockEnd(m.LineNodeOf(2), 1);
    m.GotoPos({5000, 300});
    EXPECT_EQ(m.CaretPos, (TTextPos{1000, 255}));
    EXPECT_EQ(m.CaretScreenPos.Row, 10);
    EXPECT_EQ(m.BlockBegin.Line, nullptr);
    EXPECT_EQ(m.fullRedraws, 1);
    m.GotoPos({1, 1});
    // Both jumps share one uaCaret record, and it keeps the position from before the first, 1,1.
    EXPECT_EQ(m.Actions(), std::vector<int>{uaCaret});
    EXPECT_EQ(m.UndoList.Newest()->CaretPos, (TTextPos{1, 1}));

    TestModel persistent(Numbered(10), 20, 80);
    persistent.EditOptions |= eoPersistentBlock;
    persistent.SetBlockBegin(persistent.LineNodeOf(1), 1);
    persistent.SetBlockEnd(persistent.LineNodeOf(2), 1);
    persistent.GotoPos({3, 2});
    EXPECT_NE(persistent.BlockBegin.Line, nullptr);
    EXPECT_EQ(persistent.fullRedraws, 0); // nothing scrolled: only the caret moves
}

TEST(Caret, HomeAndEnd)
{
    TestModel m({"abc", QString(255, u'x')}, 20, 10);
    m.PlaceCaret(1, 1, 8, 8);
    // The end of "abc" is column 4. The step returns false because the window did not scroll.
    EXPECT_FALSE(m.StepEnd());
    EXPECT_EQ(m.CaretPos.Column, 4);
    EXPECT_EQ(m.CaretScreenPos.Column, 4);
    m.PlaceCaret(2, 2, 1, 1);
    EXPECT_TRUE(m.StepEnd());
    EXPECT_EQ(m.CaretPos.Column, 255); // a full line ends on its last character
    // The 10-column window scrolls so that column 255 shows in its last screen column.
    EXPECT_EQ(m.CaretScreenPos.Column, 10);
    EXPECT_TRUE(m.StepHome());
    EXPECT_EQ(m.CaretScreenPos.Column, 1);
}

TEST(Caret, WordSteps)
{
    struct Case {
        bool right;
        int line, column;
        int expectLine, expectColumn;
    } cases[] = {
        {true, 1, 1, 1, 5},   // over "foo_" ... to the next word
        {true, 1, 5, 1, 9},
        {true, 1, 12, 4, 3},  // from the end: over empty lines to the first word
        {true, 5, 3, 5, 3},   // end of the text: the end step
        {false, 4, 1, 1, 12}, // from column 1 below two empty lines: to the end above them
        {false, 1, 9, 1, 5},
        {false, 4, 3, 1, 12}, // only blanks in front: to the line above
        {false, 1, 1, 1, 1},  // start of the text: the home step
    };
    const QStringList text = {"foo bar baz", "", "", "  word", "ab"};
    for (const Case& c : cases) {
        TestModel m(text);
        m.PlaceCaret(c.line, c.line, c.column, c.column);
        if (c.right)
            m.StepWordRight();
        else
            m.StepWordLeft();
        EXPECT_EQ(m.CaretPos, (TTextPos{c.expectLine, c.expectColumn})) << (c.right ? "right " : "left ") << c.line
                                                                        << "," << c.column;
        EXPECT_TRUE(m.ViewConsistent());
    }
}

TEST(Caret, ShrinkingTheWindowKeepsTheCaretInside)
{
    TestModel m(Numbered(100), 20, 80);
    m.GotoPos({30, 60});
    ASSERT_EQ(m.CaretScreenPos, (TScreenPos{10, 60}));
    m.redraws = 0;
    m.SetVisibleSize(5, 40);
    EXPECT_EQ(m.CaretScreenPos, (TScreenPos{5, 40}));
    EXPECT_EQ(m.CaretPos, (TTextPos{25, 40}));
    EXPECT_TRUE(m.ViewConsistent());
    EXPECT_EQ(m.redraws, 0); // locked while the caret is moved
}

TEST(Caret, TinyWindowsNeitherDivideByZeroNorLoop)
{
    // Windows of 0, -3 and 1 rows and columns all end with the caret at screen 1,1, and every step
    // must still return.
    for (int size : {0, -3, 1}) {
        TestModel m(Numbered(50), size, size);
        m.PlaceCaret(25, 1, 10, 1);
        m.SetVisibleSize(size, size);
        m.CaretStep = 7;
        // Three rounds make sure that no step leaves state that breaks the next one.
        for (int i = 0; i < 3; ++i) {
            m.StepRight();
            m.StepLeft();
            m.StepDown();
            m.StepUp();
            m.StepPageDown();
            m.StepPageUp();
            m.StepScrollTowardsEnd();
            m.StepScrollTowardsStart();
            m.StepWordRight();
            m.StepWordLeft();
            m.StepEnd();
            m.StepHome();
            m.GotoPos({40, 100});
            EXPECT_TRUE(m.ViewConsistent()) << size;
        }
        EXPECT_EQ(m.CaretScreenPos, (TScreenPos{1, 1})) << size;
    }
}
