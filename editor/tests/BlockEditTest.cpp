// Block commands on stream and column blocks: indent and unindent, copy, move, delete,
// letter case, the clipboard, and reading and writing block files.
#include "editor/tests/EditTestSupport.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <sys/stat.h>

using namespace editor;
using namespace editor::testing;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

struct BlockCase {
    const char* name;
    QStringList lines;
    TTextPos caret;
    BlockPos block;
    int mode;
    QStringList expected;
    BlockPos blockAfter;
};

// Runs a block command on each case; all of its undo steps then give the text back.
void RunBlockCases(std::initializer_list<BlockCase> cases, void (TEditorModel::*command)())
{
    for (const BlockCase& c : cases) {
        auto m = MakeModel(c.lines, c.caret, c.block, c.mode);
        (m.get()->*command)();
        EXPECT_EQ(TextOf(*m), c.expected) << c.name;
        EXPECT_EQ(BlockOf(*m), c.blockAfter) << c.name;
        EXPECT_TRUE(m->ViewConsistent()) << c.name;
        // Undo runs until the list is empty, because a command may record several steps; any
        // change left out of the undo list would make the final text differ from c.lines.
        while (!m->UndoList.IsEmpty())
            m->Undo();
        EXPECT_EQ(TextOf(*m), c.lines) << c.name << ": undone";
    }
}

} // namespace

// Each case runs on a fresh model, so no case sees the text, block or undo list left by the one
// before.
TEST(BlockEdit, IndentAndUnindent)
{
    RunBlockCases({
        {"stream to column 1 leaves the end line", {"l1", "  line two", "line three", "line four"}, {1, 1},
         {2, 5, 4, 1}, bmStream, {"l1", "   line two", " line three", "line four"}, {2, 5, 4, 1}},
        {"stream into the end line moves the end", {"ab", "cdef"}, {1, 1}, {1, 1, 2, 3}, bmStream,
         {" ab", " cdef"}, {1, 1, 2, 4}},
        {"full and empty lines stay", {"ab", Xs(255), "", "cd"}, {1, 1}, {1, 1, 4, 2}, bmStream,
         {" ab", Xs(255), "", " cd"}, {1, 1, 4, 3}},
        {"column block at its begin column", {"abcdef", "ab", "", Xs(255), "abc"}, {1, 1}, {1, 3, 5, 5},
         bmColumn, {"ab cdef", "ab", "", Xs(255), "ab c"}, {1, 3, 5, 5}},
    }, &TEditorModel::IndentBlock);

    // Unindent takes one leading blank from each stream block line that starts with a blank, and
    // the end line is again left alone when the block ends at column 1. A block end moves back
    // with its line, so {3,5} becomes {3,4}. In a column block, the character at the begin column
    // goes from each line that reaches that column: "xyz" loses "z" at column 3, while "ab" stays.
    RunBlockCases({
        {"stream to column 1 leaves the end line", {"l1", "l2", "  abcd", "  abcd", "  abcd", "  abcd", "l7"},
         {1, 1}, {3, 5, 6, 1}, bmStream, {"l1", "l2", " abcd", " abcd", " abcd", "  abcd", "l7"}, {3, 4, 6, 1}},
        {"lines starting otherwise stay", {"ab", " cd", "", "  ef"}, {1, 1}, {1, 2, 4, 3}, bmStream,
         {"ab", "cd", "", " ef"}, {1, 2, 4, 2}},
        {"column block: the character at its column", {"abcdefg", "ab", "xyz"}, {1, 1}, {1, 3, 3, 6}, bmColumn,
         {"abdefg", "ab", "xy"}, {1, 3, 3, 6}},
    }, &TEditorModel::UnindentBlock);

    // Twice on a column block: two blanks; unindents in a row are one undo step.
    auto c = MakeModel({"abcdef", "ab"}, {1, 1}, {1, 3, 2, 5}, bmColumn);
    c->IndentBlock();
    // The second indent puts its blank at the same begin column 3, so both blanks end up together
    // behind "ab".
    c->IndentBlock();
    EXPECT_EQ(TextOf(*c), (QStringList{"ab  cdef", "ab"}));
    auto u = MakeModel({"  abcd", "  abcd", "x"}, {1, 1}, {1, 5, 3, 1});
    u->UnindentBlock();
    u->UnindentBlock();
    u->UnindentBlock();
    EXPECT_EQ(TextOf(*u), (QStringList{"abcd", "abcd", "x"}));
    EXPECT_EQ(BlockOf(*u), (BlockPos{1, 3, 3, 1}));
    // Actions lists one entry for each call, including the third, which found no blank left to
    // remove.
    EXPECT_EQ(u->Actions(), (std::vector<int>{uaUnindentBlock, uaUnindentBlock, uaUnindentBlock}));
    u->Undo();
    EXPECT_EQ(TextOf(*u), (QStringList{"  abcd", "  abcd", "x"}));
}

