// Line and word editing: words deleted left and right, tabs and back tabs, breaking and
// joining lines, deleting lines, letter case, and text inserted at the caret.
#include "editor/tests/EditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace editor;
using namespace editor::testing;

namespace {

// One row of a RunCases table: a label printed on failure, the starting lines and caret, and the
// lines and caret the command must leave behind; positions are {line, column}, both counted from
// 1.
struct EditCase {
    const char* name;
    QStringList lines;
    TTextPos caret;
    QStringList expected;
    TTextPos caretAfter;
};

// Runs a command on each case and compares the text and the caret.
void RunCases(std::initializer_list<EditCase> cases, const std::function<void(EditModel&)>& command,
              uint32_t options = DefaultEditOptions)
{
    // Each case builds a fresh model, so no case sees another's text, undo lists or options; the
    // options replace EditOptions outright, so a caller passing a mask must start from
    // DefaultEditOptions.
    for (const EditCase& c : cases) {
        auto m = MakeModel(c.lines, c.caret);
        m->EditOptions = options;
        command(*m);
        EXPECT_EQ(TextOf(*m), c.expected) << c.name;
        EXPECT_EQ(m->CaretPos, c.caretAfter) << c.name;
        // Besides text and caret, every command must leave the screen view agreeing with the caret
        // and must leave the redo list empty.
        EXPECT_TRUE(m->ViewConsistent()) << c.name;
        EXPECT_TRUE(m->RedoList.IsEmpty()) << c.name;
    }
}

} // namespace

TEST(LineEdit, DeleteWordLeftAndRight)
{
    // Traced on "abc def": from column 8, past the end, the word "def" goes and the caret lands on
    // column 5 where it began; the blank left in front is trailing and is not stored. From column
    // 5 everything before "def" goes, and from column 4 only "abc". In "x := y" the symbols ":="
    // go together with the word "x" before them.
    RunCases({
        {"behind the second word", {"abc def"}, {1, 8}, {"abc"}, {1, 5}},
        {"on the second word", {"abc def"}, {1, 5}, {"def"}, {1, 1}},
        {"on the blank", {"abc def"}, {1, 4}, {" def"}, {1, 1}},
        {"over symbols, then the word before", {"x := y"}, {1, 5}, {" y"}, {1, 1}},
        {"far behind the line", {"abc"}, {1, 10}, {""}, {1, 1}},
        {"column 1 does nothing", {"abc"}, {1, 1}, {"abc"}, {1, 1}},
    }, [](EditModel& m) { m.DeleteWordLeft(); });

    // DeleteWordRight takes a word with the blanks after it, a lone blank, or a single symbol.
    // Behind the end of "abc" at column 5 it pads to the caret with one blank and pulls up "
    // def" without its three leading blanks, giving "abc def".
    RunCases({
        {"a word and its blanks", {"abc   def"}, {1, 1}, {"def"}, {1, 1}},
        {"a blank alone", {"abc def"}, {1, 4}, {"abcdef"}, {1, 4}},
        {"a symbol counts one", {"a.b c"}, {1, 2}, {"ab c"}, {1, 2}},
        {"the rest of a word", {"abc"}, {1, 2}, {"a"}, {1, 2}},
        {"behind the end joins without leading blanks", {"abc", "   def", "g"}, {1, 5}, {"abc def", "g"}, {1, 5}},
        {"on the last line nothing", {"abc"}, {1, 5}, {"abc"}, {1, 5}},
    }, [](EditModel& m) { m.DeleteWordRight(); });
}

