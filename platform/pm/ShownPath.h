#pragma once
// A one-line field that shows a path as names are shown (`os2::ShownName`: bytes that are
// not UTF-8 as "\xFF", control characters as "\n", "\x07", characters that draw nothing as
// "\u200B") and keeps the path itself behind its text: while the user leaves the text as it
// was shown, the field gives that very path; a text the user changed is the path as typed.

#include <QString>

class QLineEdit;

namespace pm {

void SetShownPath(QLineEdit* field, const QString& path);
QString ShownFieldPath(const QLineEdit* field);
// For a field that shows a name kept behind it (SetShownPath) and also takes a path the
// user types: the kept name while the text is its shown form; else the text as typed, with
// the bytes shown as "\xFF" and the characters shown as "\u202E" read back, and "\n", "\t"
// left as the backslashes of a path.
QString ShownFieldName(const QLineEdit* field);

} // namespace pm
