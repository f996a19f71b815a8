/*
 * Converts text between QString and byte encodings and names those encodings. A table in
 * enumeration order gives each encoding a display name, an iconv name, aliases and one of four
 * kinds, and the kind picks the path. UTF-8 goes through Qt, UTF-16 is done by hand, single-byte
 * code pages use tables built lazily from iconv (or a built-in one), and the rest go through
 * iconv. TextDecoder decodes in parts, holding bytes of a cut character until the next part or
 * Finish. Encoding writes "?" for what the encoding cannot hold and reports the first such
 * position.
 */
#include "platform/os/TextCodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace os2 {

namespace {

// Characters for bytes 0x80 to 0xFF of IBM866. BuildTable copies them instead of asking iconv, and
// Ibm866ToUnicode reads them directly, so this code page works even without a converter.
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

// Chooses the decoding and encoding path of each encoding.
enum class Kind { Utf8, SingleByte, Utf16, Converter };

struct EncodingInfo {
    TextEncoding encoding;
    const char* name;      // as users know it
    const char* converter; // iconv's name
    Kind kind;
    // EncodingOfName compares these after upper-casing its input, so they must be upper case to
    // match.
    const char* aliases;   // other names, "|" between them
};

// In the order of the enumeration.
constexpr EncodingInfo Encodings[] = {
    {TextEncoding::Utf8, "UTF-8", "UTF-8", Kind::Utf8, "UTF8"},
    {TextEncoding::Utf8Bom, "UTF-8 BOM", "UTF-8", Kind::Utf8, "UTF-8-BOM"},
    {TextEncoding::Ibm866, "IBM866", "IBM866", Kind::SingleByte, "CP866|866"},
    {TextEncoding::Utf16LeBom, "UTF-16LE BOM", "UTF-16LE", Kind::Utf16, "UTF-16LE|UTF-16|UTF-16LE-BOM"},
    {TextEncoding::Utf16BeBom, "UTF-16BE BOM", "UTF-16BE", Kind::Utf16, "UTF-16BE|UTF-16BE-BOM"},
    {TextEncoding::Cp1251, "Windows-1251", "CP1251", Kind::SingleByte, "CP1251|WIN-1251|1251"},
    {TextEncoding::Koi8R, "KOI8-R", "KOI8-R", Kind::SingleByte, "KOI8"},
    {TextEncoding::Koi8U, "KOI8-U", "KOI8-U", Kind::SingleByte, ""},
    {TextEncoding::Cp1252, "Windows-1252", "CP1252", Kind::SingleByte, "CP1252|1252"},
    {TextEncoding::Iso8859_1, "ISO-8859-1", "ISO-8859-1", Kind::SingleByte, "LATIN1|ISO8859-1|ISO_8859-1"},
    {TextEncoding::Iso8859_2, "ISO-8859-2", "ISO-8859-2", Kind::SingleByte, "LATIN2|ISO8859-2|ISO_8859-2"},
    {TextEncoding::Iso8859_5, "ISO-8859-5", "ISO-8859-5", Kind::SingleByte, "ISO8859-5|ISO_8859-5"},
    {TextEncoding::Iso8859_15, "ISO-8859-15", "ISO-8859-15", Kind::SingleByte, "LATIN9|ISO8859-15|ISO_8859-15"},
    {TextEncoding::Cp437, "CP437", "CP437", Kind::SingleByte, "IBM437|437"},
    {TextEncoding::Cp850, "CP850", "CP850", Kind::SingleByte, "IBM850|850"},
    // As Windows wrote it: 0x5C is "\\" and 0x7E "~", as in every other code page here.
    {TextEncoding::ShiftJis, "Shift_JIS", "CP932", Kind::Converter, "SJIS|SHIFT-JIS|MS_KANJI|WINDOWS-31J"},
    {TextEncoding::EucJp, "EUC-JP", "EUC-JP", Kind::Converter, "EUCJP|UJIS"},
    {TextEncoding::Iso2022Jp, "ISO-2022-JP", "ISO-2022-JP", Kind::Converter, ""},
    {TextEncoding::Gbk, "GBK", "GBK", Kind::Converter, "CP936"},
    {TextEncoding::Gb18030, "GB18030", "GB18030", Kind::Converter, ""},
    {TextEncoding::Big5, "Big5", "BIG5", Kind::Converter, "BIG-5"},
    {TextEncoding::EucKr, "EUC-KR", "EUC-KR", Kind::Converter, "EUCKR"},
    {TextEncoding::Cp1250, "Windows-1250", "CP1250", Kind::SingleByte, "CP1250|1250"},
    {TextEncoding::Cp1253, "Windows-1253", "CP1253", Kind::SingleByte, "CP1253|1253"},
    {TextEncoding::Cp1254, "Windows-1254", "CP1254", Kind::SingleByte, "CP1254|1254"},
    {TextEncoding::Cp1255, "Windows-1255", "CP1255", Kind::SingleByte, "CP1255|1255"},
    {TextEncoding::Cp1256, "Windows-1256", "CP1256", Kind::SingleByte, "CP1256|1256"},
    {TextEncoding::Cp1257, "Windows-1257", "CP1257", Kind::SingleByte, "CP1257|1257"},
    // Read byte by byte: a mark stays a character of its own, so that it is written back.
    {TextEncoding::Cp1258, "Windows-1258", "CP1258", Kind::SingleByte, "CP1258|1258"},
    {TextEncoding::Iso8859_3, "ISO-8859-3", "ISO-8859-3", Kind::SingleByte, "LATIN3|ISO8859-3|ISO_8859-3"},
    {TextEncoding::Iso8859_4, "ISO-8859-4", "ISO-8859-4", Kind::SingleByte, "LATIN4|ISO8859-4|ISO_8859-4"},
    {TextEncoding::Iso8859_6, "ISO-8859-6", "ISO-8859-6", Kind::SingleByte, "ISO8859-6|ISO_8859-6"},
    {TextEncoding::Iso8859_7, "ISO-8859-7", "ISO-8859-7", Kind::SingleByte, "ISO8859-7|ISO_8859-7"},
    {TextEncoding::Iso8859_8, "ISO-8859-8", "ISO-8859-8", Kind::SingleByte, "ISO8859-8|ISO_8859-8"},
    {TextEncoding::Iso8859_9, "ISO-8859-9", "ISO-8859-9", Kind::SingleByte, "LATIN5|ISO8859-9|ISO_8859-9"},
    {TextEncoding::Iso8859_10, "ISO-8859-10", "ISO-8859-10", Kind::SingleByte, "LATIN6|ISO8859-10|ISO_8859-10"},
    {TextEncoding::Iso8859_11, "ISO-8859-11", "ISO-8859-11", Kind::SingleByte, "TIS-620|TIS620|ISO8859-11"},
    {TextEncoding::Iso8859_13, "ISO-8859-13", "ISO-8859-13", Kind::SingleByte, "LATIN7|ISO8859-13|ISO_8859-13"},
    {TextEncoding::Iso8859_16, "ISO-8859-16", "ISO-8859-16", Kind::SingleByte, "LATIN10|ISO8859-16|ISO_8859-16"},
    {TextEncoding::Cp737, "CP737", "CP737", Kind::SingleByte, "IBM737|737"},
    {TextEncoding::Ibm852, "IBM852", "IBM852", Kind::SingleByte, "CP852|852"},
    {TextEncoding::Ibm855, "IBM855", "IBM855", Kind::SingleByte, "CP855|855"},
    {TextEncoding::MacCyrillic, "Mac-Cyrillic", "MAC-CYRILLIC", Kind::SingleByte, "MACCYRILLIC|X-MAC-CYRILLIC"},
    {TextEncoding::MacCentralEurope, "Mac-CentralEurope", "MAC-CENTRALEUROPE", Kind::SingleByte,
     "MACCENTRALEUROPE|X-MAC-CE"},
    {TextEncoding::Viscii, "VISCII", "VISCII", Kind::SingleByte, ""},
    {TextEncoding::EucTw, "EUC-TW", "EUC-TW", Kind::Converter, "EUCTW"},
};
constexpr size_t EncodingCount = std::size(Encodings);
// InfoOf indexes this table by the enumerator's value. This check guards the count, while the
// order of the rows keeps each row with its encoding.
static_assert(EncodingCount == TextEncodingCount);

const EncodingInfo& InfoOf(TextEncoding encoding)
{
    return Encodings[size_t(encoding)];
}

// The UTF-16 the converter reads and writes: the order of a char16_t in memory.
const char* const HostUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
// Read for malformed input, and used for bytes a code page leaves undefined when their own number
// is taken; Byte never encodes it.
constexpr char16_t Replacement = 0xFFFD;

// A single-byte code page: ASCII below 0x80, a table above.
struct SingleByteTable {
    // high[i] is the character for byte 0x80 + i, and defined[i] tells whether the code page
    // itself gives it.
    char16_t high[128] = {};
    bool defined[128] = {};
    // Pairs of character and byte, searched by binary search to turn a character back into its
    // byte.
    std::array<std::pair<char16_t, uint8_t>, 128> sorted; // for encoding

