#include "platform/os/EncodingDetection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using os2::TextEncoding;

// A few sentences of the language a code page was made for, as bytes of that code page made
// by the converter from the text.
struct Sample {
    const char* what;
    TextEncoding encoding;
    QString text;
};

const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples = {
        {"ASCII", TextEncoding::Utf8, u"Plain text, as most configuration files are.\nA second line."_qs},
        {"UTF-8", TextEncoding::Utf8, u"Grüße aus München, привет из Москвы, 東京からこんにちは。"_qs},
        {"UTF-8 BOM", TextEncoding::Utf8Bom, u"Ein Text mit Byte-Order-Mark: Größe, Maß."_qs},
        {"UTF-16LE", TextEncoding::Utf16LeBom, u"Größe, Привет, 日本語 — a text of Windows Notepad.\r\n"_qs},
        {"UTF-16BE", TextEncoding::Utf16BeBom, u"Größe, Привет, 日本語 — from a Java program.\n"_qs},
        {"Latin-1, short", TextEncoding::Iso8859_1, u"Café"_qs},
        {"Latin-1", TextEncoding::Iso8859_1,
         u"Le café est une boisson préparée à partir des graines torréfiées du caféier. Il est très apprécié."_qs},
        {"Windows-1252", TextEncoding::Cp1252,
         u"Les « œuvres » coûtent 20 € — c’est cher. Où est la boîte aux lettres? Très bien, merci."_qs},
        {"ISO-8859-2", TextEncoding::Iso8859_2,
         u"Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig. Dzień dobry, jak się masz?"_qs},
        {"ISO-8859-5", TextEncoding::Iso8859_5,
         u"Съешь же ещё этих мягких французских булок, да выпей чаю. Москва - столица России."_qs},
        {"IBM866", TextEncoding::Ibm866,
         u"Съешь же ещё этих мягких французских булок, да выпей чаю. Москва - столица России."_qs},
        {"Windows-1251", TextEncoding::Cp1251,
         u"Съешь же ещё этих мягких французских булок, да выпей чаю. Москва является столицей России."_qs},
        {"KOI8-R", TextEncoding::Koi8R,
         u"Съешь же ещё этих мягких французских булок, да выпей чаю. Москва является столицей России."_qs},
        {"KOI8-U", TextEncoding::Koi8U,
         u"Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів! Київ є столицею України."_qs},
        {"Shift_JIS", TextEncoding::ShiftJis,
         u"いろはにほへと ちりぬるを わかよたれそ つねならむ。日本語の文章です。東京は日本の首都です。"_qs},
        {"EUC-JP", TextEncoding::EucJp,
         u"いろはにほへと ちりぬるを わかよたれそ つねならむ。日本語の文章です。東京は日本の首都です。"_qs},
        {"ISO-2022-JP", TextEncoding::Iso2022Jp,
         u"いろはにほへと ちりぬるを わかよたれそ つねならむ。日本語の文章です。東京は日本の首都です。"_qs},
        {"GBK", TextEncoding::Gbk, u"我能吞下玻璃而不伤身体。北京是中华人民共和国的首都，也是全国的政治中心。"_qs},
        {"GB18030", TextEncoding::Gb18030, u"我能吞下玻璃而不伤身体。北京是中华人民共和国的首都，也是全国的政治中心。"_qs},
        {"Big5", TextEncoding::Big5, u"我能吞下玻璃而不傷身體。臺北是中華民國的首都，也是臺灣的政治中心。"_qs},
        {"EUC-KR", TextEncoding::EucKr, u"나는 유리를 먹을 수 있어요. 그래도 아프지 않아요. 서울은 대한민국의 수도입니다."_qs},
    };
    return samples;
}

QByteArray BytesOf(const Sample& s)
{
    bool lossless = false;
    QByteArray bytes = os2::EncodingPreamble(s.encoding) + os2::EncodeText(s.text, s.encoding, &lossless);
    EXPECT_TRUE(lossless) << s.what;
    return bytes;
}

