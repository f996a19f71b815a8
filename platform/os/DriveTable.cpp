#include "platform/os/DriveTable.h"

#include "platform/os/HostNames.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStorageInfo>

#include <cstdlib>

namespace os2 {

namespace {

QString cleanRoot(const QString& path)
{
    QString root = QDir::cleanPath(path);
    return root.isEmpty() ? QStringLiteral("/") : root;
}

bool parseType(const QString& word, DriveType* type)
{
    const QString w = word.toLower();
    if (w == u"hdd" || w == u"disk") *type = DriveType::HardDisk;
    else if (w == u"cdrom" || w == u"cd-rom" || w == u"cd") *type = DriveType::CdRom;
    else if (w == u"floppy" || w == u"fdd") *type = DriveType::Floppy;
    else if (w == u"remote" || w == u"net") *type = DriveType::Remote;
    else return false;
    return true;
}

// A mount point of /proc/self/mounts and its file system's type.
struct MountPoint {
    QString point;
    QByteArray type;
};

// A field of the mount table with its escapes (three octal digits after "\": the kernel
// writes a blank, a tab, a line break and "\" so) turned back into the bytes they stand for.
QByteArray unescaped(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            bytes += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

// The lines of a mount table, each cut in place, without a list of its fields.
QVector<MountPoint> mountPoints(const QByteArray& text)
{
    QVector<MountPoint> mounts;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line(text.constData() + at, end - at);
        at = end + 1;
        const qsizetype pointAt = line.indexOf(' ') + 1;
        const qsizetype typeAt = pointAt > 0 ? line.indexOf(' ', pointAt) + 1 : 0;
        if (typeAt <= 0)
            continue;
        qsizetype typeEnd = line.indexOf(' ', typeAt);
        if (typeEnd < 0)
            typeEnd = line.size();
        const QString point = HostNameFromBytes(unescaped(line.sliced(pointAt, typeAt - 1 - pointAt)));
        mounts.append({point, line.sliced(typeAt, typeEnd - typeAt).toByteArray()});
    }
    return mounts;
}

// The system's mount table, read once for every drive without a type of its own.
QVector<MountPoint> readMounts()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    return file.open(QIODevice::ReadOnly) ? mountPoints(file.readAll()) : QVector<MountPoint>();
}

// The type of the file system that holds a folder, by the mount table.
DriveType typeFromMounts(const QString& root, const QVector<MountPoint>& mounts)
{
    const MountPoint* best = nullptr;
    for (const MountPoint& m : mounts) {
        const bool covers = root == m.point || m.point == u"/"
                            || (root.startsWith(m.point) && root.size() > m.point.size()
                                && root.at(m.point.size()) == u'/');
        if (covers && (!best || m.point.size() >= best->point.size()))
            best = &m;
    }
    const QByteArrayView type = best ? QByteArrayView(best->type) : QByteArrayView();
    if (type == "iso9660" || type == "udf")
        return DriveType::CdRom;
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs"};
    for (const char* r : remote)
        if (type == r)
            return DriveType::Remote;
    return DriveType::HardDisk;
}

} // namespace

DriveType DriveTable::typeInMountTable(const QString& root, const QByteArray& mounts)
{
    return typeFromMounts(root, mountPoints(mounts));
}

DriveTable DriveTable::parse(const QString& text)
{
    DriveTable table;
    QVector<MountPoint> mounts;
    bool mountsRead = false;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq != 1)
            continue;
        const QChar letter = entry.at(0).toUpper();
        if (letter < u'A' || letter > u'Z')
            continue;
        QString path = entry.mid(2);
        DriveType type{};
        bool typed = false;
        const int colon = path.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && parseType(path.mid(colon + 1), &type)) {
            path.truncate(colon);
            typed = true;
        }
        if (!path.startsWith(QLatin1Char('/')))
            continue;
        Drive drive{letter, cleanRoot(path)};
        if (!typed && !mountsRead) {
            mounts = readMounts();
            mountsRead = true;
        }
        drive.type = typed ? type : typeFromMounts(drive.root, mounts);
        // A later entry for the same letter replaces an earlier one.
        table.m_drives.erase(std::remove_if(table.m_drives.begin(), table.m_drives.end(),
                                            [&](const Drive& d) { return d.letter == letter; }),
                             table.m_drives.end());
        table.m_drives.append(drive);
    }
    std::sort(table.m_drives.begin(), table.m_drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return table;
}

const DriveTable& DriveTable::current()
{
    static QMutex mutex;
    static QByteArray parsedDrives;
    static QByteArray parsedHome;
    static bool parsed = false;
    static uint64_t serial = 0;
    static DriveTable table;
    QMutexLocker lock(&mutex);
    // Asked for by every path look-up: the table is made again only when the variables it
    // comes from changed, which is told without copying them.
    const char* drives = getenv("QOR_DRIVES");
    const bool noDrives = !drives || !*drives;
    const char* home = noDrives ? getenv("HOME") : nullptr;
    const auto same = [](const QByteArray& kept, const char* now) { return kept == (now ? now : ""); };
    if (!parsed || !same(parsedDrives, drives) || !same(parsedHome, home)) {
        parsedDrives = QByteArray(drives ? drives : "");
        parsedHome = QByteArray(home ? home : "");
        QString text = HostNameFromBytes(parsedDrives);
        if (text.isEmpty()) {
            const QString own = HostNameFromBytes(parsedHome);
            text = QStringLiteral("C=%1;Z=/").arg(own.startsWith(u'/') ? own : QDir::homePath());
        }
        table = parse(text);
        table.m_serial = ++serial;
        parsed = true;
    }
    return table;
}

const Drive* DriveTable::find(QChar letter) const
{
    const QChar up = letter.toUpper();
    for (const Drive& d : m_drives)
        if (d.letter == up)
            return &d;
    return nullptr;
}

uint32_t DriveTable::logicalMap() const
{
    uint32_t map = 0;
    for (const Drive& d : m_drives)
        map |= 1u << (d.letter.unicode() - 'A');
    return map;
}

const Drive* DriveTable::driveOfHostPath(const QString& hostPath) const
{
    const Drive* best = nullptr;
    for (const Drive& d : m_drives) {
        const bool covers = hostPath == d.root || d.root == u"/"
                            || hostPath.startsWith(d.root + QLatin1Char('/'));
        if (covers && (!best || d.root.size() > best->root.size()))
            best = &d;
    }
    return best;
}

QString DriveTable::label(const Drive& drive)
{
    const QStorageInfo info(drive.root);
    if (!info.isValid() || info.rootPath() != drive.root)
        return QString();
    return info.name();
}

} // namespace os2
