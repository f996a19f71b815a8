/*
 * Splits and joins backslash-separated paths and cuts delimited, trimmed and unquoted tokens from
 * strings.
 */
#include "controls/PathTokens.h"

namespace qor {

QString AddBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

QString RemoveBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) ? path.chopped(1) : path;
}

QString NameTowards(const QString& folder, const QString& below)
{
    if (folder.isEmpty())
        return QString();
    const QString base = AddBackslash(folder);
    if (below.size() <= base.size() || !below.startsWith(base))
        return QString();
    return below.mid(base.size()).section(QLatin1Char('\\'), 0, 0);
}

QString CutToken(QString& s, QChar delimiter)
{
    QString token;
    const qsizetype at = s.indexOf(delimiter);
    if (at < 0) {
        token = s;
        s.clear();
    } else {
        token = s.left(at);
        s.remove(0, at + 1);
    }
    // Pascal's Trim: every character up to and including the blank goes.
    qsizetype first = 0;
    qsizetype last = token.size();
    while (first < last && token.at(first).unicode() <= u' ')
        ++first;
    while (last > first && token.at(last - 1).unicode() <= u' ')
        --last;
    token = token.mid(first, last - first);
    // Only one pair of enclosing quotes is removed. A lone quote character counts as starting and
    // ending with one and becomes empty.
    if (token.startsWith(QLatin1Char('"')) && token.endsWith(QLatin1Char('"')))
        token = token.size() > 1 ? token.mid(1, token.size() - 2) : QString();
    return token;
}

} // namespace qor
