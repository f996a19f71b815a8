/*
 * Decides from a name how a file is opened, cuts out its extension, turns a tool setting into the
 * program path to start and checks a typed name; the functions keep no state between calls.
 */
#include "file-manager/OpeningRules.h"

#include "platform/os/DirSearch.h"

namespace brenvik {

TOpenKind OpenKindOfName(const QString& name)
{
    // Upper-casing lets "a.exe" and "A.EXE" match alike; a name without a dot gives "" and so
    // DataFile.
    const QString extension = ExtensionOf(name).toUpper();
    if (extension == u".EXE" || extension == u".COM" || extension == u".BAT")
        return TOpenKind::Program;
    if (extension == u".CMD")
        return TOpenKind::CommandFile;
    return TOpenKind::DataFile;
}

QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString ToolPath(const QString& programFolder, const QString& value)
{
    // A ':' as second character marks a drive, as in "C:\TOOLS\FIND.EXE", so the program folder is
    // not tried.
    if (value.size() >= 2 && value.at(1) == u':')
        return value;
    const QString beside = programFolder + value;
    if (os2::IsPresent(beside))
        return beside;
    // Programs are installed here without the system's ".exe".
    if (value.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && os2::IsPresent(beside.chopped(4)))
        return beside;
    return value;
}

bool IsPlainName(const QString& name, const QString& oldName)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if ((c.unicode() < 0x20 && !oldName.contains(c)) || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

} // namespace brenvik
