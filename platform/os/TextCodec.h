#pragma once
// The encodings a text file is read and written in.
//
// A file is read as UTF-8 when it is valid UTF-8 (a leading byte-order mark is remembered),
// otherwise in the encoding a detector finds most likely (EncodingDetection.h); it is written
// back in the encoding it was read in. New texts are UTF-8. The single-byte code pages are
// decoded through tables; the others through the C library's converter (iconv).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace os2 {

enum class TextEncoding {
    Utf8,
    Utf8Bom,
    Ibm866,
    Utf16LeBom,
    Utf16BeBom,
    Cp1251,
    Koi8R,
    Koi8U,
    Cp1252,
    Iso8859_1,
    Iso8859_2,
    Iso8859_5,
    Iso8859_15,
    Cp437,
    Cp850,
    ShiftJis,
    EucJp,
    Iso2022Jp,
    Gbk,
    Gb18030,
    Big5,
    EucKr,
    Cp1250,
    Cp1253,
    Cp1254,
    Cp1255,
    Cp1256,
    Cp1257,
    Cp1258,
    Iso8859_3,
    Iso8859_4,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    Iso8859_10,
    Iso8859_11,
    Iso8859_13,
    Iso8859_16,
    Cp737,
    Ibm852,
    Ibm855,
    MacCyrillic,
    MacCentralEurope,
    Viscii,
    EucTw,
};
// How many encodings there are: one past the last.
constexpr size_t TextEncodingCount = size_t(TextEncoding::EucTw) + 1;

// Every encoding a text can be read and written in, in the order a menu offers them.
const QList<TextEncoding>& KnownEncodings();

// The text of a file's bytes: UTF-8 when they are valid UTF-8 (a leading byte-order mark
// is dropped and remembered as Utf8Bom), otherwise IBM866. *encoding gets the one used.
// For the suite's own files, which are one or the other; a user's text goes through
// DetectEncoding.
QString DecodeText(QByteArrayView bytes, TextEncoding* encoding = nullptr);

// Whether the bytes are valid UTF-8 throughout (the test DecodeText makes).
bool IsValidUtf8(QByteArrayView bytes);

// The text of bytes known to be in an encoding (for an encoding with a byte-order mark, the
// bytes after the mark). A byte sequence the encoding does not define becomes U+FFFD, except
// in a single-byte code page, where a byte with no character of its own becomes the
// character of the same number (U+0080..U+00FF) where that is free, so that it is written
// back as it was. *valid (when given) says whether every byte was defined.
QString DecodeTextAs(QByteArrayView bytes, TextEncoding encoding, bool* valid = nullptr);

// Decodes a text that comes in parts of any size: a character cut between two parts is
// decoded whole.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    QString Decode(QByteArrayView part);
    // The end of the text: an unfinished character becomes U+FFFD.
    QString Finish();
    // Whether every byte so far was defined in the encoding.
    bool Valid() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The character of an IBM866 byte.
char16_t Ibm866ToUnicode(uint8_t byte);

// The bytes of a text in an encoding (a byte-order mark is not added). Characters the
// encoding lacks become "?" and clear *lossless; so does, in UTF-8 and UTF-16, half of a
// character of two UTF-16 units standing alone.
QByteArray EncodeText(QStringView text, TextEncoding encoding, bool* lossless = nullptr);

// The position of the first character of the text the encoding lacks (in UTF-8: a lone half
// of a two-unit character); -1 when it holds them all.
qsizetype UnencodableAt(QStringView text, TextEncoding encoding);

// Whether each byte of the encoding is a character of its own (the code pages).
bool IsSingleByte(TextEncoding encoding);
// Whether a line end of the encoding is the byte CR or LF, which no other character's bytes
// hold (every encoding but UTF-16).
bool HasByteLineEnds(TextEncoding encoding);

// The encoding's name as users know it ("UTF-8", "Windows-1251", "Shift_JIS").
QString EncodingName(TextEncoding encoding);
// The encoding of a name: the names EncodingName gives and the usual others ("CP1251",
// "latin1", "SJIS"), in any letter case.
std::optional<TextEncoding> EncodingOfName(QByteArrayView name);

// The byte-order mark written in front of a text of this encoding (empty for most).
QByteArray EncodingPreamble(TextEncoding encoding);

} // namespace os2
