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

} // namespace os2
