#include "settings/ConfigFormat.h"

namespace qor {

ConfigLine SplitConfigLine(const QString& line)
{
    ConfigLine result;
    if (line.startsWith(QLatin1Char('/'))) {
        result.comment = true;
        return result;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        result.key = line.left(eq);
        result.value = line.mid(eq + 1);
    }
    return result;
}

QString FoldKey(const QString& key)
{
    QString folded = key;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
    }
    return folded;
}

bool KeysMatch(const QString& a, const QString& b)
{
    return a.size() == b.size() && FoldKey(a) == FoldKey(b);
}

ScanResult ScanConfigLines(os2::TextLineReader& reader, const QString& Key, QString* value)
{
    const QString wanted = FoldKey(Key);
    QString line;
    while (reader.readLine(&line)) {
        ConfigLine entry = SplitConfigLine(line);
        if (!entry.comment && FoldKey(entry.key) == wanted) {
            *value = std::move(entry.value);
            return ScanResult::Found;
        }
    }
    return reader.failed() ? ScanResult::Failed : ScanResult::NotFound;
}

ScanResult ScanConfigFile(const QString& os2Path, const QString& Key, QString* value)
{
    os2::TextLineReader reader; // CR, LF or CR LF; cut at 255, rest skipped
    if (!reader.open(os2Path))
        return ScanResult::Failed;
    return ScanConfigLines(reader, Key, value);
}

int32_t ScanConfigNumber(const QString& os2Path, const QString& Key)
{
    QString value;
    // A key longer than a line can hold matches what a line holds of it.
    if (ScanConfigFile(os2Path, os2::LimitChars(Key), &value) != ScanResult::Found)
        return 0;
    int32_t number = 0;
    StrToIntQor(value, &number);
    return number;
}

int16_t Low16Bits(int32_t number)
{
    return int16_t(uint16_t(uint32_t(number) & 0xFFFFu));
}

namespace {

// Blanks removed at both ends; then one optional "-", "+" or "$" (hexadecimal follows);
// every other character a digit of that base. `strict` refuses an empty text and numbers
// beyond 32 bits, which otherwise give 0 and wrap.
bool ConvertInteger(const QString& text, int32_t* value, bool strict)
{
    *value = 0;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    if (begin == end)
        return !strict;

    bool negative = false;
    uint32_t base = 10;
    const QChar first = text.at(begin);
    if (first == u'-' || first == u'+' || first == u'$') {
        negative = first == u'-';
        base = first == u'$' ? 16 : 10;
        if (++begin == end)
            return false; // a sign with no digits
    }

    // Decimal numbers fit 32 signed bits, hexadecimal ones 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    uint64_t number = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        number = number * base + digit;
        if (strict && number > limit)
            return false;
        number &= 0xFFFFFFFFu; // wraps modulo 2^32 otherwise
    }
    uint32_t result = uint32_t(number);
    if (negative)
        result = 0u - result;
    *value = int32_t(result);
    return true;
}

} // namespace

bool StrToIntQor(const QString& text, int32_t* value)
{
    return ConvertInteger(text, value, false);
}

bool StrToIntStrict(const QString& text, int32_t* value)
{
    return ConvertInteger(text, value, true);
}

} // namespace qor
