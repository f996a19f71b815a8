// Undo records: what each kind holds, how commands group them, the limit and the freeing.
#include "editor/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::TestModel;

namespace {

// A typed character in insert mode, in the calling order every editing command follows.
void Type(TestModel& m, QChar c)
{
    // A read-only model returns before BeforeEdit, so no record is made at all.
    if (m.GetReadOnly())
        return;
    m.BeforeEdit();
    // Only the first character of a run saves the caret line and sets the action. Later ones add
    // to that record, which is how five characters make one record.
    if (m.LastAction() != uaInsertChar) {
        m.SaveLines(m.CaretLine, m.CaretLine);
        m.SetAction(uaInsertChar);
    }
    m.InsertText(m.CaretPos.Column, QStringView(&c, 1));
    m.CaretStep = 1;
    m.StepRight();
    // Any change clears the redo list.
    m.RedoList.Clear();
}

} // namespace

TEST(UndoRecords, TypingFiveCharactersMakesOneRecord)
{
    TestModel m({"line one", "line two"});
    for (QChar c : QStringLiteral("hello"))
        Type(m, c);
    EXPECT_EQ(m.Actions(), std::vector<int>{uaInsertChar});
    const TUndoRecord* r = m.UndoList.Newest();
    // Kind 1 holds saved lines and kind 0 only the caret. WasModified is false because the text
    // was unchanged before the first character.
    EXPECT_EQ(r->Kind, 1);
    EXPECT_EQ(r->SavedCount(), 1);
    EXPECT_EQ(r->SavedFirst()->StoredText().ToString(), "line one");
    EXPECT_EQ(r->LineBefore, 0);
    EXPECT_EQ(r->LineAfter, 2);
    EXPECT_EQ(r->CaretPos, (TTextPos{1, 1}));
    EXPECT_FALSE(r->WasModified);
    m.Flush();
    EXPECT_EQ(m.GetLineText(1), "helloline one");
}

TEST(UndoRecords, TypingMovingTypingMakesThreeRecords)
{
    TestModel m({"abc", "def"});
    Type(m, 'x');
    m.GotoPos({2, 2});
    m.GotoPos({2, 3}); // a run of movements is one record
    Type(m, 'y');
    EXPECT_EQ(m.Actions(), (std::vector<int>{uaInsertChar, uaCaret, uaInsertChar}));
    // The two GotoPos calls share one uaCaret record. It holds the caret after 'x' was typed, {1,
    // 2}, and WasModified is true since the text had changed by then.
    const TUndoRecord* caret = m.UndoList.At(1);
    EXPECT_EQ(caret->Kind, 0);
    EXPECT_EQ(caret->CaretPos, (TTextPos{1, 2}));
    EXPECT_TRUE(caret->WasModified);
    m.Flush();
    EXPECT_EQ(m.Text(), (QStringList{"xabc", "deyf"}));
}

TEST(UndoRecords, CaretRecordsHoldTheBlockAsLineNumbers)
{
    TestModel m({"a", "b", "c", "d"});
    m.SetBlockBegin(m.LineNodeOf(2), 1);
    m.SetBlockEnd(m.LineNodeOf(4), 2);
    m.SaveCaret(m.UndoList);
    const TUndoRecord* r = m.UndoList.Newest();
    EXPECT_EQ(r->Action, uaCaret);
    // The block is stored as line numbers, not nodes. After ClearBlock both line numbers are 0.
    EXPECT_EQ(r->BlockBeginLine, 2);
    EXPECT_EQ(r->BlockBeginColumn, 1);
    EXPECT_EQ(r->BlockEndLine, 4);
    EXPECT_EQ(r->BlockEndColumn, 2);
    m.ClearBlock();
    m.SaveCaret(m.UndoList);
    EXPECT_EQ(m.UndoList.Newest()->BlockBeginLine, 0);
    EXPECT_EQ(m.UndoList.Newest()->BlockEndLine, 0);
}

