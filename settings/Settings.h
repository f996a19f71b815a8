#pragma once
// The suite's settings files below the home folder: the five readers and the one writer.
//
// Every call looks the file up; its entries are read again whenever the file changed (see
// ReadConfigFile), so a file that another program saved is seen at the next look-up.
// Readers report nothing; a missing file or key, an unreadable file or a value that is no
// number gives "" or 0. A file that is there but could not be read is never replaced by
// SaveConfigFile (settings/KeptFile.h).

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/TextFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace qor {

class ConfigEntries;

// The longest path the suite forms; a longer one names no file.
inline constexpr int MaxPathChars = 255;
// The longest text the suite keeps: a line, a key, a value.
inline constexpr int MaxTextChars = 255;

// Whether a path has at most MaxPathChars characters. A longer one is never cut: cut, it
// would name some other file.
bool FitsPathLimit(const QString& path);

// QOR_HOME, or "c:\qor" when unset or empty; no trailing "\". Looked up at every call.
QString HomeFolder();
// HomeFolder() + "\QORConf\".
QString SettingsFolder();

// Whether a name may stand for one file inside a folder of the suite: not empty, not "."
// or "..", no "\", "/", "*" or "?".
bool IsPlainFileName(const QString& name);

// The value of Key in SettingsFolder() + FileName when that file is present, else in
// FileName itself (a full path, or relative to the current folder), else "".
QString ReadConfigValue(const QString& FileName, const QString& Key);
// ReadConfigValue, or Default when that is "" (a stored empty value gives Default too).
QString GetConfigValue(const QString& FileName, const QString& Key, const QString& Default);

// The low 16 bits of the value in SettingsFolder() + FileName only (no fallback), signed;
// 0 when the file or key is missing or the value is no number.
int16_t ReadConfigInt(const QString& FileName, const QString& Key);
// ReadConfigInt, or Default when that is 0 (a stored 0 never beats the default).
int16_t GetConfigInt(const QString& FileName, const QString& Key, int16_t Default);
// As ReadConfigInt, with the whole 32-bit value (colours).
int32_t ReadConfigLong(const QString& FileName, const QString& Key);

// One settings file looked up once, for a reader of many keys: Value, Int and Long give what
// ReadConfigValue, ReadConfigInt and ReadConfigLong give for each key, as the file was when it was made.
class ConfigFileValues {
public:
    explicit ConfigFileValues(const QString& FileName);
    QString Value(const QString& Key) const;
    int16_t Int(const QString& Key) const;
    int32_t Long(const QString& Key) const;

private:
    std::shared_ptr<const ConfigEntries> m_entries; // null when no file could be read
    bool m_numbers = false;                         // the entries are of the settings folder's file
};

// Replaces SettingsFolder() + FileName whole with the lines, each followed by CR LF;
// without a list (nullptr) nothing is written. The settings folder is never created.
// Returns NO_ERROR, or the failure's result code with the old file left intact; `written`,
// when asked, gets the state the write left (unknown when nothing was written). With the
// state the program read the file in (`expected`), a file changed since is left as it is:
// ERROR_SHARING_VIOLATION (os2::ReplaceFileAtomically).
os2::APIRET SaveConfigFile(const QString& FileName, const QStringList* Lines, os2::FileStamp* written = nullptr,
                           const os2::ExpectedFile& expected = {});
os2::APIRET SaveConfigFile(const QString& FileName, const QStringList& Lines, os2::FileStamp* written = nullptr,
                           const os2::ExpectedFile& expected = {});

} // namespace qor
