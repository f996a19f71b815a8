#include "settings/HomeFolder.h"

#include "settings/Settings.h"

namespace qor {

QString HomeFolderFault()
{
    // The home folder keeps its host form only when no drive reaches it.
    const QString home = HomeFolder();
    if (!home.startsWith(u'/'))
        return QString();
    const QString drives = qEnvironmentVariable("QOR_DRIVES");
    return QStringLiteral("the home folder QOR_HOME=%1 lies on no drive of QOR_DRIVES=%2; add a drive for it "
                          "to QOR_DRIVES, or set QOR_HOME to a folder on one")
        .arg(home, drives.isEmpty() ? QStringLiteral("(unset)") : drives);
}

} // namespace qor
