#include "platform/os/HostNames.h"

#include "platform/os/NameSkeleton.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace os2 {

namespace {

constexpr char16_t RawFirst = 0xEF80; // the byte 0x80
constexpr char16_t RawLast = 0xEFFF;  // the byte 0xFF

bool isRaw(char16_t c)
{
    return c >= RawFirst && c <= RawLast;
}

// The length of the valid UTF-8 sequence at `p` (2 to 4) and its code point; 0 when the
// bytes there are no shortest-form sequence of a Unicode scalar value.
int sequenceAt(const unsigned char* p, const unsigned char* end, char32_t* code)
{
    const unsigned char lead = p[0];
    int length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))
        || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

} // namespace

QString HostNameFromBytes(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    // Most names are ASCII throughout: taken whole, as they are.
    const auto* firstOther = std::find_if(p, end, [](unsigned char b) { return b >= 0x80; });
    if (firstOther == end)
        return QString::fromLatin1(bytes);
    QString name;
    name.reserve(bytes.size());
    name += QLatin1String(bytes.data(), firstOther - p);
    p = firstOther;
    while (p < end) {
        if (*p < 0x80) {
            name += QChar(char16_t(*p++));
            continue;
        }
        char32_t code = 0;
        const int length = sequenceAt(p, end, &code);
        if (length == 0 || (code >= RawFirst && code <= RawLast)) {
            name += QChar(char16_t(RawFirst + (*p++ - 0x80)));
            continue;
        }
        if (code >= 0x10000) {
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            name += QChar(char16_t(code));
        }
        p += length;
    }
    return name;
}

QString HostNameFromBytes(const QByteArray& bytes)
{
    return HostNameFromBytes(QByteArrayView(bytes));
}

QString HostNameFromBytes(const char* bytes)
{
    return HostNameFromBytes(QByteArrayView(bytes, qsizetype(qstrlen(bytes))));
}

QByteArray HostNameToBytes(const QString& name)
{
    if (!HoldsRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype from = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isRaw(name.at(i).unicode()))
            continue;
        bytes += QStringView(name).mid(from, i - from).toUtf8();
        if (i < name.size())
            bytes += char(name.at(i).unicode() - RawFirst + 0x80);
        from = i + 1;
    }
    return bytes;
}

bool HoldsRawBytes(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return isRaw(c.unicode()); });
}

namespace {

// Characters no name shows as they are: control characters (which a line would draw as
// a break, a gap or a stray glyph) and the line and paragraph separators.
bool hiddenWhenDrawn(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Characters that draw nothing, or turn the text around them the other way, so that a name
// holding them looks like another name: the format characters (the marks, embeddings,
// overrides and isolates of bidirectional text, zero-width spaces and joiners, the byte
// order mark, the soft hyphen, tags) and the other characters that renderers leave out
// (the combining grapheme joiner, Hangul fillers, variation selectors, the code points kept
// for more of them).
bool drawsNothing(char32_t c)
{
    // Below the Arabic letters only these two (the Latin, Greek and Cyrillic letters of
    // most names are not looked up).
    if (c < 0x0600)
        return c == 0x00AD || c == 0x034F;
    if (QChar::category(c) == QChar::Other_Format)
        return true;
    return c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)
        || c == 0x2065 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8)
        || (c >= 0xE0000 && c <= 0xE0FFF);
}

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendByte(QString& shown, int byte)
{
    shown += QLatin1String("\\x");
    shown += QLatin1Char(hexDigits[byte >> 4]);
    shown += QLatin1Char(hexDigits[byte & 15]);
}

// "\u" and four hexadecimal digits, or beyond the basic plane "\U" and eight.
void appendCodePoint(QString& shown, char32_t c)
{
    const int digits = c > 0xFFFF ? 8 : 4;
    shown += QLatin1String(c > 0xFFFF ? "\\U" : "\\u");
    for (int i = digits - 1; i >= 0; --i)
        shown += QLatin1Char(hexDigits[(c >> (4 * i)) & 15]);
}

