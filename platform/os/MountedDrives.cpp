/*
 * Reads the kernel's mount table and turns mounts that an automounter made below the media roots
 * into lettered drives. ReadMountInfo's text goes through ParseMountInfo into MountEntry records.
 * AddedMounts keeps those that are whole file systems one level under a media root and outside the
 * fixed drives. AssignLetters gives them letters and carries a map of mount point to letter from
 * call to call, so a mounted stick keeps its letter. MountLabel names each drive, and
 * BlockDeviceGone tells whether the device behind an open file has been removed.
 */
#include "platform/os/MountedDrives.h"

#include "platform/os/HostNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace os2 {

namespace {

// A mount table larger than this is not a desktop's: what is past it is left unread.
constexpr qint64 MountInfoLimit = 8 << 20;

// The user's name as automounters name the user's media folder: USER or LOGNAME, which a
// login sets, else the password database's name for the effective user (a session started
// as a service, by `env -i` or by some display managers has neither).
QString userName()
{
    // An empty variable counts as unset, so the next source is tried.
    for (const char* variable : {"USER", "LOGNAME"}) {
        const char* value = getenv(variable);
        if (value && *value)
            return HostNameFromBytes(value);
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    // If the entry's strings do not fit in this buffer, getpwuid_r fails and the name comes out
    // empty.
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name && *found->pw_name)
        return HostNameFromBytes(found->pw_name);
    // An empty name leaves only /media among the default media roots.
    return QString();
}

bool isInside(const QString& path, const QString& root)
{
    // The next character must be a slash, so that /media/ab is not taken to be inside /media/a.
    // The root "/" holds every absolute path.
    return path == root || (root != u"/" && path.startsWith(root) && path.at(root.size()) == u'/')
           || (root == u"/" && path.startsWith(u'/'));
}

// "\x20" in a name udev gave a link: the byte it stands for.
QByteArray udevUnescaped(const QByteArray& name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        // A backslash not followed by x and two hex digits is kept as it is; for example,
        // My\x20Stick becomes My Stick.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes += char(value);
                i += 3;
                continue;
            }
        }
        bytes += name[i];
    }
    return bytes;
}

} // namespace

QByteArray MountFieldBytes(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            // For example, \040 is 4*8 = 32, a blank, and \134 is 64+24+4 = 92, a backslash.
            bytes += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

QVector<MountEntry> ParseMountInfo(const QByteArray& text)
{
    QVector<MountEntry> mounts;
    // A trailing line break leaves an empty last line, which the field check drops.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root point options [optional...] - type source super-options
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry m;
        m.device = fields[2];
        m.root = MountFieldBytes(fields[3]);
        m.point = HostNameFromBytes(MountFieldBytes(fields[4]));
        m.fsType = fields[dash + 1];
        m.source = HostNameFromBytes(MountFieldBytes(fields[dash + 2]));
        mounts.append(m);
    }
    return mounts;
}