    void Sort()
    {
        // Sorting pairs by character, then byte, means that when two bytes share a character,
        // lower_bound finds the lower byte.
        for (int i = 0; i < 128; ++i)
            sorted[size_t(i)] = {high[i], uint8_t(0x80 + i)};
        std::sort(sorted.begin(), sorted.end());
    }
    int Byte(char16_t c) const
    {
        // ASCII maps to itself without the table. A character above it with no entry gives -1,
        // which callers turn into "?".
        if (c < 0x80)
            return c;
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<char16_t, uint8_t>(c, 0));
        return it != sorted.end() && it->first == c && c != Replacement ? it->second : -1;
    }
};

SingleByteTable BuildTable(TextEncoding encoding)
{
    SingleByteTable table;
    if (encoding == TextEncoding::Ibm866) {
        // IBM866 defines every byte, so the undefined-byte pass below has nothing to do for it.
        std::copy(std::begin(Ibm866High), std::end(Ibm866High), table.high);
        std::fill(std::begin(table.defined), std::end(table.defined), true);
        table.Sort();
        return table;
    }
    const iconv_t cd = iconv_open(HostUtf16, InfoOf(encoding).converter);
    for (int b = 0x80; b < 0x100; ++b) {
        // If the converter cannot be opened, every byte stays undefined and is filled in by the
        // pass below.
        if (cd == iconv_t(-1))
            break;
        char in = char(b);
        char16_t out[2];
        char* inp = &in;
        auto* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // Resets the shift state, so one byte's conversion cannot change the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A converter that may join a letter with a mark after it (Windows-1255, -1258) holds
        // the letter back until it is flushed.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1)
            && iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1) && outLeft == sizeof out - 2) {
            table.high[b - 0x80] = out[0];
            table.defined[b - 0x80] = true;
        }
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    // A byte the code page leaves undefined stands for the character of its number, so that
    // it is written back as it was, unless another byte is that character.
    for (int i = 0; i < 128; ++i) {
        if (table.defined[i])
            continue;
        // For example, if byte 0x90 is undefined and no other byte gives U+0090, it reads as
        // U+0090 and Byte(U+0090) writes 0x90 again.
        const char16_t same = char16_t(0x80 + i);
        const bool taken = std::any_of(std::begin(table.high), std::end(table.high),
                                       [&](char16_t c) { return c == same; });
        // If another byte already gives that character, this byte becomes U+FFFD, which Byte
        // refuses, so encoding never sends the character to the wrong byte.
        table.high[i] = taken ? Replacement : same;
    }
    table.Sort();
    return table;
}

