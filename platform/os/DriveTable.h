#pragma once
// Drive letters of the suite mapped onto host folders.
//
// The table comes from QOR_DRIVES, "C=/home/ann;Z=/;D=/media/cdrom:cdrom"; without it,
// C is the user's home folder and Z the host root. Letters ignore case. A drive's type
// comes from its entry (":hdd", ":cdrom", ":floppy", ":remote") or else from the mount table.
// File systems the desktop mounts (sticks, added disks) follow as drives of their own, with
// the next free letters (see MountedDrives.h); they come and go with RefreshMounts.

#include <QString>
#include <QVector>

#include <cstdint>

namespace os2 {

struct MountEntry;

enum class DriveType { HardDisk, CdRom, Floppy, Remote };

struct Drive {
    QChar letter;       // upper case 'A'..'Z'
    QString root;       // host folder, absolute, without a trailing '/' (except "/")
    DriveType type = DriveType::HardDisk;
    QString label;      // of a mounted drive, found when it came
    bool added = false; // mounted by the desktop, not of the fixed table
};

class DriveTable {
public:
    // The table in force, parsed again whenever QOR_DRIVES (or, without it, HOME) changes.
    static const DriveTable& current();

    static DriveTable parse(const QString& text);
    // The type of a drive without one of its own: that of the file system holding its
    // root, by the longest mount point that covers it in a mount table ("/proc/self/mounts"
    // lines, a blank in a mount point written "\040").
    static DriveType typeInMountTable(const QString& root, const QByteArray& mounts);
    static DriveType typeOfFileSystem(QByteArrayView fsType);

    // Reads the mount table again; the drives mounted since come into the table in force and
    // those unmounted leave it. Returns whether the table changed; `gone` receives the drives
    // that left it.
    static bool RefreshMounts(QVector<Drive>* gone = nullptr);
    // The descriptor of /proc/self/mountinfo that the table in force was first read from,
    // handed over once (-1 after that, or when none was kept). The kernel marks it at every
    // change of the mount table since that reading, so that a watcher that takes it over needs
    // not read the table again to miss nothing.
    static int TakeMountTableWatch();

    const QVector<Drive>& drives() const { return m_drives; }
    const Drive* find(QChar letter) const;
    // Bit 0 for A, as the logical drive map of the system.
    uint32_t logicalMap() const;
    // The drive whose root holds the host path, the longest root winning.
    const Drive* driveOfHostPath(const QString& hostPath) const;

    // Which making of the table in force this is: it changes whenever current() makes the
    // table again, so that what is computed from the table can be kept until then.
    uint64_t serial() const { return m_serial; }

    // The file system's label of a drive, "" when it has none.
    static QString label(const Drive& drive);

private:
    // As parse, with the types of the drives without one of their own from `mounts` (the
    // system's table read now when it is null).
    static DriveTable parse(const QString& text, const QVector<MountEntry>* mounts);
    static DriveTable joined(const DriveTable& fixed, const QVector<Drive>& added, uint64_t serial);

    QVector<Drive> m_drives;
    uint64_t m_serial = 0;
};

} // namespace os2
