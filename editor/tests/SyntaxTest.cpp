// Keyword files and the colouring of a line.
#include "editor/tests/EditorTestSupport.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::TestModel;

namespace {

// Finds a keyword file among the test data and turns the host path into the form the model's file
// calls take.
QString Fixture(const char* name)
{
    return os2::FromHostPath(::qor::testing::dataFile(QOR_TEST_FOLDER, QString::fromLatin1(name)));
}

// One letter per cell's foreground: '.' text, 'g'/'h' groups 1/2, 'p'/'q' pairs 1/2,
// 's' symbol set 1, 'B' block, 'F' found text.
QString Foregrounds(TestModel& m, const QString& line, int length)
{
    // The line is replaced each time, so every case colours the first line on its own.
    m.SetLineText(m.FirstLine(), line);
    // Cells are read from index 1, so cell k is column k, and the array needs CellCount + 1
    // entries to hold index CellCount.
    TCell cells[CellCount + 1];
    m.ColourLine(cells, m.FirstLine());
    QString out;
    for (int k = 1; k <= length; ++k) {
        switch (cells[k].Fore) {
        // A right foreground over the wrong background gives '?' as well, so a mismatch in either
        // shows in the string.
        case ciText: out += cells[k].Back == ciBackground ? u'.' : u'?'; break;
        // These numbers are the colour indexes that ColourOf maps to the file's first and second
        // groups, pairs and first symbol set (see ColourIndexes).
        case 7: out += u'g'; break;
        case 8: out += u'h'; break;
        case 101: out += u'p'; break;
        case 102: out += u'q'; break;
        case 151: out += u's'; break;
        case ciBlockText: out += cells[k].Back == ciBlockBack ? u'B' : u'?'; break;
        case ciFoundText: out += cells[k].Back == ciFoundBack ? u'F' : u'?'; break;
        default: out += u'?';
        }
    }
    return out;
}

} // namespace

TEST(Syntax, ReadsTheThreeSections)
{
    TestModel m;
    // The given name is stored as SyntaxFileName exactly as passed, backslash included.
    m.ReadSyntaxFile(Fixture("pascal.kw"), "dll\\pascal");
    EXPECT_EQ(m.SyntaxFileName, "dll\\pascal");
    EXPECT_EQ(m.SyntaxGroups[0].Words[0], "begin");
    EXPECT_EQ(m.SyntaxGroups[0].Words[1], "end");
    EXPECT_EQ(m.SyntaxGroups[0].Colour, 0xFF0000);
    // Words after an empty one are still stored (index 3 holds "else"), yet the colouring cases
    // below leave "else" plain.
    EXPECT_EQ(m.SyntaxGroups[1].Words[2], "");
    EXPECT_EQ(m.SyntaxGroups[1].Words[3], "else");
    EXPECT_EQ(m.SyntaxGroups[1].Colour, 255);
    EXPECT_EQ(m.SyntaxGroups[2].Words[0], "");
    EXPECT_EQ(m.SyntaxPairs[0].OpenText, "(*");
    EXPECT_EQ(m.SyntaxPairs[0].CloseText, "*)");
    EXPECT_EQ(m.SyntaxPairs[0].Colour, 0x00FF00);
    // An opening text may hold a comma and is kept whole.
    EXPECT_EQ(m.SyntaxPairs[1].OpenText, "a,b");
    EXPECT_EQ(m.SyntaxPairs[1].CloseText, "c");
    EXPECT_EQ(m.SyntaxPairs[1].Colour, 0xFF00FF);
    // A symbol set is a string of characters, and each one is coloured wherever it stands alone,
    // as "x+y*z" shows.
    EXPECT_EQ(m.SyntaxSymbols[0].Text, "+-*/");
    EXPECT_EQ(m.SyntaxSymbols[0].Colour, 0x0000FF);
    EXPECT_EQ(m.SyntaxSymbols[1].Text, "");
}

