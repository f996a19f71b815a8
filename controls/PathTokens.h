#pragma once
// Small string routines of the file-system controls: folder paths with and without their
// final backslash, and cutting a delimited list into tokens.

#include <QString>

namespace qor {

// "\" for an empty path; otherwise the path with one final "\" (only "\" counts, not "/").
QString AddBackslash(const QString& path);
// The path without one final "\", if it has one.
QString RemoveBackslash(const QString& path);
// The name of the entry of `folder` on the way down to `below` ("C:\Work\" and
// "C:\Work\Sub\Deep" give "Sub"): where a listing of `folder` was left for `below`. Empty when
// `below` is not inside `folder`, spelt as it is (its names are exact bytes).
QString NameTowards(const QString& folder, const QString& below);
// Cuts the text before the first delimiter out of `s` (with the delimiter); without a
// delimiter all of `s`. The token is trimmed of blanks and control characters at both ends
// and loses one pair of enclosing double quotes.
QString CutToken(QString& s, QChar delimiter);

} // namespace qor
