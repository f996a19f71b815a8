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
        os2::TextEncoding encoding {};
        EXPECT_EQ(os2::DecodeText(c.bytes, &encoding), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(encoding, c.encoding) << c.bytes.toHex().constData();
        EXPECT_EQ(os2::EncodingPreamble(encoding) + os2::EncodeText(c.text, encoding), c.bytes);
    }
}

TEST(TextCodec, DecodeTextAsKeepsEveryCharacterOfThePart)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    struct Case {
        QByteArray bytes;
        os2::TextEncoding encoding;
        qsizetype chars;
    };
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

} // namespace
