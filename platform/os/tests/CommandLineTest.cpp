/*
 * Tests of command-line splitting and quoting: SplitArguments is checked on fixed texts, and
 * QuoteArguments, QuoteArgument and QuoteAsOneArgument must either give a text that splits back
 * into the very arguments or refuse. Two searches go further: all short texts over a small
 * alphabet decide which arguments can be written at all, and seeded random lists must split back
 * exactly whenever they are quoted.
 */
#include "platform/os/CommandLine.h"
#include "platform/testing/TestEnvironment.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace os2;

TEST(CommandLine, SplitsBySystemRule)
{
    // The last cases show an unclosed quote running to the end of the text and a quote after a
    // word's last character dropped.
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

TEST(CommandLine, QuotesArgumentsSoTheyComeBackWhole)
{
    // Quotes are added only where a blank, a tab, an empty argument or a quote needs them; a
    // trailing backslash is kept as it is.
    struct Case { const char* what; QStringList arguments; const char* expected; } cases[] = {
        {"nothing", {}, ""},
        {"plain words", {"/c", "x.cmd"}, "/c x.cmd"},
        {"blanks in a name", {"/c", "C:\\My Apps\\SETUP.CMD"}, "/c \"C:\\My Apps\\SETUP.CMD\""},
        {"runs of blanks and tabs", {"two  blanks", "a\tb"}, "\"two  blanks\" \"a\tb\""},
        {"empty arguments", {"", "x", ""}, "\"\" x \"\""},
        {"backslash before a closing quote", {"C:\\My Docs\\", "C:\\"}, "\"C:\\My Docs\\\" C:\\"},
        {"quote inside a word", {"a\"b", "c"}, "\"a\"b c"},
        {"quoted word", {"say \"hi\" twice"}, "\"say \"hi\" twice\""},
        {"quotes at both ends", {"\"x\""}, "\"\"x\"\""},
        {"quote at the end", {"x\"", "y"}, "x\"\" y"},
        {"quote at the start", {"\"x", "y"}, "\"\"x y"},
        {"a word after an odd quote", {"a\"b c"}, "a\"b c\""},
        {"Cyrillic and blanks", {"Мои документы"}, "\"Мои документы\""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> text = QuoteArguments(c.arguments);
        ASSERT_TRUE(text.has_value()) << c.what;
        EXPECT_EQ(*text, QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(SplitArguments(*text), c.arguments) << c.what;
    }
}

TEST(CommandLine, RefusesWhatCannotComeBackWhole)
{
    const QString refused[] = {
        "\"",
        "\"x\"y\"",
        "a b\"c d",
        "say \"hi there\" twice",
        "name" + QString(QChar(0)) + "tail",
    };
    for (const QString& argument : refused) {
        EXPECT_FALSE(QuoteArgument(argument).has_value()) << argument.toStdString();
        // One refused argument refuses the whole list.
        EXPECT_FALSE(QuoteArguments({"/c", "x.cmd", argument}).has_value()) << argument.toStdString();
    }
}

// Every text of up to eight characters from a small alphabet that splits into one
// argument, alone and before another, shows which arguments have a form at all: the
// quoting must find a form for exactly those.
TEST(CommandLine, QuotesEveryArgumentThatHasAForm)
{
    // A letter, a blank, a quote and a tab: the characters the split treats apart, plus one
    // ordinary.
    const QString alphabet = QStringLiteral("a \"\t");
    QSet<QString> representable;
    QStringList texts{QString()};
    for (int length = 1; length <= 8; ++length) {
        QStringList longer;
        for (const QString& text : std::as_const(texts)) {
            for (const QChar c : alphabet)
                longer << text + c;
        }
        for (const QString& text : std::as_const(longer)) {
            const QStringList alone = SplitArguments(text);
            // An argument counts only when it stays whole both alone and before another, as it
            // stands inside a quoted list.
            if (alone.size() == 1 && SplitArguments(text + QStringLiteral(" x")) == QStringList{alone.first(), "x"})
                representable.insert(alone.first());
        }
        texts = longer;
    }
    texts = {QString()};
    // Arguments stop at six characters so that one wrapped in two quotes still fits the
    // eight-character texts searched.
    for (int length = 0; length <= 6; ++length) {
        QStringList longer;
        for (const QString& argument : std::as_const(texts)) {
            EXPECT_EQ(QuoteArgument(argument).has_value(), representable.contains(argument))
                << argument.toStdString();
            for (const QChar c : alphabet)
                longer << argument + c;
        }
        texts = longer;
    }
}

TEST(CommandLine, QuotedRandomListsSplitBackExactly)
{
    // A fixed seed gives the same lists on every run.
    std::mt19937 random(20);
    const QString alphabet = QStringLiteral("aZ9 \t\"\\:.Я-");
    auto randomText = [&] {
        QString text;
        for (int n = int(random() % 10); n > 0; --n)
            text += alphabet.at(int(random() % alphabet.size()));
        return text;
    };
    int quotedLists = 0;
    for (int round = 0; round < 20000; ++round) {
        QStringList arguments;
        for (int n = int(random() % 5); n > 0; --n)
            arguments << randomText();
        const std::optional<QString> text = QuoteArguments(arguments);
        // Refusing a list is allowed only when one of its arguments is refused alone.
        if (!text) {
            const bool oneRefused = std::any_of(arguments.begin(), arguments.end(),
                                                [](const QString& a) { return !QuoteArgument(a); });
            EXPECT_TRUE(oneRefused) << arguments.join(u'|').toStdString();
            continue;
        }
        ++quotedLists;
        ASSERT_EQ(SplitArguments(*text), arguments) << text->toStdString();
    }
    // Over half the lists must be quoted, so the round trip is really tested.
    EXPECT_GT(quotedLists, 10000);
}

// The starters' parameters: one argument, whole, in double quotes where they can be.
TEST(CommandLine, QuotesAParameterTextAsOneArgument)
{
    const QString long255(255, u'a');
    const struct {
        QString text;
        QString quoted;
    } cases[] = {
        {QString(), QStringLiteral("")},
        {QStringLiteral("-a -b"), QStringLiteral("\"-a -b\"")},
        {QStringLiteral("C:\\My Apps\\"), QStringLiteral("\"C:\\My Apps\\\"")},
        {QStringLiteral("\"x\""), QStringLiteral("\"\"x\"\"")},
        {QStringLiteral("say \"hi\" twice"), QStringLiteral("\"say \"hi\" twice\"")},
        // Quotes around it would leave one open: the other form that splits back whole.
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"b")},
        {long255, u'"' + long255 + u'"'},
    };
    for (const auto& c : cases) {
        const std::optional<QString> quoted = os2::QuoteAsOneArgument(c.text);
        ASSERT_TRUE(quoted) << c.text.toStdString();
        EXPECT_EQ(*quoted, c.quoted);
        // Even an empty text gives an empty string, not a null one, and it splits into no
        // arguments.
        EXPECT_FALSE(quoted->isNull());
        EXPECT_EQ(os2::SplitArguments(*quoted), c.text.isEmpty() ? QStringList() : QStringList{c.text});
    }
    // Refused as QuoteArgument refuses it.
    EXPECT_FALSE(os2::QuoteAsOneArgument(QStringLiteral("a b\"c d")));
}
