#include "platform/os/EncodingDetection.h"

#include <QByteArray>

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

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

} // namespace

TextEncoding DetectEncoding(QByteArrayView bytes)
{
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
        if (bytes.startsWith(mark) && bytes.size() % 2 == 0 && ValidIn(sample.sliced(2), utf16))
            return utf16;
    }
    if (const auto found = EncodingOfGuess(DetectorGuess(sample), sample); found && ValidIn(sample, *found))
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
