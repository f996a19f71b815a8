/*
 * Tests the text codec. DecodeText takes bytes as UTF-8, with or without a byte-order mark, when
 * they are valid UTF-8 and as IBM866 otherwise, and reports which it chose; EncodingPreamble
 * followed by EncodeText must give back the exact input bytes. DecodeTextAs decodes in a given
 * encoding. EncodeText and UnencodableAt report the first UTF-16 position that cannot be encoded,
 * or -1 when none.
 */
#include "platform/os/TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCodec, DecodeTakesUtf8WhenValidElseIbm866AndEncodesBackTheSameBytes)
{
    struct Case {
        QByteArray bytes;
        QString text;
        os2::TextEncoding encoding;
    };
    const Case cases[] = {
        {"plain", "plain", os2::TextEncoding::Utf8},
        {"", "", os2::TextEncoding::Utf8},
        {"\xD0\x9A\xD0\xBE\xD1\x82", QString::fromUtf8("Кот"), os2::TextEncoding::Utf8},
        {"\xEF\xBB\xBFok", "ok", os2::TextEncoding::Utf8Bom},
        // Behind the mark, U+FEFF is a character of the text.
        {"\xEF\xBB\xBF\xEF\xBB\xBFok", QChar(0xFEFF) + QStringLiteral("ok"), os2::TextEncoding::Utf8Bom},
        {"\x8A\xAE\xE2", QString::fromUtf8("Кот"), os2::TextEncoding::Ibm866},
        // A byte-order mark in front of bytes that are not UTF-8 is code-page text too.
        {"\xEF\xBB\xBF\x8A", QString::fromUtf8("я╗┐К"), os2::TextEncoding::Ibm866},
    };
    for (const Case& c : cases) {
        // Value-initialised, so the check below sees what DecodeText stored.
        os2::TextEncoding encoding {};
        EXPECT_EQ(os2::DecodeText(c.bytes, &encoding), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(encoding, c.encoding) << c.bytes.toHex().constData();
        // Round trip: for "\xEF\xBB\xBFok" the preamble must supply the three mark bytes and
        // EncodeText the two of "ok".
        EXPECT_EQ(os2::EncodingPreamble(encoding) + os2::EncodeText(c.text, encoding), c.bytes);
    }
}

TEST(TextCodec, DecodeTextAsKeepsEveryCharacterOfThePart)
{
    // All 256 byte values, so the IBM866 case shows each byte decodes to one character and encodes
    // back.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    struct Case {
        QByteArray bytes;
        os2::TextEncoding encoding;
        qsizetype chars;
    };
    // With the encoding given, each EF BB BF stays a U+FEFF character, even under Utf8Bom, so
    // EncodeText alone rebuilds the bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "a", os2::TextEncoding::Utf8, 2},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", os2::TextEncoding::Utf8Bom, 2},
        {"a\xEF\xBB\xBF", os2::TextEncoding::Utf8, 2},
        {everyByte, os2::TextEncoding::Ibm866, 256},
    };
    for (const Case& c : cases) {
        const QString text = os2::DecodeTextAs(c.bytes, c.encoding);
        EXPECT_EQ(text.size(), c.chars) << c.bytes.toHex().constData();
        bool lossless = false;
        EXPECT_EQ(os2::EncodeText(text, c.encoding, &lossless), c.bytes);
        EXPECT_TRUE(lossless);
    }
}

// A character of two UTF-16 units (an emoji) is whole in UTF-8 and missing from the code
// page; half of one, alone, has no UTF-8 either, and the encoder says so.
TEST(TextCodec, HalfACharacterIsReportedAsLost)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString text;
        os2::TextEncoding encoding;
        // UTF-16 index of the first unit that cannot be encoded: a whole emoji in IBM866 at 1, or
        // a lone half after "ab" at 2.
        qsizetype lostAt; // -1: lossless
    };
    const Case cases[] = {
        {u"a"_qs + smile + u"b"_qs, os2::TextEncoding::Utf8, -1},
        {u"a"_qs + smile + u"b"_qs, os2::TextEncoding::Ibm866, 1},
        {u"a"_qs + smile.at(0) + u"b"_qs, os2::TextEncoding::Utf8, 1},
        {u"ab"_qs + smile.at(1), os2::TextEncoding::Utf8, 2},
        {smile + smile.at(1) + smile, os2::TextEncoding::Utf8Bom, 2},
        {QString(smile.at(0)) + smile, os2::TextEncoding::Utf8, 0},
    };
    for (const Case& c : cases) {
        // Shows the text's length in UTF-16 units, which tells the cases apart in a failure.
        SCOPED_TRACE(c.text.toStdU16String().size());
        bool lossless = false;
        const QByteArray bytes = os2::EncodeText(c.text, c.encoding, &lossless);
        EXPECT_EQ(lossless, c.lostAt < 0) << c.lostAt;
        EXPECT_EQ(os2::UnencodableAt(c.text, c.encoding), c.lostAt);
        // All lossless cases here are UTF-8, so decoding the bytes as UTF-8 must give the text
        // back.
        if (c.lostAt < 0) {
            EXPECT_EQ(QString::fromUtf8(bytes), c.text);
        }
    }
}

} // namespace
