#include "platform/os/EncodingDetection.h"
#include "platform/testing/TestEnvironment.h"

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
        {"Windows-1250", TextEncoding::Cp1250,
         u"Příliš žluťoučký kůň úpěl ďábelské ódy. Dobrý den, jak se máte? Praha je hlavní město České republiky."_qs},
        // Its bytes read the same in ISO-8859-9: the more common is named.
        {"Windows-1254", TextEncoding::Cp1254,
         u"Pijamalı hasta yağız şoföre çabucak güvendi. İstanbul Türkiye'nin en büyük şehridir."_qs},
        {"Windows-1253", TextEncoding::Cp1253,
         u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. Η Αθήνα είναι η πρωτεύουσα της Ελλάδας."_qs},
        {"Windows-1257", TextEncoding::Cp1257,
         u"Įlinkdama fechtuotojo špaga sublykčiojusi pragręžė apvalų arbūzą. Vilnius yra Lietuvos sostinė."_qs},
        {"Windows-1255", TextEncoding::Cp1255, u"דג סקרן שט בים מאוכזב ולפתע מצא חברה. ירושלים היא בירת ישראל."_qs},
        {"Windows-1256", TextEncoding::Cp1256, u"نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق."_qs},
        {"ISO-8859-11", TextEncoding::Iso8859_11, u"เป็นมนุษย์สุดประเสริฐเลิศคุณค่า กว่าบรรดาฝูงสัตว์เดรัจฉาน กรุงเทพมหานครเป็นเมืองหลวง"_qs},
        // Greek of DOS, which the detector does not know: prose, a greeting and a price list.
        {"CP737", TextEncoding::Cp737, u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. Η Αθήνα είναι η πρωτεύουσα της Ελλάδας."_qs},
        {"CP737, short", TextEncoding::Cp737, u"Καλημέρα σας"_qs},
        {"CP737, a table", TextEncoding::Cp737, u"ΕΙΔΟΣ\tΤΙΜΗ\r\nΨωμί\t1.20\r\nΓάλα\t0.90\r\nΤυρί\t4.50\r\n"_qs},
        {"IBM855", TextEncoding::Ibm855,
         u"Съешь же ещё этих мягких французских булок, да выпей чаю. Москва является столицей России."_qs},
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

// UTF-16 without a byte-order mark is told by its NULs, the high bytes of its blanks, digits,
// Latin letters and line ends, in the place of the pair its byte order gives them; a UTF-8
// text with a NUL or two, and bytes of a binary file, are not taken for it.
TEST(EncodingDetection, Utf16WithoutAMarkIsToldByItsNuls)
{
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<TextEncoding> found;
    } cases[] = {
        {"ASCII, LE", os2::EncodeText(u"one two\nthree\n"_qs, TextEncoding::Utf16LeBom), TextEncoding::Utf16LeBom},
        {"ASCII, BE", os2::EncodeText(u"one two\nthree\n"_qs, TextEncoding::Utf16BeBom), TextEncoding::Utf16BeBom},
        {"Russian, LE", os2::EncodeText(u"Привет, мир!\r\nВторая строка.\r\n"_qs, TextEncoding::Utf16LeBom),
         TextEncoding::Utf16LeBom},
        {"Russian, BE", os2::EncodeText(u"Привет, мир!\r\nВторая строка.\r\n"_qs, TextEncoding::Utf16BeBom),
         TextEncoding::Utf16BeBom},
        {"a short one, LE", os2::EncodeText(u"Hi\n"_qs, TextEncoding::Utf16LeBom), TextEncoding::Utf16LeBom},
        {"UTF-8 with a NUL", QByteArray("one\nt\0wo\n", 9), std::nullopt},
        {"UTF-8 with NULs between its lines", QByteArray("first line\0second line\0third line\0", 34), std::nullopt},
        {"binary", QByteArray("\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0>\0\1\0\0\0", 24), std::nullopt},
        {"UTF-16 with a half of a pair alone, no mark",
         os2::EncodeText(u"abc"_qs, TextEncoding::Utf16LeBom) + QByteArray("\0\xd8", 2)
             + os2::EncodeText(u"def\n"_qs, TextEncoding::Utf16LeBom),
         std::nullopt},
        {"a longer one with a half of a pair alone, no mark",
         os2::EncodeText(u"head\nabc"_qs, TextEncoding::Utf16LeBom) + QByteArray("\0\xd8", 2)
             + os2::EncodeText(u"def\nЖ one two three four five\n"_qs, TextEncoding::Utf16LeBom),
         TextEncoding::Utf16LeBom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(os2::DetectUtf16WithoutMark(c.bytes), c.found);
        if (c.found) {
            EXPECT_EQ(os2::DetectEncoding(c.bytes), *c.found);
        }
    }
}

// A few bytes that are no characters stay what they are in a text of their encoding: a UTF-16
// text with its mark and one half of a pair alone is UTF-16, a UTF-8 Russian text with a stray
// Latin-1 letter is UTF-8 (each is read keeping those bytes).
TEST(EncodingDetection, AFewBadBytesLeaveATextInItsEncoding)
{
    const QString russian = u"Съешь же ещё этих мягких французских булок, да выпей чаю.\nМосква является столицей России.\n"_qs;
    const struct {
        const char* what;
        QByteArray bytes;
        TextEncoding found;
    } cases[] = {
        {"UTF-16LE with its mark and a half of a pair alone",
         os2::EncodingPreamble(TextEncoding::Utf16LeBom) + os2::EncodeText(u"Größe "_qs, TextEncoding::Utf16LeBom)
             + QByteArray("\0\xd8", 2) + os2::EncodeText(u"Привет\r\n"_qs, TextEncoding::Utf16LeBom),
         TextEncoding::Utf16LeBom},
        {"UTF-16BE with its mark and a byte left over",
         os2::EncodingPreamble(TextEncoding::Utf16BeBom) + os2::EncodeText(u"Größe\n"_qs, TextEncoding::Utf16BeBom)
             + "x",
         TextEncoding::Utf16BeBom},
        {"UTF-8 Russian with a Latin-1 letter", russian.toUtf8() + "caf\xe9\n" + russian.toUtf8(), TextEncoding::Utf8},
        {"UTF-8 Russian with its mark and a stray byte", "\xef\xbb\xbf" + russian.toUtf8() + "\x80", TextEncoding::Utf8Bom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(os2::EncodingName(os2::DetectEncoding(c.bytes)), os2::EncodingName(c.found));
    }
}

// Short or tabular Cyrillic, which the detector takes for Windows-1252: its letters stand in
// runs as words do, and the code page that makes the most Russian-like letters of them is
// taken; with the session's language Russian, a text of fewer such letters too. A Western text
// with its accented letters here and there stays Western either way.
TEST(EncodingDetection, ShortOrTabularCyrillicIsReadInItsCodePage)
{
    const struct {
        const char* what;
        QString text;
        TextEncoding encoding;
        bool onlyWithALeaning = false;
    } cases[] = {
        {"a table, Windows-1251", u"Фамилия;Имя;Город\nИванов;Иван;Москва\nПетров;Пётр;Тверь\n"_qs, TextEncoding::Cp1251},
        {"a table, KOI8-R", u"Фамилия;Имя;Город\nИванов;Иван;Москва\nПетров;Пётр;Тверь\n"_qs, TextEncoding::Koi8R},
        {"a line, Windows-1251", u"Привет, мир!\n"_qs, TextEncoding::Cp1251},
        {"a line, KOI8-R", u"Привет, мир!\n"_qs, TextEncoding::Koi8R},
        {"capitals, Windows-1251", u"ОТЧЁТ ЗА МАРТ: 1200 РУБ.\n"_qs, TextEncoding::Cp1251},
        {"a word, Windows-1251", u"x = \"да\"\n"_qs, TextEncoding::Cp1251, true},
    };
    // The locale's language leans too: a plain one here.
    const QByteArray lcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = os2::EncodeText(c.text, c.encoding);
        os2::SetPreferredEncodings({});
        if (!c.onlyWithALeaning) {
            EXPECT_EQ(os2::EncodingName(os2::DetectEncoding(bytes)), os2::EncodingName(c.encoding)) << "no leaning";
        }
        os2::SetPreferredEncodings({TextEncoding::Cp1251});
        EXPECT_EQ(os2::EncodingName(os2::DetectEncoding(bytes)), os2::EncodingName(c.encoding)) << "Russian session";
        os2::SetPreferredEncodings({});
        os2::NotePreferredEncoding(TextEncoding::Koi8R);
        if (!c.onlyWithALeaning || c.encoding == TextEncoding::Koi8R) {
            EXPECT_EQ(os2::EncodingName(os2::DetectEncoding(bytes)), os2::EncodingName(c.encoding)) << "KOI8-R chosen last";
        }
    }
    const QByteArray western = os2::EncodeText(u"Le café est très apprécié à Paris; où est la gare?\n"_qs, TextEncoding::Cp1252);
    for (const QList<TextEncoding>& leaning : {QList<TextEncoding>{}, QList<TextEncoding>{TextEncoding::Cp1251}}) {
        os2::SetPreferredEncodings(leaning);
        const TextEncoding found = os2::DetectEncoding(western);
        EXPECT_EQ(os2::DecodeTextAs(western, found), os2::DecodeTextAs(western, TextEncoding::Cp1252));
    }
    os2::SetPreferredEncodings({});
    if (lcAll.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", lcAll);
}

// Every name the detector gives to text that is not UTF-8, as it spells them, is an encoding a
// text can be read in and one the menu offers. (The seven-bit ones, ISO-2022-CN and -KR and
// HZ, are valid UTF-8 and never asked about; UHC is read as EUC-KR, its common part.)
TEST(EncodingDetection, EveryEightBitNameTheDetectorGivesCanBeReadAndChosen)
{
    const char* names[] = {
        "BIG5",         "EUC-JP",       "EUC-KR",       "EUC-TW",       "GB18030",      "SHIFT_JIS",
        "IBM852",       "IBM855",       "IBM866",       "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",
        "ISO-8859-4",   "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",
        "ISO-8859-10",  "ISO-8859-11",  "ISO-8859-13",  "ISO-8859-15",  "ISO-8859-16",  "KOI8-R",
        "MAC-CENTRALEUROPE", "MAC-CYRILLIC", "TIS-620", "VISCII",       "WINDOWS-1250", "WINDOWS-1251",
        "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257",
        "WINDOWS-1258", "UTF-16LE",     "UTF-16BE",     "CP737",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto encoding = os2::EncodingOfName(name);
        ASSERT_TRUE(encoding.has_value());
        EXPECT_TRUE(os2::KnownEncodings().contains(*encoding));
    }
}

// Russian of DOS has its letters where Greek of DOS has its own: a short Russian text is never
// taken for Greek where it is misspelt Greek, nor, where the user chose IBM866 before, where
// it reads about as well as Greek; a short Greek text still is, even then.
TEST(EncodingDetection, ShortRussianOfDosIsNeverReadAsGreek)
{
    const struct {
        const char* what;
        QString text;
        bool greek; // else Russian, IBM866
        bool onlyWithALeaning = false;
    } cases[] = {
        {"a word, its к a final sigma inside", u"Ошибка\n"_qs, false},
        {"a word of two accents", u"Суббота\n"_qs, false},
        {"a word spelt as Greek is", u"Адрес\n"_qs, false, true},
        {"a message", u"Ошибка чтения\n"_qs, false},
        {"a greeting", u"Καλημέρα σας"_qs, true},
        {"a word", u"Ημερομηνία"_qs, true},
    };
    const qor::testing::ScopedEnv plainLocale("LC_ALL", "C");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = os2::EncodeText(c.text, c.greek ? TextEncoding::Cp737 : TextEncoding::Ibm866);
        for (const QList<TextEncoding>& leaning : {QList<TextEncoding>{}, QList<TextEncoding>{TextEncoding::Ibm866}}) {
            if (leaning.isEmpty() && c.onlyWithALeaning)
                continue;
            os2::SetPreferredEncodings(leaning);
            EXPECT_EQ(os2::DetectEncoding(bytes) == TextEncoding::Cp737, c.greek) << "leaning to IBM866: " << leaning.size();
        }
    }
    os2::SetPreferredEncodings({});
}
