// Search and replace in the text, headless.
#include "editor/tests/EditorFilesTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::AskingModel;

namespace {

// Answers the replace question from a queue (Cancel when it runs dry) and counts the
// passes of a replace-all.
class SearchModel : public AskingModel {
public:
    using AskingModel::AskingModel;
    // Counts every call in asked, then hands out the next scripted answer; once the queue is empty
    // it returns anCancel, so a question the test did not script ends a confirmed replace-all.
    int AskReplace() override
    {
        ++asked;
        if (replaceAnswers.empty())
            return anCancel;
        const int answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }
    // Called once per pass of a replace-all; returns false once passes reaches stopAfterPasses.
    // With stopAfterPasses 2 the first call sees 1 < 2 and goes on, the second sees 2 < 2 and
    // stops, and the test below gets two replacements.
    bool ProcessPendingMessages() override
    {
        ++passes;
        return passes < stopAfterPasses;
    }

    std::deque<int> replaceAnswers;
    int asked = 0;
    int passes = 0;
    // So large that an ordinary run never reaches it and never stops early.
    int stopAfterPasses = 1 << 30;
};

// Expected text of the not-found message: the fixed prefix, the searched text, then a full stop;
// for an empty text only the prefix and the dot remain.
QString NotFound(const QString& text)
{
    return QStringLiteral("Строка не найдена ") + text + QLatin1Char('.');
}

} // namespace

// LastPos gives the 1-based start of the last occurrence and 0 when there is none, also for an
// empty sub and for a sub longer than s; "aa" in "aaaa" gives 3, so occurrences may overlap.
TEST(Search, LastPosFindsTheLastOccurrence)
{
    struct Case {
        const char* sub;
        const char* s;
        int pos;
    } cases[] = {
        {"ab", "abab", 3}, {"aa", "aaaa", 3}, {"x", "abab", 0}, {"", "abc", 0}, {"abc", "ab", 0}, {"a", "a", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastPos(QString::fromUtf8(c.sub), QString::fromUtf8(c.s)), c.pos) << c.sub << " in " << c.s;
}

// DoFind takes the text, the direction (0 forwards, 1 backwards), the origin (1 from the caret, 0
// from the edge of the range), the scope and the options.
TEST(Search, ForwardsPutsTheCaretBehindEachMatchAndStopsAtTheEnd)
{
    SearchModel m({"abab"});
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 0, 1, 0, 0));
    // The match covers columns 1 and 2; FoundEnd is one past it, and a forward search leaves the
    // caret there.
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 3}));
    EXPECT_EQ(m.FoundBegin.Column, 1);
    EXPECT_EQ(m.FoundEnd.Column, 3);
    EXPECT_EQ(m.SearchMode, smFind);
    // The next search starts at column 3, finds the second "ab" in columns 3 and 4 and leaves the
    // caret at 5.
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 0, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 5}));
    EXPECT_TRUE(m.errors.empty());
    // From column 5 nothing is left: false, the caret stays, and one message is recorded.
    EXPECT_FALSE(m.DoFind(QStringLiteral("ab"), 0, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 5}));
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0], NotFound(QStringLiteral("ab")));

    // One caret record for the run of searches: one undo brings the caret back.
    EXPECT_EQ(m.Actions(), (std::vector<int>{uaCaret}));
    // The record keeps the caret from before the first search.
    EXPECT_EQ(m.UndoList.Newest()->CaretPos, (TTextPos{1, 1}));
}

TEST(Search, BackwardsPutsTheCaretOnTheMatchStart)
{
    SearchModel m({"abab"});
    m.PlaceCaret(1, 1, 5, 5);
    // Backwards the caret goes to the start of the match, so each further search begins before the
    // match it just found: 3, then 1, then nothing.
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 1, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 3}));
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 1, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
    EXPECT_FALSE(m.DoFind(QStringLiteral("ab"), 1, 1, 0, 0));

    // From the edge of the range (origin 0) the search ignores the caret.
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 1, 0, 0, 0));
    // Origin 0 starts from the end of the text, so the last "ab" at column 3 is found again.
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 3}));
}