// Each sample is read as the text it was written as, and the encoding named is the one it
// was written in, or one that reads its bytes as the same text and is as common.
TEST(EncodingDetection, SamplesAreReadAsTheirTextAndNamedForTheirEncoding)
{
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.what);
        const QByteArray bytes = BytesOf(s);
        const TextEncoding found = os2::DetectEncoding(bytes);
        EXPECT_EQ(os2::EncodingName(found), os2::EncodingName(s.encoding == TextEncoding::Gbk ? TextEncoding::Gb18030
                                                                                                 : s.encoding));
        const QByteArray mark = os2::EncodingPreamble(found);
        EXPECT_EQ(os2::DecodeTextAs(QByteArrayView(bytes).sliced(mark.size()), found), s.text);
    }
}

// DOS's Western code pages and Latin-9 read as other Latin code pages, which give other letters:
// these texts are for the user to reopen in their encoding. The converter reads them back whole.
TEST(EncodingDetection, TextsTheDetectorCannotTellApartReadBackInTheirEncoding)
{
    const Sample samples[] = {
        {"CP437", TextEncoding::Cp437, u"Grüße aus München! Der Bär läuft über die Straße und frißt Äpfel."_qs},
        {"CP850", TextEncoding::Cp850, u"Grüße aus München! Der Bär läuft über die Straße und frißt Äpfel."_qs},
        {"ISO-8859-15", TextEncoding::Iso8859_15, u"Le cœur a ses raisons. Ça coûte 15 € à la boulangerie."_qs},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        const QByteArray bytes = BytesOf(s);
        EXPECT_NE(os2::DecodeTextAs(bytes, os2::DetectEncoding(bytes)), s.text) << "detected now: move to the table above";
        bool valid = false;
        EXPECT_EQ(os2::DecodeTextAs(bytes, s.encoding, &valid), s.text);
        EXPECT_TRUE(valid);
    }
}

// Every encoding offered is one the converter knows: a text it holds goes there and back,
// and its name is read back as it.
TEST(EncodingDetection, EveryKnownEncodingRoundTripsThroughTheConverter)
{
    const QString text = u"Hello, world! 0123456789 ~{}[]\\|\t\r\n"_qs;
    for (const TextEncoding e : os2::KnownEncodings()) {
        SCOPED_TRACE(os2::EncodingName(e).toStdString());
        EXPECT_EQ(os2::EncodingOfName(os2::EncodingName(e).toUtf8()), e);
        bool lossless = false;
        const QByteArray bytes = os2::EncodeText(text, e, &lossless);
        EXPECT_TRUE(lossless);
        bool valid = false;
        EXPECT_EQ(os2::DecodeTextAs(bytes, e, &valid), text);
        EXPECT_TRUE(valid);
    }
    for (const Sample& s : Samples()) {
        bool valid = false;
        EXPECT_EQ(os2::DecodeTextAs(os2::EncodeText(s.text, s.encoding), s.encoding, &valid), s.text) << s.what;
        EXPECT_TRUE(valid) << s.what;
    }
}

