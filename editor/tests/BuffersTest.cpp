// The block and the document as flat text buffers.
#include "editor/tests/EditorFilesTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::AskingModel;
using editor::testing::TestModel;

TEST(Buffers, BlockBuffer)
{
    struct Case {
        const char* name;
        QStringList lines;
        int mode;
        int beginLine, beginColumn, endLine, endColumn; // line 0: that end is missing
        bool result;
        QString text;
        int size;
    } cases[] = {
        {"one line", {"abcdef"}, bmStream, 1, 2, 1, 5, true, "bcd", 4},
        {"padded past the end", {"abc"}, bmStream, 1, 2, 1, 6, true, "bc  ", 5},
        {"column 5 to 5", {"abcdef"}, bmStream, 1, 5, 1, 5, false, "", 0},
        {"stream", {"first", "second", "third"}, bmStream, 1, 3, 3, 3, true, "rst\r\nsecond\r\nth", 16},
        {"begin past its line", {"ab", "cd"}, bmStream, 1, 5, 2, 2, true, "\r\nc", 4},
        {"end past its line", {"ab", "cd"}, bmStream, 1, 1, 2, 5, true, "ab\r\ncd  ", 9},
        {"column width 3", {"a", "b", "c"}, bmColumn, 1, 1, 3, 4, true, "a  \r\nb  \r\nc  ", 14},
        {"column ends ordered", {"abcdef", "ghijkl"}, bmColumn, 1, 5, 2, 2, true, "bcd\r\nhij", 9},
        {"end missing", {"abc"}, bmStream, 1, 1, 0, 0, false, "", -1},
        {"end before begin", {"a", "b"}, bmStream, 2, 1, 1, 2, false, "", 0},
    };
    // Ends are set directly, and text and size start with leftover values that the call must
    // overwrite. Short lines are padded with blanks up to the end column. size is the text length
    // plus one, for example 4 for "bcd". An empty block gives 0, and a missing end gives -1.
    for (const Case& c : cases) {
        TestModel m(c.lines);
        m.BlockMode = c.mode;
        m.BlockBegin = {m.LineNodeOf(c.beginLine), c.beginColumn};
        m.BlockEnd = {m.LineNodeOf(c.endLine), c.endColumn};
        QString text = "garbage";
        int size = 99;
        EXPECT_EQ(m.BlockBuffer(text, size), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST(Buffers, DocumentBufferLeavesTheBlockAlone)
{
    struct Case {
        QStringList lines;
        bool result;
        QString text;
        int size;
    } cases[] = {
        {{"abc"}, true, "abc", 4},
        {{""}, false, "", 0},
        {{"a", "", "b  "}, true, "a\r\n\r\nb  ", 9},
        {{"", ""}, true, "\r\n", 3},
    };
    // Lines are joined with CR LF, with trailing blanks kept and size one more than the length. A
    // single empty line gives false and 0, while two empty lines still give one line break.
    for (const Case& c : cases) {
        TestModel m(c.lines);
        // Only a begin is set, and the buffer must leave it and the stream mode untouched.
        m.SetBlockBegin(m.FirstLine(), 2);
        const TNodePos begin = m.BlockBegin, end = m.BlockEnd;
        QString text;
        int size = -5;
        EXPECT_EQ(m.DocumentBuffer(text, size), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(m.BlockBegin, begin);
        EXPECT_EQ(m.BlockEnd, end);
        EXPECT_EQ(m.BlockMode, bmStream);
    }
    // The caret line counts with what is typed into it.
    TestModel typed({"x", "y"});
    typed.InsertText(2, u"yz");
    QString text;
    int size = 0;
    typed.DocumentBuffer(text, size);
    EXPECT_EQ(text, QStringLiteral("xyz\r\ny"));
}

TEST(Buffers, AWindowWithoutAClipboardSaysSo)
{
    AskingModel m;
    QString text;
    int size = 7;
    // AskingModel has no clipboard, so copy and paste both fail with the same error, and paste
    // sets size to 0.
    EXPECT_FALSE(m.CopyTextToClipboard(QStringLiteral("x")));
    EXPECT_FALSE(m.PasteTextFromClipboard(text, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(m.errors, (std::vector<QString>{"Could not access clipboard.", "Could not access clipboard."}));
}
