#include "settings/Settings.h"

#include "settings/ConfigFormat.h"
#include "settings/KeptFile.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

namespace qor {

namespace {

// SettingsFolder() + FileName, or "" when the name would leave the folder or the path
// would be too long to name the file.
QString settingsPath(const QString& FileName)
{
    if (!IsPlainFileName(FileName))
        return QString();
    const QString path = SettingsFolder() + FileName;
    return FitsPathLimit(path) ? path : QString();
}

// The entries of a file when the suite's existence test finds it; a path too long to name
// the file names none.
std::shared_ptr<const ConfigEntries> presentEntries(const QString& path, bool* present)
{
    if (path.isEmpty() || !FitsPathLimit(path)) {
        *present = false;
        return nullptr;
    }
    return ReadPresentConfigFile(path, present);
}

// The value of the first matching line of the settings-folder file as a number; 0 when
// anything is missing or the value is no number.
int32_t readConfigNumber(const QString& FileName, const QString& Key)
{
    bool present = false;
    const auto entries = presentEntries(settingsPath(FileName), &present);
    return entries ? entries->number(Key) : 0;
}

// The entries whose values ReadConfigValue gives: of the settings folder's file
// (*inSettingsFolder), else of the name itself as a path; null when neither is there or the
// one there could not be read.
std::shared_ptr<const ConfigEntries> valueEntries(const QString& FileName, bool* inSettingsFolder)
{
    bool present = false;
    auto entries = presentEntries(settingsPath(FileName), &present);
    *inSettingsFolder = present;
    if (!present)
        entries = presentEntries(FileName, &present);
    return entries;
}

} // namespace

bool FitsPathLimit(const QString& path)
{
    return os2::LimitChars(path, MaxPathChars).size() == path.size();
}

QString HomeFolder()
{
    return os2::QorHome();
}

QString SettingsFolder()
{
    return HomeFolder() + QStringLiteral("\\QORConf\\");
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'\\' || c == u'/' || c == u'*' || c == u'?')
            return false;
    }
    return true;
}

QString ReadConfigValue(const QString& FileName, const QString& Key)
{
    bool inSettingsFolder = false;
    const auto entries = valueEntries(FileName, &inSettingsFolder);
    QString value;
    if (entries)
        entries->find(os2::LimitChars(Key, MaxTextChars), &value);
    return value;
}

QString GetConfigValue(const QString& FileName, const QString& Key, const QString& Default)
{
    const QString value = ReadConfigValue(FileName, Key);
    return value.isEmpty() ? os2::LimitChars(Default, MaxTextChars) : value;
}

int16_t ReadConfigInt(const QString& FileName, const QString& Key)
{
    return Low16Bits(readConfigNumber(FileName, Key));
}

int16_t GetConfigInt(const QString& FileName, const QString& Key, int16_t Default)
{
    const int16_t value = ReadConfigInt(FileName, Key);
    return value == 0 ? Default : value;
}

int32_t ReadConfigLong(const QString& FileName, const QString& Key)
{
    return readConfigNumber(FileName, Key);
}

ConfigFileValues::ConfigFileValues(const QString& FileName)
{
    // Where ReadConfigValue finds the file; the number readers know only the settings folder.
    bool inSettingsFolder = false;
    m_entries = valueEntries(FileName, &inSettingsFolder);
    m_numbers = m_entries && inSettingsFolder;
}

QString ConfigFileValues::Value(const QString& Key) const
{
    QString value;
    if (m_entries)
        m_entries->find(os2::LimitChars(Key, MaxTextChars), &value);
    return value;
}

int16_t ConfigFileValues::Int(const QString& Key) const
{
    return Low16Bits(Long(Key));
}

int32_t ConfigFileValues::Long(const QString& Key) const
{
    return m_numbers ? m_entries->number(Key) : 0;
}

os2::APIRET SaveConfigFile(const QString& FileName, const QStringList* Lines, os2::FileStamp* written,
                           const os2::ExpectedFile& expected)
{
    if (written)
        *written = os2::FileStamp();
    if (!Lines)
        return os2::NO_ERROR;
    if (!IsPlainFileName(FileName))
        return os2::ERROR_INVALID_NAME;
    const QString path = settingsPath(FileName);
    if (path.isEmpty())
        return os2::ERROR_FILENAME_EXCED_RANGE;
    return WriteKeptLines(path, *Lines, written, expected);
}

os2::APIRET SaveConfigFile(const QString& FileName, const QStringList& Lines, os2::FileStamp* written,
                           const os2::ExpectedFile& expected)
{
    return SaveConfigFile(FileName, &Lines, written, expected);
}

} // namespace qor