MountInfoReading ReadMountInfoKeepingOpen()
{
    MountInfoReading reading;
    reading.fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    QFile file;
    // DontCloseHandle leaves the descriptor open for the caller to watch; the read stops at 8 MiB.
    if (reading.fd >= 0 && file.open(reading.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        reading.text = file.read(MountInfoLimit);
    return reading;
}

QByteArray ReadMountInfo()
{
    const MountInfoReading reading = ReadMountInfoKeepingOpen();
    if (reading.fd >= 0)
        close(reading.fd);
    return reading.text;
}

QStringList MediaRoots()
{
    // A set variable replaces the defaults even when it is empty, and then there are no roots.
    const char* configured = getenv("QOR_MEDIA_ROOTS");
    if (configured) {
        QStringList roots;
        // Cleaning removes trailing and doubled slashes, because AddedMounts compares a mount
        // point's parent folder with these roots exactly.
        for (const QString& r : HostNameFromBytes(configured).split(u':', Qt::SkipEmptyParts))
            roots.append(QDir::cleanPath(r));
        return roots;
    }
    const QString user = userName();
    QStringList roots;
    if (!user.isEmpty())
        roots << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    roots << QStringLiteral("/media");
    return roots;
}

QVector<MountEntry> AddedMounts(const QVector<MountEntry>& mounts, const QStringList& mediaRoots,
                                const QVector<Drive>& fixed)
{
    QVector<MountEntry> added;
    for (const MountEntry& m : mounts) {
        // A folder of a file system bound here: that file system shows elsewhere.
        if (m.root != "/")
            continue;
        const qsizetype slash = m.point.lastIndexOf(u'/');
        // For example, /media/ann/STICK has the parent /media/ann. A point directly under "/"
        // (slash 0), or one with no slash, never qualifies.
        if (slash <= 0 || !mediaRoots.contains(m.point.left(slash)))
            continue;
        const bool inDrive = std::any_of(fixed.begin(), fixed.end(), [&](const Drive& d) {
            // The drive of the host root is left out, since every path lies inside it.
            return d.root != u"/" && isInside(m.point, d.root);
        });
        // Mounted over again at the same point: the last mount is what shows there.
        for (qsizetype i = 0; i < added.size(); ++i)
            if (added[i].point == m.point)
                added.remove(i);
        if (!inDrive)
            added.append(m);
    }
    return added;
}

QVector<Drive> AssignLetters(const QVector<Drive>& fixed, const QVector<MountEntry>& added,
                             QHash<QString, QChar>* kept)
{
    QHash<QString, QChar> now;
    // Fixed drives must have letters from A to Z, since those letters index this table.
    QVector<bool> taken(26, false);
    for (const Drive& d : fixed)
        taken[d.letter.unicode() - 'A'] = true;
    // Those that keep their letters first, so that a new mount cannot take one.
    for (const MountEntry& m : added) {
        const auto it = kept->constFind(m.point);
        // If a fixed drive now holds the kept letter, the mount loses that letter and gets a new
        // one below.
        if (it != kept->cend() && !taken[it->unicode() - 'A']) {
            taken[it->unicode() - 'A'] = true;
            now.insert(m.point, *it);
        }
    }
    QVector<Drive> drives;
    for (const MountEntry& m : added) {
        QChar letter = now.value(m.point);
        if (letter.isNull()) {
            // For example, with A and C fixed and E kept by another mount, a new mount takes D and
            // the next one takes F.
            for (int i = 'D' - 'A'; i < 26 && letter.isNull(); ++i)
                if (!taken[i]) {
                    taken[i] = true;
                    letter = QChar(char16_t('A' + i));
                }
            // When all 23 letters from D to Z are taken, the mount gets no drive and is left out
            // of the kept map.
            if (letter.isNull())
                continue;
            now.insert(m.point, letter);
        }
        Drive d;
        d.letter = letter;
        d.root = m.point;
        d.type = DriveTable::typeOfFileSystem(m.fsType);
        d.label = MountLabel(m);
        d.added = true;
        drives.append(d);
    }
    *kept = now;
    return drives;
}

QString MountLabel(const MountEntry& mount, const QString& labelFolder)
{
    // Only a device path can match a label link; a source such as none goes straight to the folder
    // name.
    if (mount.source.startsWith(u'/')) {
        // Both sides are resolved, since by-label entries are links and the source may be one too.
        // An unresolvable device gives an empty path, which matches nothing.
        const QString device = QFileInfo(mount.source).canonicalFilePath();
        const QDir folder(labelFolder);
        for (const QString& name : folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (!device.isEmpty() && QFileInfo(folder.filePath(name)).canonicalFilePath() == device)
                return HostNameFromBytes(udevUnescaped(HostNameToBytes(name)));
        }
    }
    // For example, /media/ann/STICK gives STICK.
    return mount.point.mid(mount.point.lastIndexOf(u'/') + 1);
}

bool BlockDeviceGone(int fd, const QString& sysBlock)
{
    struct stat st;
    // A major number of 0 marks a file system without a block device, which cannot be pulled out;
    // a failed fstat also counts as not gone.
    if (fstat(fd, &st) != 0 || major(st.st_dev) == 0)
        return false;
    // For example, a file on device 8:17 is checked against /sys/dev/block/8:17.
    const QString name = QStringLiteral("%1/%2:%3").arg(sysBlock).arg(major(st.st_dev)).arg(minor(st.st_dev));
    return !QFileInfo::exists(name);
}

} // namespace os2