TEST(Search, SearchesAcrossLinesWithoutWrappingAround)
{
    SearchModel m({"one", "two", "three", "two"});
    m.PlaceCaret(3, 3, 2, 2);
    EXPECT_TRUE(m.DoFind(QStringLiteral("two"), 0, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{4, 4}));
    EXPECT_FALSE(m.DoFind(QStringLiteral("one"), 0, 1, 0, 0));
    EXPECT_TRUE(m.DoFind(QStringLiteral("one"), 1, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
}

// Column 0 in the table means not found. "cats" and "cat_" fail as whole words, so a letter or an
// underscore after the match breaks the word, while "." does not; "concat cat" skips the embedded
// match and finds column 8.
TEST(Search, WholeWordsAndLetterCase)
{
    struct Case {
        const char* line;
        const char* text;
        int options;
        int column; // 0: not found
    } cases[] = {
        {"cat.", "cat", soWholeWords, 1},
        {"a cat", "cat", soWholeWords, 3},
        {"concat", "cat", soWholeWords, 0},
        {"cats", "cat", soWholeWords, 0},
        {"cat_", "cat", soWholeWords, 0},
        {"concat cat", "cat", soWholeWords, 8},
        {"concat", "cat", 0, 4},
        {"ABAB", "ab", 0, 1},
        {"ABAB", "ab", soMatchCase, 0},
        {"xAbab", "ab", soMatchCase, 4},
        {"ПРИВЕТ мир", "привет", 0, 1},
        {"привет МИР", "мир", soMatchCase, 0},
        {"Straße", "STRASSE", 0, 0}, // capitals are taken letter by letter
    };
    for (const Case& c : cases) {
        SearchModel m({QString::fromUtf8(c.line)});
        TTextPos pos;
        // Direction 0, origin 0 and scope 0 search the whole text from its start; pos receives the
        // match start.
        const bool found = m.LocateText(QString::fromUtf8(c.text), 0, 0, 0, c.options, pos);
        EXPECT_EQ(found ? pos.Column : 0, c.column) << c.text << " in " << c.line << " options " << c.options;
    }
}

TEST(Search, AnEmptyTextFindsNothingAndSaysSo)
{
    SearchModel m({"abc"});
    // An empty text still sets the find mode and reports the not-found message, with nothing
    // between the prefix and the dot.
    EXPECT_FALSE(m.DoFind(QString(), 0, 0, 0, 0));
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0], NotFound(QString()));
    EXPECT_EQ(m.SearchMode, smFind);
}

TEST(Search, IncrementalModeStaysOnTheMatchStartAndShowsNoMessage)
{
    SearchModel m({"xxabd"});
    // In incremental mode the caret stays on the match start (column 3), not behind it.
    m.SearchMode = smIncremental;
    EXPECT_TRUE(m.DoFind(QStringLiteral("ab"), 0, 1, 0, 0));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 3}));
    // Set again so the second call also runs in incremental mode; its failure records no message.
    m.SearchMode = smIncremental;
    EXPECT_FALSE(m.DoFind(QStringLiteral("abc"), 0, 1, 0, 0));
    EXPECT_TRUE(m.errors.empty());
}

TEST(Search, ColumnBlockKeepsMatchesInsideItsColumns)
{
    struct Case {
        const char* line;
        bool found;
    } cases[] = {
        {"abcdefgh", false}, // "bc" starts in column 2
        {"xxbcxxxx", true},  // columns 3 and 4
        {"xxxxbcxx", false}, // ends in column 6
        {"xxxbcxxx", true},  // columns 4 and 5
    };
    for (const Case& c : cases) {
        SearchModel m({QString::fromUtf8(c.line), QString::fromUtf8(c.line)});
        m.BlockMode = bmColumn;
        m.SetBlockBegin(m.LineNodeOf(1), 3);
        m.SetBlockEnd(m.LineNodeOf(2), 6);
        TTextPos pos;
        // Scope 1 limits the search to the block.
        EXPECT_EQ(m.LocateText(QStringLiteral("bc"), 0, 0, 1, 0, pos), c.found) << c.line;
    }
}

