#pragma once
// Which encoding a text of unknown origin is in.

#include "platform/os/TextCodec.h"

#include <QByteArrayView>

#include <optional>

namespace os2 {

// The most likely encoding of a text's bytes: UTF-8 (with its byte-order mark or without)
// when they are valid UTF-8, unless they are ISO-2022-JP (seven-bit, with its escapes), else
// DetectNonUtf8Encoding.
TextEncoding DetectEncoding(QByteArrayView bytes);

// For bytes known not to be UTF-8: UTF-16 when they start with its byte-order mark and are
// valid UTF-16; else what the detector (uchardet) finds, where the bytes are valid in it;
// else the locale's legacy code page (LocaleLegacyEncoding) where they are valid in that;
// else IBM866, which holds every byte. Of encodings that read the bytes as the same text,
// the more common is named (ISO-8859-1 before ISO-8859-2 and -15), and a KOI8-R text with
// the letters only KOI8-U has is KOI8-U. Looks at the first 4 MiB.
TextEncoding DetectNonUtf8Encoding(QByteArrayView bytes);

// The legacy code page of a locale name such as "ru_RU.UTF-8" or "de_DE@euro": the one its
// character set names when that is not UTF-8 ("ru_RU.KOI8-R"), else the one texts of its
// language were written in before UTF-8 (Windows-1251 for Russian, Shift_JIS for Japanese).
// None for "C", "POSIX" and languages without one here.
std::optional<TextEncoding> LegacyEncodingOfLocale(QByteArrayView locale);
// The same for the locale of this process (LC_ALL, LC_CTYPE, LANG, the first set).
std::optional<TextEncoding> LocaleLegacyEncoding();

} // namespace os2