TEST(LineEdit, TabAndBackTabColumns)
{
    // With smart tab off, tab stops lie every 8 columns (9, 17, ...) and stop at 255: from 8 the
    // caret goes to 9, from 9 to 17, from 252 to 255 instead of 257. In insert mode the blanks
    // push the text right, so "cdefghij" moves from column 3 to column 9.
    const uint32_t plain = DefaultEditOptions & ~eoSmartTab;
    RunCases({
        {"column 8 to the next stop", {""}, {1, 8}, {""}, {1, 9}},
        {"a stop to the following stop", {""}, {1, 9}, {""}, {1, 17}},
        {"blanks go in at the caret", {"abcdefghij"}, {1, 3}, {"ab      cdefghij"}, {1, 9}},
        {"never beyond column 255", {""}, {1, 252}, {""}, {1, 255}},
    }, [](EditModel& m) { m.TabRight(); }, plain);

    RunCases({
        {"to the word above", {"begin  x := 1", ""}, {2, 1}, {"begin  x := 1", ""}, {2, 8}},
        {"to the next word above", {"begin  x := 1", ""}, {2, 8}, {"begin  x := 1", ""}, {2, 10}},
        {"over an empty line", {"begin  x := 1", "", ""}, {3, 1}, {"begin  x := 1", "", ""}, {3, 8}},
        {"behind the line above: the tab stop", {"begin  x := 1", ""}, {2, 14}, {"begin  x := 1", ""}, {2, 17}},
        {"no line above: the tab stop", {"ab"}, {1, 1}, {"        ab"}, {1, 9}},
    }, [](EditModel& m) { m.TabRight(); });

    // BackTab moves only the caret: down to the previous stop (12 to 9), staying put on a stop,
    // and to column 1 from anywhere before column 9.
    RunCases({
        {"back to the stop", {""}, {1, 12}, {""}, {1, 9}},
        {"a stop stays", {""}, {1, 9}, {""}, {1, 9}},
        {"to column 1", {"abc"}, {1, 3}, {"abc"}, {1, 1}},
    }, [](EditModel& m) { m.BackTab(); });

    // Each tab is an undo step of its own; a back tab is a caret movement, also read-only.
    auto m = MakeModel({""}, {1, 1});
    // Two tabs in a row give two uaTab records; they are not merged into one step.
    m->TabRight();
    m->TabRight();
    EXPECT_EQ(m->Actions(), (std::vector<int>{uaTab, uaTab}));
    m->PlaceCaret(1, 1, 12, 12);
    // The window is made read-only before BackTab to show it still works there: the caret goes
    // from 12 to 9 and only a uaCaret step is added.
    m->SetReadOnly(true);
    m->BackTab();
    EXPECT_EQ(m->CaretPos, (TTextPos{1, 9}));
    EXPECT_EQ(m->Actions(), (std::vector<int>{uaTab, uaTab, uaCaret}));
}

TEST(LineEdit, ATabOnAFullLineKeepsTheTextAndBeeps)
{
    auto m = MakeModel({Xs(250)}, {1, 1});
    m->EditOptions &= ~eoSmartTab;
    // Eight blanks in front of 250 characters would make 258, past the 255 limit, so the text
    // stays and a single beep sounds, yet the caret still moves to the stop at column 9.
    m->TabRight();
    EXPECT_EQ(TextOf(*m), QStringList{Xs(250)});
    EXPECT_EQ(m->beeps, 1);
    EXPECT_EQ(m->CaretPos, (TTextPos{1, 9}));
}

TEST(LineEdit, ATabPastTheWindowScrollsToThreeQuarters)
{
    auto m = MakeModel({""}, {1, 78});
    m->EditOptions &= ~eoSmartTab;
    // From column 78 the stop is 81; the caret then shows in screen column 61, so the view now
    // starts 20 columns in, and the whole window is redrawn exactly once.
    m->TabRight();
    EXPECT_EQ(m->CaretPos.Column, 81);
    EXPECT_EQ(m->CaretScreenPos.Column, 61);
    EXPECT_EQ(m->fullRedraws, 1);
}

TEST(LineEdit, SplitAndNewLine)
{
    RunCases({
        {"in the middle", {"hello world"}, {1, 7}, {"hello", "world"}, {1, 7}},
        {"behind the end: the caret to the end", {"hello"}, {1, 9}, {"hello", ""}, {1, 6}},
        {"within the indentation", {"  ab"}, {1, 3}, {"", "ab"}, {1, 3}},
    }, [](EditModel& m) { m.SplitLine(); });

    // NewLine moves the caret onto the new line; with auto-indent "    x = 1" split at column 7
    // gives "    = 1" with the caret at 5, after the four blanks. From column 5 of an empty line
    // the caret ends at column 3, the indentation of "  ab" above, not at 5.
    RunCases({
        {"auto-indent under the line", {"    x = 1"}, {1, 7}, {"    x", "    = 1"}, {2, 5}},
        {"an empty line keeps the caret's column", {"  ab", ""}, {2, 5}, {"  ab", "", ""}, {3, 3}},
        {"at the end", {"abc"}, {1, 4}, {"abc", ""}, {2, 1}},
        {"at column 1", {"abc"}, {1, 1}, {"", "abc"}, {2, 1}},
    }, [](EditModel& m) { m.NewLine(); });

    // Without auto-indent the rest of the line starts in column 1 and so does the caret.
    RunCases({
        {"without auto-indent", {"    x = 1"}, {1, 7}, {"    x", "= 1"}, {2, 1}},
    }, [](EditModel& m) { m.NewLine(); }, DefaultEditOptions & ~eoAutoIndent);
}