const SingleByteTable& TableOf(TextEncoding encoding)
{
    // Only the slots of single-byte encodings are ever filled; each is built on first use.
    static std::array<SingleByteTable, EncodingCount> tables;
    static std::array<std::once_flag, EncodingCount> built;
    const size_t i = size_t(encoding);
    // call_once builds a table once even when threads ask at the same time, and every caller
    // afterwards sees the finished table.
    std::call_once(built[i], [&] { tables[i] = BuildTable(encoding); });
    return tables[i];
}

// The converters of this thread, opened once each and set back to their initial state for
// every use.
class Converters {
public:
    ~Converters()
    {
        for (auto& direction : m_cds)
            for (iconv_t cd : direction)
                if (cd != iconv_t(-1))
                    iconv_close(cd);
    }
    iconv_t Encoder(TextEncoding encoding) { return Get(encoding, true); }

private:
    iconv_t Get(TextEncoding encoding, bool encode)
    {
        // Index 1 holds encoders and index 0 decoders. A failed open leaves -1, so the next call
        // tries again.
        iconv_t& cd = m_cds[encode][size_t(encoding)];
        if (cd == iconv_t(-1))
            cd = encode ? iconv_open(InfoOf(encoding).converter, HostUtf16)
                        : iconv_open(HostUtf16, InfoOf(encoding).converter);
        if (cd != iconv_t(-1))
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    // Every slot starts as -1, which both Get and the destructor read as not opened.
    std::array<std::array<iconv_t, EncodingCount>, 2> m_cds = [] {
        std::array<std::array<iconv_t, EncodingCount>, 2> cds;
        for (auto& direction : cds)
            direction.fill(iconv_t(-1));
        return cds;
    }();
};

thread_local Converters converters;

// A decoder that keeps a U+FEFF after the byte-order mark, or in front of a part of a file.
constexpr auto keepEveryCharacter = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// The position of a lone half of a two-unit character; -1 when there is none.
qsizetype LoneSurrogateAt(QStringView text)
{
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

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian, bool* valid)
{
    // The bytes are taken as they are, so a byte-order mark at the start becomes a U+FEFF in the
    // text.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const uint8_t a = uint8_t(bytes[i]);
        const uint8_t b = uint8_t(bytes[i + 1]);
        // Little-endian bytes 41 00 give U+0041, as do big-endian bytes 00 41.
        out[i / 2] = QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    if (valid)
        *valid = bytes.size() % 2 == 0 && LoneSurrogateAt(text) < 0;
    // An odd last byte is not paired; it becomes one U+FFFD at the end, and the text is reported
    // as not valid.
    if (bytes.size() % 2)
        text += QChar(Replacement);
    return text;
}

} // namespace

