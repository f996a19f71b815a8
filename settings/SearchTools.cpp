/*
 * Finds the first of three known search programs on PATH and words the advice shown when none is
 * set.
 */
#include "settings/SearchTools.h"

#include "platform/os/OutsidePrograms.h"
#include "settings/Translate.h"

namespace qor {

namespace {

const char* const KnownSearchTools[] = {"catfish", "kfind", "searchmonkey"};

} // namespace

QString InstalledSearchTool()
{
    // The array's order decides: with both catfish and kfind installed, catfish is named.
    for (const char* tool : KnownSearchTools) {
        if (!os2::FindInPath(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool);
    }
    return QString();
}

QString SearchToolAdvice()
{
    const QString tool = InstalledSearchTool();
    if (!tool.isEmpty())
        return Translate(QStringLiteral("qorSearchToolFound"), QStringLiteral("Здесь есть %1: впишите её имя."))
            .arg(tool);
    return Translate(QStringLiteral("qorNoSearchTool"),
                     QStringLiteral("Здесь нет ни одной: установите catfish или kfind."));
}

} // namespace qor
