#pragma once
// Small string routines of the file-system controls: folder paths with and without their
// final backslash, and cutting a delimited list into tokens.

#include <QString>

namespace qor {

// "\" for an empty path; otherwise the path with one final "\" (only "\" counts, not "/").
QString AddBackslash(const QString& path);
// The path without one final "\", if it has one.
QString RemoveBackslash(const QString& path);
// Cuts the text before the first delimiter out of `s` (with the delimiter); without a
// delimiter all of `s`. The token is trimmed of blanks and control characters at both ends
// and loses one pair of enclosing double quotes.
QString CutToken(QString& s, QChar delimiter);

} // namespace qor
