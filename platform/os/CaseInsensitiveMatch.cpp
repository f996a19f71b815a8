#include "platform/os/CaseInsensitiveMatch.h"

#include "platform/os/HostNames.h"

#include <dirent.h>

namespace os2 {

QString CaseInsensitiveMatch(const QString& hostFolder, const QString& name, bool* folderRead)
{
    if (folderRead)
        *folderRead = false;
    DIR* dir = opendir(HostNameToBytes(hostFolder).constData());
    if (!dir)
        return QString();
    if (folderRead)
        *folderRead = true;
    const QString folded = name.toCaseFolded();
    QByteArray lowest;
    while (const dirent* e = readdir(dir)) {
        const QByteArray raw(e->d_name);
        if (raw == "." || raw == ".." || raw.contains('\\'))
            continue;
        if ((lowest.isEmpty() || raw < lowest) && HostNameFromBytes(raw).toCaseFolded() == folded)
            lowest = raw;
    }
    closedir(dir);
    return lowest.isEmpty() ? QString() : HostNameFromBytes(lowest);
}

EntryForName::EntryForName(const QString& name) : m_name(name), m_folded(name.toCaseFolded())
{
}

void EntryForName::Offer(const QString& entry)
{
    if (m_exact)
        return;
    if (entry == m_name) {
        m_chosen = entry;
        m_exact = true;
        return;
    }
    // Most names differ at once without being folded whole: folding keeps the length of
    // every character, so a name of another length never matches, and the comparison
    // without case folds as it goes.
    if (entry.size() != m_name.size() || QString::compare(entry, m_name, Qt::CaseInsensitive) != 0
        || entry.toCaseFolded() != m_folded)
        return;
    QByteArray bytes = HostNameToBytes(entry);
    if (m_chosen.isEmpty() || bytes < m_chosenBytes) {
        m_chosen = entry;
        m_chosenBytes = std::move(bytes);
    }
}

} // namespace os2