TEST(LineEdit, BreakingALineCarriesTheBlockEndAlong)
{
    auto split = MakeModel({"hello world"}, {1, 7}, {1, 3, 1, 9});
    split->SplitLine();
    EXPECT_EQ(BlockOf(*split), (BlockPos{1, 3, 2, 3}));
    EXPECT_TRUE(split->LineInBlock(split->LineNodeOf(2)));
    EXPECT_EQ(split->UndoList.Newest()->LineAfter, 0);

    auto line = MakeModel({"    x = 1", "next"}, {1, 7}, {1, 6, 1, 10});
    line->NewLine();
    EXPECT_EQ(BlockOf(*line), (BlockPos{1, 6, 2, 8}));
    EXPECT_EQ(line->UndoList.Newest()->LineAfter, 3);

    // Before the block on its first line: the whole block goes to the new line.
    auto before = MakeModel({"abcdef"}, {1, 2}, {1, 4, 1, 6});
    before->NewLine();
    EXPECT_EQ(BlockOf(*before), (BlockPos{2, 3, 2, 5}));
    EXPECT_FALSE(before->LineInBlock(before->LineNodeOf(1)));

    // A column block keeps its columns.
    auto column = MakeModel({"abcdef", "ghijkl"}, {1, 2}, {1, 3, 2, 5}, bmColumn);
    column->SplitLine();
    EXPECT_EQ(BlockOf(*column), (BlockPos{1, 3, 3, 5}));
}

TEST(LineEdit, JoiningLines)
{
    // DeleteChar behind the end pads "abc" with a blank up to column 5 and, unlike
    // DeleteWordRight, keeps the three leading blanks of the joined line, giving four blanks in
    // all; 200 + 54 = 254 characters fits.
    RunCases({
        {"delete behind the end keeps the blanks", {"abc", "   def"}, {1, 5}, {"abc    def"}, {1, 5}},
        {"a joined line of 254 characters", {Xs(200), Xs(54, u'y')}, {1, 201}, {Xs(200) + Xs(54, u'y')}, {1, 201}},
        {"on a character: one character", {"abc"}, {1, 2}, {"ac"}, {1, 2}},
    }, [](EditModel& m) { m.DeleteChar(); });

    // Backspace in column 1 appends the line to the one above and puts the caret at the join,
    // column 4 after "abc"; here 200 + 55 = 255 characters is still accepted.
    RunCases({
        {"at column 1 to the end of the line above", {"abc", "   def"}, {2, 1}, {"abc   def"}, {1, 4}},
        {"two lengths of 255 together", {Xs(200), Xs(55, u'y')}, {2, 1}, {Xs(200) + Xs(55, u'y')}, {1, 201}},
        {"on line 1 nothing", {"abc"}, {1, 1}, {"abc"}, {1, 1}},
    }, [](EditModel& m) { m.Backspace(); });

    // Too long: both lines stay, with an error; Backspace has recorded its undo step first.
    struct TooLong {
        const char* name;
        QStringList lines;
        TTextPos caret;
        std::function<void(EditModel&)> command;
        // How many undo records the refused command must leave: only Backspace writes its record
        // before it finds that the joined line would be too long.
        int records;
    } cases[] = {
        {"200 and 100 by delete", {Xs(200), Xs(100, u'y')}, {1, 201}, [](EditModel& m) { m.DeleteChar(); }, 0},
        {"exactly 255 by delete", {Xs(200), Xs(55, u'y')}, {1, 201}, [](EditModel& m) { m.DeleteChar(); }, 0},
        {"200 and 100 by word", {Xs(200), Xs(100, u'y')}, {1, 201}, [](EditModel& m) { m.DeleteWordRight(); }, 0},
        {"200 and 100 by backspace", {Xs(200), Xs(100, u'y')}, {2, 1}, [](EditModel& m) { m.Backspace(); }, 1},
    };
    // Each refused join must leave both lines exactly as given and report the one error text
    // shown.
    for (const TooLong& c : cases) {
        auto m = MakeModel(c.lines, c.caret);
        c.command(*m);
        EXPECT_EQ(TextOf(*m), c.lines) << c.name;
        EXPECT_EQ(m->errors, std::vector<QString>{"Line would be too long."}) << c.name;
        EXPECT_EQ(m->UndoList.Count(), c.records) << c.name;
    }

    // Block ends on the joined line go along, by the columns in front of them.
    auto m = MakeModel({"abc", "   def"}, {1, 5}, {1, 2, 2, 6});
    m->DeleteWordRight();
    EXPECT_EQ(BlockOf(*m), (BlockPos{1, 2, 1, 7}));
    auto b = MakeModel({"abc", "def"}, {2, 1}, {2, 2, 2, 3});
    // "def" lands after "abc", three columns further on, so the block {2,2,2,3} becomes {1,5,1,6}.
    b->Backspace();
    EXPECT_EQ(BlockOf(*b), (BlockPos{1, 5, 1, 6}));
}

