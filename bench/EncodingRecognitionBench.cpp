// Texts of the encodings the detector finds hard, made from words of their languages as short
// notes and as tables (a seeded generator, the same texts each run): the share whose encoding
// is recognised (the text read back as written) by os2::DetectEncoding, against the detector
// library (uchardet) alone, whose answer it starts from, and by DetectEncoding in a session whose
// language is Russian. Also UTF-16 without its mark, UTF-16
// with its mark and one half of a character pair alone, and UTF-8 with a stray Latin-1 byte.
#include "platform/os/EncodingDetection.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <uchardet.h>

#include <memory>
#include <random>
#include <string>
#include <type_traits>

namespace {

using os2::TextEncoding;

// What the library alone names, read as the editor reads a name.
std::optional<TextEncoding> LibraryGuess(const QByteArray& bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                           uchardet_delete);
    uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(detector.get());
    const QByteArray name(uchardet_get_charset(detector.get()));
    if (name == "UTF-16")
        return bytes.startsWith("\xfe\xff") ? TextEncoding::Utf16BeBom : TextEncoding::Utf16LeBom;
    return name.toUpper() == "UHC" ? std::optional(TextEncoding::EucKr) : os2::EncodingOfName(name);
}

bool ReadsAs(const QByteArray& bytes, std::optional<TextEncoding> found, const QString& text)
{
    if (!found)
        return false;
    const QByteArray mark = os2::EncodingPreamble(*found);
    const QByteArrayView body = bytes.startsWith(mark) ? QByteArrayView(bytes).sliced(mark.size()) : bytes;
    return os2::DecodeTextAs(body, *found) == text;
}

struct Kind {
    const char* name;
    TextEncoding encoding;
    const char* words; // blank between them
    enum class Damage { None, NoMark, LoneHalf, StrayByte } damage = Damage::None;
    bool tiny = false; // a word or two, or one row of a table
};

const Kind Kinds[] = {
    {"cp1251", TextEncoding::Cp1251,
     "Иванов Петров Сидоров Москва Тверь город улица дом квартира итого сумма цена товар количество отчёт март "
     "привет мир хорошо спасибо"},
    {"koi8r", TextEncoding::Koi8R,
     "Иванов Петров Сидоров Москва Тверь город улица дом квартира итого сумма цена товар количество отчёт март "
     "привет мир хорошо спасибо"},
    {"cp1251_tiny", TextEncoding::Cp1251,
     "Иванов Петров Сидоров Москва Тверь город улица дом квартира итого сумма цена товар количество отчёт март "
     "привет мир хорошо спасибо",
     Kind::Damage::None, true},
    {"koi8r_tiny", TextEncoding::Koi8R,
     "Иванов Петров Сидоров Москва Тверь город улица дом квартира итого сумма цена товар количество отчёт март "
     "привет мир хорошо спасибо",
     Kind::Damage::None, true},
    {"cp1250", TextEncoding::Cp1250, "Příliš žluťoučký kůň úpěl ďábelské ódy Praha Brno město ulice cena součet"},
    {"iso8859_9", TextEncoding::Iso8859_9, "İstanbul Ankara şehir çabuk güzel ağaç öğrenci yağmur şoför fiyat toplam"},
    {"cp1254", TextEncoding::Cp1254, "İstanbul Ankara şehir çabuk güzel ağaç öğrenci yağmur şoför fiyat toplam €"},
    {"cp737", TextEncoding::Cp737, "Αθήνα Θεσσαλονίκη πόλη οδός τιμή σύνολο καλημέρα ευχαριστώ"},
    {"utf16le_nomark", TextEncoding::Utf16LeBom, "one two three Москва city price total", Kind::Damage::NoMark},
    {"utf16be_nomark", TextEncoding::Utf16BeBom, "one two three Москва city price total", Kind::Damage::NoMark},
    {"utf16le_lone_half", TextEncoding::Utf16LeBom, "one two Москва Größe total", Kind::Damage::LoneHalf},
    {"utf8_stray_byte", TextEncoding::Utf8, "Иванов Петров Москва город улица цена итого", Kind::Damage::StrayByte},
};

// A short note (a line or two) or a table (rows of words and numbers).
QString MakeText(const QStringList& words, std::mt19937& random, bool tiny)
{
    auto word = [&] { return words[int(random() % uint32_t(words.size()))]; };
    QString text;
    if (tiny)
        return random() % 2 == 0 ? word() + u' ' + word() + u'\n'
                                 : word() + u';' + QString::number(random() % 1000) + u'\n';
    if (random() % 2 == 0) {
        const int count = 2 + int(random() % 6);
        for (int i = 0; i < count; ++i)
            text += word() + (i + 1 < count ? QStringLiteral(" ") : QStringLiteral(".\n"));
    } else {
        const int rows = 2 + int(random() % 4);
        for (int r = 0; r < rows; ++r)
            text += word() + u';' + word() + u';' + QString::number(random() % 1000) + u'\n';
    }
    return text;
}

void BM_EncodingsRecognised(benchmark::State& state)
{
    constexpr int TextsEach = 200;
    for (auto _ : state) {
        for (const Kind& kind : Kinds) {
            std::mt19937 random(12345);
            const QStringList words = QString::fromUtf8(kind.words).split(u' ');
            int ours = 0;
            int library = 0;
            int leaning = 0;
            for (int i = 0; i < TextsEach; ++i) {
                const QString text = MakeText(words, random, kind.tiny);
                QByteArray bytes = os2::EncodeText(text, kind.encoding);
                const QString expected = text;
                switch (kind.damage) {
                case Kind::Damage::None:
                    break;
                case Kind::Damage::NoMark:
                    break;
                case Kind::Damage::LoneHalf:
                    bytes = os2::EncodingPreamble(kind.encoding) + bytes.insert(bytes.size() / 4 * 2, "\0\xd8", 2);
                    break;
                case Kind::Damage::StrayByte:
                    bytes.insert(bytes.indexOf(' ') + 1, "caf\xe9 ");
                    break;
                }
                // A damaged text is recognised when it is found in its own encoding (its bad
                // bytes are kept as they are when read).
                const auto recognised = [&](std::optional<TextEncoding> found) {
                    return kind.damage == Kind::Damage::LoneHalf || kind.damage == Kind::Damage::StrayByte
                        ? found && os2::EncodingName(*found) == os2::EncodingName(kind.encoding)
                        : ReadsAs(bytes, found, expected);
                };
                ours += recognised(os2::DetectEncoding(bytes));
                library += recognised(LibraryGuess(bytes));
                // As a Russian session reads it.
                os2::SetPreferredEncodings({TextEncoding::Cp1251});
                leaning += recognised(os2::DetectEncoding(bytes));
                os2::SetPreferredEncodings({});
            }
            state.counters[std::string(kind.name) + "_percent"] = 100.0 * ours / TextsEach;
            state.counters[std::string(kind.name) + "_uchardet_percent"] = 100.0 * library / TextsEach;
            state.counters[std::string(kind.name) + "_russian_session_percent"] = 100.0 * leaning / TextsEach;
        }
    }
}

} // namespace

BENCHMARK(BM_EncodingsRecognised)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