// The code point at `i`, and how many UTF-16 units it takes.
char32_t codePointAt(const QString& text, qsizetype i, int* units)
{
    const QChar ch = text.at(i);
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(ch, text.at(i + 1));
    }
    *units = 1;
    return ch.unicode();
}

// A blank at a name's start or end, which would draw as nothing there: one of a run of
// blanks that reaches the text's start or end, or a "\" (a folder's name in a path).
bool edgeBlank(const QString& text, qsizetype i)
{
    qsizetype start = i;
    while (start > 0 && text.at(start - 1) == u' ')
        --start;
    if (start == 0 || text.at(start - 1) == u'\\')
        return true;
    qsizetype end = i + 1;
    while (end < text.size() && text.at(end) == u' ')
        ++end;
    return end == text.size() || text.at(end) == u'\\';
}

enum class Shown { Name, TwinName, Text };

// A combining mark, or a character that its canonical composition changes on its own (the
// Ångström sign, U+212B, is "Å"): what a name that is not composed holds and its composed
// twin does not.
bool uncomposed(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    if (c < 0x0300)
        return false;
    const QString alone = QString::fromUcs4(&c, 1);
    return alone.normalized(QString::NormalizationForm_C) != alone;
}

// The text with each raw byte, each character hidden when drawn, each one that draws nothing
// and each look-alike of "/", "\", "." and the blank spelt out; for a name, its blanks at
// its start and end too, and for a name with a twin its letters that pass for Latin ones;
// for a text, CR and LF kept as they are. A name with a twin that is not composed as its
// twin is (NFC) spells its combining marks too ("cafe\u0301.txt" beside "café.txt").
QString shownText(const QString& text, Shown as)
{
    const bool keepLineBreaks = as == Shown::Text;
    const bool spellUncomposed = as == Shown::TwinName
        && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0300; })
        && text.normalized(QString::NormalizationForm_C) != text;
    const auto escaped = [&](char32_t c, qsizetype i) {
        if (c == u' ')
            return as != Shown::Text && edgeBlank(text, i);
        if (c > 0x20 && c < 0x7F)
            return false;
        if (keepLineBreaks && (c == u'\r' || c == u'\n'))
            return false;
        if (spellUncomposed && uncomposed(c))
            return true;
        if (const LookAlikeKind like = LookAlikeOf(c); like != LookAlikeKind::None)
            return like == LookAlikeKind::Punctuation || as == Shown::TwinName;
        return (c <= 0xFFFF && isRaw(char16_t(c))) || hiddenWhenDrawn(c) || drawsNothing(c);
    };
    // Most names are printable ASCII throughout, shown as they are.
    const char16_t* chars = QStringView(text).utf16();
    const qsizetype size = text.size();
    qsizetype first = 0;
    int units = 1;
    for (; first < size; first += units) {
        // And most others of these: Latin letters, the space between words.
        const char16_t u = chars[first];
        units = 1;
        if ((u > 0x20 && u < 0x7F) || (u > 0xA0 && u < (spellUncomposed ? 0x0300 : 0x0370) && u != 0xAD && u != 0x034F))
            continue;
        if (escaped(codePointAt(text, first, &units), first))
            break;
    }
    if (first == text.size())
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    shown += QStringView(text).left(first);
    for (qsizetype i = first; i < text.size(); i += units) {
        const char32_t c = codePointAt(text, i, &units);
        if (!escaped(c, i)) {
            shown += QStringView(text).mid(i, units);
        } else if (c <= 0xFFFF && isRaw(char16_t(c))) {
            appendByte(shown, int(c - RawFirst + 0x80));
        } else if (c == u'\n') {
            shown += QLatin1String("\\n");
        } else if (c == u'\t') {
            shown += QLatin1String("\\t");
        } else if (c == u'\r') {
            shown += QLatin1String("\\r");
        } else if (hiddenWhenDrawn(c)) {
            // The bytes that spell it, which NameFromShown reads back as this character.
            for (const char byte : QStringView(text).mid(i, units).toUtf8())
                appendByte(shown, static_cast<unsigned char>(byte));
        } else {
            appendCodePoint(shown, c);
        }
    }
    return shown;
}