TEST(Syntax, ColoursKeywordsPairsAndSymbols)
{
    TestModel m({""}, 20, 80);
    m.ReadSyntaxFile(Fixture("pascal.kw"), "pascal");
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Begin End", "ggggg.ggg"},
        {"BEGIN", "ggggg"},
        {"beginning end_x", "..............."},
        {"if x then else", "hh...hhhh....."}, // an empty word ends the group's words
        {"x (* note", "..ppppppp"},           // an open pair colours to the end of the line
        {"more text", "........."},           // and not into the next
        {"(* a *) b", "ppppppp.."},
        {"x+y*z", ".s.s."},
        {"a+b-c", ".s.s."},
        {"a,b and c", "qqqqqqqqq"},
        {"x (*", "...s"},                     // an opening text needs a character behind it
    };
    // "beginning end_x" stays plain because a keyword inside a longer word, underscore included,
    // does not count. "x (*" gives "...s" because with nothing behind "(*" no pair opens, so '('
    // is plain text and '*' takes the symbol colour.
    for (const Case& c : cases)
        EXPECT_EQ(Foregrounds(m, c.line, int(strlen(c.line))), c.expected) << c.line;
}

TEST(Syntax, AWordWithACapitalNeverMatches)
{
    TestModel m({""}, 20, 80);
    m.ReadSyntaxFile(Fixture("capital.kw"), "capital");
    EXPECT_EQ(Foregrounds(m, "begin end", 9), "......ggg");
}

TEST(Syntax, AnEmptyFirstWordEndsTheGroups)
{
    TestModel m({""}, 20, 80);
    // Group 2 is read in with "y" as its first word, but "y" on the line stays uncoloured.
    m.ReadSyntaxFile(Fixture("leading-comma.kw"), "comma");
    EXPECT_EQ(m.SyntaxGroups[1].Words[0], "y");
    EXPECT_EQ(Foregrounds(m, "x y", 3), "...");
}

TEST(Syntax, HeaderOnlyFilesAndSecondFilesLeaveNothingBehind)
{
    TestModel m;
    m.ReadSyntaxFile(Fixture("pascal.kw"), "first");
    // A second file replaces everything the first one set, groups, pairs and symbols alike, rather
    // than merging with it.
    m.ReadSyntaxFile(Fixture("second.kw"), "second");
    EXPECT_EQ(m.SyntaxFileName, "second");
    EXPECT_EQ(m.SyntaxGroups[0].Words[0], "only");
    EXPECT_EQ(m.SyntaxGroups[0].Colour, 0); // not a number
    EXPECT_EQ(m.SyntaxGroups[0].Words[1], "");
    EXPECT_EQ(m.SyntaxGroups[1].Words[0], "");
    EXPECT_EQ(m.SyntaxPairs[0].OpenText, "");
    EXPECT_EQ(m.SyntaxSymbols[0].Text, "");

    m.ReadSyntaxFile(Fixture("header-only.kw"), "header");
    EXPECT_EQ(m.SyntaxFileName, "header");
    EXPECT_EQ(m.SyntaxGroups[0].Words[0], "");

    // A file that cannot be read, or an empty name, leaves the syntax and its name as they were.
    m.ReadSyntaxFile(Fixture("missing.kw"), "missing");
    EXPECT_EQ(m.SyntaxFileName, "header");
    m.LoadSyntaxFile(QString());
    EXPECT_EQ(m.SyntaxFileName, "header");
}

