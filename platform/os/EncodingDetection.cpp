#include "platform/os/EncodingDetection.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace os2 {

namespace {

constexpr qsizetype SampleSize = 4 << 20;

bool ValidIn(QByteArrayView bytes, TextEncoding encoding)
{
    bool valid = false;
    DecodeTextAs(bytes, encoding, &valid);
    return valid;
}

// What the detector says of the bytes; "" when it finds nothing.
QByteArray DetectorGuess(QByteArrayView bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                           uchardet_delete);
    if (!detector)
        return QByteArray();
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return QByteArray();
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

std::optional<TextEncoding> EncodingOfGuess(const QByteArray& guess, QByteArrayView bytes)
{
    // The detector names the Korean superset after Microsoft; its common part is EUC-KR.
    std::optional<TextEncoding> encoding =
        guess.toUpper() == "UHC" ? std::optional(TextEncoding::EucKr) : EncodingOfName(guess);
    if (!encoding)
        return std::nullopt;
    if (*encoding == TextEncoding::Koi8R) {
        // The places where KOI8-U has Ukrainian letters hold box-drawing signs in KOI8-R,
        // which do not stand amid Cyrillic words.
        static const char ukrainian[] = "\xA4\xA6\xA7\xAD\xB4\xB6\xB7\xBD";
        if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0 && std::strchr(ukrainian, b); }))
            return TextEncoding::Koi8U;
    }
    if (*encoding == TextEncoding::Iso8859_2 || *encoding == TextEncoding::Iso8859_15) {
        // A few accented letters are the same in all three: then the common one is named.
        if (DecodeTextAs(bytes, TextEncoding::Iso8859_1) == DecodeTextAs(bytes, *encoding))
            return TextEncoding::Iso8859_1;
    }
    // An ISO page and the Windows page of its script: the Windows one where it reads the same
    // text, being the more common, and where the ISO one would read control characters
    // (0x80..0x9F), which are letters in the Windows page.
    static constexpr std::pair<TextEncoding, TextEncoding> windowsOf[] = {
        {TextEncoding::Iso8859_2, TextEncoding::Cp1250}, {TextEncoding::Iso8859_7, TextEncoding::Cp1253},
        {TextEncoding::Iso8859_9, TextEncoding::Cp1254}, {TextEncoding::Iso8859_8, TextEncoding::Cp1255},
        {TextEncoding::Iso8859_6, TextEncoding::Cp1256}, {TextEncoding::Iso8859_13, TextEncoding::Cp1257},
    };
    for (const auto& [iso, windows] : windowsOf) {
        if (*encoding != iso)
            continue;
        const QString asIso = DecodeTextAs(bytes, iso);
        bool valid = false;
        const QString asWindows = DecodeTextAs(bytes, windows, &valid);
        const bool controls = std::any_of(asIso.begin(), asIso.end(),
                                          [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0xA0; });
        if (valid && (asIso == asWindows || controls))
            return windows;
    }
    return encoding;
}

// ISO-2022-JP is seven bits a byte, and so valid UTF-8: it is told by its escapes into a JIS
// character set.
bool LooksLikeIso2022Jp(QByteArrayView bytes)
{
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), SampleSize));
    const bool escapes = sample.contains("\x1B$B") || sample.contains("\x1B$@") || sample.contains("\x1B$(D");
    return escapes && ValidIn(sample, TextEncoding::Iso2022Jp);
}

// Units of UTF-16 in a byte order that are half of a character pair standing alone.
qsizetype LoneHalves(QByteArrayView bytes, bool bigEndian)
{
    qsizetype lone = 0;
    bool high = false;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = bigEndian ? char16_t(uint8_t(bytes[i]) << 8 | uint8_t(bytes[i + 1]))
                                    : char16_t(uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i]));
        if (QChar::isLowSurrogate(unit) && high) {
            high = false;
            continue;
        }
        if (high || QChar::isLowSurrogate(unit))
            ++lone;
        high = QChar::isHighSurrogate(unit);
    }
    return lone;
}