// Whether "\u" and the digits of `c` are ever shown for it.
bool spelt(char32_t c)
{
    return c == u' ' || drawsNothing(c) || LookAlikeOf(c) != LookAlikeKind::None || uncomposed(c);
}

} // namespace

QString ShownName(const QString& name)
{
    return shownText(name, Shown::Name);
}

QString ShownTwinName(const QString& name)
{
    return shownText(name, Shown::TwinName);
}

QString ShownText(const QString& text)
{
    return shownText(text, Shown::Text);
}

QString NameFromShown(const QString& shown, ShownEscapes read)
{
    const auto hexDigit = [](QChar c) {
        const int u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return u >= 'a' && u <= 'f' ? u - 'a' + 10 : -1;
    };
    QString name;
    name.reserve(shown.size());
    bool raw = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar next = i + 1 < shown.size() ? shown.at(i + 1) : QChar();
        if (shown.at(i) != u'\\') {
            name += shown.at(i);
        } else if (read == ShownEscapes::All && (next == u'n' || next == u't' || next == u'r')) {
            name += next == u'n' ? u'\n' : next == u't' ? u'\t' : u'\r';
            ++i;
        } else if (const int digits = next == u'u' ? 4 : next == u'U' ? 8 : 0; digits > 0) {
            // Only a character ShownName spells is ever shown so: "\u0041" is the text typed.
            char32_t c = 0;
            qsizetype d = 0;
            for (; d < digits && i + 2 + d < shown.size() && hexDigit(shown.at(i + 2 + d)) >= 0; ++d)
                c = c * 16 + char32_t(hexDigit(shown.at(i + 2 + d)));
            if (d == digits && c <= 0x10FFFF && spelt(c)) {
                if (c > 0xFFFF) {
                    name += QChar(QChar::highSurrogate(c));
                    name += QChar(QChar::lowSurrogate(c));
                } else {
                    name += QChar(char16_t(c));
                }
                i += 1 + digits;
            } else {
                name += shown.at(i);
            }
        } else if (next == u'x' && i + 3 < shown.size() && hexDigit(shown.at(i + 2)) >= 0
                   && hexDigit(shown.at(i + 3)) >= 0) {
            const int byte = hexDigit(shown.at(i + 2)) * 16 + hexDigit(shown.at(i + 3));
            if (byte >= 0x80) {
                name += QChar(char16_t(RawFirst + (byte - 0x80)));
                raw = true;
            } else if (read == ShownEscapes::All && byte != 0 && hiddenWhenDrawn(char32_t(byte))) {
                name += QChar(char16_t(byte));
            } else {
                // No other byte is ever shown so: "\x41" is the text typed.
                name += QStringView(shown).mid(i, 4);
            }
            i += 3;
        } else {
            name += shown.at(i);
        }
    }
    // Bytes typed one by one may form a character together: the name is the text its
    // bytes read as, as a listing would give it.
    return raw ? HostNameFromBytes(HostNameToBytes(name)) : name;
}

QString PathBehindShown(const QString& text, const QString& path)
{
    return text == ShownName(path) ? path : text;
}

QUrl HostFileUrl(const QString& hostPath)
{
    return QUrl::fromEncoded("file://" + HostNameToBytes(hostPath).toPercentEncoding("/"), QUrl::StrictMode);
}

QString HostPathOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    return HostNameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList HostArguments(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(HostNameFromBytes(argv[i]));
    return arguments;
}

QString HostEnvironmentValue(const char* variable)
{
    const char* value = getenv(variable);
    return value ? HostNameFromBytes(value) : QString();
}

} // namespace os2
