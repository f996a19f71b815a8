#include "platform/os/DriveTable.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStorageInfo>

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

// The type of the file system that holds a folder, from /proc/self/mounts.
DriveType typeFromMounts(const QString& root)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return DriveType::HardDisk;
    QString bestPoint;
    QString bestType;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        QString point = QString::fromUtf8(f[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const bool covers = root == point || point == u"/" || root.startsWith(point + QLatin1Char('/'));
        if (covers && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = QString::fromUtf8(f[2]);
        }
    }
    if (bestType == u"iso9660" || bestType == u"udf")
        return DriveType::CdRom;
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs"};
    for (const char* r : remote)
        if (bestType == QLatin1String(r))
            return DriveType::Remote;
    return DriveType::HardDisk;
}

} // namespace

DriveTable DriveTable::parse(const QString& text)
{
    DriveTable table;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq != 1)
            continue;
        const QChar letter = entry.at(0).toUpper();
        if (letter < u'A' || letter > u'Z')
            continue;
        QString path = entry.mid(2);
        DriveType type;
        bool typed = false;
        const int colon = path.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && parseType(path.mid(colon + 1), &type)) {
            path.truncate(colon);
            typed = true;
        }
        if (!path.startsWith(QLatin1Char('/')))
            continue;
        Drive drive{letter, cleanRoot(path)};
        drive.type = typed ? type : typeFromMounts(drive.root);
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
    static DriveTable table;
    QMutexLocker lock(&mutex);
    // Asked for by every path look-up: the table is made again only when the variables it
    // comes from changed.
    const QByteArray drives = qgetenv("QOR_DRIVES");
    const QByteArray home = drives.isEmpty() ? qgetenv("HOME") : QByteArray();
    if (!parsed || drives != parsedDrives || home != parsedHome) {
        QString text = QString::fromLocal8Bit(drives);
        if (text.isEmpty())
            text = QStringLiteral("C=%1;Z=/").arg(QDir::homePath());
        table = parse(text);
        parsedDrives = drives;
        parsedHome = home;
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
