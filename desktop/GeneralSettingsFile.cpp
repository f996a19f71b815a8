/*
 * Rebuilds the text of general.cfg as a list of lines, in file order. Fixed comment lines stay in
 * their places. The language comes from the caller, and every other key is read from the file's
 * current content through the settings library, with a fallback of its own.
 */
#include "desktop/GeneralSettingsFile.h"

#include "desktop/DesktopFiles.h"

#include "settings/Settings.h"

namespace wex {

namespace {

// Gives "key=value", the value being what general.cfg now holds for the key or else `fallback`,
// passed through OneLineValue. For example, keyLine("askfordelete", "1") gives "askfordelete=1"
// when the file has no such value.
QString keyLine(const char* key, const char* fallback)
{
    const QString name = QString::fromLatin1(key);
    return name + u'=' + OneLineValue(qor::GetConfigValue(GeneralCfgName(), name, QString::fromLatin1(fallback)));
}

} // namespace

QString GeneralCfgName()
{
    return QStringLiteral("general.cfg");
}

QStringList GeneralCfgLines(const QString& language)
{
    // The language line is built from the argument, never read from the file. Each comment line
    // sits just above the keys it describes, so the order of this list is the order of the file.
    return {
        QStringLiteral("//General preferences for \"QOR desktop\""),
        QStringLiteral("//qor_home= <-in config.sys \"SET QOR_HOME=C:\\QOR\" for example"),
        QStringLiteral("//language= <-not in config.sys \"SET LANG=ua_ua\""),
        QStringLiteral("language=") + OneLineValue(language),
        QStringLiteral("//1/0"),
        keyLine("askforshutdown", "1"),
        QStringLiteral("//ask user when delete file or folder"),
        keyLine("askfordelete", "1"),
        QStringLiteral("//overwrite destination when copying (moving) files and destination exists"),
        keyLine("overwritefiles", "0"),
        QStringLiteral("//Show error messages when unsucsessful start apps"),
        keyLine("execerrors", "1"),
        QStringLiteral("//folders paths"),
        keyLine("userhome", "\\root\\Home"),
        keyLine("userdocs", "\\root\\Documents"),
        keyLine("userdrives", "\\root\\Drives"),
        keyLine("userstartup", "\\root\\StartUp"),
        keyLine("userprograms", "\\root\\Programs"),
        keyLine("userbookmarks", "\\root\\Bookmarks"),
    };
}

} // namespace wex
