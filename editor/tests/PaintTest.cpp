// The editor window's painting, checked by the pixels it draws.
#include "editor/EditorWindow.h"
#include "platform/os/Paths.h"
#include "platform/pm/PmFonts.h"
#include "platform/testing/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace editor;

namespace {

QString Fixture(const char* name)
{
    return os2::FromHostPath(::qor::testing::dataFile(QOR_TEST_FOLDER, QString::fromLatin1(name)));
}

struct PaintedWindow {
    PaintedWindow(int width = 420, int height = 300)
    {
        editor.resize(width, height);
        editor.show();
        editor.SetCtl3D(true);
    }
    QImage Grab() { return editor.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pixel rectangle of a cell of the window (Qt coordinates).
    QRect Cell(int row, int column) const
    {
        const pm::TPoint p = editor.ScreenPosToPoint({row, column});
        return QRect(p.x, editor.height() - p.y - editor.CharHeight(), editor.CharWidth(), editor.CharHeight());
    }
    TEditor2 editor;
};

// Every pixel of a rectangle has this colour.
bool AllOf(const QImage& image, const QRect& r, QRgb colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

// Some pixel of a rectangle is close to this colour (glyphs are smoothed).
bool SomeNear(const QImage& image, const QRect& r, QRgb colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                && std::abs(qBlue(p) - qBlue(colour)) < 40)
                return true;
        }
    return false;
}

} // namespace

TEST(Paint, RowsAreDrawnInColourRuns)
{
    PaintedWindow w;
    TEditor2& e = w.editor;
    e.SetColour(ciBlockText, 0xFFFF00);
    e.SetColour(ciBlockBack, 0x0000FF);
    e.ReadSyntaxFile(Fixture("pascal.kw"), "pascal");
    e.SetLineText(e.FirstLine(), u"begin x := y+1");
    LineNode* second = e.InsertLineAfter(e.FirstLine(), u"plain text here");
    e.InsertLineAfter(second, u"last");
    e.SetBlockBegin(second, 7);
    e.SetBlockEnd(e.LastLine(), 1);
    ASSERT_GE(e.VisibleRows, 5);
    ASSERT_GE(e.VisibleColumns, 20);

    const QImage image = w.Grab();
    // A keyword in its group's colour, never in the text colour.
    EXPECT_TRUE(SomeNear(image, w.Cell(1, 1), 0xFF0000));
    EXPECT_FALSE(SomeNear(image, w.Cell(1, 1), 0x000000));
    // A symbol and plain text.
    EXPECT_TRUE(SomeNear(image, w.Cell(1, 13), 0x0000FF));
    EXPECT_TRUE(SomeNear(image, w.Cell(1, 7), 0x000000));
    // The block: a blank cell in the block background, text in the block text colour, and
    // the rest of a block line to the window's edge.
    EXPECT_TRUE(AllOf(image, w.Cell(2, 6), 0xFFFFFF));
    EXPECT_TRUE(AllOf(image, w.Cell(2, 11), 0x0000FF));
    EXPECT_TRUE(SomeNear(image, w.Cell(2, 7), 0xFFFF00));
    EXPECT_TRUE(AllOf(image, w.Cell(2, e.VisibleColumns), 0x0000FF));
    // The block ends in column 1 of the last line: that line is not in it.
    EXPECT_TRUE(AllOf(image, w.Cell(3, 6), 0xFFFFFF));
    // Below the last line: blanks in the background colour.
    EXPECT_TRUE(AllOf(image, w.Cell(4, 1), 0xFFFFFF));
    EXPECT_TRUE(AllOf(image, w.Cell(e.VisibleRows, e.VisibleColumns), 0xFFFFFF));
}