// A few units in a thousand that are no characters (one half of a pair alone, a byte left
// over) do not make a UTF-16 text something else: they are kept as the bytes they are.
bool MostlyUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    return LoneHalves(bytes, bigEndian) <= 1 + units / 1000;
}

// Multi-byte UTF-8 characters, and sequences that are none, in the bytes.
struct Utf8Count {
    qsizetype characters = 0;
    qsizetype invalid = 0;
};

Utf8Count CountUtf8(QByteArrayView bytes)
{
    Utf8Count count;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > n) {
            // At the very end a character may be cut by the sample: not counted.
            if (length == 0 || i + length <= n)
                ++count.invalid;
            ++i;
            continue;
        }
        if (IsValidUtf8(bytes.sliced(i, length))) {
            ++count.characters;
            i += length;
        } else {
            ++count.invalid;
            ++i;
        }
    }
    return count;
}

std::mutex& PreferredMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<TextEncoding>& Preferred()
{
    static QList<TextEncoding> preferred;
    return preferred;
}

bool IsCyrillic(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Cp1251:
    case TextEncoding::Koi8R:
    case TextEncoding::Koi8U:
    case TextEncoding::Ibm866:
    case TextEncoding::Iso8859_5:
    case TextEncoding::MacCyrillic:
    case TextEncoding::Ibm855:
        return true;
    default:
        return false;
    }
}

// How often each Russian letter а..я stands in Russian text, in thousandths: what tells
// which code page makes words of a text's bytes.
constexpr int RussianLetterFrequency[32] = {
    80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28, //
    47, 55, 63, 26, 3, 10, 5, 15, 7, 4, 0, 19, 17, 3, 6, 20,
};

int RussianScore(const QString& text, qsizetype* letters)
{
    int score = 0;
    *letters = 0;
    for (const QChar c : text) {
        const char16_t lower = c.toLower().unicode();
        if (lower >= u'а' && lower <= u'я') {
            score += RussianLetterFrequency[lower - u'а'];
            ++*letters;
        } else if (lower == u'ё') {
            score += 5;
            ++*letters;
        }
    }
    return score;
}

// A text of a Cyrillic code page that the detector took for a Western one (short, or a table
// of words and numbers): its letters stand in runs that make words, which the accented
// letters of a Western text do not. The code page whose letters are the most Russian-like
// is named, where they are that; a Cyrillic leaning of the session or the user asks less of
// the runs.
std::optional<TextEncoding> CyrillicReading(QByteArrayView sample, const QList<TextEncoding>& preferred,
                                            bool cyrillicFound)
{
    const bool leaning = std::any_of(preferred.begin(), preferred.end(), IsCyrillic);
    qsizetype high = 0;
    qsizetype inRuns = 0;     // of three letters or more
    qsizetype inShortRuns = 0; // of two or more
    qsizetype run = 0;
    const auto endRun = [&] {
        if (run >= 3)
            inRuns += run;
        if (run >= 2)
            inShortRuns += run;
        run = 0;
    };
    for (const char b : sample) {
        if (uint8_t(b) >= 0xC0) {
            ++high;
            ++run;
        } else {
            endRun();
        }
    }
    endRun();
    // Where the detector found a Cyrillic code page already, only which one is in question.
    // Leaning to it, half of the letters in runs of three do, or a word or two of letters
    // alone (a Central European text has its accented letters alone or in pairs).
    const bool runs = leaning ? high >= 2 && (inRuns * 2 >= high || (high <= 3 && inShortRuns == high))
                              : high >= 8 && inRuns * 10 >= high * 7;
    if (!cyrillicFound && !runs)
        return std::nullopt;
    QList<TextEncoding> candidates = {TextEncoding::Cp1251, TextEncoding::Koi8R};
    for (const TextEncoding e : preferred)
        if (IsCyrillic(e) && !candidates.contains(e))
            candidates.append(e);
    std::optional<TextEncoding> best;
    double bestScore = 0;
    for (const TextEncoding e : candidates) {
        bool valid = false;
        const QString text = DecodeTextAs(sample, e, &valid);
        if (!valid)
            continue;
        qsizetype letters = 0;
        double score = RussianScore(text, &letters);
        // The user's and the session's own leaning tips a close call.
        if (preferred.contains(e))
            score *= 1.05;
        if (letters > 0 && score > bestScore && score / double(letters) >= 45) {
            best = e;
            bestScore = score;
        }
    }
    return best;
}

