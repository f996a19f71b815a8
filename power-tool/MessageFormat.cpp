/*
 * Expands printf-style conversions in message texts without handing the text to printf as a
 * format. FormatMessage scans the format and parses each conversion itself. It passes snprintf
 * only that single conversion, with one argument of the matching type. DollarsToPercent turns the
 * file's "$$" escapes into "%".
 */
#include "power-tool/MessageFormat.h"

#include "power-tool/MessageFile.h"

#include <cstdio>

namespace nuvap {

QByteArray DollarsToPercent(const QByteArray& text)
{
    QByteArray out = text;
    qsizetype i = 0;
    while (i + 1 < out.size()) {
        if (out.at(i) == '$' && out.at(i + 1) == '$') {
            out.replace(i, 2, "%");
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads up to three digits; false when there are more.
bool readNumber(const QByteArray& f, qsizetype* i)
{
    // A fourth digit returns false with the index already past it, so the whole run is copied as
    // written.
    int digits = 0;
    while (*i < f.size() && isDecimalDigit(f.at(*i))) {
        ++*i;
        if (++digits > 3)
            return false;
    }
    return true;
}

} // namespace

QByteArray FormatMessage(const QByteArray& format, const QList<MessageArg>& args, int maxBytes)
{
    QByteArray out;
    qsizetype next = 0; // the next argument
    qsizetype i = 0;
    // The loop stops once the output passes maxBytes, and the final CutUtf8 trims the overshoot.
    while (i < format.size() && out.size() <= maxBytes) {
        const char c = format.at(i);
        if (c != '%') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == '%') {
            out.append('%');
            i += 2;
            continue;
        }
        // A conversion: "%", flags, width, precision, one letter.
        const qsizetype start = i++;
        QByteArray flags;
        while (i < format.size() && QByteArray("-+ #0").contains(format.at(i)))
            flags.append(format.at(i++));
        bool ok = readNumber(format, &i);
        bool precision = false;
        if (ok && i < format.size() && format.at(i) == '.') {
            ++i;
            precision = true;
            ok = readNumber(format, &i);
        }
        const char conv = ok && i < format.size() ? format.at(i) : '\0';
        const bool integer = conv && QByteArray("diuxXo").contains(conv);
        const bool text = conv == 's';
        // Only the combinations that printf defines.
        bool valid = integer || text || conv == 'c';
        if (flags.contains('#') && !QByteArray("xXo").contains(conv))
            valid = false;
        if (flags.contains('0') && !integer)
            valid = false;
        if (precision && !integer && !text)
            valid = false;
        // A rejected conversion uses up no argument, so a "%s" met with a numeric argument is
        // copied and that number goes to the next conversion.
        if (!valid || next >= args.size() || args.at(next).isText != text) {
            // Copied as written; the character that stopped the scan is read again.
            out.append(format.mid(start, i - start));
            continue;
        }
        const QByteArray conversion = format.mid(start, i + 1 - start);
        const MessageArg& arg = args.at(next++);
        ++i;
        // Width and precision are at most 999 and the text is cut to the limit, so the
        // result always fits.
        const QByteArray cut = text ? CutUtf8(arg.text, maxBytes) : QByteArray();
        // The 1024 spare bytes cover a width or precision of up to 999 plus sign and prefix.
        QByteArray formatted(cut.size() + 1024, '\0');
        int n;
        if (text)
            n = std::snprintf(formatted.data(), size_t(formatted.size()), conversion.constData(), cut.constData());
        else if (conv == 'd' || conv == 'i' || conv == 'c')
            n = std::snprintf(formatted.data(), size_t(formatted.size()), conversion.constData(), int(int32_t(arg.number)));
        else
            n = std::snprintf(formatted.data(), size_t(formatted.size()), conversion.constData(), unsigned(arg.number));
        // n counts what snprintf would have written, so the copy is limited to what the buffer
        // actually holds.
        if (n > 0)
            out.append(formatted.constData(), qMin<qsizetype>(n, formatted.size() - 1));
    }
    return CutUtf8(out, maxBytes);
}

} // namespace nuvap
