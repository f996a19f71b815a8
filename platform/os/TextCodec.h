#pragma once
// The encodings a text file is read and written in.
//
// A file is read as UTF-8 when it is valid UTF-8 (a leading byte-order mark is remembered),
// otherwise in the legacy single-byte code page IBM866; it is written back in the encoding
// it was read in. New texts are UTF-8.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace os2 {

enum class TextEncoding { Utf8, Utf8Bom, Ibm866 };

// The text of a file's bytes: UTF-8 when they are valid UTF-8 (a leading byte-order mark
// is dropped and remembered as Utf8Bom), otherwise IBM866. *encoding gets the one used.
QString DecodeText(QByteArrayView bytes, TextEncoding* encoding = nullptr);

// Whether the bytes are valid UTF-8 throughout (the test DecodeText makes).
bool IsValidUtf8(QByteArrayView bytes);

// The text of bytes known to be in an encoding (for Utf8Bom, the bytes after the mark): a
// reader that chose the encoding for a whole file once decodes a part of it.
QString DecodeTextAs(QByteArrayView bytes, TextEncoding encoding);

// The character of an IBM866 byte.
char16_t Ibm866ToUnicode(uint8_t byte);

// The bytes of a text in an encoding (a UTF-8 byte-order mark is not added). Characters
// the code page lacks become "?" and clear *lossless; so does, in UTF-8, half of a
// character of two UTF-16 units standing alone.
QByteArray EncodeText(QStringView text, TextEncoding encoding, bool* lossless = nullptr);

// The position of the first character of the text the encoding lacks (in UTF-8: a lone half
// of a two-unit character); -1 when it holds them all.
qsizetype UnencodableAt(QStringView text, TextEncoding encoding);

// The encoding's name as users know it ("UTF-8", "IBM866").
QString EncodingName(TextEncoding encoding);

// The byte-order mark written in front of a text of this encoding (empty for most).
QByteArray EncodingPreamble(TextEncoding encoding);

} // namespace os2
