#include "file-manager/ThemeFiles.h"

#include "platform/os/DirSearch.h"
#include "settings/ConfigFormat.h"
#include "settings/Settings.h"

namespace brenvik {

namespace {

// The value of the theme file's first line for Key as a number; 0 when anything is missing.
int32_t ReadThemeNumber(const QString& Theme, const QString& Key)
{
    const QString path = ThemeFilePath(Theme);
    return path.isEmpty() || !os2::IsPresent(path) ? 0 : qor::ScanConfigNumber(path, Key);
}

} // namespace

QString ThemeFolderEnding()
{
    return QStringLiteral("_theme");
}

QString ThemeFilePath(const QString& Theme)
{
    if (!qor::IsPlainFileName(Theme))
        return QString();
    const QString path = qor::HomeFolder() + QStringLiteral("\\Bitmaps\\") + Theme + QStringLiteral("\\Theme.cfg");
    return qor::FitsPathLimit(path) ? path : QString();
}

QString ReadThemeValue(const QString& Theme, const QString& Key)
{
    QString path = ThemeFilePath(Theme);
    if (path.isEmpty() || !os2::IsPresent(path)) {
        path = QStringLiteral("Theme.cfg");
        if (!os2::IsPresent(path))
            return QString();
    }
    QString value;
    if (qor::ScanConfigFile(path, os2::LimitChars(Key, qor::MaxTextChars), &value) != qor::ScanResult::Found)
        return QString();
    return value;
}

int16_t ReadThemeInt(const QString& Theme, const QString& Key)
{
    return qor::Low16Bits(ReadThemeNumber(Theme, Key));
}

int16_t GetThemeInt(const QString& Theme, const QString& Key, int16_t Default)
{
    const int16_t value = ReadThemeInt(Theme, Key);
    return value == 0 ? Default : value;
}

int32_t ReadThemeLong(const QString& Theme, const QString& Key)
{
    return ReadThemeNumber(Theme, Key);
}

QStringList ThemeFolders(const QString& folder)
{
    QStringList names;
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(folder + QStringLiteral("Bitmaps\\*") + ThemeFolderEnding(),
                                       os2::FILE_ANY_PRESENT);
         rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if ((e.attributes & os2::FILE_DIRECTORY) && e.name != u"." && e.name != u"..")
            names << e.name;
    }
    return names;
}

} // namespace brenvik
