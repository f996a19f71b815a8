#include "platform/os/HostNames.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace os2;

// Every byte string comes back whole, and no two give the same text.
TEST(HostNames, BytesComeBackAndStayApart)
{
    const QByteArray names[] = {
        "plain.txt",
        "\xd0\x9f\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xbe.txt", // Cyrillic
        "bad\xff",
        "bad\xef\xbf\xbd",          // U+FFFD itself, a name of its own
        "bad\\xFF",                 // the shown text of "bad\xff" as a real name
        "cut\xe2\x82",              // a sequence cut short
        "long\xc0\xaf",             // an overlong "/"
        "half\xed\xa0\x80",         // a surrogate
        "big\xf4\x90\x80\x80",      // beyond U+10FFFF
        "\xee\xbe\x80",             // U+EF80: where the raw byte 0x80 goes
        "\x80",
        "\xee\xbf\xbf\xff",         // U+EFFF, then the byte 0xFF
        "star\xf0\x9f\x8c\x9f",     // beyond the basic plane
        "\xf0\x9f\x8c",             // its first three bytes only
        "mix\xe9t\xc3\xa9",         // Latin-1 and UTF-8 side by side
    };
    QSet<QString> texts;
    for (const QByteArray& bytes : names) {
        const QString text = HostNameFromBytes(bytes);
        EXPECT_EQ(HostNameToBytes(text), bytes) << bytes.toHex().constData();
        EXPECT_EQ(HostNameFromBytes(bytes.constData()), text);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(names)));
    // Valid UTF-8 reads as usual.
    EXPECT_EQ(HostNameFromBytes(names[1]), QString::fromUtf8(names[1]));
    EXPECT_FALSE(HoldsRawBytes(HostNameFromBytes(names[1])));
    EXPECT_TRUE(HoldsRawBytes(HostNameFromBytes(names[2])));
}

TEST(HostNames, ShownNames)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"plain.txt", QStringLiteral("plain.txt")},
        {"bad\xff", QStringLiteral("bad\\xFF")},
        {"bad\xef\xbf\xbd", QStringLiteral("bad\uFFFD")},
        {"\x80\x0a\xc3", QStringLiteral("\\x80\\n\\xC3")},
        {"\xee\xbe\x80", QStringLiteral("\\xEE\\xBE\\x80")},
        {"\xd1\x8f", QStringLiteral("\u044F")},
        // Control characters never draw as breaks, gaps or stray glyphs: a name stays one
        // line, every character of it seen.
        {"new\nline", QStringLiteral("new\\nline")},
        {"tab\tbed", QStringLiteral("tab\\tbed")},
        {"cr\r", QStringLiteral("cr\\r")},
        {"bell\x07", QStringLiteral("bell\\x07")},
        {"\x01\x1f\x7f", QStringLiteral("\\x01\\x1F\\x7F")},
        {"c1\xc2\x85", QStringLiteral("c1\\xC2\\x85")},          // NEL, a control character
        {"ls\xe2\x80\xa8ps\xe2\x80\xa9", QStringLiteral("ls\\xE2\\x80\\xA8ps\\xE2\\x80\\xA9")},
        {"\xc2\xa0nbsp", QStringLiteral("\u00A0nbsp")},           // no control character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownName(HostNameFromBytes(c.bytes)), c.shown) << c.bytes.toHex().constData();
        // A shown name left as it was names its entry again.
        EXPECT_EQ(HostNameToBytes(NameFromShown(c.shown)), c.bytes) << c.bytes.toHex().constData();
    }
}

// A shown name the user edited: the bytes and control characters shown as "\x" and two
// digits, "\n", "\t" or "\r" that the user did not touch stay; anything else is the text
// typed.
TEST(HostNames, EditedShownNames)
{
    const struct {
        QString edited;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("good\\xFF"), "good\xff"},
        {QStringLiteral("bad\\xff.txt"), "bad\xff.txt"},
        {QStringLiteral("\\xC3\\xA9"), "\xc3\xa9"},   // two bytes that read as one character
        {QStringLiteral("a\\x41"), "a\\x41"},          // no printable byte is ever shown so
        {QStringLiteral("a\\x00"), "a\\x00"},          // nor a byte no name holds
        {QStringLiteral("two\\nlines\\x07"), "two\nlines\x07"},
        {QStringLiteral("\\t\\r\\x0a"), "\t\r\n"},
        {QStringLiteral("keep\\N\\a"), "keep\\N\\a"},   // no other letter escapes
        {QStringLiteral("bad\\xF"), "bad\\xF"},        // a cut escape stays as typed
        {QStringLiteral("bad\\xZZ"), "bad\\xZZ"},
        {QStringLiteral("bad\\XFF"), "bad\\XFF"},
        {QStringLiteral("\u044F\\x80"), "\xd1\x8f\x80"},
        {QStringLiteral("tail\\"), "tail\\"},
    };
    for (const auto& c : cases) {
        const QString name = NameFromShown(c.edited);
        EXPECT_EQ(HostNameToBytes(name), c.bytes) << qPrintable(c.edited);
        EXPECT_EQ(name, HostNameFromBytes(c.bytes)) << qPrintable(c.edited);
    }
}

// A message keeps its own line breaks; the names put into it show as names do.
TEST(HostNames, ShownTexts)
{
    const QString name = HostNameFromBytes("new\nline\xff");
    EXPECT_EQ(ShownText(QStringLiteral("\r\nDelete: ") + ShownName(name) + u'?'),
              QStringLiteral("\r\nDelete: new\\nline\\xFF?"));
    EXPECT_EQ(ShownText(QStringLiteral("a\tb\x07\r\n") + name), QStringLiteral("a\\tb\\x07\r\nnew\nline\\xFF"));
    EXPECT_EQ(ShownName(ShownName(name)), ShownName(name));
}

// A path field's text stands for the path it showed while it is that path's shown form;
// any other text is the path typed, "\" separating folders.
TEST(HostNames, PathsBehindAShownText)
{
    const QString raw = HostNameFromBytes("C:\\Work\\bad\xff\\");
    const struct {
        QString text;
        QString shownPath;
        QString path;
    } cases[] = {
        {QStringLiteral("C:\\Work\\bad\\xFF\\"), raw, raw},
        {QStringLiteral("C:\\Work\\bad\\xFF"), raw, QStringLiteral("C:\\Work\\bad\\xFF")},
        {QStringLiteral("C:\\Work\\bad\\xff\\"), raw, QStringLiteral("C:\\Work\\bad\\xff\\")},
        {QStringLiteral("C:\\Other\\"), raw, QStringLiteral("C:\\Other\\")},
        {QString(), raw, QString()},
        {QStringLiteral("C:\\Work\\"), QStringLiteral("C:\\Work\\"), QStringLiteral("C:\\Work\\")},
        // A folder named with a line feed; the same text typed where none is shown so is a
        // path of two folders.
        {QStringLiteral("C:\\Work\\new\\nline\\"), QStringLiteral("C:\\Work\\new\nline\\"),
         QStringLiteral("C:\\Work\\new\nline\\")},
        {QStringLiteral("C:\\Work\\new\\nline\\"), QStringLiteral("C:\\Work\\"),
         QStringLiteral("C:\\Work\\new\\nline\\")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathBehindShown(c.text, c.shownPath), c.path) << qPrintable(c.text);
}

TEST(HostNames, ArgumentsAsPassed)
{
    char program[] = "prog";
    char file[] = "C:\\bad\xff.txt";
    char* argv[] = {program, file, nullptr};
    const QStringList arguments = HostArguments(2, argv);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(HostNameToBytes(arguments.at(1)), QByteArray(file));
}
