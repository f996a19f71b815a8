/*
 * Builds the paths of the desktop's files below the program folder, from fixed names and from
 * general.cfg folder keys, and reads, encodes and writes those files. ReadDesktopFile sorts a read
 * into read, missing or unreadable, and EncodeDesktopText turns text into bytes with their
 * preamble. ReplaceDesktopFile and WriteAtClose put the bytes back. WriteAtClose leaves a file
 * that someone else changed as it is, and writes the desktop's own changes to a new file under a
 * BesideName name.
 */
#include "desktop/DesktopFiles.h"

#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"
#include "settings/Settings.h"

namespace wex {

QString JoinProgramFolder(const QString& programFolder, const QString& path)
{
    // Only one of the two separators is dropped: "X:\Q\" with "\root\Home" gives "X:\Q\root\Home".
    // A folder without a trailing "\" and a path without a leading one are joined as they are.
    if (programFolder.endsWith(u'\\') && path.startsWith(u'\\'))
        return programFolder + path.mid(1);
    return programFolder + path;
}

QString ProgramFolderFile(const QString& programFolder, const QString& path)
{
    return IsAbsolutePath(path) ? path : programFolder + path;
}

QString ShippedIconsFolder()
{
    return QStringLiteral("bitmaps\\wex\\");
}

QString IconLineForChosenFile(const QString& programFolder, const QString& chosen)
{
    const QString folder = FolderPartOf(chosen);
    // The empty check keeps an unchosen file empty. With programFolder "X:\Q\", the file
    // "x:\q\BITMAPS\WEX\a.ico" becomes "bitmaps\wex\a.ico", but "X:\Q\bitmaps\wex\sub\a.ico" stays
    // whole.
    if (!chosen.isEmpty() && folder.compare(programFolder + ShippedIconsFolder(), Qt::CaseInsensitive) == 0)
        return ShippedIconsFolder() + NamePartOf(chosen);
    return chosen;
}

QString DesktopObjectsPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("QORConf\\desktop.progs");
}

QString StartupFolderPath(const QString& programFolder)
{
    return JoinProgramFolder(programFolder, qor::GetConfigValue(QStringLiteral("general.cfg"),
                                                                QStringLiteral("userstartup"),
                                                                QStringLiteral("\\root\\StartUp")));
}

QString QuickNotesPath(const QString& programFolder)
{
    return JoinProgramFolder(programFolder, qor::GetConfigValue(QStringLiteral("general.cfg"),
                                                                QStringLiteral("userhome"),
                                                                QStringLiteral("\\root\\Home")))
           + QStringLiteral("\\quicknotes.txt");
}

ReadResult ReadDesktopFile(const QString& os2Path, QByteArray* bytes, os2::FileStamp* stamp)
{
    // One byte more than the bound tells a file that is too large from one that just fits.
    switch (os2::ReadRegularFile(os2Path, MaxDesktopFileBytes + 1, bytes, stamp)) {
    case os2::NO_ERROR:
        // A read that reached the bound plus one byte is too large: its bytes are dropped, and it
        // is noted and reported as Unreadable, like any failure that is not a missing name.
        if (bytes->size() <= MaxDesktopFileBytes)
            return ReadResult::Read;
        bytes->clear();
        break;
    case os2::ERROR_FILE_NOT_FOUND:
    case os2::ERROR_PATH_NOT_FOUND:
    case os2::ERROR_INVALID_DRIVE:
        return ReadResult::Missing;
    default:
        break;
    }
    qor::NoteUnreadable(os2Path);
    return ReadResult::Unreadable;
}

QStringList SplitTextLines(const QString& text, int limit)
{
    QStringList lines = os2::SplitLines(text);
    if (limit > 0) {
        for (QString& line : lines)
            line = os2::LimitChars(line, limit);
    }
    return lines;
}

QByteArray EncodeDesktopText(const QString& text, os2::TextEncoding* encoding)
{
    bool lossless = true;
    // A lossy encoding switches *encoding to UTF-8, so the caller learns which encoding the bytes
    // and any later write are in.
    QByteArray bytes = os2::EncodeText(text, *encoding, &lossless);
    if (!lossless) {
        *encoding = os2::TextEncoding::Utf8;
        bytes = os2::EncodeText(text, *encoding);
    }
    return os2::EncodingPreamble(*encoding) + bytes;
}

os2::APIRET ReplaceDesktopFile(const QString& os2Path, const QByteArray& bytes, os2::FileStamp* written,
                               const os2::ExpectedFile& expected)
{
    return qor::ReplaceKeptFile(os2Path, bytes, -1, written, expected);
}

os2::APIRET WriteAtClose(const QString& os2Path, const QByteArray& bytes, bool ownChanges, os2::FileStamp* known,
                         QString* beside, const std::function<void()>& lastMoment)
{
    beside->clear();
    const os2::FileStamp now = os2::StampOfPath(os2Path);
    const bool changed = os2::ChangedSince(*known, now);
    // Someone else changed the file and the desktop has nothing of its own to keep, so theirs
    // stays untouched.
    if (changed && !ownChanges)
        return os2::NO_ERROR;
    // This branch is taken when the file is unchanged, or when it was removed since (only reached
    // with own changes). The expected state is then the absence just seen, so a file made in the
    // meantime is not replaced.
    if (!changed || !now.exists) {
        os2::FileStamp written;
        const os2::APIRET rc = ReplaceDesktopFile(os2Path, bytes, &written, {changed ? now : *known, lastMoment});
        // A sharing violation means the file changed just before the replace. Without own changes
        // the result counts as success; with them, the bytes go beside the file.
        if (rc != os2::ERROR_SHARING_VIOLATION) {
            if (rc == os2::NO_ERROR)
                *known = written;
            return rc;
        }
        // Someone else wrote it at that very moment: theirs stays, as above.
        if (!ownChanges)
            return os2::NO_ERROR;
    }
    // Beside it, under the first free name; a name taken meanwhile is passed by.
    constexpr int Tries = 1000;
    os2::APIRET rc = os2::ERROR_ALREADY_EXISTS;
    // The loop tries n = 1, 2, … up to 1000 while the name exists: "notes.txt" tries
    // "notes.1.txt", then "notes.2.txt".
    for (int n = 1; n <= Tries && rc == os2::ERROR_ALREADY_EXISTS; ++n) {
        *beside = BesideName(os2Path, n);
        rc = os2::CreateNewFile(*beside, bytes);
    }
    // On any failure no name is reported, so the caller never points to a file that was not made.
    if (rc != os2::NO_ERROR)
        beside->clear();
    return rc;
}

QString BesideName(const QString& os2Path, int n)
{
    const QString name = NamePartOf(os2Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString number = u'.' + QString::number(n);
    // A dot at position 0 is not an extension: ".profile" with n = 3 gives ".profile.3", while
    // "a.b.txt" with n = 2 gives "a.b.2.txt".
    if (dot <= 0)
        return os2Path + number;
    return FolderPartOf(os2Path) + name.left(dot) + number + name.mid(dot);
}

QString OneLineValue(QString value)
{
    // A CR LF pair becomes two blanks, not one.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace wex
