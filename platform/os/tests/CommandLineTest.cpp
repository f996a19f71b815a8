#include "platform/os/CommandLine.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace os2;

TEST(CommandLine, SplitsBySystemRule)
{
    struct Case { const char* text; QStringList expected; } cases[] = {
        {"", {}},
        {"   ", {}},
        {"plain", {"plain"}},
        {"two  words\tand\ttabs", {"two", "words", "and", "tabs"}},
        {"\"my file.txt\"", {"my file.txt"}},
        {"\"c:\\docs\\\"", {"c:\\docs\\"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"", {""}},
        {"a\"b c\"d", {"a\"b c\"d"}},
        {"\"\"quoted twice\"\"", {"\"quoted", "twice\""}},
        {"/c \"C:\\BIN\\SHOW.CMD \"C:\\DOCS\\a.txt\"\"", {"/c", "C:\\BIN\\SHOW.CMD \"C:\\DOCS\\a.txt\""}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"\"closing lost to the limit ", {"closing lost to the limit "}},
        {"x\"", {"x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitArguments(QString::fromUtf8(c.text)), c.expected) << c.text;
}
