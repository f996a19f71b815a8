#pragma once
// Which encoding a text of unknown origin is in.

#include "platform/os/TextCodec.h"

#include <QByteArrayView>

#include <optional>

namespace os2 {

// The most likely encoding of a text's bytes: UTF-16 without a mark where its NULs show it;
// UTF-8 (with its byte-order mark or without) when they are valid UTF-8, unless they are ISO-2022-JP (seven-bit, with its escapes), else
// DetectNonUtf8Encoding.
TextEncoding DetectEncoding(QByteArrayView bytes);

// For bytes known not to be UTF-8: UTF-16 when they start with its byte-order mark and are
// UTF-16 but for a few units in a thousand (kept as bytes when read), or when their NULs say
// so without a mark (DetectUtf16WithoutMark); UTF-8 when a few stray bytes among many UTF-8
// characters are all that is not (kept as bytes too); else what the detector (uchardet) finds, where the bytes are valid in it;
// else the locale's legacy code page (LocaleLegacyEncoding) where they are valid in that;
// else IBM866, which holds every byte. Of encodings that read the bytes as the same text,
// the more common is named (ISO-8859-1 before ISO-8859-2 and -15), and a KOI8-R text with
// the letters only KOI8-U has is KOI8-U. Where the detector names a single-byte code page of
// another script (or none) for letters that stand in runs as words do, or a Cyrillic one, the
// Cyrillic code page whose letters read most like Russian is taken where one does, more
// readily when the session or the user leans to one (PreferredEncodings). Greek of DOS (CP737),
// which the detector does not know, is taken where its letters make Greek words. Looks at the
// first 4 MiB.
TextEncoding DetectNonUtf8Encoding(QByteArrayView bytes);

// UTF-16 without a byte-order mark, in the byte order its NULs show: the high byte of blanks,
// digits, Latin letters and line ends, one unit in ten or more and always in the same place of
// the pair, with no unit of two NULs to speak of and halves of a character pair alone no more
// than a few in a thousand units (kept as bytes when read, as in a marked text).
// Looked for before UTF-8, which NULs do not disturb. None for any other bytes.
std::optional<TextEncoding> DetectUtf16WithoutMark(QByteArrayView bytes);

// What the session and its user lean to, for where the detector's answer is weak (a short or
// tabular Cyrillic text it takes for Windows-1252): the legacy code page of the session's
// language and the encodings the user chose last, the latest first. For the whole process;
// DetectNonUtf8Encoding adds the locale's legacy code page (LocaleLegacyEncoding).
void SetPreferredEncodings(const QList<TextEncoding>& encodings);
// An encoding the user chose goes first (at most four are kept).
void NotePreferredEncoding(TextEncoding encoding);
QList<TextEncoding> PreferredEncodings();

// The legacy code page of a locale name such as "ru_RU.UTF-8" or "de_DE@euro": the one its
// character set names when that is not UTF-8 ("ru_RU.KOI8-R"), else the one texts of its
// language were written in before UTF-8 (Windows-1251 for Russian, Shift_JIS for Japanese).
// None for "C", "POSIX" and languages without one here.
std::optional<TextEncoding> LegacyEncodingOfLocale(QByteArrayView locale);
// The same for the locale of this process (LC_ALL, LC_CTYPE, LANG, the first set).
std::optional<TextEncoding> LocaleLegacyEncoding();

} // namespace os2
