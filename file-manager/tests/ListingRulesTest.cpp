#include "file-manager/ListingRules.h"

#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

using namespace brenvik;

TEST(ListingRules, FoldersSortWithoutRegardToTheCaseOfLetters)
{
    QStringList names{"beta", "Alpha", "alpha2", "_tools", "Zeta", "zet", "10", "a", "A"};
    std::sort(names.begin(), names.end(), FolderNameLess);
    // "_" (0x5F) comes after the letters, which compare as capitals (up to 0x5A).
    EXPECT_EQ(names, (QStringList{"10", "A", "a", "Alpha", "alpha2", "beta", "zet", "Zeta", "_tools"}));
}

TEST(ListingRules, TileCaptions)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"); // 40
    const struct {
        int length;
        QString caption;
    } cases[] = {
        {5, QString(6, u' ') + letters.left(5) + QString(7, u' ')},
        {17, letters.left(17) + u' '},
        {18, letters.left(18)},
        {19, letters.left(18) + crlf + letters.mid(18, 1)},
        {36, letters.left(18) + crlf + letters.mid(18, 18)},
        {37, letters.left(18) + crlf + letters.mid(18, 15) + QStringLiteral("...")},
        {40, letters.left(18) + crlf + letters.mid(18, 15) + QStringLiteral("...")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileCaption(letters.left(c.length), true), c.caption) << c.length;
        EXPECT_EQ(TileCaption(letters.left(c.length), false), letters.left(c.length)) << c.length;
    }
    EXPECT_EQ(TileCaption(QString(), true), QString(18, u' '));
    // Bytes that are not UTF-8 show as "\x" and their value, never as a text another name
    // has; a control character as its escape, on the one line.
    const QString raw = os2::HostNameFromBytes("bad\xff");
    EXPECT_EQ(TileCaption(raw, false), QStringLiteral("bad\\xFF"));
    EXPECT_EQ(TileCaption(raw, true), QString(5, u' ') + QStringLiteral("bad\\xFF") + QString(6, u' '));
    EXPECT_EQ(TileCaption(QStringLiteral("new\nline"), false), QStringLiteral("new\\nline"));
    EXPECT_EQ(TileCaption(QStringLiteral("new\nline"), true),
              QString(4, u' ') + QStringLiteral("new\\nline") + QString(5, u' '));
    // A name that draws like another of its folder spells its look-alike letters; without a
    // twin it shows them.
    const QString twin = QStringLiteral("invoic\u0435.pdf");
    EXPECT_EQ(TileCaption(twin, false, true), QStringLiteral("invoic\\u0435.pdf"));
    EXPECT_EQ(TileCaption(twin, true, true), QStringLiteral(" invoic\\u0435.pdf "));
    EXPECT_EQ(TileCaption(twin, false), twin);
}

// A long name breaks where its words meet: after a blank or a dash, or before a dot (the
// extension on the second line), the first line centred; a word longer than a line breaks
// after its 18th character.
TEST(ListingRules, TilesBreakBetweenWords)
{
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        const char* name;
        QString caption;
    } cases[] = {
        {"Report for the year 2019.txt", QStringLiteral("  Report for the  ") + crlf + QStringLiteral("year 2019.txt")},
        {"ListingRulesTest.cpp", QStringLiteral(" ListingRulesTest ") + crlf + QStringLiteral(".cpp")},
        {"qor-session-screenshot.png", QStringLiteral("   qor-session-   ") + crlf + QStringLiteral("screenshot.png")},
        {"holiday.photos.2019.tar.gz", QStringLiteral("  holiday.photos  ") + crlf + QStringLiteral(".2019.tar.gz")},
        // The last place within the first line; the rest cut when it is longer than a line.
        {"a-very-long-name-without-any-blanks-in-it.txt",
         QStringLiteral("a-very-long-name- ") + crlf + QStringLiteral("without-any-bla...")},
        {"abcdefghijklmnopqrstuvwxyz.txt", QStringLiteral("abcdefghijklmnopqr") + crlf + QStringLiteral("stuvwxyz.txt")},
        // A blank at the name's start is spelt: it would draw as nothing.
        {" leading blank then words", QStringLiteral("  \\u0020leading   ") + crlf + QStringLiteral("blank then words")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileCaption(QString::fromUtf8(c.name), true), c.caption) << c.name;
}

