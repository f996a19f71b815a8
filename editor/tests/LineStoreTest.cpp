// The line store and the caret-line buffer.
#include "editor/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::TestModel;

namespace {
QString Blanks(int n)
{
    return QString(n, u' ');
}
} // namespace

TEST(LineStore, LineNodesAreFoundByNumberFromEitherEnd)
{
    QStringList lines;
    for (int i = 1; i <= 3000; ++i)
        lines << QString::number(i);
    // 3000 lines; the probes cover both ends and the middle around 1500, and a null node has
    // number 0.
    TestModel m(lines);
    EXPECT_EQ(m.LineCount(), 3000);
    EXPECT_EQ(m.LineNodeOf(1), m.FirstLine());
    EXPECT_EQ(m.LineNodeOf(3000), m.LastLine());
    EXPECT_EQ(m.LineNodeOf(0), nullptr);
    EXPECT_EQ(m.LineNodeOf(3001), nullptr);
    for (int n : {1, 2, 1499, 1500, 1501, 2999, 3000}) {
        EXPECT_EQ(m.LineTextOf(m.LineNodeOf(n)), QString::number(n));
        EXPECT_EQ(m.NumberOf(m.LineNodeOf(n)), n);
    }
    EXPECT_EQ(m.NumberOf(nullptr), 0);
}

TEST(LineStore, Distance)
{
    TestModel m({"1", "2", "3", "4", "5", "6"});
    struct Case {
        int from, to, distance;
    } cases[] = {{2, 5, 4}, {5, 2, -4}, {3, 3, 1}, {1, 6, 6}, {6, 1, -6}, {0, 3, 0}, {3, 0, 0}};
    // Distance counts both end lines and carries the direction: 2 to 5 gives 4, 5 to 2 gives -4, a
    // line to itself 1, and a missing end 0.
    for (const Case& c : cases)
        EXPECT_EQ(m.Distance(m.LineNodeOf(c.from), m.LineNodeOf(c.to)), c.distance) << c.from << " to " << c.to;
}

TEST(LineStore, OverwriteText)
{
    struct Case {
        const char* line;
        int column;
        QString s;
        QString expected;
        bool result;
    } cases[] = {
        {"abc", 10, "xy", "abc" + Blanks(6) + "xy", true},
        {"abcdef", 2, "XY", "aXYdef", true},
        {"abc", 1, "", "abc", true},
        {"", 254, "xyz", Blanks(253) + "xy", false},
        {"abc", 3, "CDE", "abCDE", true},
    };
    // OverwriteText pads with blanks up to the column, so "xy" at column 10 of "abc" follows six
    // blanks; at column 254 only "xy" fits into columns 254 and 255, the "z" is dropped and the
    // result is false.
    for (const Case& c : cases) {
        TestModel m({c.line});
        EXPECT_EQ(m.OverwriteText(c.column, c.s), c.result) << c.line;
        // The result is read from the caret-line buffer, before anything is stored.
        EXPECT_EQ(m.LineBuffer.Text(), c.expected) << c.line;
    }
}

TEST(LineStore, InsertTextRefusesWhatDoesNotFitAndLosesNothing)
{
    const QString full250(250, u'x');
    struct Case {
        QString line;
        int column;
        QString s;
        QString expected;
        bool result;
    } cases[] = {
        {"abc", 2, "XY", "aXYbc", true},
        {"abc", 6, "Z", "abc  Z", true},
        {full250, 1, QString(5, u'y'), QString(5, u'y') + full250, true},
        {full250, 1, QString(10, u'y'), full250, false},
        {"abc", 250, QString(10, u'y'), "abc", false},
        {"abc", 1, "", "abc", true},
    };
    // InsertText pads too ("abc" at column 6 gets two blanks before "Z"); 250 + 5 fits, but 250 +
    // 10 is refused, as is column 250 of "abc", and a refused insert leaves the line as it was.
    for (const Case& c : cases) {
        TestModel m({c.line});
        EXPECT_EQ(m.InsertText(c.column, c.s), c.result) << c.line.size();
        // Flush writes the buffer back, so GetLineText reads the stored line.
        m.Flush();
        EXPECT_EQ(m.GetLineText(1), c.expected) << c.line.size();
    }
}

TEST(LineStore, DeleteText)
{
    struct Case {
        int column, count;
        QString expected;
    } cases[] = {{2, 2, "adef"}, {5, 10, "abcd"}, {7, 1, "abcdef"}, {20, 3, "abcdef"}, {1, 0, "abcdef"}};
    // DeleteText reports true even when nothing is deleted (a column past the end, a count of 0)
    // and cuts a count running past the end, so 10 from column 5 leaves "abcd".
    for (const Case& c : cases) {
        TestModel m({"abcdef"});
        EXPECT_TRUE(m.DeleteText(c.column, c.count));
        EXPECT_EQ(m.LineBuffer.Text(), c.expected);
        // Freed positions read as blanks.
        EXPECT_EQ(m.LineBuffer.At(m.LineBuffer.Length + 1), u' ');
    }
}