TEST(UndoRecords, TheLimitPushesOutTheOldestRecord)
{
    TestModel m({"a", "b"});
    // Alternating actions keep records from merging, so 129 saves exceed the limit by one. The
    // oldest (i = 0) is dropped, and At(0) is i = 1 with LineAfter 1001.
    for (int i = 0; i < 129; ++i) {
        m.SaveLines(m.FirstLine(), m.LastLine());
        m.SetAction(i % 2 ? uaDeleteChar : uaBackspace);
        m.SetLineAfter(m.UndoList, 1000 + i);
    }
    EXPECT_EQ(m.UndoList.Count(), 128);
    EXPECT_EQ(m.UndoList.At(0)->LineAfter, 1001);
    m.UndoLimit = -1;
    m.SaveCaret(m.UndoList);
    EXPECT_EQ(m.UndoList.Count(), 129);
    // A limit of -1 lets the list grow, and 0 empties it on the next save.
    m.UndoLimit = 0;
    m.SaveCaret(m.UndoList);
    EXPECT_EQ(m.UndoList.Count(), 0);
    // An empty list: action 0, and nothing to stamp.
    m.SetAction(uaTab);
    m.SetLineAfter(m.UndoList, 5);
    EXPECT_EQ(m.LastAction(), uaNone);
}

TEST(UndoRecords, SavingRemovedLinesTakesTheVeryNodesOutOfTheText)
{
    TestModel m({"a", "b", "c"});
    LineNode* b = m.LineNodeOf(2);
    m.SetLineBookmark(b, 4);
    // The return is the number of lines taken out. The node's bookmark is cleared in both
    // directions.
    EXPECT_EQ(m.SaveRemovedLines(m.UndoList, b, b), 1);
    const TUndoRecord* r = m.UndoList.Newest();
    EXPECT_EQ(r->Kind, 1);
    EXPECT_EQ(r->Action, uaNone);
    EXPECT_EQ(r->SavedFirst(), b);
    EXPECT_EQ(r->LineBefore, 1);
    EXPECT_FALSE(b->IsAttached());
    EXPECT_EQ(m.BookmarkOfLine(b), -1);
    EXPECT_EQ(m.LineWithBookmark(4), nullptr);
    EXPECT_EQ(m.Text(), (QStringList{"a", "c"}));

    // No range: no chain, LineBefore is the number of To.
    m.SaveRemovedLines(m.UndoList, nullptr, m.LineNodeOf(2));
    EXPECT_EQ(m.UndoList.Newest()->SavedCount(), 0);
    EXPECT_EQ(m.UndoList.Newest()->LineBefore, 2);
}

TEST(UndoRecords, ReattachedLinesComeBackInPlace)
{
    TestModel m({"1", "2", "3", "4", "5"});
    m.SaveRemovedLines(m.UndoList, m.LineNodeOf(2), m.LineNodeOf(4));
    EXPECT_EQ(m.Text(), (QStringList{"1", "5"}));
    std::unique_ptr<TUndoRecord> r = m.UndoList.TakeNewest();
    // The record is taken off the list before its chain is moved back after line LineBefore.
    m.AttachLines(m.LineNodeOf(r->LineBefore), std::move(r->Saved));
    EXPECT_EQ(m.Text(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(UndoRecords, FreeingARecordForgetsWhatPointedIntoIt)
{
    TestModel m({"a", "b", "c"});
    LineNode* c = m.LineNodeOf(3);
    m.SetBlockBegin(m.FirstLine(), 1);
    m.SetBlockEnd(c, 1);
    m.SaveRemovedLines(m.UndoList, c, c);
    // BlockEnd still points at the detached node. Freeing the record frees the node and clears
    // BlockEnd, so no line counts as in the block.
    EXPECT_EQ(m.BlockEnd.Line, c); // still there while the record lives
    m.UndoList.Clear();
    EXPECT_EQ(m.BlockEnd.Line, nullptr);
    EXPECT_FALSE(m.LineInBlock(m.FirstLine()));
}
