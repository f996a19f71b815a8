#pragma once
// File systems mounted by the desktop's automounter (sticks, added disks) as drives of their
// own, beside the drives of the fixed table.
//
// A mount is such a drive when its mount point lies one level below a media root
// ("/media/ann/STICK", "/media/STICK", "/run/media/ann/STICK"), it mounts a whole file system
// (not a folder of one bound elsewhere), and it is not a drive's root already nor inside one
// (the host root's drive aside). The media roots come from QOR_MEDIA_ROOTS (":"-separated)
// when it is set.

#include "platform/os/DriveTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace os2 {

// A line of /proc/self/mountinfo.
struct MountEntry {
    QString point;      // where it is mounted, escapes undone
    QByteArray root;    // the folder of its file system it shows, "/" for the whole
    QByteArray device;  // "major:minor"
    QByteArray fsType;
    QString source;     // "/dev/sdb1", "none", ...
};

QVector<MountEntry> ParseMountInfo(const QByteArray& text);
// A field of the mount tables with its escapes (three octal digits after "\": the kernel
// writes a blank, a tab, a line break and "\" so) turned back into the bytes they stand for.
QByteArray MountFieldBytes(QByteArrayView field);
// The system's /proc/self/mountinfo, "" when it cannot be read.
QByteArray ReadMountInfo();
// The same, read through a descriptor left open (-1 when it could not be opened): the kernel
// marks it (POLLPRI) at every change of the mount table after it was opened, so that one who
// watches on it misses no change since this reading.
struct MountInfoReading {
    QByteArray text;
    int fd = -1;
};
MountInfoReading ReadMountInfoKeepingOpen();

QStringList MediaRoots();

// The mounts of the table that are drives of their own, in the table's order.
QVector<MountEntry> AddedMounts(const QVector<MountEntry>& mounts, const QStringList& mediaRoots,
                                const QVector<Drive>& fixed);

// Letters for the added mounts: a mount point keeps the letter it has in `kept` while that
// letter is free; the others take the first free letters from D on. `kept` is left holding
// the mounts given letters now (a mount gone frees its letter). No free letter: no drive.
QVector<Drive> AssignLetters(const QVector<Drive>& fixed, const QVector<MountEntry>& added,
                             QHash<QString, QChar>* kept);

// The label of an added drive: its file system's label when /dev/disk/by-label (`labelFolder`)
// has a link to its device, else the mount point's last name.
QString MountLabel(const MountEntry& mount, const QString& labelFolder = QStringLiteral("/dev/disk/by-label"));

// Whether the block device behind an open file has left the system (a stick pulled out while
// its file system is still mounted: its reads fail with EIO). `sysBlock` lists the block
// devices present as "major:minor"; a file system of no block device is never gone so.
bool BlockDeviceGone(int fd, const QString& sysBlock = QStringLiteral("/sys/dev/block"));

} // namespace os2