TEST(LineStore, TextPartReadsBlanksPastTheEnd)
{
    TestModel m({"abc"});
    struct Case {
        int column, count;
        QString expected;
    } cases[] = {{3, 5, "c" + Blanks(4)}, {1, -1, "abc"}, {2, -1, "bc"}, {5, 2, Blanks(2)}, {250, 10, Blanks(6)}};
    // TextPart pads with blanks past the end of the line, reads the rest of the line for a count
    // of -1, and stops at column 255, so 10 from column 250 gives only six blanks.
    for (const Case& c : cases)
        EXPECT_EQ(m.TextPart(m.FirstLine(), c.column, c.count), c.expected) << c.column << "," << c.count;
    EXPECT_EQ(m.TextPart(nullptr, 1, 3), QString());
}

TEST(LineStore, StoringTheBufferRemovesTrailingBlanksOnly)
{
    TestModel m;
    m.SetLineText(m.FirstLine(), u"  ab  ", false);
    m.LoadLineBuffer();
    EXPECT_EQ(m.LineBuffer.Length, 6);
    // Column 10 of "  ab  " is reached over three more blanks, giving "  ab     c" and two
    // trailing blanks.
    m.OverwriteText(10, u"c  ");
    // Flush drops only the two trailing blanks, keeps the leading and inner ones, and unloads the
    // buffer.
    m.Flush();
    EXPECT_FALSE(m.LineBufferLoaded);
    EXPECT_EQ(m.GetLineText(1), "  ab     c");
}

TEST(LineStore, TheBufferedLineTakesAnEmptyText)
{
    // A null string and an empty view carry no characters at all.
    for (const QStringView empty : {QStringView(QString()), QStringView()}) {
        TestModel m({"abc", "d"});
        m.LoadLineBuffer();
        // The line is loaded into the buffer first, so SetLineText must empty the buffer and not
        // just the stored copy.
        m.SetLineText(m.FirstLine(), empty);
        EXPECT_EQ(m.LineBuffer.Length, 0);
        EXPECT_EQ(m.LineBuffer.At(1), u' ');
        m.Flush();
        EXPECT_EQ(m.GetLineText(1), "");
        EXPECT_EQ(m.GetLineText(2), "d");
    }
}

TEST(LineStore, SmartTabColumn)
{
    TestModel below({"abc def", ""});
    // Under "abc def" columns 2 to 5 all go to 5 where "def" starts, column 1 gives 1, and column
    // 7 gives 8, one past the end of the line above.
    for (int column = 2; column <= 5; ++column)
        EXPECT_EQ(below.SmartTabColumn(below.LineNodeOf(2), column), 5) << column;
    EXPECT_EQ(below.SmartTabColumn(below.LineNodeOf(2), 1), 1);
    EXPECT_EQ(below.SmartTabColumn(below.LineNodeOf(2), 7), 8);

    TestModel indented({"   x y"});
    // On the first line, which has none above, column 1 gives 4, the first non-blank of "   x y".
    EXPECT_EQ(indented.SmartTabColumn(indented.FirstLine(), 1), 4);

    TestModel none({""});
    struct Case {
        int column, expected;
    } cases[] = {{1, 1}, {2, 9}, {9, 9}, {10, 17}, {17, 17}, {250, 255}};
    // Without words to follow, the result is the stop for the column, 1, 9, 17 and so on, never
    // past 255.
    for (const Case& c : cases)
        EXPECT_EQ(none.SmartTabColumn(none.FirstLine(), c.column), c.expected) << c.column;
}

TEST(LineStore, TheLastLineCannotBeDeleted)
{
    TestModel m({"only"});
    EXPECT_EQ(m.DeleteLine(m.FirstLine()), nullptr);
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.DeleteLine(nullptr), nullptr);

    TestModel two({"a", "b"});
    EXPECT_EQ(two.DeleteLine(two.LineNodeOf(2)), two.FirstLine());
    EXPECT_EQ(two.Text(), QStringList{"a"});
    EXPECT_TRUE(two.Modified);
}