const QList<TextEncoding>& KnownEncodings()
{
    // This order differs from the table's: the encodings listed after the comment are grouped at
    // the end.
    static const QList<TextEncoding> all = {
        TextEncoding::Utf8,      TextEncoding::Utf8Bom,   TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom,
        TextEncoding::Ibm866,    TextEncoding::Cp1251,    TextEncoding::Koi8R,      TextEncoding::Koi8U,
        TextEncoding::Iso8859_5, TextEncoding::Cp1252,    TextEncoding::Iso8859_1,  TextEncoding::Iso8859_15,
        TextEncoding::Iso8859_2, TextEncoding::Cp437,     TextEncoding::Cp850,      TextEncoding::ShiftJis,
        TextEncoding::EucJp,     TextEncoding::Iso2022Jp, TextEncoding::Gbk,        TextEncoding::Gb18030,
        TextEncoding::Big5,      TextEncoding::EucKr,
        // Those of other scripts and lands.
        TextEncoding::Cp1250, TextEncoding::Ibm852, TextEncoding::MacCentralEurope,
        TextEncoding::Iso8859_16, TextEncoding::Cp1253, TextEncoding::Iso8859_7, TextEncoding::Cp737,
        TextEncoding::Cp1254, TextEncoding::Iso8859_9, TextEncoding::Iso8859_3, TextEncoding::Cp1257,
        TextEncoding::Iso8859_4, TextEncoding::Iso8859_10, TextEncoding::Iso8859_13, TextEncoding::Ibm855,
        TextEncoding::MacCyrillic, TextEncoding::Cp1255, TextEncoding::Iso8859_8, TextEncoding::Cp1256,
        TextEncoding::Iso8859_6, TextEncoding::Iso8859_11, TextEncoding::Cp1258, TextEncoding::Viscii,
        TextEncoding::EucTw,
    };
    return all;
}

char16_t Ibm866ToUnicode(uint8_t byte)
{
    // Gives the same characters DecodeTextAs gives for IBM866, without building a table.
    return byte < 0x80 ? char16_t(byte) : Ibm866High[byte - 0x80];
}

bool IsValidUtf8(QByteArrayView bytes)
{
    // Qt's check makes no text: a file of many megabytes is looked at, not copied.
    return bytes.isValidUtf8();
}

// ---- Decoding ---------------------------------------------------------------------------------

