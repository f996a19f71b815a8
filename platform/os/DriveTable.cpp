#include "platform/os/DriveTable.h"

#include "platform/os/HostNames.h"
#include "platform/os/MountedDrives.h"

#include <QDir>
#include <QMutex>
#include <QStorageInfo>

#include <cstdlib>
#include <deque>
#include <utility>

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

// A mount point of the mount table and its file system's type.
struct MountPoint {
    QString point;
    QByteArray type;
};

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
        const QString point = HostNameFromBytes(MountFieldBytes(line.sliced(pointAt, typeAt - 1 - pointAt)));
        mounts.append({point, line.sliced(typeAt, typeEnd - typeAt).toByteArray()});
    }
    return mounts;
}

// The mount points of a table read from /proc/self/mountinfo, which tells what
// /proc/self/mounts does.
QVector<MountPoint> mountPointsOf(const QVector<MountEntry>& entries)
{
    QVector<MountPoint> mounts;
    mounts.reserve(entries.size());
    for (const MountEntry& m : entries)
        mounts.append({m.point, m.fsType});
    return mounts;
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
    return DriveTable::typeOfFileSystem(best ? QByteArrayView(best->type) : QByteArrayView());
}

} // namespace

DriveType DriveTable::typeOfFileSystem(QByteArrayView type)
{
    if (type == "iso9660" || type == "udf")
        return DriveType::CdRom;
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs"};
    for (const char* r : remote)
        if (type == r)
            return DriveType::Remote;
    return DriveType::HardDisk;
}

DriveType DriveTable::typeInMountTable(const QString& root, const QByteArray& mounts)
{
    return typeFromMounts(root, mountPoints(mounts));
}

DriveTable DriveTable::parse(const QString& text)
{
    return parse(text, nullptr);
}

DriveTable DriveTable::parse(const QString& text, const QVector<MountEntry>* mountInfo)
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
        Drive drive;
        drive.letter = letter;
        drive.root = cleanRoot(path);
        if (!typed && !mountsRead) {
            mounts = mountPointsOf(mountInfo ? *mountInfo : ParseMountInfo(ReadMountInfo()));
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

namespace {

// The table in force and what it was made from.
struct TableInForce {
    QMutex mutex;
    QByteArray parsedDrives;
    QByteArray parsedHome;
    bool parsed = false;
    bool mountsRead = false;
    int mountsWatch = -1; // the descriptor the mounts were first read from, until taken
    uint64_t serial = 0;
    DriveTable fixed;
    QVector<MountEntry> mounts;
    QHash<QString, QChar> letters; // of the mounted drives, kept while they stay mounted
    QVector<Drive> added;
    // Every table made, the last in force: a table handed out is never changed or freed,
    // whichever thread still reads it while mounts come and go (one small table a change).
    std::deque<DriveTable> tables;
};

TableInForce& inForce()
{
    static TableInForce state;
    return state;
}

} // namespace

DriveTable DriveTable::joined(const DriveTable& fixed, const QVector<Drive>& added, uint64_t serial)
{
    DriveTable table = fixed;
    table.m_drives += added;
    std::sort(table.m_drives.begin(), table.m_drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    table.m_serial = serial;
    return table;
}

namespace {

// The mounted drives of the fixed table's free letters (the mutex held).
QVector<Drive> mountedDrives(const DriveTable& fixed, const QVector<MountEntry>& mounts,
                             QHash<QString, QChar>* letters)
{
    return AssignLetters(fixed.drives(), AddedMounts(mounts, MediaRoots(), fixed.drives()), letters);
}

} // namespace

const DriveTable& DriveTable::current()
{
    TableInForce& s = inForce();
    QMutexLocker lock(&s.mutex);
    // Asked for by every path look-up: the table is made again only when the variables it
    // comes from changed, which is told without copying them.
    const char* drives = getenv("QOR_DRIVES");
    const bool noDrives = !drives || !*drives;
    const char* home = noDrives ? getenv("HOME") : nullptr;
    const auto same = [](const QByteArray& kept, const char* now) { return kept == (now ? now : ""); };
    if (!s.parsed || !same(s.parsedDrives, drives) || !same(s.parsedHome, home)) {
        s.parsedDrives = QByteArray(drives ? drives : "");
        s.parsedHome = QByteArray(home ? home : "");
        QString text = HostNameFromBytes(s.parsedDrives);
        if (text.isEmpty()) {
            const QString own = HostNameFromBytes(s.parsedHome);
            text = QStringLiteral("C=%1;Z=/").arg(own.startsWith(u'/') ? own : QDir::homePath());
        }
        // The first making reads the mount table once, for the fixed drives' types and the
        // mounted drives alike, and keeps the descriptor for the watcher that may follow.
        const bool firstReading = !s.mountsRead;
        if (firstReading) {
            MountInfoReading reading = ReadMountInfoKeepingOpen();
            s.mounts = ParseMountInfo(reading.text);
            s.mountsWatch = reading.fd;
            s.mountsRead = true;
        }
        s.fixed = parse(text, firstReading ? &s.mounts : nullptr);
        s.added = mountedDrives(s.fixed, s.mounts, &s.letters);
        s.tables.push_back(joined(s.fixed, s.added, ++s.serial));
        s.parsed = true;
    }
    return s.tables.back();
}

bool DriveTable::RefreshMounts(QVector<Drive>* gone)
{
    current();
    TableInForce& s = inForce();
    QMutexLocker lock(&s.mutex);
    s.mounts = ParseMountInfo(ReadMountInfo());
    s.mountsRead = true;
    const QVector<Drive> before = s.added;
    const auto sameDrive = [](const Drive& a, const Drive& b) {
        return a.letter == b.letter && a.root == b.root && a.label == b.label && a.type == b.type;
    };
    QHash<QString, QChar> letters = s.letters;
    const QVector<Drive> now = mountedDrives(s.fixed, s.mounts, &letters);
    if (now.size() == before.size() && std::equal(now.begin(), now.end(), before.begin(), sameDrive))
        return false;
    if (gone) {
        gone->clear();
        for (const Drive& d : before)
            if (std::none_of(now.begin(), now.end(),
                             [&](const Drive& n) { return n.letter == d.letter && n.root == d.root; }))
                gone->append(d);
    }
    s.letters = letters;
    s.added = now;
    s.tables.push_back(joined(s.fixed, s.added, ++s.serial));
    return true;
}

int DriveTable::TakeMountTableWatch()
{
    current();
    TableInForce& s = inForce();
    QMutexLocker lock(&s.mutex);
    return std::exchange(s.mountsWatch, -1);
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
    if (drive.added)
        return drive.label;
    const QStorageInfo info(drive.root);
    if (!info.isValid() || info.rootPath() != drive.root)
        return QString();
    return info.name();
}

} // namespace os2