TEST(LineEdit, BackspaceGoesBackToTheIndentationAbove)
{
    // With eoUnindent, Backspace inside the indentation goes back to the indentation of the
    // nearest line above that is indented less, removing blanks on the way: from column 9 under "
    // x" to column 5. Behind the text it removes one character, and a line above indented just as
    // deep is passed over.
    RunCases({
        {"to the line above", {"    x", "        y"}, {2, 9}, {"    x", "    y"}, {2, 5}},
        {"behind the text one character", {"    x", "        y"}, {2, 10}, {"    x", ""}, {2, 9}},
        {"on an empty line", {"  a", ""}, {2, 5}, {"  a", ""}, {2, 3}},
        {"no line indented less: column 1", {"", "    y"}, {2, 5}, {"", "y"}, {2, 1}},
        {"past lines indented as deep", {"  a", "    b", "    c"}, {3, 5}, {"  a", "    b", "  c"}, {3, 3}},
    }, [](EditModel& m) { m.Backspace(); });

    // Without eoUnindent a single blank is removed and the caret goes back one column.
    RunCases({
        {"without the option one blank", {"    x", "        y"}, {2, 9}, {"    x", "       y"}, {2, 8}},
    }, [](EditModel& m) { m.Backspace(); }, DefaultEditOptions & ~eoUnindent);

    // Backspaces in a row are one undo step, and so are deletes.
    auto m = MakeModel({"abcdefgh"}, {1, 5});
    // Traced on "abcdefgh" from column 5: two backspaces remove "d" and "c", three deletes then
    // remove "e", "f" and "g", and each run in a row merges into a single undo record.
    m->Backspace();
    m->Backspace();
    m->DeleteChar();
    m->DeleteChar();
    m->DeleteChar();
    EXPECT_EQ(TextOf(*m), QStringList{"abh"});
    EXPECT_EQ(m->Actions(), (std::vector<int>{uaBackspace, uaDeleteChar}));
}

TEST(LineEdit, DeletingLinesAndLineEnds)
{
    // DeleteCaretLine puts the caret in column 1 of the line that takes over the number; the last
    // line is emptied rather than removed.
    RunCases({
        {"a middle line", {"a", "b", "c"}, {2, 3}, {"a", "c"}, {2, 1}},
        {"the last line is emptied", {"a", "b", "c"}, {3, 2}, {"a", "b", ""}, {3, 1}},
    }, [](EditModel& m) { m.DeleteCaretLine(); });

    // From column 6 " world" goes and the caret stays; from behind the end there is nothing to
    // delete.
    RunCases({
        {"from the caret", {"hello world"}, {1, 6}, {"hello"}, {1, 6}},
        {"behind the end nothing", {"abc"}, {1, 6}, {"abc"}, {1, 6}},
    }, [](EditModel& m) { m.DeleteToLineEnd(); });

    // A block end on a deleted line goes to the next line's column 1.
    auto m = MakeModel({"abc", "def", "ghi"}, {2, 1}, {1, 2, 2, 3});
    m->DeleteCaretLine();
    EXPECT_EQ(BlockOf(*m), (BlockPos{1, 2, 2, 1}));
    EXPECT_EQ(m->Actions(), std::vector<int>{uaDeleteLine});
    EXPECT_EQ(m->UndoList.Newest()->LineAfter, 2);
    EXPECT_TRUE(m->Modified);

    auto e = MakeModel({"hello world"}, {1, 6}, {1, 2, 1, 9});
    // The block end at column 9 lies in the deleted part and comes back to the caret column 6; the
    // start at column 2 is untouched.
    e->DeleteToLineEnd();
    EXPECT_EQ(BlockOf(*e), (BlockPos{1, 2, 1, 6}));
}

