// Mouse selection and the scroll bars, driven by real mouse events and scroll-bar actions.
#include "editor/tests/EditorWindowTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

using namespace editor;
using namespace editor::testing;

namespace {

// A move of the pointer, with the left button held (a drag) or with no button.
void MoveTo(QWidget* widget, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void DragTo(QWidget* widget, QPoint pos)
{
    MoveTo(widget, pos, Qt::LeftButton);
}

} // namespace

TEST(Mouse, AClickPlacesTheCaretAndADragExtendsTheBlock)
{
    EditorWindow w(Numbered(100, 40));
    ASSERT_GE(w.editor->VisibleRows, 6);
    ASSERT_GE(w.editor->VisibleColumns, 10);
    w.View(20, 25, 7);
    EXPECT_EQ(w.editor->MouseState, 1);

    QTest::mousePress(w.editor, Qt::LeftButton, {}, w.Cell(3, 10));
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{22, 10}));
    EXPECT_EQ(w.editor->CaretScreenPos, (TScreenPos{3, 10}));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{22, 10}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{22, 10}));
    EXPECT_EQ(w.editor->MouseState, 2);
    ASSERT_EQ(w.editor->UndoList.Count(), 1);
    EXPECT_EQ(w.editor->UndoList.Newest()->CaretPos, (TTextPos{25, 7}));

    // The begin was the moving end; the ends are put in order.
    DragTo(w.editor, w.Cell(5, 2));
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{24, 2}));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{22, 10}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{24, 2}));
    QTest::mouseRelease(w.editor, Qt::LeftButton, {}, w.Cell(5, 2));
    EXPECT_EQ(w.editor->MouseState, 1);
    EXPECT_EQ(w.editor->FirstVisibleLine(), 20);

    // A move without the button held selects nothing.
    MoveTo(w.editor, w.Cell(7, 3), Qt::NoButton);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{24, 2}));

    // Clicking on an end of the block keeps the block.
    QTest::mouseClick(w.editor, Qt::LeftButton, {}, w.Cell(3, 10));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{22, 10}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{24, 2}));

    // Other buttons select nothing.
    QTest::mouseClick(w.editor, Qt::RightButton, {}, w.Cell(8, 4));
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{22, 10}));
}

TEST(Mouse, BelowTheLastLineAndRightOfTheText)
{
    EditorWindow w({"one", "two", "three"});
    QTest::mouseClick(w.editor, Qt::LeftButton, {}, w.Cell(10, 7));
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{3, 7}));
    EXPECT_EQ(w.editor->CaretScreenPos, (TScreenPos{3, 7}));

    // A click that reaches the window before the focus does not move the caret.
    w.editor->MouseState = 0;
    w.editor->MouseDown(pm::mbLeft, 0, w.editor->ScreenPosToPoint({1, 1}).x + 1,
                        w.editor->ScreenPosToPoint({1, 1}).y + 1);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{3, 7}));
}

TEST(Mouse, DraggingAboveTheWindowScrollsByHalfAWindowAtMost)
{
    EditorWindow w(Numbered(200, 20));
    w.View(100, 105);
    const int rows = w.editor->VisibleRows;
    QTest::mousePress(w.editor, Qt::LeftButton, {}, w.Cell(3, 5));
    ASSERT_EQ(w.editor->CaretPos, (TTextPos{102, 5}));
    DragTo(w.editor, QPoint(w.Cell(1, 5).x(), -40 * w.editor->CharHeight()));
    EXPECT_EQ(w.editor->CaretPos.Line, 102 - (rows / 2 + 1));
    EXPECT_EQ(w.editor->CaretScreenPos.Row, 1);
    EXPECT_EQ(w.editor->FirstVisibleLine(), 102 - (rows / 2 + 1));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{102 - (rows / 2 + 1), 5}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{102, 5}));
    QTest::mouseRelease(w.editor, Qt::LeftButton, {}, w.Cell(1, 5));
}