TEST(Syntax, ColourIndexes)
{
    TestModel m;
    m.ReadSyntaxFile(Fixture("pascal.kw"), "pascal");
    // Distinct font and background values let the cases tell index 0, index 1 and the fallback to
    // the background apart. Empty groups (9), empty pairs (103), empty symbol sets (152) and
    // indexes out of range (171, 255, -1) all fall back to the background.
    m.FontColour = 0x111111;
    m.BackgroundColour = 0xEEEEEE;
    struct Case {
        int index;
        int32_t colour;
    } cases[] = {
        {0, 0x111111}, {1, 0xEEEEEE}, {2, 0xFFFFFF}, {3, 0x000000}, {6, 0xCCCCCC},
        {7, 0xFF0000}, {8, 255}, {9, 0xEEEEEE},
        {101, 0x00FF00}, {102, 0xFF00FF}, {103, 0xEEEEEE},
        {151, 0x0000FF}, {152, 0xEEEEEE}, {171, 0xEEEEEE}, {255, 0xEEEEEE}, {-1, 0xEEEEEE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.ColourOf(c.index), c.colour) << c.index;

    // Index 106 is pair 6 where it exists, group 100 otherwise.
    m.SyntaxGroups[99].Words[0] = "w";
    // SyntaxGroups[99] is group 100, index 7 + 99 = 106, and SyntaxPairs[5] is pair 6, index 101 +
    // 5 = 106, so the two meet.
    m.SyntaxGroups[99].Colour = 0x123456;
    EXPECT_EQ(m.ColourOf(106), 0x123456);
    m.SyntaxPairs[5].OpenText = "<";
    m.SyntaxPairs[5].Colour = 0x654321;
    EXPECT_EQ(m.ColourOf(106), 0x654321);

    // Index 4 sets FoundTextColour, but setting index 7 leaves the group colour from the file in
    // place.
    m.SetColour(4, 0xABCDEF);
    m.SetColour(7, 0x000001);
    EXPECT_EQ(m.FoundTextColour, 0xABCDEF);
    EXPECT_EQ(m.ColourOf(7), 0xFF0000);
}

TEST(Syntax, BlockAndFoundTextOverlayTheRow)
{
    TestModel m({""}, 20, 12);
    m.ReadSyntaxFile(Fixture("pascal.kw"), "pascal");
    m.SetLineText(m.FirstLine(), u"begin x");
    m.SetBlockBegin(m.FirstLine(), 3);
    m.SetBlockEnd(m.InsertLineAfter(m.FirstLine(), u"next"), 1);
    EXPECT_EQ(Foregrounds(m, "begin x", 12), "ggBBBBBBBBBB"); // to the window's end
    m.KeystrokeMap = 1;
    // With KeystrokeMap 1, "begin x" has 7 characters, so the block stops at column 8: cells 3 to
    // 8 are B.
    EXPECT_EQ(Foregrounds(m, "begin x", 12), "ggBBBBBB...."); // to one column past the end
    m.KeystrokeMap = 2;
    m.BlockVisible = false;
    EXPECT_EQ(Foregrounds(m, "begin x", 12), "ggggg.......");
    m.BlockVisible = true;
    m.FoundBegin = {m.FirstLine(), 2};
    // The found end is exclusive: columns 2 to 4 colour cells 2 and 3.
    m.FoundEnd = {m.FirstLine(), 4};
    EXPECT_EQ(Foregrounds(m, "begin x", 12), "gFFgg......."); // found text hides the block

    TestModel c({"abcdef", "abcdef"}, 20, 10);
    c.BlockMode = bmColumn;
    // The corners are given right column first, and the block still covers columns 2 to 4 only,
    // stopping before column 5.
    c.SetBlockBegin(c.FirstLine(), 5);
    c.SetBlockEnd(c.LastLine(), 2);
    EXPECT_EQ(Foregrounds(c, "abcdef", 10), ".BBB......");
}

TEST(Syntax, ColouringNeverWritesPastCell256)
{
    TestModel m({""}, 20, 300);
    m.ReadSyntaxFile(Fixture("pascal.kw"), "pascal");
    // 250 x's and " (* a" make 255 characters, and the block fills the 300-column window beyond
    // them, so only the cell limit stops the writing.
    m.SetLineText(m.FirstLine(), QString(250, u'x') + " (* a");
    m.SetBlockBegin(m.FirstLine(), 1);
    m.SetBlockEnd(m.InsertLineAfter(m.FirstLine()), 1);
    TCell cells[400];
    for (TCell& cell : cells)
        cell = TCell{99, 99};
    m.ColourLine(cells, m.FirstLine());
    for (int k = CellCount + 1; k < 400; ++k)
        ASSERT_EQ(cells[k], (TCell{99, 99})) << k;
    EXPECT_EQ(cells[256], (TCell{ciBlockText, ciBlockBack}));

    // Scrolled right beyond the cells: nothing is written at all.
    m.PlaceCaret(1, 1, 255, 1);
    m.VisibleColumns = 10;
    for (TCell& cell : cells)
        cell = TCell{99, 99};
    m.ColourLine(cells, m.FirstLine());
    EXPECT_EQ(cells[255], (TCell{ciBlockText, ciBlockBack}));
    EXPECT_EQ(cells[257], (TCell{99, 99}));
}
