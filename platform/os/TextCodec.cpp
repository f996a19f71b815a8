#include "platform/os/TextCodec.h"

#include <QStringDecoder>

#include <array>

namespace os2 {

namespace {

constexpr char16_t Ibm866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

int Ibm866FromUnicode(char16_t c)
{
    if (c < 0x80)
        return c;
    for (int i = 0; i < 128; ++i)
        if (Ibm866High[i] == c)
            return 0x80 + i;
    return -1;
}

// A decoder that keeps a U+FEFF after the byte-order mark, or in front of a part of a file.
constexpr auto keepEveryCharacter = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

} // namespace

char16_t Ibm866ToUnicode(uint8_t byte)
{
    return byte < 0x80 ? char16_t(byte) : Ibm866High[byte - 0x80];
}

bool IsValidUtf8(QByteArrayView bytes)
{
    // Qt's check makes no text: a file of many megabytes is looked at, not copied.
    return bytes.isValidUtf8();
}

QString DecodeTextAs(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding != TextEncoding::Ibm866) {
        // QString::fromUtf8 drops a U+FEFF in front; here it is a character of the text.
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(bytes);
        QStringDecoder decoder(QStringDecoder::Utf8, keepEveryCharacter);
        return decoder.decode(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Ibm866ToUnicode(uint8_t(bytes[i])));
    return text;
}

QString DecodeText(QByteArrayView bytes, TextEncoding* encoding)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    TextEncoding used = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    auto decoder = QStringDecoder(QStringDecoder::Utf8, keepEveryCharacter);
    QString text = decoder.decode(bom ? bytes.sliced(3) : bytes);
    if (decoder.hasError()) {
        used = TextEncoding::Ibm866;
        text = DecodeTextAs(bytes, used);
    }
    if (encoding)
        *encoding = used;
    return text;
}

QByteArray EncodeText(QStringView text, TextEncoding encoding, bool* lossless)
{
    if (lossless)
        *lossless = true;
    if (encoding != TextEncoding::Ibm866) {
        // Half of a character outside the Basic Multilingual Plane, alone, has no UTF-8.
        if (lossless)
            *lossless = UnencodableAt(text, encoding) < 0;
        return text.toUtf8();
    }
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = Ibm866FromUnicode(text[i].unicode());
        if (b < 0) {
            b = '?';
            if (lossless)
                *lossless = false;
        }
        out[i] = char(b);
    }
    return out;
}

qsizetype UnencodableAt(QStringView text, TextEncoding encoding)
{
    if (encoding != TextEncoding::Ibm866) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isSurrogate())
                continue;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else
                return i;
        }
        return -1;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        if (Ibm866FromUnicode(text[i].unicode()) < 0)
            return i;
    return -1;
}

QString EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Ibm866 ? QStringLiteral("IBM866") : QStringLiteral("UTF-8");
}

QByteArray EncodingPreamble(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}

} // namespace os2