// How often each Greek letter α..ω stands in Greek text (ς as σ, accents dropped), in
// thousandths.
constexpr int GreekLetterFrequency[25] = {
    120, 8, 17, 19, 82, 4, 50, 13, 82, 40, 28, 35, 67, 6, 98, 40, 45, 80, 80, 40, 8, 11, 1, 12, 16,
};

int GreekScore(const QString& text, qsizetype* letters)
{
    int score = 0;
    *letters = 0;
    for (const QChar c : text) {
        char16_t lower = c.toLower().unicode();
        // The accented small letters (ά έ ή ί ό ύ ώ, and with a diaeresis) as their plain ones.
        switch (lower) {
        case u'ά': lower = u'α'; break;
        case u'έ': lower = u'ε'; break;
        case u'ή': lower = u'η'; break;
        case u'ί': case u'ϊ': case u'ΐ': lower = u'ι'; break;
        case u'ό': lower = u'ο'; break;
        case u'ύ': case u'ϋ': case u'ΰ': lower = u'υ'; break;
        case u'ώ': lower = u'ω'; break;
        case u'ς': lower = u'σ'; break;
        default: break;
        }
        if (lower >= u'α' && lower <= u'ω') {
            score += GreekLetterFrequency[lower - u'α'];
            ++*letters;
        }
    }
    return score;
}

// Whether a word read as Greek breaks its spelling: a final sigma inside it, more than one
// accent, or a capital after a small letter. Russian of IBM866 read as Greek does (its к is ς,
// its с т у ф х ц ч ш щ the accented vowels, its ъ ы ь э ю я accented capitals).
bool MisspeltGreek(QStringView word)
{
    int accents = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (c == u'ς' && i + 1 < word.size())
            return true;
        const QString plain = QString(c).normalized(QString::NormalizationForm_D);
        accents += plain.size() > 1 && plain.contains(QChar(0x0301));
        if (i > 0 && c.isUpper() && word[i - 1].isLower())
            return true;
    }
    return accents > 1;
}

// A Greek text of DOS (CP737), which the detector does not know and takes for a Western one or
// for nothing: its letters, every one a byte of 0x80 or above, stand in runs that make words,
// read as Greek letters throughout, spelt as Greek is in most words, and read more like Greek
// than the same bytes in IBM866 (whose letters stand at the same places) read like Russian:
// clearly more where the user or the session leans to Cyrillic (`cyrillicLeaning`).
bool LooksLikeGreekDos(QByteArrayView sample, bool cyrillicLeaning)
{
    bool valid = false;
    const QString text = DecodeTextAs(sample, TextEncoding::Cp737, &valid);
    if (!valid)
        return false;
    qsizetype high = 0;
    qsizetype inRuns = 0; // of two bytes or more (Greek has words of two letters: "το", "να")
    qsizetype greek = 0;  // high bytes that are Greek letters
    qsizetype run = 0;
    for (qsizetype i = 0; i <= sample.size(); ++i) {
        if (i < sample.size() && uint8_t(sample[i]) >= 0x80) {
            ++high;
            ++run;
            const char16_t c = text.at(i).unicode();
            greek += c >= 0x0386 && c <= 0x03CE;
            continue;
        }
        if (run >= 2)
            inRuns += run;
        run = 0;
    }
    if (high < 3 || greek * 10 < high * 9 || inRuns * 10 < high * 8)
        return false;
    qsizetype words = 0;
    qsizetype misspelt = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end).isLetter())
            ++end;
        ++words;
        misspelt += MisspeltGreek(QStringView(text).sliced(i, end - i));
        i = end;
    }
    if (misspelt * 5 > words)
        return false;
    qsizetype greekLetters = 0;
    const double greekScore = GreekScore(text, &greekLetters);
    qsizetype russianLetters = 0;
    const double russianScore = RussianScore(DecodeTextAs(sample, TextEncoding::Ibm866), &russianLetters);
    const double margin = cyrillicLeaning ? 1.25 : 1.0;
    return greekLetters > 0 && greekScore / double(greekLetters) >= 50
           && (russianLetters == 0
               || greekScore / double(greekLetters) > margin * russianScore / double(russianLetters));
}

} // namespace