TEST(ListingRules, StatusTexts)
{
    qor::testing::TempDrive drive; // no language file: the built-in texts
    const struct {
        int64_t size;
        const char* text;
    } sizes[] = {
        {0, "0 Байт"},          {4095, "4095 Байт"},         {4096, "4 КБ"},
        {2097151, "2047 КБ"},   {2097152, "2 МБ"},           {int64_t(5) << 30, "5120 МБ"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(ItemSizeText(s.size), QString::fromUtf8(s.text)) << s.size;

    EXPECT_EQ(ObjectCountText(12), QStringLiteral("12об."));
    EXPECT_EQ(ObjectCountText(100000), QStringLiteral("100000об."));

    // Two decimals with the country's separator.
    const QString point = QLocale::system().decimalPoint();
    auto number = [&](const char* whole, const char* decimals) {
        return QLatin1String(whole) + point + QLatin1String(decimals);
    };
    const QString mb = QStringLiteral("МБ");
    EXPECT_EQ(FreeSpaceText(512, 2097152), QStringLiteral("доступно 512КБ из ") + number("2048", "00") + mb);
    EXPECT_EQ(FreeSpaceText(1536, 2097152),
              QStringLiteral("доступно ") + number("1", "50") + mb + QStringLiteral(" из ") + number("2048", "00") + mb);
    EXPECT_EQ(FreeSpaceText(int64_t(3) << 30, int64_t(4) << 30),
              QStringLiteral("доступно ") + number("3145728", "00") + mb + QStringLiteral(" из ")
                  + number("4194304", "00") + mb);
    EXPECT_EQ(FreeSpaceText(-1, -1), QStringLiteral("доступно -1КБ из ") + number("-0", "00") + mb);

    // A language file's texts take the built-in ones' place.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "statusObjects= objects\r\nstatusBytes=bytes\r\nstatusAvaible=free\r\nstatusOf=of\r\n"
                "statusKBytes=KB\r\nstatusMBytes=MB\r\n");
    EXPECT_EQ(ObjectCountText(3), QStringLiteral("3 objects"));
    EXPECT_EQ(ItemSizeText(10), QStringLiteral("10 bytes"));
    EXPECT_EQ(FreeSpaceText(100, 1024), QStringLiteral("free 100KB of ") + number("1", "00") + QStringLiteral("MB"));
}

// The start folder is every argument joined by one blank, with "\" added.
TEST(ListingRules, StartFolderFromTheCommandLine)
{
    const struct {
        QStringList arguments;
        const char* folder;
    } cases[] = {
        {{}, "c:\\"},
        {{""}, "c:\\"},
        {{"", "d:\\x"}, "c:\\"},
        {{"d:\\my folder\\"}, "d:\\my folder\\"},        // given in quotes: one argument
        {{"d:\\my", "folder\\"}, "d:\\my folder\\"},     // without quotes: two
        {{"d:\\my   folder\\"}, "d:\\my   folder\\"},    // blanks inside quotes stay
        {{"d:\\work"}, "d:\\work\\"},
        {{"d:"}, "d:\\"},
        {{"E:\\"}, "E:\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartFolder(c.arguments), QString::fromUtf8(c.folder)) << c.arguments.join(u'|').toStdString();
    // Never cut, however long: cut, it would name another folder.
    const QString deep = QStringLiteral("d:\\") + QString(200, u'a') + u'\\' + QString(100, u'b');
    EXPECT_EQ(StartFolder({deep}), deep + u'\\');

    EXPECT_EQ(CompleteFolder(QString()), QString());
    EXPECT_EQ(CompleteFolder(QStringLiteral("e:\\temp")), QStringLiteral("e:\\temp\\"));
    EXPECT_EQ(DriveNumberOf(QStringLiteral("C:\\")), 3);
    EXPECT_EQ(DriveNumberOf(QStringLiteral("z:\\")), 26);
    EXPECT_EQ(DriveNumberOf(QStringLiteral("\\x")), 0);
    EXPECT_EQ(DriveNumberOf(QString()), 0);
}

// The natural order: numbers in names by their value, letters without regard to case as the
// search folds them, and a fixed order among names equal so.
TEST(ListingRules, NaturalOrder)
{
    const struct {
        QStringList sorted;
    } cases[] = {
        {{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f10"), QStringLiteral("f100"), QStringLiteral("f101")}},
        {{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}},
        {{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("A2"), QStringLiteral("a10")}},
        {{QStringLiteral("img0"), QStringLiteral("img00"), QStringLiteral("img01"), QStringLiteral("img1"), QStringLiteral("img2")}},
        {{QStringLiteral("2.txt"), QStringLiteral("9.txt"), QStringLiteral("10.txt"), QStringLiteral("a.txt")}},
        {{QStringLiteral("v1.2.9"), QStringLiteral("v1.2.10"), QStringLiteral("v1.10")}},
        {{QStringLiteral("x 9 y"), QStringLiteral("x 10"), QStringLiteral("x 10 y")}},
        {{QStringLiteral("99999999999999999999"), QStringLiteral("100000000000000000000")}},
        {{QStringLiteral("\u0444\u0430\u0439\u043B 2"), QStringLiteral("\u0424\u0410\u0419\u041B 10")}},
        {{QStringLiteral("page"), QStringLiteral("page1"), QStringLiteral("pages")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorted.join(u' ').toStdString());
        for (qsizetype i = 0; i < c.sorted.size(); ++i) {
            EXPECT_FALSE(NaturalNameLess(c.sorted.at(i), c.sorted.at(i)));
            for (qsizetype j = i + 1; j < c.sorted.size(); ++j) {
                EXPECT_TRUE(NaturalNameLess(c.sorted.at(i), c.sorted.at(j))) << i << ' ' << j;
                EXPECT_FALSE(NaturalNameLess(c.sorted.at(j), c.sorted.at(i))) << i << ' ' << j;
            }
        }
    }
}
