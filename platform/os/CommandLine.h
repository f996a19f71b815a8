#pragma once
// The system's rule for turning a parameter text into arguments.

#include <QString>
#include <QStringList>

namespace os2 {

// A blank (space or tab) outside double quotes ends an argument; runs of blanks make no
// empty arguments. Quotes stay part of the argument, except that one leading and one
// trailing double quote of each argument are removed: "my file.txt" gives my file.txt,
// "" gives an empty argument, a"b c"d stays as it is.
QStringList SplitArguments(const QString& parameters);

} // namespace os2