TEST(Search, StreamBlockLimitsTheFirstAndLastLine)
{
    SearchModel m({"ab ab", "ab", "ab ab"});
    m.SetBlockBegin(m.LineNodeOf(1), 3);
    m.SetBlockEnd(m.LineNodeOf(3), 3);
    TTextPos pos;
    ASSERT_TRUE(m.LocateText(QStringLiteral("ab"), 0, 0, 1, 0, pos));
    EXPECT_EQ(pos, (TTextPos{1, 4}));
    ASSERT_TRUE(m.LocateText(QStringLiteral("ab"), 1, 0, 1, 0, pos));
    EXPECT_EQ(pos, (TTextPos{3, 1}));
    // No block, nothing to search in it.
    SearchModel none({"ab"});
    // With no block set, scope 1 has nothing to search and finds nothing.
    EXPECT_FALSE(none.LocateText(QStringLiteral("ab"), 0, 0, 1, 0, pos));
}

TEST(Replace, ReplaceAllOfAByAaGivesSixAs)
{
    SearchModel m({"aaa"});
    // DoReplace takes the text, the replacement, direction, origin, scope, options, confirm and
    // all. Six a's show the search resumes behind each inserted "aa" instead of rescanning it, so
    // the run ends.
    EXPECT_TRUE(m.DoReplace(QStringLiteral("a"), QStringLiteral("aa"), 0, 0, 0, 0, false, true));
    EXPECT_EQ(m.Text(), QStringList{QStringLiteral("aaaaaa")});
    EXPECT_EQ(m.SearchMode, smReplace);
    EXPECT_TRUE(m.errors.empty());
    EXPECT_TRUE(m.Modified);

    // Backwards over several lines.
    SearchModel b({"a-a", "a"});
    b.PlaceCaret(2, 2, 2, 2);
    EXPECT_TRUE(b.DoReplace(QStringLiteral("a"), QStringLiteral("bb"), 1, 0, 0, 0, false, true));
    EXPECT_EQ(b.Text(), (QStringList{QStringLiteral("bb-bb"), QStringLiteral("bb")}));
}

TEST(Replace, OneReplacementWithoutAllThenTheNextFromTheCaret)
{
    SearchModel m({"x x x"});
    // Without all, only the first x is replaced; caret and FoundEnd sit behind the inserted "yy"
    // at column 3.
    EXPECT_TRUE(m.DoReplace(QStringLiteral("x"), QStringLiteral("yy"), 0, 0, 0, 0, false, false));
    EXPECT_EQ(m.Text(), QStringList{QStringLiteral("yy x x")});
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 3}));
    EXPECT_EQ(m.FoundEnd.Column, 3);
    // Origin 1 continues from the caret, so the next x is the one replaced.
    EXPECT_TRUE(m.DoReplace(QStringLiteral("x"), QStringLiteral("yy"), 0, 1, 0, 0, false, false));
    EXPECT_EQ(m.Text(), QStringList{QStringLiteral("yy yy x")});
    // The new edit leaves nothing to redo.
    EXPECT_TRUE(m.RedoList.IsEmpty());
}

TEST(Replace, ConfirmationAsksAtEachPlace)
{
    SearchModel m({"x x x x"});
    // Four questions for four places: the first and third are replaced, the second is kept, and
    // the fourth answer cancels.
    m.replaceAnswers = {anYes, anNo, anYes, anCancel};
    EXPECT_TRUE(m.DoReplace(QStringLiteral("x"), QStringLiteral("y"), 0, 0, 0, 0, true, true));
    EXPECT_EQ(m.asked, 4);
    EXPECT_EQ(m.Text(), QStringList{QStringLiteral("y x y x")});

    // Cancel at the first place replaces nothing but counts as found.
    SearchModel c({"x"});
    // Cancel at the only place leaves the text alone, yet the result is true and no message is
    // shown.
    EXPECT_TRUE(c.DoReplace(QStringLiteral("x"), QStringLiteral("y"), 0, 0, 0, 0, true, true));
    EXPECT_EQ(c.Text(), QStringList{QStringLiteral("x")});
    EXPECT_TRUE(c.errors.empty());
}