void SetPreferredEncodings(const QList<TextEncoding>& encodings)
{
    const std::lock_guard lock(PreferredMutex());
    Preferred() = encodings;
}

void NotePreferredEncoding(TextEncoding encoding)
{
    const std::lock_guard lock(PreferredMutex());
    Preferred().removeAll(encoding);
    Preferred().prepend(encoding);
    while (Preferred().size() > 4)
        Preferred().removeLast();
}

QList<TextEncoding> PreferredEncodings()
{
    const std::lock_guard lock(PreferredMutex());
    return Preferred();
}

std::optional<TextEncoding> DetectUtf16WithoutMark(QByteArrayView bytes)
{
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), SampleSize));
    if (sample.size() < 4 || !sample.contains('\0'))
        return std::nullopt;
    // Blanks, digits, Latin letters and line ends have a NUL as their high byte: in a text
    // of any script one unit in ten or more, always in the same place of the pair, while a
    // NUL unit, which no text holds, is rare.
    const qsizetype units = sample.size() / 2;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    qsizetype zeroUnits = 0;
    for (qsizetype i = 0; i + 1 < sample.size(); i += 2) {
        const bool even = sample[i] == 0;
        const bool odd = sample[i + 1] == 0;
        evenZeros += even;
        oddZeros += odd;
        zeroUnits += even && odd;
    }
    if (zeroUnits * 100 > units)
        return std::nullopt;
    const auto check = [&](qsizetype highZeros, qsizetype lowZeros, TextEncoding encoding, bool bigEndian)
        -> std::optional<TextEncoding> {
        // A NUL or two in a short UTF-8 text are not enough.
        // A half of a character pair alone is kept as its bytes, as in a marked text: read as
        // anything else, the first letter typed would shift every later unit by a byte.
        if (highZeros * 10 >= units && highZeros >= std::min<qsizetype>(8, units / 2 + 1) && lowZeros * 20 <= highZeros
            && MostlyUtf16(sample, bigEndian))
            return encoding;
        return std::nullopt;
    };
    if (const auto le = check(oddZeros, evenZeros, TextEncoding::Utf16LeBom, false))
        return le;
    return check(evenZeros, oddZeros, TextEncoding::Utf16BeBom, true);
}

TextEncoding DetectEncoding(QByteArrayView bytes)
{
    if (const auto utf16 = DetectUtf16WithoutMark(bytes))
        return *utf16;
    if (bytes.startsWith("\xEF\xBB\xBF") && IsValidUtf8(bytes.sliced(3)))
        return TextEncoding::Utf8Bom;
    if (IsValidUtf8(bytes))
        return LooksLikeIso2022Jp(bytes) ? TextEncoding::Iso2022Jp : TextEncoding::Utf8;
    return DetectNonUtf8Encoding(bytes);
}

