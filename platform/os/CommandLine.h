#pragma once
// The system's rule for turning a parameter text into arguments, and back.

#include <QString>
#include <QStringList>

#include <optional>

namespace os2 {

// A blank (space or tab) outside double quotes ends an argument; runs of blanks make no
// empty arguments. Quotes stay part of the argument, except that one leading and one
// trailing double quote of each argument are removed: "my file.txt" gives my file.txt,
// "" gives an empty argument, a"b c"d stays as it is.
QStringList SplitArguments(const QString& parameters);

// The parameter text that SplitArguments splits back to exactly `arguments`, the
// arguments separated by one blank, each written as it is or in double quotes. A backslash
// means nothing to the rule, so "C:\My Apps\" needs no escape. Nothing (std::nullopt) when
// one argument cannot be written so (see QuoteArgument): the caller reports it, since
// passing it cut or altered would start the program on another file.
std::optional<QString> QuoteArguments(const QStringList& arguments);

// A parameter text passed whole as one argument, as the starters pass their parameters:
// "" for none, else the text in double quotes, or in QuoteArgument's form where quotes
// around it would not split back to it; nothing when no form carries it whole.
std::optional<QString> QuoteAsOneArgument(const QString& text);

// One argument as parameter text that splits back to it and leaves the quotes closed for
// the next argument. The rule strips at most one quote at each end and lets a quote open
// or close a quoted run, so some texts have no such form: a lone ", a text that both
// starts and ends with " around an odd number of quotes, or one whose blanks lie on both
// sides of an odd quote (a b"c d). A NUL character never reaches a program whole and is
// refused too.
std::optional<QString> QuoteArgument(const QString& argument);

} // namespace os2
