#include "settings/ConfigFormat.h"
#include "platform/testing/TestEnvironment.h"

#include "platform/os/TextFile.h"

#include <QHash>
#include <QStringList>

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

namespace {

// What the line reader gives for a key: the reference the kept entries must agree with.
ScanResult scanLines(const QByteArray& bytes, const QString& key, QString* value)
{
    os2::TextLineReader reader;
    reader.setData(bytes);
    return ScanConfigLines(reader, key, value);
}

// Every key the lines of a file hold, as the line reader splits them, with variants.
QStringList keysOf(const QByteArray& bytes)
{
    os2::TextLineReader reader;
    reader.setData(bytes);
    QStringList keys{QString(), QStringLiteral("missing"), QString(300, u'k')};
    QString line;
    while (reader.readLine(&line)) {
        const QString key = line.left(line.indexOf(u'='));
        keys << key << key.toUpper() << key.toLower() << key + u' ' << line;
    }
    return keys;
}

// A literal with the NULs inside it.
template <size_t N>
QByteArray withNuls(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

void expectSameAsTheLineReader(const QByteArray& bytes)
{
    const ConfigEntries entries(bytes);
    QHash<QString, QString> reference;
    for (const QString& key : keysOf(bytes)) {
        QString expected;
        const bool found = scanLines(bytes, key, &expected) == ScanResult::Found;
        QString value;
        ASSERT_EQ(entries.find(key, &value), found) << key.toStdString();
        if (found) {
            EXPECT_EQ(value, expected) << key.toStdString();
            reference.insert(FoldKey(key), expected);
        }
    }
    const QHash<QString, QString> all = entries.all();
    for (auto it = reference.cbegin(); it != reference.cend(); ++it)
        EXPECT_EQ(all.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        EXPECT_TRUE(reference.contains(it.key())) << it.key().toStdString();
}

} // namespace

// The entries kept of a file are its bytes and the places of its keys; whatever the bytes,
// each key gives what reading the lines one by one gives.
TEST(ConfigEntries, EachKeyAsTheLineReaderGivesIt)
{
    const QByteArray cyrillic = QString::fromUtf8("Ключ=значение").toUtf8();
    const QByteArray longCyrillic = "ru=" + QString(200, QChar(0x0436)).toUtf8();    // 403 bytes, 203 characters
    const QByteArray cutInKey = QByteArray(254, 'k') + "xyz=after the cut";          // "=" beyond 255
    const QByteArray cutInValue = "cut=" + QByteArray(300, 'v');
    const QByteArray cases[] = {
        "\xEF\xBB\xBF" "first=1\r\nsecond=2\r\n",         // a byte-order mark before the first key
        "\xEF\xBB\xBF/comment=x\r\nkey=1",                 // ... before a comment
        "\xEF\xBB\xBF" "no sign\nkey=1",
        "bom=\xEF\xBB\xBFvalue\r\n",                       // a mark inside a line is a character
        "a=1\n\rb=2\r\rc=3\r\n\r\nd=4",                  // LF CR and CR CR: empty lines between
        "=first\r\n\r\nno sign\r\n=second\r\n",           // the key "" from each kind of line
        "\r\n\r\n\r\n=late\r\n",
        "bad\xC3=\xA9value\r\nbad\xEF\xBF\xBD=second\r\n",  // broken UTF-8 in a key and a value
        withNuls("nul\0key=v\0alue\r\ntab\tkey=\x1A\r\n"),
        cyrillic + "\r\n" + QString::fromUtf8("КЛЮЧ=upper\r\n").toUtf8(),
        longCyrillic + "\r\n" + cutInKey + "\r\n" + cutInValue + "\r\nafter=1\r\n",
        "Mixed=1\nMIXED=2\nmixed=3\n/Mixed=4\n Mixed=5\n",
        "emoji=\xF0\x9F\x98\x80\r\nend=\r\n/",
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        expectSameAsTheLineReader(bytes);
    }
}

// Many keys, each twice in another case: the first line of each is found, whatever keys
// share a place in the table.
TEST(ConfigEntries, TheFirstLineOfAKeyWinsAmongMany)
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "Key" + QByteArray::number(i) + "=first " + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "kEY" + QByteArray::number(i) + "=second\r\n";
    const ConfigEntries entries(bytes);
    for (int i = 0; i < 3000; i += 7) {
        QString value;
        ASSERT_TRUE(entries.find(QStringLiteral("KEY%1").arg(i), &value)) << i;
        EXPECT_EQ(value, QStringLiteral("first %1").arg(i));
    }
    QString value;
    EXPECT_FALSE(entries.find(QStringLiteral("key3000"), &value));
    EXPECT_EQ(entries.all().size(), 3000);
}
