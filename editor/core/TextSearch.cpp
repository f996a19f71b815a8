#include "editor/core/TextSearch.h"

namespace editor {

QString SearchUpper(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        upper[i] = text[i].toUpper();
    return upper;
}

int LastPos(QStringView sub, QStringView s)
{
    if (sub.isEmpty())
        return 0;
    // Each occurrence found is spoilt at its first character, so the next look finds the
    // one behind it; the last one found wins.
    QString copy = s.toString();
    int last = 0;
    for (qsizetype at = copy.indexOf(sub); at >= 0; at = copy.indexOf(sub)) {
        last = int(at) + 1;
        copy[at] = QChar(u'\0');
    }
    return last;
}

} // namespace editor