TEST(LineStore, BookmarksStayWithTheirLinesAndGoWithThem)
{
    TestModel m({"a", "b", "c", "d"});
    m.SetLineBookmark(m.LineNodeOf(3), 5);
    m.SetLineBookmark(m.LineNodeOf(3), 3); // a line holds one bookmark
    EXPECT_EQ(m.LineWithBookmark(5), nullptr);
    EXPECT_EQ(m.BookmarkOfLine(m.LineNodeOf(3)), 3);
    m.InsertLineAfter(nullptr, u"new");
    EXPECT_EQ(m.NumberOf(m.LineWithBookmark(3)), 4);
    m.SetLineBookmark(m.LineNodeOf(1), 3); // a bookmark is on one line
    EXPECT_EQ(m.BookmarkOfLine(m.LineNodeOf(4)), -1);
    m.SetLineBookmark(m.LineNodeOf(2), 7);
    // Detached lines take their bookmarks with them: the store no longer finds 7, and the detached
    // node reports none.
    LineChain gone = m.DetachLines(m.LineNodeOf(2), m.LineNodeOf(2));
    EXPECT_EQ(m.LineWithBookmark(7), nullptr);
    EXPECT_EQ(m.BookmarkOfLine(gone.First()), -1);
}

TEST(LineStore, GetAndReplaceLine)
{
    TestModel m({"one", "two"});
    EXPECT_EQ(m.GetLineText(2), "two");
    EXPECT_EQ(m.GetLineText(3), "");
    EXPECT_EQ(m.ReplaceLine(2, u"TWO  "), 2);
    EXPECT_EQ(m.GetLineText(2), "TWO");
    ASSERT_EQ(m.UndoList.Count(), 1);
    EXPECT_EQ(m.UndoList.Newest()->Action, uaReplaceLine);
    EXPECT_EQ(m.UndoList.Newest()->Saved.First()->StoredText().ToString(), "two");
    EXPECT_EQ(m.ReplaceLine(3, u"x"), -1);
    EXPECT_EQ(m.ReplaceLine(1, QString(256, u'x')), -1);
    EXPECT_TRUE(m.Modified);
}

TEST(LineStore, ReadOnlyWindowsRefuseLineOperationsAndKeepTheirLists)
{
    TestModel m({"one"});
    // The redo list gets one record beforehand, so the test can see that refused operations do not
    // clear it.
    m.SaveCaret(m.RedoList);
    m.SetReadOnly(true);
    EXPECT_EQ(m.ReplaceLine(1, u"x"), -1);
    EXPECT_EQ(m.InsertLine(1, u"x"), -1);
    EXPECT_EQ(m.UndoList.Count(), 0);
    EXPECT_EQ(m.RedoList.Count(), 1);
    EXPECT_EQ(m.Text(), QStringList{"one"});
}

TEST(LineStore, InsertLineKeepsCaretAndViewConsistent)
{
    struct Case {
        int caretLine, caretRow, index;
        int expectedCaretLine; // the caret's line number afterwards
        QString expectedCaretText;
        int expectedRow;
    } cases[] = {
        {10, 3, 12, 10, "10", 3},  // behind the caret: nothing moves
        {10, 3, 2, 11, "10", 3},   // above the window
        {10, 3, 8, 11, "10", 4},   // in the top row: the new line becomes the top line
        {10, 3, 10, 11, "10", 4},  // at the caret line
        {10, 5, 10, 10, "new", 5}, // caret in the last row: it stays there, on the line in front
        {10, 5, 9, 10, "9", 5},
        {10, 5, 6, 10, "9", 5},    // new line in the top row, caret in the last row
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QString::number(i);
        // A window of 5 rows, as the rows in the cases assume, and 80 columns.
        TestModel m(lines, 5, 80);
        m.PlaceCaret(c.caretLine, c.caretRow);
        // InsertLine gives the new line the number it is asked for and returns that number, so the
        // caret line and the rows below it move down one.
        EXPECT_EQ(m.InsertLine(c.index, u"new"), c.index);
        EXPECT_EQ(m.GetLineText(c.index), "new");
        EXPECT_TRUE(m.ViewConsistent()) << c.index;
        EXPECT_EQ(m.CaretPos.Line, c.expectedCaretLine) << c.index;
        EXPECT_EQ(m.LineTextOf(m.CaretLine), c.expectedCaretText) << c.index;
        EXPECT_EQ(m.CaretScreenPos.Row, c.expectedRow) << c.index;
        EXPECT_EQ(m.UndoList.Newest()->Action, uaInsertLine);
    }
}

TEST(LineStore, InsertLineBeforeTheFirstRecordsAnEmptyRemovedRange)
{
    TestModel m({"a"});
    EXPECT_EQ(m.InsertLine(0, u"first"), 1);
    EXPECT_EQ(m.Text(), (QStringList{"first", "a"}));
    const TUndoRecord* r = m.UndoList.Newest();
    EXPECT_EQ(r->Kind, 1);
    EXPECT_EQ(r->SavedCount(), 0);
    EXPECT_EQ(r->LineBefore, 0);
    EXPECT_EQ(r->LineAfter, 2);
    EXPECT_EQ(m.InsertLine(99, u"last"), 3);
    EXPECT_EQ(m.GetLineText(3), "last");
}
