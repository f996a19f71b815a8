#include "platform/os/DriveTable.h"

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

// The mount table, read once for all the drives of one table that name no type.
QByteArray readMounts()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    return mounts.open(QIODevice::ReadOnly) ? mounts.readAll() : QByteArray();
}

} // namespace

DriveType DriveTable::typeFromMounts(const QString& root, const QByteArray& mounts)
{
    const QByteArray host = root.toUtf8();
    // Whether a mount point (as the table writes it: a blank is "\040") holds the folder.
    const auto covers = [&host](QByteArrayView field) {
        QByteArray unescaped;
        if (field.contains('\\')) {
            unescaped = field.toByteArray().replace("\\040", " ");
            field = unescaped;
        }
        if (field == "/")
            return true;
        return host.startsWith(field) && (host.size() == field.size() || host.at(field.size()) == '/');
    };
    qsizetype bestPoint = -1;
    QByteArrayView bestType;
    qsizetype pos = 0;
    while (pos < mounts.size()) {
        qsizetype end = mounts.indexOf('\n', pos);
        if (end < 0)
            end = mounts.size();
        const QByteArrayView line(mounts.constData() + pos, end - pos);
        pos = end + 1;
        const qsizetype first = line.indexOf(' ');
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        if (second < 0)
            continue;
        qsizetype third = line.indexOf(' ', second + 1);
        if (third < 0)
            third = line.size();
        const QByteArrayView point = line.sliced(first + 1, second - first - 1);
        // A point that holds the folder is a part of its path: the longest is the nearest.
        if (covers(point) && point.size() >= bestPoint) {
            bestPoint = point.size();
            bestType = line.sliced(second + 1, third - second - 1);
        }
    }
    if (bestType == QByteArrayView("iso9660") || bestType == QByteArrayView("udf"))
        return DriveType::CdRom;
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs"};
    for (const char* r : remote)
        if (bestType == QByteArrayView(r))
            return DriveType::Remote;
    return DriveType::HardDisk;
}

DriveTable DriveTable::parse(const QString& text)
{
    DriveTable table;
    QByteArray mounts;
    bool mountsRead = false;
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
        QString text = QString::fromLocal8Bit(parsedDrives);
        if (text.isEmpty())
            text = QStringLiteral("C=%1;Z=/").arg(QDir::homePath());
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
