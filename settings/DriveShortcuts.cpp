/*
 * Makes sure the drives folder holds a shortcut file for each drive of the current drive table.
 * AddMissingDriveShortcuts first scans the folder for drive-type shortcuts and collects the
 * letters they point at, then writes a file for each drive whose letter was not collected.
 * PrepareDrivesFolder finds the folder from the settings and runs that step only when a subfolder
 * is configured.
 */
#include "settings/DriveShortcuts.h"

#include "platform/os/DirSearch.h"
#include "platform/os/DriveTable.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"

#include <QSet>

namespace qor {

namespace {

// Only CD-ROM and floppy drives get their own word; hard disks, remote drives and any other value
// become HDD.
QString TypeWordOf(os2::DriveType type)
{
    switch (type) {
    case os2::DriveType::CdRom:
        return ShortcutTypeWord(ShortcutType::CDROM);
    case os2::DriveType::Floppy:
        return ShortcutTypeWord(ShortcutType::FDD);
    case os2::DriveType::HardDisk:
    case os2::DriveType::Remote:
        break;
    }
    return ShortcutTypeWord(ShortcutType::HDD);
}

bool IsDriveType(ShortcutType type)
{
    return type == ShortcutType::HDD || type == ShortcutType::FDD || type == ShortcutType::CDROM;
}

} // namespace

int AddMissingDriveShortcuts(const QString& Folder, const QString& Prefix)
{
    // The letters the folder's drive shortcuts name already.
    QSet<QChar> named;
    os2::DirSearch search;
    os2::APIRET rc = search.first(Folder + QStringLiteral("*.*"), os2::FILE_ANY_PRESENT);
    // An empty folder ends the first search with ERROR_NO_MORE_FILES and still gets every drive;
    // any other failure means nothing is written.
    if (rc != os2::NO_ERROR && rc != os2::ERROR_NO_MORE_FILES)
        return 0;
    for (; rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (e.attributes & os2::FILE_DIRECTORY)
            continue;
        ShortcutFile shortcut;
        // The first character of the shortcut's target, upper-cased, is the letter it covers:
        // "c:\" marks C as named.
        if (ReadShortcutEntry(search, e, &shortcut, 4) && shortcut.isShortcut() && IsDriveType(shortcut.kind())
            && !shortcut.objectName.isEmpty())
            named.insert(shortcut.objectName.at(0).toUpper());
    }
    search.close();

    int written = 0;
    for (const os2::Drive& drive : os2::DriveTable::current().drives()) {
        if (named.contains(drive.letter))
            continue;
        const QString name = Prefix + u' ' + drive.letter;
        // Tries "Drive C", then "Drive C (2)" up to "Drive C (99)". The first free name is either
        // written or, if the write fails, given up. So no drive gets two files in one call, and a
        // drive whose 99 names are all taken gets none.
        for (int n = 1; n < 100; ++n) {
            const QString file = Folder + name + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n));
            if (os2::IsPresent(file))
                continue;
            if (WriteShortcutFile(file, TypeWordOf(drive.type), drive.letter + QStringLiteral(":\\"), QString(),
                                       QString())
                == os2::NO_ERROR)
                ++written;
            break;
        }
    }
    return written;
}

QString PrepareDrivesFolder()
{
    const QString below = ReadConfigValue(QStringLiteral("general.cfg"), QStringLiteral("userdrives"));
    const QString folder = HomeFolder() + below + u'\\';
    // Without the key the drives folder is the home folder itself: no files are made there.
    if (!below.isEmpty())
        AddMissingDriveShortcuts(folder, Translate(QStringLiteral("bkDriveShortcut"), QStringLiteral("Диск")));
    return folder;
}

} // namespace qor