TEST(Paint, BorderAndWrapLine)
{
    PaintedWindow w;
    TEditor2& e = w.editor;
    e.WordWrap = true;
    QImage image = w.Grab();
    const int right = e.width() - 1, bottom = e.height() - 1;
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(image.pixel(right, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(1, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(right - 1, 10) & 0xFFFFFF, 0xCCCCCCu);
    EXPECT_EQ(image.pixel(10, bottom - 1) & 0xFFFFFF, 0xCCCCCCu);
    // The wrap line: at the left edge of the last visible column, through the margins.
    ASSERT_GT(e.WrapLineX, 0);
    EXPECT_EQ(e.WrapLineX, w.Cell(1, e.VisibleColumns).left());
    EXPECT_EQ(image.pixel(e.WrapLineX, e.BorderWidth) & 0xFFFFFF, 0xCCCCCCu);
    EXPECT_EQ(image.pixel(e.WrapLineX, w.Cell(3, 1).center().y()) & 0xFFFFFF, 0xCCCCCCu);
    // It stands at that column of the text: the horizontal scroll takes it along.
    const int atColumn1 = e.WrapLineX;
    e.CaretPos = {1, 11}; // first visible column 11
    e.CaretScreenPos = {1, 1};
    image = w.Grab();
    EXPECT_EQ(e.WrapLineX, atColumn1 - 10 * e.CharWidth());

    e.SetCtl3D(false);
    e.WordWrap = false;
    image = w.Grab();
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(right, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(1, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(e.WrapLineX, -1);
}

TEST(Paint, ColumnsBeyondTheCellsOfARowAreBackground)
{
    PaintedWindow w(2600, 120);
    TEditor2& e = w.editor;
    e.SetColour(ciBlockBack, 0x0000FF);
    ASSERT_GT(e.VisibleColumns, 260);
    e.SetLineText(e.FirstLine(), QString(255, u'x'));
    e.SetBlockBegin(e.FirstLine(), 1);
    e.SetBlockEnd(e.InsertLineAfter(e.FirstLine(), u""), 1);
    e.BlockMode = bmColumn;
    e.BlockEnd.Column = 256; // a whole-width column block ends behind column 255
    const QImage image = w.Grab();
    EXPECT_TRUE(SomeNear(image, w.Cell(1, 255), 0x0000FF));
    for (int column : {257, 258, e.VisibleColumns})
        EXPECT_TRUE(AllOf(image, w.Cell(1, column), 0xFFFFFF)) << column;
}

TEST(Paint, OneRedrawForAnUpdateBracket)
{
    class Counting : public TEditor2 {
    public:
        void RedrawRows(int from, int to) override
        {
            if (UpdateLock == 0)
                ++redraws;
            TEditor2::RedrawRows(from, to);
        }
        int redraws = 0;
    } e;
    e.resize(300, 200);
    e.show();
    e.BeginUpdate();
    for (int i = 0; i < 100; ++i)
        e.InsertLine(1, QStringLiteral("line %1").arg(i));
    EXPECT_EQ(e.redraws, 0);
    e.EndUpdate();
    EXPECT_EQ(e.redraws, 1);
    EXPECT_EQ(e.LineCount(), 101);
}

TEST(Paint, EveryWindowStartsWithTheCellFontOfNineBySixteen)
{
    TEditor2 first;
    TEditor2 second;
    EXPECT_EQ(first.font(), pm::FixedFontForCell(QStringLiteral("Courier"), 9, 16));
    EXPECT_EQ(second.font(), first.font());
    EXPECT_EQ(second.CharWidth(), first.CharWidth());
    EXPECT_EQ(second.CharHeight(), first.CharHeight());
}

TEST(Paint, MetricsFollowTheFontAndTheSize)
{
    PaintedWindow w(420, 300);
    TEditor2& e = w.editor;
    EXPECT_NEAR(e.CharWidth(), 9, 1);
    EXPECT_NEAR(e.CharHeight(), 16, 2);
    EXPECT_EQ(e.VisibleColumns, (420 - e.MarginLeft - e.MarginRight - 2 * e.BorderWidth) / e.CharWidth());
    EXPECT_EQ(e.VisibleRows, (300 - e.MarginTop - e.MarginBottom - 2 * e.BorderWidth) / e.CharHeight());
    // A click on the right half of a cell means the next column.
    const pm::TPoint p = e.ScreenPosToPoint({2, 5});
    EXPECT_EQ(e.PointToScreenPos(p.x + 1, p.y + 1), (TScreenPos{2, 5}));
    EXPECT_EQ(e.PointToScreenPos(p.x + e.CharWidth() - 2, p.y + 1), (TScreenPos{2, 6}));

    const int columns = e.VisibleColumns;
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(20);
    EXPECT_FALSE(e.SetEditorFont(proportional));
    EXPECT_EQ(e.VisibleColumns, columns);

    // A window too small for one cell.
    e.resize(5, 5);
    EXPECT_EQ(e.VisibleRows, 0);
    EXPECT_EQ(e.VisibleColumns, 0);
    e.GotoPos({1, 40});
    e.StepPageDown();
    const QImage tiny = w.Grab();
    EXPECT_EQ(tiny.width(), 5);
}