TEST(Mouse, ADoubleClickMarksTheWordOrTheLine)
{
    EditorWindow w({"foo_bar2 xyz", "next"});
    QTest::mouseDClick(w.editor, Qt::LeftButton, {}, w.Cell(1, 4));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 1}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{1, 9}));
    EXPECT_EQ(w.editor->MouseState, 1);

    w.editor->EditOptions |= eoDoubleClickLine;
    QTest::mouseDClick(w.editor, Qt::LeftButton, {}, w.Cell(1, 11));
    EXPECT_EQ(w.BlockBeginPos(), (TTextPos{1, 1}));
    EXPECT_EQ(w.BlockEndPos(), (TTextPos{2, 1}));
}

TEST(Mouse, TheFocusCarriesTheCaretAndForgetsAPrefix)
{
    EditorWindow w({"abc"});
    w.Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_NE(w.editor->PendingPrefix, 0);
    w.editor->clearFocus();
    EXPECT_EQ(w.editor->MouseState, 0);
    EXPECT_FALSE(w.editor->Caret.Exists);
    w.editor->setFocus();
    EXPECT_EQ(w.editor->MouseState, 1);
    EXPECT_TRUE(w.editor->Caret.Exists);
    EXPECT_EQ(w.editor->PendingPrefix, 0);
    w.Type("b"); // typed alone, not as Ctrl+K, B
    EXPECT_EQ(w.Text(), QStringList{"babc"});
}

TEST(Mouse, TheScrollBarsMoveTheView)
{
    EditorWindow w(Numbered(300, 30));
    QScrollBar* v = w.editor->VertScrollBar;
    QScrollBar* h = w.editor->HorzScrollBar;
    w.View(50, 55, 4);
    const int row = w.editor->CaretScreenPos.Row;

    struct Case {
        const char* name;
        QAbstractSlider::SliderAction action;
        int firstLine;
    } cases[] = {
        {"line down", QAbstractSlider::SliderSingleStepAdd, 51},
        {"line up", QAbstractSlider::SliderSingleStepSub, 50},
        {"page down", QAbstractSlider::SliderPageStepAdd, 50 + w.editor->VisibleRows - 1},
        {"page up", QAbstractSlider::SliderPageStepSub, 50},
    };
    for (const Case& c : cases) {
        v->triggerAction(c.action);
        EXPECT_EQ(w.editor->FirstVisibleLine(), c.firstLine) << c.name;
        EXPECT_EQ(v->value(), c.firstLine) << c.name;
    }

    // The thumb: the caret keeps its row, the block goes; one caret record for all of it.
    w.editor->SetBlockBegin(w.editor->LineNodeOf(55), 1);
    w.editor->SetBlockEnd(w.editor->LineNodeOf(56), 1);
    v->setSliderPosition(120);
    EXPECT_EQ(w.editor->FirstVisibleLine(), 120);
    EXPECT_EQ(w.editor->CaretScreenPos.Row, row);
    EXPECT_EQ(w.editor->CaretPos.Line, 120 + row - 1);
    EXPECT_EQ(w.editor->BlockBegin.Line, nullptr);
    EXPECT_EQ(v->value(), 120);
    // The same position again changes nothing.
    v->setSliderPosition(120);
    EXPECT_EQ(w.editor->FirstVisibleLine(), 120);
    ASSERT_EQ(w.editor->UndoList.Count(), 1);
    EXPECT_EQ(w.editor->UndoList.Newest()->Action, uaCaret);
    EXPECT_EQ(w.editor->UndoList.Newest()->CaretPos, (TTextPos{55, 4}));

    // Past the end the view stops where the caret reaches the last line.
    v->setSliderPosition(300);
    EXPECT_EQ(w.editor->CaretPos.Line, 300);
    EXPECT_EQ(v->value(), 300 - row + 1);

    // The horizontal bar: the first visible column, the caret in its window column.
    h->setSliderPosition(11);
    EXPECT_EQ(w.editor->FirstVisibleColumn(), 11);
    EXPECT_EQ(w.editor->CaretScreenPos.Column, 4);
    EXPECT_EQ(w.editor->CaretPos.Column, 14);
    EXPECT_EQ(h->value(), 11);
    h->setSliderPosition(255);
    EXPECT_EQ(w.editor->CaretPos.Column, 255);
    EXPECT_EQ(h->value(), 252);

    // Undo brings the caret and the view back.
    w.editor->Undo();
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{55, 4}));
}
