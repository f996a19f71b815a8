/*
 * Extracts one numbered message from a message file's text. LoadMessage maps an OS/2 path to the
 * host and reads the whole file under a size limit. FindMessage then checks the signature, finds
 * the header with parseHeader, gathers the body and trims the result with CutUtf8.
 */
#include "power-tool/MessageFile.h"

#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <QByteArrayList>

namespace nuvap {

namespace {

constexpr char Signature[] = "QORMSG NUV";
// A message file is small; anything larger is not one.
constexpr qint64 MaxFileBytes = 1 << 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "NUVnnnnK:" at the start of a line; the number and the kind.
bool parseHeader(const QByteArray& line, int* number, char* kind)
{
    // A header is "NUV", four digits, one printable non-blank kind character and a colon at index
    // 8: "NUV0042E: text" gives 42 and 'E'.
    if (line.size() < 9 || !line.startsWith("NUV") || line.at(8) != ':')
        return false;
    int n = 0;
    for (int i = 3; i < 7; ++i) {
        if (!isDigit(line.at(i)))
            return false;
        n = n * 10 + (line.at(i) - '0');
    }
    const char k = line.at(7);
    if (k == ' ' || k == ':' || uint8_t(k) < 0x21 || uint8_t(k) > 0x7E)
        return false;
    *number = n;
    *kind = k;
    return true;
}

} // namespace

QByteArray CutUtf8(const QByteArray& text, int maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // For maxBytes 4 and "abc" followed by the two-byte "é", byte 4 is a continuation byte, so the
    // cut falls back to 3 and yields "abc".
    qsizetype end = maxBytes;
    // Step back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (uint8_t(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

bool FindMessage(const QByteArray& contents, int number, QByteArray* text, int maxBytes)
{
    QList<QByteArray> lines = contents.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.isEmpty() || lines.first() != Signature)
        return false;

    qsizetype i = 1;
    int n = 0;
    char kind = 0;
    // The scan stops at the first header with the number, so later duplicates are never reached.
    while (i < lines.size() && !(parseHeader(lines.at(i), &n, &kind) && n == number))
        ++i;
    if (i == lines.size())
        return false;

    QList<QByteArray> body;
    // The text starts after the colon, with one blank removed.
    QByteArray first = lines.at(i).mid(9);
    if (first.startsWith(' '))
        first.remove(0, 1);
    body.append(first);
    int dummyNumber = 0;
    char dummyKind = 0;
    // Body lines run up to the next header, whatever its number, and comment lines are skipped.
    for (++i; i < lines.size() && !parseHeader(lines.at(i), &dummyNumber, &dummyKind); ++i) {
        if (!lines.at(i).startsWith(';'))
            body.append(lines.at(i));
    }
    // Trailing blank lines are dropped but one line always remains, so an empty message still
    // yields "K \r\n".
    while (body.size() > 1 && body.last().isEmpty())
        body.removeLast();

    QByteArray result;
    result.append(kind);
    result.append(' ');
    for (const QByteArray& line : body) {
        result.append(line);
        result.append("\r\n");
    }
    *text = CutUtf8(result, maxBytes);
    return true;
}

bool LoadMessage(const QString& os2Path, int number, QByteArray* text, int maxBytes)
{
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return false;
    QByteArray contents;
    // Reading one byte past the limit tells an oversize file apart from one of exactly the limit.
    if (os2::ReadRegularHostFile(host, MaxFileBytes + 1, &contents) != os2::NO_ERROR || contents.size() > MaxFileBytes)
        return false;
    return FindMessage(contents, number, text, maxBytes);
}

} // namespace nuvap