namespace {

// How many bytes at the end begin a UTF-8 character that is not complete yet.
qsizetype IncompleteUtf8Tail(QByteArrayView bytes)
{
    // Walks back over continuation bytes to the lead byte, at most three bytes. With E2 82 at the
    // end, back 2 finds E2, which starts three bytes, so 2 bytes wait. With E2 82 AC complete,
    // back 3 finds E2 and nothing waits. Three continuation bytes with no lead byte end the loop,
    // and 0 is returned.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const uint8_t b = uint8_t(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

// Holds one decoder's state across parts. valid only turns false, never back, and pending carries
// a cut character for the UTF-8 and converter paths.
struct TextDecoder::Impl {
    TextEncoding encoding;
    Kind kind;
    bool valid = true;
    iconv_t cd = iconv_t(-1);
    QByteArray pending; // the start of a character cut by the end of a part

    // Decodes what can be decoded; a cut character at the end stays pending unless `last`.
    QString Convert(QByteArrayView bytes, bool last)
    {
        QString text;
        // Bytes held back from the previous part go first, so a character cut between parts is
        // joined again.
        QByteArray joined = pending + bytes.toByteArray();
        pending.clear();
        if (cd == iconv_t(-1)) {
            valid = false;
            // Without a converter, every byte of this part and any held bytes becomes one U+FFFD.
            return QString(joined.size(), QChar(Replacement));
        }
        char* in = joined.data();
        size_t inLeft = size_t(joined.size());
        char16_t buffer[4096];
        // After a bad sequence the decoder skips one byte, or two for UTF-16 so as to stay on unit
        // boundaries.
        const size_t step = kind == Kind::Utf16 ? 2 : 1;
        while (inLeft > 0) {
            auto* out = reinterpret_cast<char*>(buffer);
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            // Appended before the error is looked at, since iconv has already written what it
            // converted before stopping.
            text.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
            // E2BIG only means the buffer is full, so the loop goes round with a fresh one.
            if (rc != size_t(-1) || error == E2BIG)
                continue;
            // EINVAL marks an incomplete sequence at the end. It is kept for the next part, unless
            // this is the last call, where it becomes U+FFFD.
            if (error == EINVAL && !last) {
                pending = QByteArray(in, qsizetype(inLeft));
                break;
            }
            // A sequence the encoding does not define, or cut by the end of the text.
            valid = false;
            text += QChar(Replacement);
            const size_t skip = std::min(step, inLeft);
            in += skip;
            inLeft -= skip;
        }
        if (last) {
            auto* out = reinterpret_cast<char*>(buffer);
            size_t outLeft = sizeof buffer;
            // Empties what the converter still holds at the end.
            iconv(cd, nullptr, nullptr, &out, &outLeft);
            text.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
        }
        return text;
    }
};

TextDecoder::TextDecoder(TextEncoding encoding) : m(std::make_unique<Impl>())
{
    m->encoding = encoding;
    m->kind = InfoOf(encoding).kind;
    // UTF-8 and single-byte encodings decode without iconv, so only the other two kinds open one
    // here.
    if (m->kind == Kind::Utf16 || m->kind == Kind::Converter)
        m->cd = iconv_open(HostUtf16, InfoOf(encoding).converter);
}

TextDecoder::~TextDecoder()
{
    if (m->cd != iconv_t(-1))
        iconv_close(m->cd);
}

QString TextDecoder::Decode(QByteArrayView part)
{
    switch (m->kind) {
    case Kind::Utf8: {
        // Whole characters now; the start of one cut by the end of the part waits for the
        // next.
        const QByteArray joined = m->pending + part.toByteArray();
        // For example, a part ending in E2 82 decodes all but those two bytes, which wait for the
        // next part.
        const qsizetype whole = joined.size() - IncompleteUtf8Tail(joined);
        m->pending = joined.mid(whole);
        bool valid = true;
        // A part that begins with a byte-order mark keeps it as U+FEFF, through DecodeTextAs.
        QString text = DecodeTextAs(QByteArrayView(joined).first(whole), m->encoding, &valid);
        m->valid = m->valid && valid;
        return text;
    }
    case Kind::SingleByte: {
        bool valid = true;
        // Single-byte code pages never cut a character, so each part decodes on its own.
        QString text = DecodeTextAs(part, m->encoding, &valid);
        m->valid = m->valid && valid;
        return text;
    }
    default: return m->Convert(part, false);
    }
}

QString TextDecoder::Finish()
{
    if (m->kind == Kind::Utf8) {
        if (m->pending.isEmpty())
            return QString();
        // Any number of held bytes becomes one U+FFFD, and the text is reported as not valid.
        m->pending.clear();
        m->valid = false;
        return QString(QChar(Replacement));
    }
    if (m->kind == Kind::SingleByte)
        return QString();
    // An empty last call reports held bytes as U+FFFD and empties the converter.
    return m->Convert(QByteArrayView(), true);
}

bool TextDecoder::Valid() const
{
    return m->valid;
}

QString DecodeTextAs(QByteArrayView bytes, TextEncoding encoding, bool* valid)
{
    // Starts as true; each path may only turn it false.
    if (valid)
        *valid = true;
    switch (InfoOf(encoding).kind) {
    case Kind::Utf8:
        if (valid)
            *valid = IsValidUtf8(bytes);
        // QString::fromUtf8 drops a U+FEFF in front; here it is a character of the text.
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(bytes);
        // Reached only with a leading mark; the decoder keeps it as U+FEFF.
        return QStringDecoder(QStringDecoder::Utf8, keepEveryCharacter).decode(bytes);
    case Kind::SingleByte: {
        const SingleByteTable& table = TableOf(encoding);
        QString text(bytes.size(), Qt::Uninitialized);
        QChar* out = text.data();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uint8_t b = uint8_t(bytes[i]);
            if (b < 0x80) {
                out[i] = QChar(b);
            } else {
                // An undefined byte still gives its table character (its own number or U+FFFD),
                // but the text is reported as not valid.
                out[i] = QChar(table.high[b - 0x80]);
                if (valid && !table.defined[b - 0x80])
                    *valid = false;
            }
        }
        return text;
    }
    case Kind::Utf16: return DecodeUtf16(bytes, encoding == TextEncoding::Utf16BeBom, valid);
    case Kind::Converter: break;
    }
    // A one-shot decoder with Finish, so a cut character at the end becomes U+FFFD rather than
    // being lost.
    TextDecoder decoder(encoding);
    QString text = decoder.Decode(bytes);
    text += decoder.Finish();
    if (valid)
        *valid = decoder.Valid();
    return text;
}

// Guesses the encoding: UTF-8 if the bytes decode without error, otherwise IBM866, which defines
// every byte, so the guess always gives text.
QString DecodeText(QByteArrayView bytes, TextEncoding* encoding)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    TextEncoding used = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    auto decoder = QStringDecoder(QStringDecoder::Utf8, keepEveryCharacter);
    // The mark is cut off here; Utf8Bom records it, and EncodingPreamble writes it back. EF BB BF
    // 41 gives "A" and Utf8Bom. A second U+FEFF after the mark stays in the text.
    QString text = decoder.decode(bom ? bytes.sliced(3) : bytes);
    if (decoder.hasError()) {
        used = TextEncoding::Ibm866;
        // The fallback decodes all the bytes again, a leading mark included.
        text = DecodeTextAs(bytes, used);
    }
    if (encoding)
        *encoding = used;
    return text;
}

