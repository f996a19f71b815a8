/*
 * Reads, writes and checks the two-line password file in the settings folder. The hash and its
 * check come from PasswordHash, and buffers that held names or hashes are wiped once used.
 */
#include "settings/PasswordFile.h"

#include "settings/PasswordHash.h"
#include "settings/Settings.h"

#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

namespace qor {

QString PasswordFilePath()
{
    return SettingsFolder() + QStringLiteral("pswd.cfg");
}

os2::APIRET WritePasswordFile(const QString& userName, const QString& password, int iterations)
{
    if (!IsStorableUserName(userName))
        return os2::ERROR_INVALID_DATA;
    const QString host = os2::ToHostPath(PasswordFilePath());
    if (host.isEmpty())
        return os2::ERROR_INVALID_DRIVE;
    QByteArray contents = userName.toUtf8() + "\r\n" + HashPassword(password, iterations).toLatin1() + "\r\n";
    const os2::APIRET rc = os2::ReplaceFileAtomically(host, contents, 0600);
    // The buffer held the hash as plain bytes; it is cleared whether or not the write succeeded.
    Wipe(contents);
    return rc;
}

os2::APIRET DeletePasswordFile()
{
    const os2::APIRET rc = os2::DosDelete(PasswordFilePath());
    // No file, or no settings folder to hold one: logon is off already.
    if (rc == os2::ERROR_FILE_NOT_FOUND || rc == os2::ERROR_PATH_NOT_FOUND)
        return os2::NO_ERROR;
    return rc;
}

bool ReadPasswordFile(QString* userName, QString* passwordLine)
{
    os2::TextLineReader reader;
    // Any file that opens gives true; missing lines leave whatever readLine gives, with the locals
    // starting empty.
    if (!reader.open(PasswordFilePath()))
        return false;
    QString name;
    QString password;
    reader.readLine(&name);
    reader.readLine(&password);
    *userName = name;
    *passwordLine = password;
    return true;
}

bool VerifyLogon(const QString& typedName, const QString& typedPassword, const QString& userName,
                 const QString& passwordLine)
{
    QByteArray typed = typedName.toUtf8();
    QByteArray expected = userName.toUtf8();
    // Both results are stored before they are combined, because && would skip the costly
    // VerifyPassword whenever the name differs.
    const bool nameMatches = ConstantTimeEquals(typed, expected);
    const bool passwordMatches = VerifyPassword(typedPassword, passwordLine);
    Wipe(typed);
    Wipe(expected);
    return nameMatches && passwordMatches;
}

bool IsStorableUserName(const QString& userName)
{
    // Counts UTF-8 bytes, not characters: 128 Cyrillic letters take 256 bytes and fail.
    return userName.toUtf8().size() <= 255 && !userName.contains(QLatin1Char('\r'))
           && !userName.contains(QLatin1Char('\n'));
}

} // namespace qor
