#include "platform/os/HostNames.h"

#include "platform/os/NameSkeleton.h"

#include "platform/os/DriveTable.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/TempDrive.h"

#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace os2;
using qor::testing::ScopedEnv;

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
        {"\xc2\xa0nbsp", QStringLiteral("\\u00A0nbsp")},          // a blank that is no space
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

// A name cannot pose as another: characters that turn the text around (bidirectional
// overrides, embeddings, isolates, marks) and characters that draw nothing (zero-width
// spaces and joiners, the byte order mark, variation selectors, tags) are spelt out, and
// the shown name reads back to the name. Letters of right-to-left scripts, and characters
// that draw, stay as they are.
TEST(HostNames, NamesThatCouldPoseAsOthers)
{
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("invoice\u202Efdp.sh"), QStringLiteral("invoice\\u202Efdp.sh")},
        {QStringLiteral("report\u202Excod.exe"), QStringLiteral("report\\u202Excod.exe")},
        {QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De"), QStringLiteral("a\\u202Ab\\u202Bc\\u202Cd\\u202De")},
        {QStringLiteral("\u2066a\u2067b\u2068c\u2069"), QStringLiteral("\\u2066a\\u2067b\\u2068c\\u2069")},
        {QStringLiteral("lrm\u200Erlm\u200Falm\u061C"), QStringLiteral("lrm\\u200Erlm\\u200Falm\\u061C")},
        {QStringLiteral("zero\u200Bwidth.txt"), QStringLiteral("zero\\u200Bwidth.txt")},
        {QStringLiteral("zerowidth\u200C.txt"), QStringLiteral("zerowidth\\u200C.txt")},
        {QStringLiteral("\u200Dzerowidth.txt"), QStringLiteral("\\u200Dzerowidth.txt")},
        {QStringLiteral("zero\u2060width.txt"), QStringLiteral("zero\\u2060width.txt")},
        {QStringLiteral("\uFEFFzerowidth.txt"), QStringLiteral("\\uFEFFzerowidth.txt")},
        {QStringLiteral("soft\u00ADhyphen"), QStringLiteral("soft\\u00ADhyphen")},
        {QStringLiteral("filler\u3164.txt"), QStringLiteral("filler\\u3164.txt")},
        {QStringLiteral("a\uFE0F.txt"), QStringLiteral("a\\uFE0F.txt")},
        {QStringLiteral("tag\U000E0041"), QStringLiteral("tag\\U000E0041")},
        // Side by side with the other escapes.
        {HostNameFromBytes("bad\xff\xe2\x80\xae\n"), QStringLiteral("bad\\xFF\\u202E\\n")},
        // Characters that draw stay.
        {QStringLiteral("zerowidth.txt"), QStringLiteral("zerowidth.txt")},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD.txt"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD.txt")},
        {QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\u0645\u0631\u062D\u0628\u0627")},
        {QStringLiteral("star\U0001F31F.png"), QStringLiteral("star\U0001F31F.png")},
        {QStringLiteral("cafe\u0301"), QStringLiteral("cafe\u0301")},
    };
    QSet<QString> shownTexts;
    for (const auto& c : cases) {
        const QByteArray bytes = HostNameToBytes(c.name);
        EXPECT_EQ(ShownName(c.name), c.shown) << bytes.toHex().constData();
        EXPECT_EQ(NameFromShown(c.shown), c.name) << bytes.toHex().constData();
        if (!c.name.contains(u'\n')) {
            EXPECT_EQ(NameFromShown(c.shown, ShownEscapes::ExceptControls), c.name) << bytes.toHex().constData();
            EXPECT_EQ(ShownText(c.name), c.shown) << bytes.toHex().constData();
        }
        EXPECT_EQ(ShownName(c.shown), c.shown) << bytes.toHex().constData();
        shownTexts.insert(c.shown);
    }
    EXPECT_EQ(shownTexts.size(), qsizetype(std::size(cases)));
}

