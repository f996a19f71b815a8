#pragma once
// A one-line field that shows a path as names are shown (`os2::ShownName`: bytes that are
// not UTF-8 as "\xFF", control characters as "\n", "\x07") and keeps the path itself behind
// its text: while the user leaves the text as it was shown, the field gives that very path;
// a text the user changed is the path as typed.

#include <QString>

class QLineEdit;

namespace pm {

void SetShownPath(QLineEdit* field, const QString& path);
QString ShownFieldPath(const QLineEdit* field);

} // namespace pm
