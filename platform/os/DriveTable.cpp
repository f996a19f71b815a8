#include "platform/os/DriveTable.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStorageInfo>

#include <optional>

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

struct Mount {
    QString point;
    QByteArray type;
};

// The mount table, read once for all the drives of a table that need it.
QList<Mount> readMounts()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QList<Mount> mounts;
    // Each line: device, mount point, type, and more, separated by blanks.
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const qsizetype a = all.indexOf(' ', start);
        const qsizetype b = a >= 0 && a < end ? all.indexOf(' ', a + 1) : -1;
        if (b >= 0 && b < end) {
            qsizetype c = all.indexOf(' ', b + 1);
            if (c < 0 || c > end)
                c = end;
            mounts.append({QString::fromUtf8(all.constData() + a + 1, b - a - 1).replace(QStringLiteral("\\040"), QStringLiteral(" ")),
                           all.mid(b + 1, c - b - 1)});
        }
        start = end + 1;
    }
    return mounts;
}

// The type of the file system that holds a folder.
DriveType typeFromMounts(const QString& root, const QList<Mount>& mounts)
{
    const Mount* best = nullptr;
    for (const Mount& m : mounts) {
        const bool covers = root == m.point || m.point == u"/" || root.startsWith(m.point + QLatin1Char('/'));
        if (covers && (!best || m.point.size() >= best->point.size()))
            best = &m;
    }
    if (!best)
        return DriveType::HardDisk;
    if (best->type == "iso9660" || best->type == "udf")
        return DriveType::CdRom;
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs"};
    for (const char* r : remote)
        if (best->type == r)
            return DriveType::Remote;
    return DriveType::HardDisk;
}

} // namespace

DriveTable DriveTable::parse(const QString& text)
{
    DriveTable table;
    std::optional<QList<Mount>> mounts;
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
        if (!typed && !mounts)
            mounts = readMounts();
        drive.type = typed ? type : typeFromMounts(drive.root, *mounts);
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