// A name cannot pass for another name, nor for a path, nor for an empty caption: the blanks
// at its start and end, the blanks that are no space, and the look-alikes of "/", "\" and
// "." are spelt, and the shown name reads back to the name. Characters that only resemble
// them in some fonts, and the letters of any script, stay.
TEST(HostNames, NamesThatCouldPassForOthers)
{
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("notes.txt "), QStringLiteral("notes.txt\\u0020")},
        {QStringLiteral("notes.txt  "), QStringLiteral("notes.txt\\u0020\\u0020")},
        {QStringLiteral(" notes.txt"), QStringLiteral("\\u0020notes.txt")},
        {QStringLiteral(" "), QStringLiteral("\\u0020")},
        {QStringLiteral("   "), QStringLiteral("\\u0020\\u0020\\u0020")},
        {QStringLiteral("two words.txt"), QStringLiteral("two words.txt")},
        {QStringLiteral("two  words.txt"), QStringLiteral("two  words.txt")},
        // In a path, each folder's name has its own start and end.
        {QStringLiteral("C:\\Work \\ a\\b.txt"), QStringLiteral("C:\\Work\\u0020\\\\u0020a\\b.txt")},
        {QStringLiteral("C:\\Program Files\\"), QStringLiteral("C:\\Program Files\\")},
        // Blanks that are no space.
        {QStringLiteral("a\u00A0b"), QStringLiteral("a\\u00A0b")},
        {QStringLiteral("\u00A0"), QStringLiteral("\\u00A0")},
        {QStringLiteral("a\u2000b\u2007c\u200Ad"), QStringLiteral("a\\u2000b\\u2007c\\u200Ad")},
        {QStringLiteral("a\u202Fb\u205Fc\u3000d"), QStringLiteral("a\\u202Fb\\u205Fc\\u3000d")},
        {QStringLiteral("a\u1680b\u2800c"), QStringLiteral("a\\u1680b\\u2800c")},
        // What reads as a folder's slash.
        {QStringLiteral("etc\u2215passwd"), QStringLiteral("etc\\u2215passwd")},
        {QStringLiteral("etc\u2044passwd"), QStringLiteral("etc\\u2044passwd")},
        {QStringLiteral("a\u29F8b\uFF0Fc\u2571d"), QStringLiteral("a\\u29F8b\\uFF0Fc\\u2571d")},
        {QStringLiteral("a\u2216b\uFF3Cc\u29F5d\uFE68e"), QStringLiteral("a\\u2216b\\uFF3Cc\\u29F5d\\uFE68e")},
        // What reads as an extension's dot.
        {QStringLiteral("setup\u2024exe"), QStringLiteral("setup\\u2024exe")},
        {QStringLiteral("setup\uFF0Eexe"), QStringLiteral("setup\\uFF0Eexe")},
        {QStringLiteral("setup\uFE52exe"), QStringLiteral("setup\\uFE52exe")},
        {QStringLiteral("a\U00010A50b"), QStringLiteral("a\\U00010A50b")},
        // Beside the other escapes.
        {QStringLiteral("bad\u2215\u202E "), QStringLiteral("bad\\u2215\\u202E\\u0020")},
        // These draw as themselves: the middle dot of Catalan, the ellipsis, the letters of
        // Japanese and Arabic that the confusables also list, Cyrillic and Greek without a twin.
        {QStringLiteral("l\u00B7l.txt"), QStringLiteral("l\u00B7l.txt")},
        {QStringLiteral("wait\u2026"), QStringLiteral("wait\u2026")},
        {QStringLiteral("\u30CE\u30FC\u30C8.txt"), QStringLiteral("\u30CE\u30FC\u30C8.txt")},
        {QStringLiteral("\u0661\u0660.txt"), QStringLiteral("\u0661\u0660.txt")},
        {QStringLiteral("\u041E\u0442\u0447\u0451\u0442.txt"), QStringLiteral("\u041E\u0442\u0447\u0451\u0442.txt")},
        {QStringLiteral("invoic\u0435.pdf"), QStringLiteral("invoic\u0435.pdf")},
        {QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1"), QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1")},
    };
    QSet<QString> shownTexts;
    for (const auto& c : cases) {
        const QByteArray bytes = HostNameToBytes(c.name);
        EXPECT_EQ(ShownName(c.name), c.shown) << bytes.toHex().constData();
        EXPECT_EQ(NameFromShown(c.shown), c.name) << bytes.toHex().constData();
        EXPECT_EQ(NameFromShown(c.shown, ShownEscapes::ExceptControls), c.name) << bytes.toHex().constData();
        EXPECT_EQ(ShownName(c.shown), c.shown) << bytes.toHex().constData();
        EXPECT_FALSE(ShownName(c.name).trimmed().isEmpty()) << bytes.toHex().constData();
        shownTexts.insert(c.shown);
    }
    EXPECT_EQ(shownTexts.size(), qsizetype(std::size(cases)));
    // A message keeps its own blanks; the look-alikes in it are spelt as in names.
    EXPECT_EQ(ShownText(QStringLiteral("  Copy: etc\u2215passwd ")), QStringLiteral("  Copy: etc\\u2215passwd "));
}

