#pragma once
// Formatting of message texts. A text comes from a file that anyone may edit, so it is
// never handed to printf as a format: only conversions that the given arguments supply
// are carried out, each with an argument of its type; anything else is copied as written.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace nuvap {

// A message argument: a 32-bit number or a text.
struct MessageArg {
    MessageArg() = default;
    MessageArg(int32_t n) : number(uint32_t(n)) {}
    MessageArg(uint32_t n) : number(n) {}
    MessageArg(const QString& s) : isText(true), text(s.toUtf8()) {}
    MessageArg(const char* s) : isText(true), text(s) {}

    bool isText = false;
    uint32_t number = 0;
    QByteArray text;
};

// Formats `format` with the arguments, printf-style, for the conversions d, i, u, x, X, o
// and c (numbers) and s (texts), with the flags "-+ #0", a width and a precision of at
// most three digits, and "%%". A conversion with no argument left, an argument of the
// wrong type or an unknown conversion is copied unchanged; later conversions still use
// the remaining arguments in order. The result is cut to `maxBytes` bytes.
QByteArray FormatMessage(const QByteArray& format, const QList<MessageArg>& args, int maxBytes = 4095);

// Every "$$" becomes "%"; the scan goes on behind the pair, so "$$$$" gives "%$$".
QByteArray DollarsToPercent(const QByteArray& text);

} // namespace nuvap
