/*
 * Turns OS/2-style paths ("C:\A\b.txt") into host paths and back through the drive table, and
 * keeps the process's current drive plus a current folder for each drive. FullPath makes any path
 * full from that state; ToHostPath and DosSetCurrentDir then walk it below the drive's root,
 * taking each name's spelling on disk where it differs only in case. FromHostPath maps back by
 * finding the drive whose root holds a host path. The current state is made from the host's
 * working folder on first use and is read and changed only under stateMutex(), while resolving
 * paths runs outside that lock. QorHome keeps its answer until QOR_HOME or the drive table
 * changes.
 */
#include "platform/os/Paths.h"

#include "platform/os/DriveTable.h"
#include "platform/os/CaseInsensitiveMatch.h"
#include "platform/os/HostNames.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// Upper-cases first, so "c" passes; some non-Latin letters also upper-case into A to Z, such as
// the dotless "ı" to "I".
bool isDriveLetter(QChar c)
{
    const QChar u = c.toUpper();
    return u >= u'A' && u <= u'Z';
}

// A drive root may be "/", which already ends in a slash: "/" and "etc" give "/etc", not "//etc".
QString joinHost(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// lstat, so a link counts as there even when what it leads to is gone.
bool hostExists(const QString& path)
{
    struct stat st;
    return lstat(HostNameToBytes(path).constData(), &st) == 0;
}

// A null drive marks the state as not yet made; folders hold no drive letter and no leading
// backslash, and a drive with no entry is at its root.
struct CurrentFolders {
    QChar drive;
    QHash<QChar, QString> folders; // per drive letter: "A\B", "" for the root
};

QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

// Must be called with stateMutex() held.
CurrentFolders& state()
{
    static CurrentFolders current;
    if (current.drive.isNull()) {
        const DriveTable& table = DriveTable::current();
        // getcwd with a null buffer allocates, hence the free; when it fails, the empty path lies
        // on no drive.
        char* cwd = getcwd(nullptr, 0);
        const QString here = cwd ? HostNameFromBytes(cwd) : QString();
        free(cwd);
        if (const Drive* d = table.driveOfHostPath(here)) {
            // What lies below the drive's root: root "/mnt/c" and working folder "/mnt/c/Docs/a"
            // give "Docs/a", stored as "Docs\a".
            QString rel = here.mid(d->root.size());
            while (rel.startsWith(QLatin1Char('/')))
                rel.remove(0, 1);
            current.drive = d->letter;
            // A host name holding a backslash cannot be one OS/2 name, so the drive is taken but
            // its folder stays at the root.
            if (!rel.contains(QLatin1Char('\\')))
                current.folders[d->letter] = rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
        } else {
            // Outside every drive: C when the table has it or has no drives at all, else the first
            // drive listed.
            current.drive = table.find(u'C') || table.drives().isEmpty() ? QChar(u'C')
                                                                         : table.drives().first().letter;
        }
    }
    return current;
}

// The names after a drive's "X:\\": none empty, ".", ".." or holding "/".
bool plainNames(QStringView names)
{
    // tokenize keeps empty parts, so a doubled or final backslash ("A\\B", "A\") fails as an empty
    // name.
    for (const QStringView name : names.tokenize(u'\\')) {
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
            return false;
    }
    return true;
}

// A path already in the full form ("C:\\A\\b.txt": a capital drive letter, no "/", no
// empty, "." or ".." name, no final "\\"), as stored paths and listings give them.
bool isFullForm(const QString& path)
{
    // Capital letters only: "c:\a" takes the longer way through FullPath, which upper-cases it.
    if (path.size() < 3 || path.at(1) != u':' || path.at(2) != u'\\' || path.at(0) < u'A' || path.at(0) > u'Z')
        return false;
    return path.size() == 3 || plainNames(QStringView(path).mid(3));
}

// The host path of a full path below a drive's root as the host would spell it.
QString speltOnDrive(const Drive& drive, const QString& full)
{
    // Root "/mnt/c" and "C:\Docs\a.txt" give "/mnt/c/Docs/a.txt", with no case matching.
    return joinHost(drive.root, full.mid(3).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QStringList components(const QString& text)
{
    return text.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Resolves a full OS/2 path to its host path; optionally reports the drive's components
// in their host spelling.
QString resolve(const QString& full, QStringList* hostComponents)
{
    if (full.size() < 3)
        return QString();
    const DriveTable& table = DriveTable::current();
    const Drive* drive = table.find(full.at(0));
    if (!drive)
        return QString();
    // The quick way serves callers that need no components and a path below the root; a path spelt
    // as on disk costs a single lstat.
    if (!hostComponents && full.size() > 3) {
        // Most paths are spelt as the host spells them. The whole path there means every
        // component is there under its own name; its folder there (it could be read)
        // leaves only the name. A full path holds no empty, "." or ".." name.
        const QString exact = speltOnDrive(*drive, full);
        if (hostExists(exact))
            return exact;
        const qsizetype slash = exact.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash == 0 ? QStringLiteral("/") : exact.left(slash);
        const QString name = exact.mid(slash + 1);
        bool folderThere = false;
        const QString match = CaseInsensitiveMatch(folder, name, &folderThere);
        // A readable folder without a match means a new name, which keeps its given spelling; when
        // the folder is not there, the walk below matches each component instead.
        if (folderThere)
            return match.isEmpty() ? exact : joinHost(folder, match);
    }
    const QStringList names = components(full.mid(3));
    QString host = drive->root;
    bool parentExists = true;
    // Once a component has no match, it and every later name are kept as given, so a path to
    // something not there yet still gives a host path.
    for (const QString& name : names) {
        QString actual = name;
        if (parentExists) {
            const QString exact = joinHost(host, name);
            if (!hostExists(exact)) {
                const QString match = CaseInsensitiveMatch(host, name);
                if (match.isEmpty())
                    parentExists = false;
                else
                    actual = match;
            }
        }
        host = joinHost(host, actual);
        // These host spellings are what DosSetCurrentDir stores as the current folder.
        if (hostComponents)
            hostComponents->append(actual);
    }
    return host;
}

} // namespace

QString FullPath(const QString& path)
{
    // A path already full is returned without taking the lock.
    if (isFullForm(path))
        return path;
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QChar drive;
    QString rest;
    QStringList parts;
    {
        QMutexLocker lock(&stateMutex());
        CurrentFolders& cur = state();
        // A drive letter in either case; a colon after anything else gives "". The drive is not
        // checked against the table here.
        if (p.size() >= 2 && p.at(1) == u':') {
            if (!isDriveLetter(p.at(0)))
                return QString();
            drive = p.at(0).toUpper();
            rest = p.mid(2);
        } else {
            drive = cur.drive;
            rest = p;
        }
        // A path without a leading backslash continues from the drive's current folder; "C:"
        // alone, or an empty path, gives that folder itself.
        if (!rest.startsWith(QLatin1Char('\\')))
            parts = components(cur.folders.value(drive));
    }
    // Dots are worked out on the text, without looking at the disk: with C's folder "A\B", "..\x"
    // gives "C:\A\x", and ".." at the root is dropped.
    for (const QString& c : components(rest)) {
        if (c == u".")
            continue;
        if (c == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(c);
    }
    return QString(drive) + QStringLiteral(":\\") + parts.join(QLatin1Char('\\'));
}

QString ToHostPath(const QString& path)
{
    const QString full = FullPath(path);
    // "" for a path FullPath rejects; otherwise a host path, which need not exist.
    return full.isEmpty() ? QString() : resolve(full, nullptr);
}

QString SpeltHostPath(const QString& path)
{
    // Needs a name after the root, plain names and an ASCII drive letter: the comparison with 'z'
    // turns away the non-Latin letters that isDriveLetter lets through. The path is spelt onto the
    // root as written, with no case matching.
    if (path.size() <= 3 || path.at(1) != u':' || path.at(2) != u'\\' || !isDriveLetter(path.at(0))
        || path.at(0).unicode() > 'z' || !plainNames(QStringView(path).mid(3)))
        return QString();
    const Drive* drive = DriveTable::current().find(path.at(0));
    return drive ? speltOnDrive(*drive, path) : QString();
}

QString FromHostPath(const QString& hostPath)
{
    if (!hostPath.startsWith(QLatin1Char('/')))
        return QString();
    // cleanPath folds "..", "." and doubled or final slashes, so "/mnt/c/x/../Docs/" maps like
    // "/mnt/c/Docs".
    const QString clean = QDir::cleanPath(hostPath);
    const Drive* drive = DriveTable::current().driveOfHostPath(clean);
    if (!drive)
        return QString();
    // After a root of "/" the first name follows directly, after any other root a slash does; the
    // root itself leaves an empty rest, which gives "C:\".
    QString rel = clean.mid(drive->root == u"/" ? 1 : drive->root.size() + 1);
    // A backslash in a host name would split it into two OS/2 names, so such a path has no OS/2
    // form.
    if (rel.contains(QLatin1Char('\\')))
        return QString();
    return QString(drive->letter) + QStringLiteral(":\\") + rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool IsAbsolutePath(const QString& path)
{
    // Only a colon in second place counts, so the drive-relative "C:x" is absolute here while "\x"
    // is not.
    return path.size() >= 2 && path.at(1) == u':';
}

QString FolderPartOf(const QString& path)
{
    // Cuts after whichever of the last backslash or colon comes later; with neither, -1 + 1 gives
    // an empty folder part. "C:\A\b.txt" gives "C:\A\", and "C:b" gives "C:".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.left(cut + 1);
}

QString NamePartOf(const QString& path)
{
    return path.mid(FolderPartOf(path).size());
}

ULONG DriveNumber(const QString& fullPath)
{
    if (fullPath.size() < 2 || fullPath.at(1) != u':' || !isDriveLetter(fullPath.at(0)))
        return 0;
    // A is 1 and Z is 26, in either case; 0 for a path with no drive letter.
    return fullPath.at(0).toUpper().unicode() - 'A' + 1;
}

APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* logicalDriveMap)
{
    const uint32_t map = DriveTable::current().logicalMap();
    QMutexLocker lock(&stateMutex());
    // Either output may be null and is then skipped; asking also makes the current state on first
    // use.
    if (driveNumber)
        *driveNumber = state().drive.unicode() - 'A' + 1;
    if (logicalDriveMap)
        *logicalDriveMap = map;
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG driveNumber)
{
    // 1 is A and 26 is Z; the drive's current folder stays as it was.
    if (driveNumber < 1 || driveNumber > 26)
        return ERROR_INVALID_DRIVE;
    const QChar letter(char16_t('A' + driveNumber - 1));
    if (!DriveTable::current().find(letter))
        return ERROR_INVALID_DRIVE;
    QMutexLocker lock(&stateMutex());
    state().drive = letter;
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG driveNumber, QString* folder)
{
    QMutexLocker lock(&stateMutex());
    CurrentFolders& cur = state();
    // 0 asks for the current drive; a number above 26 is refused by the check that follows.
    const QChar letter = driveNumber == 0 ? cur.drive : QChar(char16_t('A' + driveNumber - 1));
    if (driveNumber > 26 || !DriveTable::current().find(letter))
        return ERROR_INVALID_DRIVE;
    if (folder)
        *folder = cur.folders.value(letter);
    return NO_ERROR;
}

APIRET DosSetCurrentDir(const QString& path)
{
    const QString full = FullPath(path);
    if (full.isEmpty() || !DriveTable::current().find(full.at(0)))
        return ERROR_INVALID_DRIVE;
    QStringList actual;
    // resolve collects each name as the disk spells it, so "c:\docs" is stored as "Docs" when that
    // is the folder's host name.
    const QString host = resolve(full, &actual);
    struct stat st;
    // stat follows links, so a link to a folder is accepted as a folder.
    if (stat(HostNameToBytes(host).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    QMutexLocker lock(&stateMutex());
    state().folders[full.at(0)] = actual.join(QLatin1Char('\\'));
    return NO_ERROR;
}

APIRET ChangeToDirectory(const QString& path)
{
    // An empty path changes nothing and succeeds.
    if (path.isEmpty())
        return NO_ERROR;
    // A path that names a drive makes it the default drive first; DosSetCurrentDir answers
    // ERROR_INVALID_DRIVE for a drive the table lacks.
    if (const ULONG drive = DriveNumber(path))
        DosSetDefaultDisk(drive);
    return DosSetCurrentDir(path);
}

QString CurrentFolder()
{
    // The current drive and its folder, such as "C:\A\B", or "C:\" at the root.
    return FullPath(QStringLiteral("."));
}

QString QorHome()
{
    // Asked for by every settings look-up: made again only when QOR_HOME or the drive table
    // it is placed on changed.
    static QMutex mutex;
    static QByteArray keptVariable;
    static uint64_t keptSerial = 0;
    static QString kept;
    const uint64_t serial = DriveTable::current().serial();
    const char* variable = getenv("QOR_HOME");
    QMutexLocker lock(&mutex);
    // Both keys are compared, the drive table's serial and the variable's text, with an unset
    // variable counting as empty.
    if (keptSerial == serial && keptVariable == (variable ? variable : ""))
        return kept;
    keptVariable = QByteArray(variable ? variable : "");
    keptSerial = serial;
    const QString home = QString::fromLocal8Bit(keptVariable);
    if (home.isEmpty()) {
        // Unset or empty: the default folder on drive C.
        kept = QStringLiteral("c:\\qor");
    } else if (home.startsWith(QLatin1Char('/'))) {
        // A host path takes its drive form when it lies on a drive and stays a host path when it
        // does not; any other text is taken as an OS/2 path as written.
        const QString os2 = FromHostPath(home);
        kept = os2.isEmpty() ? home : os2;
    } else {
        kept = home;
    }
    return kept;
}

QString ProgramFolder()
{
    char exe[4096];
    // One byte is kept free; readlink adds no terminator, so only its count n is used, and 0 when
    // it failed.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const QString program = HostNameFromBytes(QByteArray(exe, n > 0 ? int(n) : 0));
    // At least one character is kept, so a program directly in "/" gives the folder "/".
    QString folder = FromHostPath(program.left(std::max<qsizetype>(1, program.lastIndexOf(QLatin1Char('/')))));
    // A backslash is added only when missing: "/mnt/c" maps to "C:\", which has one already.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

QString TempFolder()
{
    QString temp = FromHostPath(QDir::tempPath());
    // A drive's root keeps its backslash ("C:\"); a temp folder on no drive gives "".
    if (temp.size() > 3 && temp.endsWith(QLatin1Char('\\')))
        temp.chop(1);
    return temp;
}

} // namespace os2