TEST(LineEdit, LetterCaseOfAWordOrACharacter)
{
    // UpperCaseWord takes the whole word around the caret, letters, digits and underscore alike,
    // so "foo_bar2" is one word; the column just behind a word still counts, the caret does not
    // move, and between two blanks nothing changes.
    RunCases({
        {"the word around the caret", {"foo_bar2 x"}, {1, 4}, {"FOO_BAR2 x"}, {1, 4}},
        {"just behind the word", {"foo_bar2 x"}, {1, 9}, {"FOO_BAR2 x"}, {1, 9}},
        {"umlauts are word characters", {u"\u00e4rger x"_qs}, {1, 1}, {u"\u00c4RGER x"_qs}, {1, 1}},
        {"between blanks nothing", {"ab  cd"}, {1, 4}, {"ab  cd"}, {1, 4}},
    }, [](EditModel& m) { m.UpperCaseWord(); });

    // Only the word under the caret is lowered; the separate word "X" keeps its capital.
    RunCases({
        {"capitals and umlauts", {u"\u00c4RGER X"_qs}, {1, 3}, {u"\u00e4rger X"_qs}, {1, 3}},
    }, [](EditModel& m) { m.LowerCaseWord(); });

    // ToggleCaseChar flips the character under the caret and moves the caret one column on; the
    // Cyrillic capital in column 2 becomes its small form, a digit stays as it is, and behind the
    // line neither text nor caret change.
    RunCases({
        {"small to capital", {u"a\u04161"_qs}, {1, 1}, {u"A\u04161"_qs}, {1, 2}},
        {"a Cyrillic capital to small", {u"a\u04161"_qs}, {1, 2}, {u"a\u04361"_qs}, {1, 3}},
        {"a digit stays, the caret moves", {u"a\u04161"_qs}, {1, 3}, {u"a\u04161"_qs}, {1, 4}},
        {"behind the line nothing", {"ab"}, {1, 5}, {"ab"}, {1, 5}},
    }, [](EditModel& m) { m.ToggleCaseChar(); });
}

TEST(LineEdit, InsertTextAtCaret)
{
    auto m = MakeModel({"abcd", "z"}, {1, 3});
    m->InsertTextAtCaret(u"x\r\ny");
    EXPECT_EQ(TextOf(*m), (QStringList{"abx", "ycd", "z"}));
    EXPECT_EQ(m->CaretPos, (TTextPos{2, 2}));
    // The whole insertion is a single undo record with action uaNone and the LineBefore and
    // LineAfter values shown.
    ASSERT_EQ(m->UndoList.Count(), 1);
    EXPECT_EQ(m->UndoList.Newest()->Action, uaNone);
    EXPECT_EQ(m->UndoList.Newest()->LineBefore, 0);
    EXPECT_EQ(m->UndoList.Newest()->LineAfter, 3);

    // With the persistent block the text becomes the block and the caret stays.
    auto p = MakeModel({"abcd"}, {1, 3});
    // With eoPersistentBlock the inserted text becomes the marked block, from the caret at {1,3}
    // to just after "y" at {2,2}, while the caret stays put; a lone LF breaks the line just like
    // CR LF.
    p->EditOptions |= eoPersistentBlock;
    p->InsertTextAtCaret(u"x\ny");
    EXPECT_EQ(TextOf(*p), (QStringList{"abx", "ycd"}));
    EXPECT_EQ(p->CaretPos, (TTextPos{1, 3}));
    EXPECT_EQ(BlockOf(*p), (BlockPos{1, 3, 2, 2}));
}