// A character the encoding lacks is "?" there, and said; in a stateful encoding the text
// still ends in ASCII.
TEST(EncodingDetection, CharactersAnEncodingLacksAreFound)
{
    struct Case {
        QString text;
        TextEncoding encoding;
        qsizetype lostAt;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"a€b"_qs, TextEncoding::Iso8859_1, 1, "a?b"},
        {u"a€b"_qs, TextEncoding::Cp1252, -1, "a\x80" "b"},
        {u"aжb"_qs, TextEncoding::Cp437, 1, "a?b"},
        {u"日本ж"_qs, TextEncoding::ShiftJis, -1, "\x93\xFA\x96\x7B\x84\x77"},
        {u"日€本"_qs, TextEncoding::Iso2022Jp, 1, "\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B"},
        {u"a\xD800"_qs, TextEncoding::Utf16LeBom, 1, QByteArray("a\0?\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os2::EncodingName(c.encoding).toStdString());
        EXPECT_EQ(os2::UnencodableAt(c.text, c.encoding), c.lostAt);
        bool lossless = true;
        EXPECT_EQ(os2::EncodeText(c.text, c.encoding, &lossless), c.bytes);
        EXPECT_EQ(lossless, c.lostAt < 0);
    }
    // A byte a code page leaves undefined comes back as it was.
    bool valid = true;
    const QString undefined = os2::DecodeTextAs("a\x81z", TextEncoding::Cp1252, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(os2::EncodeText(undefined, TextEncoding::Cp1252), QByteArray("a\x81z"));
}

// A text read in parts of any size gives what it gives whole, however a character is cut.
TEST(EncodingDetection, TextsInPartsDecodeAsWhole)
{
    const struct {
        TextEncoding encoding;
        QString text;
    } cases[] = {
        {TextEncoding::Utf8, u"Grüße 日本 😀"_qs},
        {TextEncoding::ShiftJis, u"日本語の文章"_qs},
        {TextEncoding::Iso2022Jp, u"abc日本語def"_qs},
        {TextEncoding::Gb18030, u"北京 😀 ok"_qs},
        {TextEncoding::Utf16BeBom, u"Größe 😀"_qs},
        {TextEncoding::Koi8R, u"Привет"_qs},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = os2::EncodeText(c.text, c.encoding);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            os2::TextDecoder decoder(c.encoding);
            QString text = decoder.Decode(QByteArrayView(bytes).first(cut));
            text += decoder.Decode(QByteArrayView(bytes).sliced(cut));
            text += decoder.Finish();
            EXPECT_EQ(text, c.text) << os2::EncodingName(c.encoding).toStdString() << " cut at " << cut;
            EXPECT_TRUE(decoder.Valid());
        }
    }
    // An unfinished character at the end is one replacement character.
    os2::TextDecoder decoder(TextEncoding::ShiftJis);
    QString text = decoder.Decode("ab\x93");
    text += decoder.Finish();
    EXPECT_EQ(text, u"ab\xFFFD"_qs);
    EXPECT_FALSE(decoder.Valid());
}

TEST(EncodingDetection, LegacyCodePageOfALocale)
{
    const struct {
        const char* locale;
        std::optional<TextEncoding> encoding;
    } cases[] = {
        {"ru_RU.UTF-8", TextEncoding::Cp1251},
        {"uk_UA.UTF-8", TextEncoding::Cp1251},
        {"ru_RU.KOI8-R", TextEncoding::Koi8R},
        {"ru_RU.CP1251", TextEncoding::Cp1251},
        {"de_DE@euro", TextEncoding::Cp1252},
        {"en_US.UTF-8", TextEncoding::Cp1252},
        {"pl_PL.UTF-8", TextEncoding::Iso8859_2},
        {"ja_JP.UTF-8", TextEncoding::ShiftJis},
        {"ja_JP.eucJP", TextEncoding::EucJp},
        {"zh_CN.UTF-8", TextEncoding::Gb18030},
        {"zh_TW.UTF-8", TextEncoding::Big5},
        {"ko_KR.UTF-8", TextEncoding::EucKr},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os2::LegacyEncodingOfLocale(c.locale), c.encoding) << c.locale;
}

// Bytes of which the detector says nothing: the locale's code page where they are valid in
// it, else IBM866.
TEST(EncodingDetection, WithoutAGuessTheLocaleDecidesThenIbm866)
{
    const QByteArray bytes = "a\x80\x81\x82";
    const QByteArray saved = qgetenv("LC_ALL");
    const struct {
        const char* locale;
        TextEncoding encoding;
    } cases[] = {
        {"ru_RU.UTF-8", TextEncoding::Cp1251},
        {"de_DE.UTF-8", TextEncoding::Ibm866}, // Windows-1252 has no 0x81
        {"C", TextEncoding::Ibm866},
    };
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.locale);
        EXPECT_EQ(os2::DetectEncoding(bytes), c.encoding) << c.locale;
    }
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
}

} // namespace