TextEncoding DetectNonUtf8Encoding(QByteArrayView bytes)
{
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), SampleSize));
    for (const TextEncoding utf16 : {TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const QByteArray mark = EncodingPreamble(utf16);
        if (bytes.startsWith(mark) && MostlyUtf16(sample.sliced(2), utf16 == TextEncoding::Utf16BeBom))
            return utf16;
    }
    if (const auto utf16 = DetectUtf16WithoutMark(sample))
        return *utf16;
    // UTF-8 with a stray byte or two of another encoding (a Latin-1 letter pasted in): its
    // own characters outnumber them four times or more, which the bytes of a code page's text
    // hardly ever make (a letter followed by a sign of 0x80..0xBF).
    {
        const bool marked = sample.startsWith("\xEF\xBB\xBF");
        const Utf8Count count = CountUtf8(marked ? sample.sliced(3) : sample);
        if (count.invalid > 0 && count.characters >= 4 && count.invalid * 4 <= count.characters)
            return marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    }
    const auto found = EncodingOfGuess(DetectorGuess(sample), sample);
    // Any other single-byte page it names for letters in word-like runs may be Cyrillic it
    // could not tell: only a reading that looks like Russian is taken over its answer.
    const bool western = !found || (IsSingleByte(*found) && !IsCyrillic(*found));
    // A short Cyrillic text is read as Windows-1251 or KOI8-R by the detector about as often as
    // not: the code page whose letters read most like Russian is taken, the detector's own
    // answer tipping a close call.
    const bool cyrillic = found && IsCyrillic(*found) && *found != TextEncoding::Koi8U;
    QList<TextEncoding> preferred = PreferredEncodings();
    if (const auto legacy = LocaleLegacyEncoding())
        preferred.append(*legacy);
    if (western) {
        const auto greekLeaning = [](TextEncoding e) {
            return e == TextEncoding::Cp737 || e == TextEncoding::Cp1253 || e == TextEncoding::Iso8859_7;
        };
        const bool cyrillicLeaning = std::any_of(preferred.begin(), preferred.end(), IsCyrillic)
                                     && std::none_of(preferred.begin(), preferred.end(), greekLeaning);
        if (LooksLikeGreekDos(sample, cyrillicLeaning))
            return TextEncoding::Cp737;
    }
    if (western || cyrillic) {
        if (cyrillic)
            preferred.append(*found);
        if (const auto reading = CyrillicReading(sample, preferred, cyrillic))
            return *reading;
    }
    if (found && ValidIn(sample, *found))
        return *found;
    if (const auto legacy = LocaleLegacyEncoding(); legacy && ValidIn(sample, *legacy))
        return *legacy;
    return TextEncoding::Ibm866;
}

std::optional<TextEncoding> LegacyEncodingOfLocale(QByteArrayView locale)
{
    QByteArray name = locale.toByteArray();
    if (const qsizetype at = name.indexOf('@'); at >= 0)
        name.truncate(at);
    QByteArray language = name;
    if (const qsizetype dot = name.indexOf('.'); dot >= 0) {
        language = name.left(dot);
        const QByteArray codeset = name.mid(dot + 1);
        const auto named = EncodingOfName(codeset);
        if (named && *named != TextEncoding::Utf8 && *named != TextEncoding::Utf8Bom)
            return named;
    }
    const QByteArray territory = language.mid(language.indexOf('_') + 1);
    language = language.left(language.indexOf('_')).toLower();
    struct Legacy {
        const char* languages; // " " around each
        TextEncoding encoding;
    };
    static const Legacy table[] = {
        {" ru uk be bg sr mk ", TextEncoding::Cp1251},
        {" pl cs sk hu sl hr ro bs ", TextEncoding::Iso8859_2},
        {" ja ", TextEncoding::ShiftJis},
        {" ko ", TextEncoding::EucKr},
        {" en de fr es it pt nl sv da nb nn no fi is ca eu gl ga af id ms sq br oc fo ", TextEncoding::Cp1252},
    };
    if (language == "zh")
        return territory == "TW" || territory == "HK" ? TextEncoding::Big5 : TextEncoding::Gb18030;
    if (language.isEmpty())
        return std::nullopt;
    for (const Legacy& row : table)
        if (QByteArray(row.languages).contains(' ' + language + ' '))
            return row.encoding;
    return std::nullopt;
}

std::optional<TextEncoding> LocaleLegacyEncoding()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return LegacyEncodingOfLocale(value);
    }
    return std::nullopt;
}

} // namespace os2
