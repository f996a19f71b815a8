#pragma once
// The short string that crosses between the programs and libqordlgs.so: a length byte and
// at most 255 bytes of UTF-8, never cut inside a character.

#include <QString>

#include <cstdint>
#include <cstring>

extern "C" {
struct QorShortString {
    uint8_t Length;
    char Text[255];
};
}
static_assert(sizeof(QorShortString) == 256, "a short string is 256 bytes");

namespace qordlgs {

// The text of a short string; a null pointer counts as empty. Invalid UTF-8 is replaced,
// never read past Length.
inline QString FromShort(const QorShortString* s)
{
    if (!s)
        return QString();
    return QString::fromUtf8(s->Text, s->Length);
}

// Fills a short string with as much of a text as fits in 255 bytes, ending at a whole character.
inline QorShortString* ToShort(const QString& text, QorShortString* out)
{
    QByteArray utf8 = text.toUtf8();
    int n = int(std::min<qsizetype>(utf8.size(), 255));
    // Step back over continuation bytes so no character is cut.
    if (n < utf8.size())
        while (n > 0 && (uint8_t(utf8[n]) & 0xC0) == 0x80)
            --n;
    out->Length = uint8_t(n);
    std::memcpy(out->Text, utf8.constData(), size_t(n));
    return out;
}

inline QorShortString MakeShort(const QString& text)
{
    QorShortString s{};
    ToShort(text, &s);
    return s;
}

// Fills a short string as ToShort does; the result is `out` when the text fit whole, and
// null when it had to be cut, so that a caller learns that what it gets is not all.
inline QorShortString* ToShortWhole(const QString& text, QorShortString* out)
{
    ToShort(text, out);
    return text.toUtf8().size() <= 255 ? out : nullptr;
}

// True when a text fits a short string whole.
inline bool FitsShort(const QString& text)
{
    return text.toUtf8().size() <= 255;
}

} // namespace qordlgs
