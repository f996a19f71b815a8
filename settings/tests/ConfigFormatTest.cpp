#include "settings/ConfigFormat.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qor;

TEST(StrToIntQor, ConversionTable)
{
    struct Case { const char* text; bool ok; int32_t value; } cases[] = {
        {" 12 ", true, 12},
        {"12", true, 12},
        {"$1F", true, 31},
        {"$1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"-5", true, -5},
        {"+7", true, 7},
        {"", true, 0},
        {"   ", true, 0},
        {"70000", true, 70000},
        {"16777215", true, 16777215},
        {"2147483648", true, INT_MIN},   // wraps, no error
        {"4294967297", true, 1},
        {"-2147483648", true, INT_MIN},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"\t12", false, 0},              // only blanks are removed
        {"-", false, 0},
        {"$", false, 0},
        {"-$1F", false, 0},              // one prefix only
        {"--5", false, 0},
        {"0x1F", false, 0},
        {"1F", false, 0},
        {"\xef\xbc\x91\xef\xbc\x92", false, 0}, // full-width digits
    };
    for (const Case& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(StrToIntQor(QString::fromUtf8(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StrToIntStrict, EmptyTextsAndLargeNumbersAreNone)
{
    struct Case { const char* text; bool ok; int32_t value; } cases[] = {
        {" 42 ", true, 42},
        {"-12", true, -12},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"00000000002147483647", true, INT_MAX},
        {"", false, 0},
        {"   ", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"4294967297", false, 0},
        {"12a", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(StrToIntStrict(QString::fromUtf8(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ConfigLine, SplitTable)
{
    struct Case { const char* line; bool comment; const char* key; const char* value; } cases[] = {
        {"a=b=c", false, "a", "b=c"},
        {"language = ru", false, "language ", " ru"},
        {"a=", false, "a", ""},
        {"=v", false, "", "v"},
        {"no sign", false, "", ""},
        {"", false, "", ""},
        {"/x=y", true, "", ""},
        {"//x=y", true, "", ""},
        {" //x=y", false, " //x", "y"}, // only a first "/" makes a comment
    };
    for (const Case& c : cases) {
        const ConfigLine line = SplitConfigLine(QString::fromUtf8(c.line));
        EXPECT_EQ(line.comment, c.comment) << c.line;
        EXPECT_EQ(line.key, QString::fromUtf8(c.key)) << c.line;
        EXPECT_EQ(line.value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST(ConfigLine, OnlyLatinCapitalsFold)
{
    EXPECT_EQ(FoldKey(QStringLiteral("DlgOK_Button1")), QStringLiteral("dlgok_button1"));
    EXPECT_TRUE(KeysMatch(QStringLiteral("LANGUAGE"), QStringLiteral("language")));
    EXPECT_FALSE(KeysMatch(QStringLiteral("ЯЗЫК"), QStringLiteral("язык")));
    EXPECT_FALSE(KeysMatch(QStringLiteral("Ärger"), QStringLiteral("ärger")));
    EXPECT_FALSE(KeysMatch(QStringLiteral("language "), QStringLiteral("language")));
}