TEST(BlockEdit, CopyAHiddenBlockShowsItFirst)
{
    auto m = MakeModel({"abc", "def"}, {2, 1}, {1, 2, 1, 3});
    m->BlockVisible = false;
    m->CopyBlock();
    EXPECT_TRUE(m->BlockVisible);
    EXPECT_EQ(TextOf(*m), (QStringList{"abc", "def"}));
    m->CopyBlock();
    EXPECT_EQ(TextOf(*m), (QStringList{"abc", "bdef"}));
    // The caret ends behind the inserted text: column 1 plus the one copied character.
    EXPECT_EQ(m->CaretPos, (TTextPos{2, 2}));

    // A column block goes in as lines of its width.
    auto c = MakeModel({"abcd", "efgh"}, {1, 1}, {1, 2, 2, 4}, bmColumn);
    c->CopyBlock();
    EXPECT_EQ(TextOf(*c), (QStringList{"bc", "fgabcd", "efgh"}));
}

// A character outside the Basic Multilingual Plane (an emoji) takes two columns, its two
// halves. Text goes in beside it, and a block that ends between its halves takes it whole,
// whichever command; undo gives the text back.
TEST(BlockEdit, ACharacterOfTwoHalvesStaysWhole)
{
    const QString smile = u"\U0001F600"_qs;
    const QString line = u"a"_qs + smile + u"b"_qs; // the halves in columns 2 and 3
    // In every case the caret or a block end falls on column 3, the emoji's second half. Text
    // inserted there goes in before the emoji. A block that ends there takes the whole emoji, so
    // deleting from column 1 leaves "b". A block that begins there starts at the emoji's first
    // half. When only column 255 is left, a pasted emoji goes onto a new line instead of being
    // split.
    const struct {
        const char* name;
        QStringList lines;
        TTextPos caret;
        BlockPos block;
        QString clipboard;
        // A plain function pointer is enough here, because the lambdas capture nothing and so each
        // converts to it.
        void (*command)(EditModel&);
        QStringList expected;
        QString clipboardAfter;
    } cases[] = {
        {"pasted with the caret on its second half", {line}, {1, 3}, {}, "X",
         [](EditModel& m) { m.PasteFromClipboard(); }, {u"aX"_qs + smile + u"b"_qs}, "X"},
        {"a block copied to the caret on its second half", {line, "cd"}, {1, 3}, {2, 1, 2, 3}, "",
         [](EditModel& m) { m.CopyBlock(); }, {u"acd"_qs + smile + u"b"_qs, "cd"}, ""},
        {"a block moved to the caret on its second half", {line, "cd"}, {1, 3}, {2, 1, 2, 3}, "",
         [](EditModel& m) { m.MoveBlock(); }, {u"acd"_qs + smile + u"b"_qs, ""}, ""},
        {"a block ending on its second half deleted", {line}, {1, 1}, {1, 1, 1, 3}, "",
         [](EditModel& m) { m.DeleteBlock(); }, {"b"}, ""},
        {"a block beginning on its second half cut", {line}, {1, 1}, {1, 3, 1, 4}, "",
         [](EditModel& m) { m.CutToClipboard(); }, {"ab"}, smile},
        {"pasted where the line has room for one half", {Xs(254)}, {1, 255}, {}, smile,
         [](EditModel& m) { m.PasteFromClipboard(); }, {Xs(254), smile}, smile},
        {"a word deleted right", {line}, {1, 2}, {}, "", [](EditModel& m) { m.DeleteWordRight(); }, {"ab"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = MakeModel(c.lines, c.caret, c.block);
        // The clipboard is preset for each case, so paste has known input and cut can be checked
        // against clipboardAfter.
        m->clipboard = c.clipboard;
        c.command(*m);
        EXPECT_EQ(TextOf(*m), c.expected);
        EXPECT_EQ(m->clipboard, c.clipboardAfter);
        while (!m->UndoList.IsEmpty())
            m->Undo();
        EXPECT_EQ(TextOf(*m), c.lines);
    }
}

TEST(BlockEdit, MoveInItsFourPlacements)
{
    // The caret decides where the block goes: before or behind it on its own line, or onto a line
    // above or below. Caret columns count in the old text. For example, caret column 9 in
    // "abcXYZdef" lands at column 6 once the three block characters are taken out, so the block
    // becomes {1,6,1,9}. The block always covers the moved text at its new place. A caret inside
    // the block, its end column included, and any column block leave everything unchanged.
    RunBlockCases({
        {"before the block on its line", {"abcXYZdef"}, {1, 2}, {1, 4, 1, 7}, bmStream, {"aXYZbcdef"}, {1, 2, 1, 5}},
        {"behind the block on its line", {"abcXYZdef"}, {1, 9}, {1, 4, 1, 7}, bmStream, {"abcdeXYZf"}, {1, 6, 1, 9}},
        {"a one-line block to another line", {"abcXYZdef", "123"}, {2, 2}, {1, 4, 1, 7}, bmStream,
         {"abcdef", "1XYZ23"}, {2, 2, 2, 5}},
        {"several lines below", {"aaBB", "CCCC", "DDee", "12"}, {4, 2}, {1, 3, 3, 3}, bmStream,
         {"aaee", "1BB", "CCCC", "DD2"}, {2, 2, 4, 3}},
        {"several lines above", {"12", "aaBB", "CCCC", "DDee"}, {1, 2}, {2, 3, 4, 3}, bmStream,
         {"1BB", "CCCC", "DD2", "aaee"}, {1, 2, 3, 3}},
        {"several lines, before on the first line", {"aaBB", "CCCC", "DDee"}, {1, 2}, {1, 3, 3, 3}, bmStream,
         {"aBB", "CCCC", "DDaee"}, {1, 2, 3, 3}},
        {"several lines, behind on the last line", {"aaBB", "CCCC", "DDee"}, {3, 5}, {1, 3, 3, 3}, bmStream,
         {"aaeeBB", "CCCC", "DD"}, {1, 5, 3, 3}},
        {"whole lines to the line after them leave no gap", {"aaa", "bbb", "ccc", "ddd"}, {4, 1}, {2, 1, 3, 1},
         bmStream, {"aaa", "ccc", "bbb", "ddd"}, {3, 1, 4, 1}},
        {"the caret inside changes nothing", {"abcdef"}, {1, 3}, {1, 2, 1, 5}, bmStream, {"abcdef"}, {1, 2, 1, 5}},
        {"the caret at the end column is inside", {"abcdef"}, {1, 5}, {1, 2, 1, 5}, bmStream, {"abcdef"},
         {1, 2, 1, 5}},
        {"a column block does not move", {"abcdef", "x"}, {2, 1}, {1, 2, 1, 4}, bmColumn, {"abcdef", "x"},
         {1, 2, 1, 4}},
    }, &TEditorModel::MoveBlock);

    // A line that would pass 255 characters keeps everything where it is.
    auto m = MakeModel({"abc", Xs(254)}, {2, 2}, {1, 1, 1, 3});
    // Moving "ab" onto the 254-character line would make it 256 long. The move is therefore
    // refused with one beep, and nothing is recorded for undo.
    m->MoveBlock();
    EXPECT_EQ(TextOf(*m), (QStringList{"abc", Xs(254)}));
    EXPECT_EQ(m->beeps, 1);
    EXPECT_TRUE(m->UndoList.IsEmpty());

    // Moved lines are the same lines, bookmarks and all.
    auto b = MakeModel({"a", "b1", "b2", "b3", "c"}, {5, 1}, {2, 1, 4, 3});
    // The node pointer is taken before the move, so the test can check that line "b2" keeps its
    // node rather than being rebuilt.
    LineNode* const inner = b->LineNodeOf(3);
    b->SetBookmark(1, {3, 1});
    b->MoveBlock();
    EXPECT_EQ(TextOf(*b), (QStringList{"a", "", "b1", "b2", "b3c"}));
    EXPECT_EQ(b->LineNodeOf(4), inner);
    EXPECT_EQ(b->LineWithBookmark(1), inner);
    // The caret lands at the begin of the moved text.
    EXPECT_EQ(b->CaretPos, (TTextPos{3, 1}));
}

TEST(BlockEdit, DeleteAndLetterCase)
{
    // A stream delete joins the begin line's head "ab" to the end line's tail "ijkl", and the
    // block collapses to its begin {1,3,1,3}. A column delete removes columns 2 and 3 from each
    // line; "m" has nothing there. That block collapses to {1,2,1,2}.
    RunBlockCases({
        {"stream", {"abcdef", "ghijkl"}, {1, 1}, {1, 3, 2, 3}, bmStream, {"abijkl"}, {1, 3, 1, 3}},
        {"column", {"abcdef", "ghijkl", "m"}, {1, 1}, {1, 2, 3, 4}, bmColumn, {"adef", "gjkl", "m"}, {1, 2, 1, 2}},
    }, &TEditorModel::DeleteBlock);

    RunBlockCases({
        {"stream", {"abc def", "ghi jkl"}, {1, 1}, {1, 5, 2, 4}, bmStream, {"abc DEF", "GHI jkl"}, {1, 5, 2, 4}},
        {"column", {"abcdef", "ghijkl"}, {1, 1}, {1, 2, 2, 4}, bmColumn, {"aBCdef", "gHIjkl"}, {1, 2, 2, 4}},
        {"Cyrillic", {u"\u0449\u044a\u043e \u0436"_qs}, {1, 1}, {1, 1, 1, 4}, bmStream,
         {u"\u0429\u042a\u041e \u0436"_qs}, {1, 1, 1, 4}},
    }, &TEditorModel::UpperCaseBlock);

    // Proper case rules: Cyrillic capitals become small letters; digits and punctuation stay.
    RunBlockCases({
        {"letters, digits, punctuation", {u"\u0429\u042a\u041e 1,2 AB\u00c4"_qs}, {1, 1}, {1, 1, 1, 12}, bmStream,
         {u"\u0449\u044a\u043e 1,2 ab\u00e4"_qs}, {1, 1, 1, 12}},
        {"column", {"ABCDEF", "GH", "IJKL"}, {1, 1}, {1, 2, 3, 4}, bmColumn, {"AbcDEF", "Gh", "IjkL"}, {1, 2, 3, 4}},
    }, &TEditorModel::LowerCaseBlock);

    // A hidden block is not deleted.
    auto m = MakeModel({"abcdef"}, {1, 1}, {1, 2, 1, 4});
    // Hiding the block makes DeleteBlock do nothing, even though both ends are still set.
    m->BlockVisible = false;
    m->DeleteBlock();
    EXPECT_EQ(TextOf(*m), QStringList{"abcdef"});
}

TEST(BlockEdit, CutCopyAndPasteThroughTheClipboard)
{
    auto m = MakeModel({"abc", "def"}, {1, 1}, {1, 2, 2, 2});
    // Copying puts the block on the clipboard with CR LF between its lines and records no undo
    // step.
    m->CopyToClipboard();
    EXPECT_EQ(m->clipboard, "bc\r\nd");
    EXPECT_TRUE(m->UndoList.IsEmpty());
    // Cut removes the same block, joining "a" to "ef".
    m->CutToClipboard();
    EXPECT_EQ(TextOf(*m), QStringList{"aef"});
    m->PlaceCaret(1, 1, 4, 4);
    EXPECT_TRUE(m->PasteFromClipboard());
    EXPECT_EQ(TextOf(*m), (QStringList{"aefbc", "d"}));
    EXPECT_EQ(m->CaretPos, (TTextPos{2, 2}));

    // A clipboard that does not take the text leaves the block; an empty one pastes nothing.
    auto f = MakeModel({"abcdef"}, {1, 1}, {1, 2, 1, 4});
    // With clipboardWorks false the cut fails, and the block stays both in the text and marked.
    f->clipboardWorks = false;
    f->CutToClipboard();
    EXPECT_EQ(TextOf(*f), QStringList{"abcdef"});
    EXPECT_EQ(BlockOf(*f), (BlockPos{1, 2, 1, 4}));
    auto e = MakeModel({"abc"}, {1, 2});
    EXPECT_FALSE(e->PasteFromClipboard());
    EXPECT_EQ(TextOf(*e), QStringList{"abc"});
    // A paste with nothing on the clipboard reports false and records no undo step.
    EXPECT_TRUE(e->UndoList.IsEmpty());

    // With option 0x80 the pasted text replaces the block.
    auto o = MakeModel({"abcdef"}, {1, 2}, {1, 2, 1, 4});
    o->EditOptions |= eoOverwriteBlock;
    o->clipboard = "XY";
    // The caret sits at the block begin, column 2. "bc" is removed and "XY" goes in at that
    // column, so the line keeps its length.
    o->PasteFromClipboard();
    EXPECT_EQ(TextOf(*o), QStringList{"aXYdef"});
}

TEST(BlockEdit, WriteBlockWritesExactlyTheBlock)
{
    TempDrive drive;
    // Each case checks the written file byte for byte. There is no line end after the last line
    // and CR LF between lines. A column block is padded with blanks to its width, so "f" is
    // written as "f ". Text is encoded as UTF-8.
    struct Case {
        const char* name;
        QStringList lines;
        BlockPos block;
        int mode;
        QByteArray bytes;
    } cases[] = {
        {"one line, no line end", {"abcde"}, {1, 2, 1, 5}, bmStream, "bcd"},
        {"several lines", {"abc", "def"}, {1, 2, 2, 2}, bmStream, "bc\r\nd"},
        {"a column block", {"abcd", "ef"}, {1, 2, 2, 4}, bmColumn, "bc\r\nf "},
        {"Cyrillic in UTF-8", {u"\u0436\u0436"_qs}, {1, 1, 1, 2}, bmStream, "\xD0\xB6"},
    };
    for (const Case& c : cases) {
        auto m = MakeModel(c.lines, {1, 1}, c.block, c.mode);
        // The file dialog answers with this name. Paths given as C:\... are read back through
        // drive without the drive prefix.
        m->dialogAnswer = "C:\\block.txt";
        m->WriteBlock();
        EXPECT_EQ(drive.read("block.txt"), c.bytes) << c.name;
        EXPECT_TRUE(m->errors.empty()) << c.name;
    }

    // No dialogAnswer is set, so the dialog is cancelled, yet its settings are recorded. FileMask
    // is offered as the file name, and its extension becomes the default extension.
    auto m = MakeModel({"abc"}, {1, 1}, {1, 1, 1, 3});
    m->FileMask = "*.pas";
    m->WriteBlock(); // cancelled
    ASSERT_EQ(m->dialogs.size(), 1u);
    EXPECT_EQ(m->dialogs[0].Caption, "Write block to file");
    EXPECT_EQ(m->dialogs[0].OkButton, "~Ok");
    EXPECT_EQ(m->dialogs[0].FileName, "*.pas");
    EXPECT_EQ(m->dialogs[0].DefaultExt, "pas");
    EXPECT_FALSE(drive.exists("abc.pas"));

    // A failed write says so and leaves the old file whole.
    drive.write("locked/old.txt", "old text");
    // Only the folder is made read-only (0555). Together with the unprivileged user below, this
    // makes the write fail even though old.txt itself is writable.
    chmod(QFile::encodeName(drive.host("locked")).constData(), 0555);
    m->dialogAnswer = "C:\\locked\\old.txt";
    {
        // The braces limit the unprivileged user to this one WriteBlock call.
        AsUnprivilegedUser user;
        m->WriteBlock();
    }
    // The error names the path exactly as given to the dialog.
    EXPECT_EQ(m->errors, std::vector<QString>{"Error writing: C:\\locked\\old.txt"});
    EXPECT_EQ(drive.read("locked/old.txt"), "old text");

    // So does a read-only file in a folder the user may write.
    drive.write("readonly.txt", "kept");
    // Here only the file is read-only (0444) and its folder stays writable. The write must still
    // fail and leave "kept" in place.
    chmod(QFile::encodeName(drive.host("readonly.txt")).constData(), 0444);
    m->dialogAnswer = "C:\\readonly.txt";
    {
        AsUnprivilegedUser user;
        m->WriteBlock();
    }
    EXPECT_EQ(m->errors.back(), "Error writing: C:\\readonly.txt");
    EXPECT_EQ(drive.read("readonly.txt"), "kept");

    // Without a block nothing is written.
    auto none = MakeModel({"abc"}, {1, 1});
    none->dialogAnswer = "C:\\none.txt";
    // Without a block WriteBlock writes no file and reports no error.
    none->WriteBlock();
    EXPECT_FALSE(drive.exists("none.txt"));
    EXPECT_TRUE(none->errors.empty());
}

namespace {

// Another program writes the file at the moment the block is about to take its place.
class InterruptedBlockWriter : public EditModel {
public:
    using EditModel::EditModel;
    // This is called just before the written block takes the file's place. std::exchange empties
    // atLastMoment before the call, so the hook runs at most once.
    void LastMomentOfSave() override
    {
        if (atLastMoment)
            std::exchange(atLastMoment, nullptr)();
    }
    // The test sets this hook to rewrite the file; while it is empty, LastMomentOfSave does
    // nothing.
    std::function<void()> atLastMoment;
};

} // namespace

// The file the user agreed to replace in the dialog, written by another program before the
// block takes its place, is asked about: Cancel leaves theirs, Yes writes the block.
TEST(BlockEdit, AFileWrittenAsTheBlockTakesItsPlaceIsAskedAbout)
{
    TempDrive drive;
    const QString host = drive.host("block.txt");
    // Each answer starts from a file holding "old" and a fresh model.
    for (const int answer : {anCancel, anYes}) {
        SCOPED_TRACE(answer);
        drive.write("block.txt", "old");
        InterruptedBlockWriter m({"abc"}, 20, 80);
        m.BlockBegin = {m.LineNodeOf(1), 1};
        // The block runs from column 1 to column 3 of "abc", so a Yes writes "ab".
        m.BlockEnd = {m.LineNodeOf(1), 3};
        m.MarkBlockLines();
        m.dialogAnswer = "C:\\block.txt";
        // The hook puts "theirs" in place by rename after the dialog has agreed to the name. A
        // failing ASSERT_TRUE inside the lambda ends only the lambda.
        m.atLastMoment = [&] { ASSERT_TRUE(qor::testing::ReplaceByRename(host, "theirs")); };
        m.answers = {answer};
        m.WriteBlock();
        // Exactly one question is asked, naming the path, whichever answer is given.
        EXPECT_EQ(m.Asked(), QStringList{"changed: C:\\block.txt"});
        EXPECT_EQ(drive.read("block.txt"), answer == anYes ? QByteArray("ab") : QByteArray("theirs"));
        EXPECT_TRUE(m.errors.empty());
    }
}

TEST(BlockEdit, ReadBlockInsertsAFileAsOneStep)
{
    TempDrive drive;
    drive.mkdir("docs");
    // The file holds two lines with CR LF between them and no final line end.
    drive.write("docs/part.txt", "one\r\ntwo");
    auto m = MakeModel({"abcd"}, {1, 3});
    m->dialogAnswer = "C:\\docs\\part.txt";
    m->ReadBlock();
    EXPECT_EQ(TextOf(*m), (QStringList{"abone", "twocd"}));
    // The text goes in at column 3 of "abcd": "ab" takes the first file line and "cd" follows the
    // last one. The caret ends behind the inserted text.
    EXPECT_EQ(m->CaretPos, (TTextPos{2, 4}));
    ASSERT_EQ(m->dialogs.size(), 1u);
    EXPECT_EQ(m->dialogs[0].Caption, "Read block from file");
    EXPECT_EQ(m->dialogs[0].OkButton, "~Ok");
    m->Undo();
    EXPECT_EQ(TextOf(*m), QStringList{"abcd"});

    m->dialogAnswer = "C:\\docs\\readme.txt";
    m->ReadBlock();
    // A missing file is reported by its bare name, without the folder, and the text stays
    // unchanged.
    EXPECT_EQ(m->errors, std::vector<QString>{"File readme.txt not found."});
    EXPECT_EQ(TextOf(*m), QStringList{"abcd"});

    m->dialogAnswer.clear(); // cancelled
    m->ReadBlock();
    // The cancelled read adds no error; the count stays at the one from the missing file.
    EXPECT_EQ(m->errors.size(), 1u);
    EXPECT_EQ(TextOf(*m), QStringList{"abcd"});
}