// ---- Encoding ---------------------------------------------------------------------------------

namespace {

// Writes no byte-order mark; EncodingPreamble supplies it. "A" gives 41 00 in little-endian order.
QByteArray EncodeUtf16(QStringView text, bool bigEndian, qsizetype* lost)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    *lost = -1;
    const auto put = [&](char16_t c) {
        out += char(bigEndian ? c >> 8 : c & 0xFF);
        out += char(bigEndian ? c & 0xFF : c >> 8);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            put(c.unicode());
            put(text[++i].unicode());
        } else if (c.isSurrogate()) {
            // A lone half becomes a "?" unit; *lost keeps the first such position.
            put(u'?');
            if (*lost < 0)
                *lost = i;
        } else {
            put(c.unicode());
        }
    }
    return out;
}

// Through the converter: a character it refuses is written as "?" in the encoding.
QByteArray ConverterEncode(QStringView text, TextEncoding encoding, qsizetype* lost)
{
    *lost = -1;
    const iconv_t cd = converters.Encoder(encoding);
    QByteArray out;
    if (cd == iconv_t(-1)) {
        *lost = text.isEmpty() ? -1 : 0;
        return QByteArray(text.size(), '?');
    }
    // Returns 0 once all the input is taken. Otherwise it returns the input bytes still left when
    // iconv stops for any reason but a full buffer. With flush set, it writes what ends the
    // converter's state.
    const auto put = [&](const char16_t* chars, size_t count, bool flush) {
        auto* in = const_cast<char*>(reinterpret_cast<const char*>(chars));
        size_t inLeft = count * 2;
        char buffer[4096];
        for (;;) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            const size_t rc = flush ? iconv(cd, nullptr, nullptr, &o, &oLeft) : iconv(cd, &in, &inLeft, &o, &oLeft);
            const int error = errno;
            out.append(buffer, qsizetype(sizeof buffer - oLeft));
            if (rc != size_t(-1))
                return size_t(0);
            if (error != E2BIG)
                return inLeft;
        }
    };
    const char16_t* chars = text.utf16();
    size_t at = 0;
    const size_t size = size_t(text.size());
    while (at < size) {
        const size_t left = put(chars + at, size - at, false);
        if (left == 0)
            break;
        // left counts bytes from the end of the text, so with 5 units and 6 bytes left the refused
        // unit is at 5 - 3 = 2.
        const size_t bad = size - left / 2;
        if (*lost < 0)
            *lost = qsizetype(bad);
        static const char16_t question = u'?';
        // The "?" goes through the same converter, so it is written in the encoding's own bytes
        // and current state.
        put(&question, 1, false);
        // A refused surrogate pair is replaced by one "?", not two.
        at = bad + (QChar::isHighSurrogate(chars[bad]) && bad + 1 < size && QChar::isLowSurrogate(chars[bad + 1]) ? 2 : 1);
    }
    // Needed for stateful encodings such as ISO-2022-JP, whose output must end in the initial
    // state.
    put(nullptr, 0, true);
    return out;
}