TEST(LineEdit, AReadOnlyWindowRefusesEveryCommand)
{
    // Block and clipboard commands are in the list as well; every one must leave a read-only
    // window unchanged, without undo records and not modified.
    const std::function<void(EditModel&)> commands[] = {
        [](EditModel& m) { m.UpperCaseWord(); }, [](EditModel& m) { m.LowerCaseWord(); },
        [](EditModel& m) { m.ToggleCaseChar(); }, [](EditModel& m) { m.SplitLine(); },
        [](EditModel& m) { m.DeleteCaretLine(); }, [](EditModel& m) { m.DeleteToLineEnd(); },
        [](EditModel& m) { m.DeleteWordRight(); }, [](EditModel& m) { m.DeleteWordLeft(); },
        [](EditModel& m) { m.TabRight(); }, [](EditModel& m) { m.DeleteChar(); },
        [](EditModel& m) { m.Backspace(); }, [](EditModel& m) { m.NewLine(); },
        [](EditModel& m) { m.IndentBlock(); }, [](EditModel& m) { m.UnindentBlock(); },
        [](EditModel& m) { m.CopyBlock(); }, [](EditModel& m) { m.MoveBlock(); },
        [](EditModel& m) { m.DeleteBlock(); }, [](EditModel& m) { m.UpperCaseBlock(); },
        [](EditModel& m) { m.LowerCaseBlock(); }, [](EditModel& m) { m.CutToClipboard(); },
        [](EditModel& m) { m.PasteFromClipboard(); },
    };
    for (const auto& command : commands) {
        // Every command starts from a fresh model with a two-line block marked, so the block
        // commands have something to work on.
        auto m = MakeModel({"  abc def", "  ghi"}, {1, 5}, {1, 3, 2, 3});
        // A clipboard text is set so that PasteFromClipboard would have something to insert.
        m->clipboard = "pasted";
        m->SetReadOnly(true);
        command(*m);
        EXPECT_EQ(TextOf(*m), (QStringList{"  abc def", "  ghi"}));
        EXPECT_TRUE(m->UndoList.IsEmpty());
        EXPECT_FALSE(m->Modified);
    }
}

TEST(LineEdit, RecordingStartsAfreshAndStopsAgain)
{
    auto m = MakeModel({""}, {1, 1});
    // Keys left from earlier, which a new recording must throw away.
    m->MacroKeys = std::vector<int32_t>{-'a', 1};
    m->ToggleMacroRecording();
    EXPECT_TRUE(m->MacroRecording);
    EXPECT_TRUE(m->MacroKeys->empty());
    m->ToggleMacroRecording();
    EXPECT_FALSE(m->MacroRecording);
    m->MacroPlaying = true;
    // While a macro plays, the toggle does not start a recording.
    m->ToggleMacroRecording();
    EXPECT_FALSE(m->MacroRecording);
}

TEST(LineEdit, ANewLineInTheLastRowScrollsTheView)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    auto n = MakeModel(lines, {20, 3});
    ASSERT_EQ(n->CaretScreenPos.Row, 20);
    n->NewLine();
    EXPECT_EQ(n->CaretPos, (TTextPos{21, 1}));
    EXPECT_EQ(n->CaretScreenPos.Row, 20);
    EXPECT_EQ(n->FirstVisibleLine(), 2);
    EXPECT_TRUE(n->ViewConsistent());

    // A split keeps the caret on its line and shows the new line below it.
    auto s = MakeModel(lines, {20, 3});
    s->SplitLine();
    EXPECT_EQ(s->CaretPos, (TTextPos{20, 3}));
    EXPECT_EQ(s->CaretScreenPos.Row, 19);
    EXPECT_EQ(s->FirstVisibleLine(), 2);
    EXPECT_TRUE(s->ViewConsistent());
}

TEST(LineEdit, WithOption0x80TheMarkedBlockGoesFirst)
{
    struct Case {
        const char* name;
        std::function<void(EditModel&)> command;
        QStringList expected;
    } cases[] = {
        {"delete", [](EditModel& m) { m.DeleteChar(); }, {"aef"}},
        {"backspace", [](EditModel& m) { m.Backspace(); }, {"aef"}},
        {"new line", [](EditModel& m) { m.NewLine(); }, {"a", "ef"}},
        {"tab", [](EditModel& m) { m.TabRight(); }, {"a       ef"}},
    };
    for (const Case& c : cases) {
        // The block covers columns 2 to 4, "bcd", and the caret at 5 is just behind it.
        auto m = MakeModel({"abcdef"}, {1, 5}, {1, 2, 1, 5});
        // Options are set outright: block overwriting on and smart tab off, so the tab below goes
        // to the fixed stop at column 9.
        m->EditOptions = (DefaultEditOptions | eoOverwriteBlock) & ~eoSmartTab;
        c.command(*m);
        // In each case the block goes first: DeleteChar and Backspace remove nothing more, NewLine
        // breaks "aef" at column 2, and the tab pads from column 2 to 9 with seven blanks.
        EXPECT_EQ(TextOf(*m), c.expected) << c.name;
    }
}