// Names that draw alike have one skeleton; names that draw differently have their own.
TEST(HostNames, SkeletonsOfNamesThatDrawAlike)
{
    const struct {
        QString a, b;
        bool alike;
    } cases[] = {
        {QStringLiteral("invoice.pdf"), QStringLiteral("invoic\u0435.pdf"), true},     // Cyrillic e
        {QStringLiteral("\u0420\u0410\u0421\u0421"), QStringLiteral("PACC"), true}, // Cyrillic capitals
        {QStringLiteral("ok\u03BF"), QStringLiteral("ok\u043E"), true},               // Greek and Cyrillic o
        {QStringLiteral("KEY"), QStringLiteral("\u039A\u0395\u03A5"), true},          // Greek capitals
        {QStringLiteral("setup.exe"), QStringLiteral("setup\u2024exe"), true},
        {QStringLiteral("a/b"), QStringLiteral("a\u2215b"), true},
        {QStringLiteral("a b"), QStringLiteral("a\u00A0b"), true},
        {QStringLiteral("star\U0001F31F"), QStringLiteral("star\U0001F31F"), true},
        {QStringLiteral("invoice.pdf"), QStringLiteral("Invoice.pdf"), false},          // case draws
        {QStringLiteral("\u043F\u0438\u0441\u044C\u043C\u043E"), QStringLiteral("pismo"), false},
        {QStringLiteral("\u0451"), QStringLiteral("e"), false},                        // the diaeresis draws
        {QStringLiteral("caf\u00E9"), QStringLiteral("cafe"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameSkeleton(c.a) == NameSkeleton(c.b), c.alike) << qPrintable(c.a) << " " << qPrintable(c.b);
    EXPECT_EQ(NameSkeleton(QStringLiteral("\u0445\u0443\u0440")), QStringLiteral("xyp"));
    EXPECT_EQ(LookAlikeOf(U'\u0435'), LookAlikeKind::Letter);
    EXPECT_EQ(LookAlikeOf(U'\u2215'), LookAlikeKind::Punctuation);
    EXPECT_EQ(LookAlikeOf(U'\u0436'), LookAlikeKind::None);
}

// A name with no look-alike, in any script, is its own skeleton and shares its text with
// it; one with a look-alike keeps the characters before and after it as they are.
TEST(HostNames, SkeletonsShareTheNamesWithoutLookAlikes)
{
    for (const QString& name : {QStringLiteral("plain.txt"), QStringLiteral("caf\u00E9.txt"),
                                QStringLiteral("\u65E5\u672C\u8A9E.txt"), QStringLiteral("\u0448\u043B\u0438\u0444"),
                                QStringLiteral("star\U0001F31F"), QString()}) {
        const QString skeleton = NameSkeleton(name);
        EXPECT_EQ(skeleton, name) << qPrintable(name);
        EXPECT_EQ(skeleton.constData(), name.constData()) << qPrintable(name);
    }
    const struct {
        QString name, skeleton;
    } cases[] = {
        {QStringLiteral("caf\u00E9\u2215x"), QStringLiteral("caf\u00E9/x")},
        {QStringLiteral("\u65E5\u3000\u8A9E"), QStringLiteral("\u65E5 \u8A9E")},
        {QStringLiteral("\U0001F31F\u0430\U0001F31F"), QStringLiteral("\U0001F31Fa\U0001F31F")},
        {QStringLiteral("\u0448\U00010A50txt"), QStringLiteral("\u0448.txt")},
        {QStringLiteral("\u0430"), QStringLiteral("a")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameSkeleton(c.name), c.skeleton) << qPrintable(c.name);
}

// Of the entries of one folder, those that draw like another are told apart: their letters
// that pass for Latin ones spelt, and read back. A name alone keeps its letters.
TEST(HostNames, TwinsSideBySide)
{
    const QString latin = QStringLiteral("invoice.pdf");
    const QString cyrillic = QStringLiteral("invoic\u0435.pdf");
    const QString greek = QStringLiteral("inv\u03BFice.pdf");
    const QString russian = QStringLiteral("\u0441\u0447\u0451\u0442.pdf");
    const QSet<QString> twins = NamesWithTwins({latin, russian, cyrillic, QStringLiteral("other.pdf"), greek});
    EXPECT_EQ(twins, (QSet<QString>{latin, cyrillic, greek}));
    EXPECT_TRUE(NamesWithTwins({latin, russian}).isEmpty());
    EXPECT_TRUE(NamesWithTwins({cyrillic}).isEmpty());

    const struct {
        QString name, shown;
    } shown[] = {
        {latin, latin},
        {cyrillic, QStringLiteral("invoic\\u0435.pdf")},
        {greek, QStringLiteral("inv\\u03BFice.pdf")},
        {QStringLiteral("\u0421\u043E\u0441 "), QStringLiteral("\\u0421\\u043E\\u0441\\u0020")},
        {russian, QStringLiteral("\\u0441\u0447\u0451\u0442.pdf")},
    };
    QSet<QString> texts;
    for (const auto& c : shown) {
        EXPECT_EQ(ShownTwinName(c.name), c.shown) << qPrintable(c.shown);
        EXPECT_EQ(NameFromShown(c.shown), c.name) << qPrintable(c.shown);
        texts.insert(ShownTwinName(c.name));
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(shown)));
}

// Names kept as they come and go tell the same twins as the whole folder looked at again,
// and name the others whose twin state each change turned.
TEST(HostNames, TwinsFollowNamesAsTheyComeAndGo)
{
    const QString latin = QStringLiteral("invoice.pdf");
    const QString cyrillic = QStringLiteral("invoic\u0435.pdf");
    const QString greek = QStringLiteral("inv\u03BFice.pdf");
    const QString other = QStringLiteral("other.pdf");
    const struct {
        bool add;
        QString name;
        QStringList turned;
    } steps[] = {
        {true, latin, {}},        {true, other, {}},     {true, cyrillic, {latin}}, {true, greek, {}},
        {true, greek, {}},        {false, latin, {}},    {false, greek, {cyrillic}}, {false, other, {}},
        {false, other, {}},       {true, latin, {cyrillic}}, {false, cyrillic, {latin}}, {false, latin, {}},
    };
    TwinNames twins;
    QStringList held;
    for (const auto& step : steps) {
        SCOPED_TRACE(qPrintable((step.add ? QStringLiteral("add ") : QStringLiteral("remove ")) + step.name));
        EXPECT_EQ(step.add ? twins.Add(step.name) : twins.Remove(step.name), step.turned);
        if (step.add && !held.contains(step.name))
            held.append(step.name);
        else if (!step.add)
            held.removeOne(step.name);
        const QSet<QString> whole = NamesWithTwins(held);
        for (const QString& name : {latin, cyrillic, greek, other})
            EXPECT_EQ(twins.HasTwin(name), whole.contains(name)) << qPrintable(name);
    }
}

// Only what ShownName spells as "\u" reads back as a character; other texts that look
// alike are the text typed, so a typed path's folder whose name begins with "u" stays one.
TEST(HostNames, EditedCodePointEscapes)
{
    const struct {
        QString edited;
        QString name;
    } cases[] = {
        {QStringLiteral("x\\u202e.txt"), QStringLiteral("x\u202E.txt")},
        {QStringLiteral("x\\U000e0041"), QStringLiteral("x\U000E0041")},
        {QStringLiteral("x\\u0041"), QStringLiteral("x\\u0041")},          // draws: no escape
        {QStringLiteral("x\\u00E9"), QStringLiteral("x\\u00E9")},
        {QStringLiteral("x\\U0001F31F"), QStringLiteral("x\\U0001F31F")},
        {QStringLiteral("x\\uD800"), QStringLiteral("x\\uD800")},          // no character
        {QStringLiteral("x\\U00110000"), QStringLiteral("x\\U00110000")},
        {QStringLiteral("x\\u202"), QStringLiteral("x\\u202")},            // cut short
        {QStringLiteral("x\\u202G"), QStringLiteral("x\\u202G")},
        {QStringLiteral("x\\U202E"), QStringLiteral("x\\U202E")},
        {QStringLiteral("x\\u"), QStringLiteral("x\\u")},
        {QStringLiteral("C:\\users\\util\\"), QStringLiteral("C:\\users\\util\\")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameFromShown(c.edited), c.name) << qPrintable(c.edited);
        EXPECT_EQ(NameFromShown(c.edited, ShownEscapes::ExceptControls), c.name) << qPrintable(c.edited);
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

// A file URL carries a path's bytes, and gives them back; other programs' URLs of the same
// file read alike.
TEST(HostNames, FileUrls)
{
    const struct {
        QByteArray path;
        QByteArray encoded;
    } cases[] = {
        {"/tmp/plain.txt", "file:///tmp/plain.txt"},
        {"/tmp/a b%c#d?e", "file:///tmp/a%20b%25c%23d%3Fe"},
        {"/tmp/qor\xff/n\xc3\xa9", "file:///tmp/qor%FF/n%C3%A9"},
        {"/tmp/\xee\xbe\x80", "file:///tmp/%EE%BE%80"},
    };
    for (const auto& c : cases) {
        const QString path = HostNameFromBytes(c.path);
        const QUrl url = HostFileUrl(path);
        EXPECT_EQ(url.toEncoded(), c.encoded) << c.path.toHex().constData();
        EXPECT_EQ(HostPathOfUrl(url), path) << c.path.toHex().constData();
        EXPECT_EQ(HostPathOfUrl(QUrl::fromEncoded(c.encoded)), path) << c.path.toHex().constData();
    }
    EXPECT_EQ(HostPathOfUrl(QUrl(QStringLiteral("https://example.org/a"))), QString());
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

// The variables that name host folders are decoded as names are: a folder named with a
// byte that is no UTF-8 is that very folder, for the drives, the home folder and the
// temporary files alike.
TEST(HostNames, FoldersTheEnvironmentNames)
{
    qor::testing::TempDrive drive;
    const QByteArray root = QFile::encodeName(drive.root());
    for (const char* folder : {"/drive\xff", "/home\xff", "/run\xff", "/tmp\xff", "/drive\xff/qor\xff"})
        ASSERT_EQ(mkdir((root + folder).constData(), 0700), 0) << folder;
    const QString raw = QString(QChar(char16_t(0xEFFF))); // the byte 0xFF as a name holds it
    const QString rawRoot = drive.root() + QStringLiteral("/drive") + raw;

    ScopedEnv drives("QOR_DRIVES", "C=" + root + "/drive\xff;Z=/");
    EXPECT_EQ(DriveTable::current().find(u'C')->root, rawRoot);
    EXPECT_EQ(ToHostPath(QStringLiteral("C:\\a.txt")), rawRoot + QStringLiteral("/a.txt"));
    // QOR_HOME in both its forms; a drive's root without a "\\" to double.
    for (const QByteArray& home : {QByteArray("C:\\qor\xff"), root + "/drive\xff/qor\xff"}) {
        ScopedEnv qorHome("QOR_HOME", home);
        EXPECT_EQ(QorHome(), QStringLiteral("C:\\qor") + raw) << home.constData();
    }
    const std::pair<QByteArray, QString> joined[] = {
        {"C:\\", QStringLiteral("C:\\QORConf\\")},
        {root + "/drive\xff", QStringLiteral("C:\\QORConf\\")},
        {"c:\\qor\\", QStringLiteral("c:\\qor\\QORConf\\")},
    };
    for (const auto& [home, settings] : joined) {
        ScopedEnv qorHome("QOR_HOME", home);
        EXPECT_EQ(QorHome() + QStringLiteral("\\QORConf\\"), settings) << home.constData();
    }
    {
        ScopedEnv noDrives("QOR_DRIVES", QByteArray());
        ScopedEnv userHome("HOME", root + "/home\xff");
        EXPECT_EQ(DriveTable::current().find(u'C')->root, drive.root() + QStringLiteral("/home") + raw);
    }

    // The private temporary folder below XDG_RUNTIME_DIR, else below TMPDIR.
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        SCOPED_TRACE(variable);
        ScopedEnv runtime("XDG_RUNTIME_DIR", qstrcmp(variable, "TMPDIR") == 0 ? QByteArray() : root + "/run\xff");
        ScopedEnv temporary("TMPDIR", root + "/tmp\xff");
        PrivateTempFile file;
        ASSERT_EQ(CreatePrivateTempFile(QStringLiteral("names-XXXXXX"), &file), NO_ERROR);
        const QByteArray made = HostNameToBytes(file.hostPath);
        EXPECT_TRUE(made.startsWith(root + (qstrcmp(variable, "TMPDIR") == 0 ? "/tmp\xff/qor-" : "/run\xff/qor/")))
            << made.constData();
        struct stat st;
        EXPECT_EQ(stat(made.constData(), &st), 0);
    }
    ScopedEnv temporary("TMPDIR", root + "/tmp\xff");
    EXPECT_EQ(TempFolder(), FromHostPath(drive.root() + QStringLiteral("/tmp") + raw));
}

// A name and its canonical composition (NFC) draw as one: "café" with "é" as one character
// and with "e" and a combining acute are twins, whichever comes first, also beside a
// look-alike, and the one not composed spells what its twin composes.
TEST(HostNames, TwinsByTheirComposition)
{
    const QString composed = QStringLiteral("caf\u00E9.txt");
    const QString decomposed = QStringLiteral("cafe\u0301.txt");
    const QString angstrom = QStringLiteral("\u212B.txt"); // the sign, whose composition is "Å"
    const QString ring = QStringLiteral("\u00C5.txt");
    const QString russian = QStringLiteral("\u0439\u043E\u0434.txt");      // "йод", "й" composed
    const QString russianApart = QStringLiteral("\u0438\u0306\u043E\u0434.txt");
    EXPECT_EQ(NameSkeleton(decomposed), composed);
    const struct {
        QStringList folder;
        QSet<QString> twins;
    } folders[] = {
        {{composed, decomposed}, {composed, decomposed}},
        {{decomposed, composed, QStringLiteral("cafe.txt")}, {composed, decomposed}},
        {{angstrom, ring}, {angstrom, ring}},
        {{russian, russianApart, QStringLiteral("\u0438\u043E\u0434.txt")}, {russian, russianApart}},
        {{composed, QStringLiteral("caf\u0435\u0301.txt")}, {composed, QStringLiteral("caf\u0435\u0301.txt")}},
        {{decomposed}, {}},
    };
    for (const auto& f : folders) {
        EXPECT_EQ(NamesWithTwins(f.folder), f.twins) << qPrintable(f.folder.join(u' '));
        TwinNames held;
        for (const QString& name : f.folder)
            held.Add(name);
        for (const QString& name : f.folder)
            EXPECT_EQ(held.HasTwin(name), f.twins.contains(name)) << qPrintable(name);
    }
    const struct {
        QString name, shown;
    } shown[] = {
        {composed, composed},
        {decomposed, QStringLiteral("cafe\\u0301.txt")},
        {angstrom, QStringLiteral("\\u212B.txt")},
        {ring, ring},
        // Their letters that pass for Latin ones spelt too, as of every twin.
        {russian, QStringLiteral("\u0439\\u043E\u0434.txt")},
        {russianApart, QStringLiteral("\u0438\\u0306\\u043E\u0434.txt")},
    };
    for (const auto& c : shown) {
        EXPECT_EQ(ShownTwinName(c.name), c.shown) << qPrintable(c.shown);
        EXPECT_EQ(NameFromShown(c.shown), c.name) << qPrintable(c.shown);
    }
    // Without a twin, a name's combining marks are shown as they draw.
    EXPECT_EQ(ShownName(decomposed), decomposed);
}
