/*
 * Tests message text handling: DollarsToPercent turns "$$" pairs into percent signs, FormatMessage
 * carries out a printf-like conversion only when the next argument's type fits it, output is cut
 * to 4095 bytes on a UTF-8 character boundary, and FindMessage looks up a numbered entry in a file
 * that starts with a signature line. The last test reads the shipped message files and checks that
 * each message the tool writes is present with the right number of placeholders.
 */
#include "power-tool/MessageFile.h"
#include "power-tool/MessageFormat.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace nuvap;

TEST(NuvapMessageFormat, DollarPairsBecomePercentSigns)
{
    // After a "$$" becomes "%", the next character is copied as is before scanning resumes:
    // "$$$$d" gives "%", then "$", then the unpaired "$d", so "%$$d".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Value $$d", "Value %d"}, {"$$$$d", "%$$d"},   {"$$$d", "%$d"}, {"$d $", "$d $"},
        {"$$$$$$", "%$%$"},        {"100$$", "100%"},   {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DollarsToPercent(c.in), QByteArray(c.out)) << c.in;
}

TEST(NuvapMessageFormat, OnlyConversionsThatTheArgumentsSupplyAreCarriedOut)
{
    // Arguments carry a type, signed, unsigned or text, and conversions use them by that type.
    const MessageArg three(int32_t(3));
    const MessageArg text("C:\\x.msg");
    // Integer conversions accept either signedness and reuse the 32 bits, so unsigned 4294967295
    // prints -1 under %d and signed -1 prints 4294967295 under %u.
    const struct {
        const char* format;
        QList<MessageArg> args;
        const char* out;
    } cases[] = {
        {"NUV0014I: Value %d", {three}, "NUV0014I: Value 3"},
        {"%04X|%-3u|%+d|%#x|%o", {MessageArg(uint32_t(0xAB)), three, three, three, MessageArg(uint32_t(8))},
         "00AB|3  |+3|0x3|10"},
        {"%d.%d", {MessageArg(uint32_t(1)), MessageArg(uint32_t(2))}, "1.2"},
        {"%d", {MessageArg(uint32_t(4294967295u))}, "-1"},
        {"%u", {MessageArg(int32_t(-1))}, "4294967295"},
        {"file %s.", {text}, "file C:\\x.msg."},
        {"100%% %d", {three}, "100% 3"},
        // Nothing left to format with: copied as written.
        {"%d and %d", {three}, "3 and %d"},
        {"%s %n %p %f", {three}, "%s %n %p %f"},
        // An argument of the wrong type is not used; the next conversion still may.
        {"%s then %d", {three}, "%s then 3"},
        {"%d of %s", {text}, "%d of C:\\x.msg"},
        // What printf leaves undefined, and widths beyond three digits, stay text.
        {"%#d %0s %.2c %9999d %*d", {three}, "%#d %0s %.2c %9999d %*d"},
        {"%5.1s|", {text}, "    C|"},
        {"end %", {three}, "end %"},
        {"%l", {three}, "%l"},
    };
    // A conversion whose argument does not fit is copied as written and leaves the argument for
    // the next conversion, as in "%s then %d".
    for (const auto& c : cases)
        EXPECT_EQ(FormatMessage(c.format, c.args), QByteArray(c.out)) << c.format;
}

TEST(NuvapMessageFormat, OutputIsCutToItsField)
{
    const QByteArray longText(5000, 'x');
    // 5000 bytes of text are cut to 4095, and so are five 999-wide fields.
    EXPECT_EQ(FormatMessage("%s", {MessageArg(longText.constData())}).size(), 4095);
    EXPECT_EQ(FormatMessage("%999d%999d%999d%999d%999d", {MessageArg(int32_t(1)), MessageArg(int32_t(1)),
                                                            MessageArg(int32_t(1)), MessageArg(int32_t(1)),
                                                            MessageArg(int32_t(1))})
                  .size(),
              4095);
    // Never inside a character.
    const QByteArray cyrillic = QString(3000, QChar(0x0416)).toUtf8();
    // Each of the 3000 letters is two UTF-8 bytes; 4095 would split one, so the cut falls at 4094.
    EXPECT_EQ(CutUtf8(cyrillic, 4095).size(), 4094);
}

TEST(NuvapMessageFile, MessagesAreFoundByNumberWithTheirKind)
{
    // The first line is the signature; lines starting with ";" are skipped; each entry is
    // "NUVnnnnK:" followed by its text, and continuation lines belong to it until the next entry.
    const QByteArray file = "QORMSG NUV\r\n"
                            "; a comment\n"
                            "NUV0003X: Banner\n"
                            "NUV0006I: Line one\r\n"
                            "\n"
                            "          line three\n"
                            "; comments inside are skipped\n"
                            "\n"
                            "NUV0013E:\n"
                            "NUV0014I: first\n"
                            "NUV0014W: second of that number\n";
    // Found text is the kind letter, a space and the text, with every line ending in CRLF; an
    // inner blank line is kept, the comment and the trailing blank line are not, and the first of
    // two entries numbered 14 wins.
    const struct {
        int number;
        bool found;
        const char* text;
    } cases[] = {
        {3, true, "X Banner\r\n"},
        {6, true, "I Line one\r\n\r\n          line three\r\n"},
        {13, true, "E \r\n"},
        {14, true, "I first\r\n"},
        {4, false, ""},
        {2, false, ""},
    };
    for (const auto& c : cases) {
        QByteArray text;
        EXPECT_EQ(FindMessage(file, c.number, &text), c.found) << c.number;
        if (c.found) {
            EXPECT_EQ(text, QByteArray(c.text)) << c.number;
        }
    }
    QByteArray text;
    // Without the signature line, or in an empty file, nothing is found.
    EXPECT_FALSE(FindMessage("NUV0003I: no signature\n", 3, &text));
    EXPECT_FALSE(FindMessage("", 3, &text));
    // The fourth argument caps the returned text at 10 bytes.
    ASSERT_TRUE(FindMessage(file, 6, &text, 10));
    EXPECT_EQ(text, "I Line one");
}

TEST(NuvapMessageFile, TheShippedFilesHoldEveryMessageTheToolWrites)
{
    // QOR_SOURCE_DIR must point at the source tree for the shipped files to be found.
    const QString folder = qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/power-tool/");
    for (const char* name : {"nuvapUs.msg", "nuvapRu.msg"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray contents = file.readAll();
        for (int n = 1; n <= 71; ++n) {
            QByteArray text;
            // Every number from 1 to 71 must be present except 2, 8 and 61.
            const bool written = n != 2 && n != 8 && n != 61;
            EXPECT_EQ(FindMessage(contents, n, &text), written) << name << " " << n;
            // Placeholders only where the tool passes arguments.
            const int placeholders = int(text.count("$$"));
            // Messages 1, 11, 14, 22, 43 and 55 take one argument, 15 to 17 and 19 take two, and
            // all others take none.
            const int expected = (n == 1 || n == 11 || n == 14 || n == 22 || n == 43 || n == 55) ? 1
                                 : (n >= 15 && n <= 17) || n == 19                                ? 2
                                                                                                  : 0;
            EXPECT_EQ(placeholders, expected) << name << " " << n;
        }
    }
}