TEST(Replace, NotFoundReadOnlyAndLongLines)
{
    SearchModel m({"abc"});
    EXPECT_FALSE(m.DoReplace(QStringLiteral("z"), QStringLiteral("y"), 0, 0, 0, 0, false, true));
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0], NotFound(QStringLiteral("z")));
    EXPECT_EQ(m.SearchMode, smReplace);

    SearchModel r({"abc"});
    r.SetReadOnly(true);
    // A read-only text replaces nothing, returns false and records no message.
    EXPECT_FALSE(r.DoReplace(QStringLiteral("a"), QStringLiteral("y"), 0, 0, 0, 0, false, true));
    EXPECT_EQ(r.Text(), QStringList{QStringLiteral("abc")});
    EXPECT_TRUE(r.errors.empty());

    // A line that would grow past 255 characters is cut there, with a beep; the replace-all
    // goes on with the next line.
    SearchModel l({QString(250, QLatin1Char('-')) + QStringLiteral("ab"), QStringLiteral("ab")});
    EXPECT_TRUE(l.DoReplace(QStringLiteral("ab"), QString(10, QLatin1Char('z')), 0, 0, 0, 0, false, true));
    EXPECT_EQ(l.LineTextOf(l.LineNodeOf(1)), QString(250, QLatin1Char('-')) + QString(5, QLatin1Char('z')));
    EXPECT_EQ(l.LineTextOf(l.LineNodeOf(2)), QString(10, QLatin1Char('z')));
    EXPECT_EQ(l.beeps, 1);

    // The cut never leaves half of a character outside the basic plane.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
    SearchModel s({QString(250, QLatin1Char('-')) + QStringLiteral("ab")});
    // 250 + 4 + 2 units is 256; cutting at 255 would split the pair, so both units go and the line
    // keeps 254.
    EXPECT_TRUE(s.DoReplace(QStringLiteral("ab"), QStringLiteral("zzzz") + clef, 0, 0, 0, 0, false, true));
    EXPECT_EQ(s.LineTextOf(s.LineNodeOf(1)), QString(250, QLatin1Char('-')) + QStringLiteral("zzzz"));
}

TEST(Replace, StopsWhenTheWindowIsClosedBetweenPasses)
{
    SearchModel m({"a a a a"});
    m.stopAfterPasses = 2;
    // The run stops at the second pass, after two of the four a's are replaced.
    EXPECT_TRUE(m.DoReplace(QStringLiteral("a"), QStringLiteral("b"), 0, 0, 0, 0, false, true));
    EXPECT_EQ(m.Text(), QStringList{QStringLiteral("b b a a")});
}

TEST(Replace, ReplaceAllOverALargeTextIsOneUndoStep)
{
    // 20,000 lines with two matches each, every tenth without one, and a line that the
    // replacement makes too long; forwards and backwards.
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << (i % 10 == 9 ? QStringLiteral("line %1 without").arg(i) : QStringLiteral("foo %1 bar foo").arg(i));
    lines << QString(250, QLatin1Char('-')) + QStringLiteral("foo");
    QStringList replaced;
    for (const QString& line : lines)
        replaced << QString(line).replace(QStringLiteral("foo"), QStringLiteral("quux")).left(255);
    for (const int backward : {0, 1}) {
        SearchModel m(lines);
        // An earlier record below the replace-all, so the undo must remove exactly one record and
        // stop there.
        m.SaveCaret(m.UndoList); // an earlier step stays where it was
        if (backward)
            m.PlaceCaret(m.LineCount(), 1, 255, 80);
        EXPECT_TRUE(m.DoReplace(QStringLiteral("foo"), QStringLiteral("quux"), backward, 0, 0, 0, false, true));
        EXPECT_EQ(m.Text(), replaced);
        EXPECT_TRUE(m.Modified);
        const int records = m.UndoList.Count();
        m.Undo();
        EXPECT_EQ(m.Text(), lines) << "backward " << backward;
        EXPECT_FALSE(m.Modified);
        // One undo restores the whole text and the unmodified state and removes exactly one
        // record, so the replace-all forms a single undo step.
        EXPECT_EQ(m.UndoList.Count(), records - 1);
        m.Redo();
        EXPECT_EQ(m.Text(), replaced);
        m.Undo();
        EXPECT_EQ(m.Text(), lines);
    }
}