QByteArray Encode(QStringView text, TextEncoding encoding, qsizetype* lost)
{
    switch (InfoOf(encoding).kind) {
    // Only lone surrogates count as lost for UTF-8; every other character is encodable.
    case Kind::Utf8: *lost = LoneSurrogateAt(text); return text.toUtf8();
    case Kind::Utf16: return EncodeUtf16(text, encoding == TextEncoding::Utf16BeBom, lost);
    case Kind::Converter: return ConverterEncode(text, encoding, lost);
    case Kind::SingleByte: break;
    }
    *lost = -1;
    const SingleByteTable& table = TableOf(encoding);
    QByteArray out(text.size(), Qt::Uninitialized);
    // One byte per UTF-16 unit, so the output is as long as the text, and each half of a pair
    // becomes "?".
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = table.Byte(text[i].unicode());
        if (b < 0) {
            b = '?';
            if (*lost < 0)
                *lost = i;
        }
        out[i] = char(b);
    }
    return out;
}

} // namespace

QByteArray EncodeText(QStringView text, TextEncoding encoding, bool* lossless)
{
    qsizetype lost = -1;
    QByteArray bytes = Encode(text, encoding, &lost);
    // True only when no unit had to be replaced by "?".
    if (lossless)
        *lossless = lost < 0;
    return bytes;
}

qsizetype UnencodableAt(QStringView text, TextEncoding encoding)
{
    // UTF-8 and single-byte encodings are checked without producing bytes; other kinds encode the
    // text and discard the output.
    if (InfoOf(encoding).kind == Kind::Utf8)
        return LoneSurrogateAt(text);
    if (InfoOf(encoding).kind == Kind::SingleByte) {
        const SingleByteTable& table = TableOf(encoding);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (table.Byte(text[i].unicode()) < 0)
                return i;
        return -1;
    }
    qsizetype lost = -1;
    Encode(text, encoding, &lost);
    return lost;
}

// ---- Names ------------------------------------------------------------------------------------

bool IsSingleByte(TextEncoding encoding)
{
    return InfoOf(encoding).kind == Kind::SingleByte;
}

bool HasByteLineEnds(TextEncoding encoding)
{
    // Only UTF-16 writes a line end as two bytes, so only its line ends cannot be found byte by
    // byte.
    return InfoOf(encoding).kind != Kind::Utf16;
}

QString EncodingName(TextEncoding encoding)
{
    return QLatin1String(InfoOf(encoding).name);
}

std::optional<TextEncoding> EncodingOfName(QByteArrayView name)
{
    // " utf8 " becomes "UTF8", which is an alias of the first row, so it gives Utf8.
    const QByteArray wanted = name.toByteArray().trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const EncodingInfo& info : Encodings) {
        // Rows are tried in table order, and the first match wins: "UTF-8" is also the converter
        // name of Utf8Bom, but Utf8 comes first.
        if (QByteArray(info.name).toUpper() == wanted || QByteArray(info.converter) == wanted)
            return info.encoding;
        for (const QByteArray& alias : QByteArray(info.aliases).split('|'))
            if (!alias.isEmpty() && alias == wanted)
                return info.encoding;
    }
    return std::nullopt;
}

QByteArray EncodingPreamble(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF");
    case TextEncoding::Utf16LeBom: return QByteArray("\xFF\xFE");
    case TextEncoding::Utf16BeBom: return QByteArray("\xFE\xFF");
    // Every other encoding writes no mark in front of the text.
    default: return QByteArray();
    }
}

} // namespace os2
