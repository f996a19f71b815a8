/*
 * Gives a test a private drive and scoped helpers around it. TempDrive makes a temporary host
 * folder, maps it as C: through QOR_DRIVES and sets QOR_HOME, keeping the old values so that its
 * destructor can empty the folder and then restore or unset them. Its file helpers all resolve
 * paths below root(). AsUnprivilegedUser switches the effective group and user to 65534 and sets
 * effective capabilities aside, undoing each in reverse. FailIfStuck arms a SIGALRM timer for a
 * block.
 */
#include "platform/testing/TempDrive.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qor::testing {

namespace {

// The temporary folder; in a death test's process, which never takes its drive away, its
// parent's runtime folder, which the parent takes away.
QString DriveTemplate()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // QTemporaryDir fills in the XXXXXX. A death-test child without XDG_RUNTIME_DIR falls back to
    // the temporary folder.
    return (InDeathTestProcess() && !runtime.isEmpty() ? runtime : QDir::tempPath()) + QStringLiteral("/qor-drive-XXXXXX");
}

} // namespace

TempDrive::TempDrive()
    : m_dir(DriveTemplate())
    , m_oldDrives(qgetenv("QOR_DRIVES"))
    , m_oldHome(qgetenv("QOR_HOME"))
{
    // Readable by the unprivileged user of AsUnprivilegedUser.
    chmod(QFile::encodeName(m_dir.path()).constData(), 0777);
    // With the root /tmp/qor-drive-AbC123 the value is "C=/tmp/qor-drive-AbC123;Z=/". The old
    // value was read in the initialiser list, before this overwrite.
    qputenv("QOR_DRIVES", QStringLiteral("C=%1;Z=/").arg(m_dir.path()).toUtf8());
    qputenv("QOR_HOME", "C:\\qor");
    os2::DosSetDefaultDisk(3);
    os2::DosSetCurrentDir(QStringLiteral("C:\\"));
}

TempDrive::~TempDrive()
{
    // Leave nothing unremovable behind.
    QDir dir(m_dir.path());
    // Every entry below the root is made writable before the byte-wise removal below, so a test's
    // read-only folders cannot stop it. Symlinks are skipped because chmod would follow them to
    // their target.
    for (QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString p = it.next();
        if (!QFileInfo(p).isSymLink())
            chmod(QFile::encodeName(p).constData(), 0777);
    }
    // Names that are not UTF-8 are removed by their bytes (QDir cannot name them).
    nftw(os2::HostNameToBytes(m_dir.path()).constData(),
         [](const char* path, const struct stat*, int, FTW* at) { return at->level > 0 ? remove(path) : 0; }, 16,
         FTW_DEPTH | FTW_PHYS);
    // A null array from qgetenv means the variable was unset before, so it is unset again rather
    // than set to "".
    if (m_oldDrives.isNull())
        qunsetenv("QOR_DRIVES");
    else
        qputenv("QOR_DRIVES", m_oldDrives);
    if (m_oldHome.isNull())
        qunsetenv("QOR_HOME");
    else
        qputenv("QOR_HOME", m_oldHome);
}

void TempDrive::mkdir(const QString& relative) const
{
    QDir().mkpath(host(relative));
}

void TempDrive::write(const QString& relative, const QByteArray& contents) const
{
    const QString path = host(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contents);
}

QByteArray TempDrive::read(const QString& relative) const
{
    QFile f(host(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TempDrive::writeRaw(const QByteArray& relative, const QByteArray& contents) const
{
    QFile f;
    // The root is converted by os2::HostNameToBytes, while relative is appended as raw bytes, so a
    // name that is not UTF-8 reaches open unchanged.
    const int fd = open((os2::HostNameToBytes(root()) + '/' + relative).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // AutoCloseHandle hands the descriptor to f, which closes it when it goes out of scope.
    if (fd >= 0 && f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        f.write(contents);
}

QMap<QByteArray, QByteArray> TempDrive::filesIn(const QByteArray& relativeFolder) const
{
    QMap<QByteArray, QByteArray> files;
    const QByteArray folder = os2::HostNameToBytes(root()) + '/' + relativeFolder;
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return files;
    // The QMap orders entries by their bytes, not by readdir's order. Reading a subfolder yields
    // nothing, so it maps to an empty array.
    while (const dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        QByteArray contents;
        QFile f;
        const int fd = open((folder + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            contents = f.readAll();
        files.insert(name, contents);
    }
    closedir(dir);
    return files;
}

bool TempDrive::exists(const QString& relative) const
{
    // QFileInfo::exists follows links, so a dangling link would count as missing. The isSymLink
    // check counts it as present.
    return QFileInfo::exists(host(relative)) || QFileInfo(host(relative)).isSymLink();
}

QStringList TempDrive::plantSpecialFiles(const QString& relativeFolder, const QString& extension) const
{
    const QStringList names{QStringLiteral("fifo"), QStringLiteral("folder"), QStringLiteral("to-fifo"),
                            QStringLiteral("to-folder"), QStringLiteral("to-zero")};
    const auto path = [&](int i) { return QFile::encodeName(host(relativeFolder) + QLatin1Char('/') + names[i] + extension); };
    // "folder" (index 1) is made first, together with relativeFolder itself. The links use
    // relative targets, so "to-fifo.ico" points at "fifo.ico" beside it.
    mkdir(relativeFolder + QLatin1Char('/') + names[1] + extension);
    mkfifo(path(0).constData(), 0666);
    symlink(QFile::encodeName(names[0] + extension).constData(), path(2).constData());
    symlink(QFile::encodeName(names[1] + extension).constData(), path(3).constData());
    symlink("/dev/zero", path(4).constData());
    QStringList planted;
    for (const QString& name : names)
        planted << name + extension;
    return planted;
}

FailIfStuck::FailIfStuck(unsigned seconds)
{
    // A new alarm replaces any earlier timer. With SIGALRM's default action the process ends, and
    // the destructor's alarm(0) cancels the timer.
    alarm(seconds);
}

FailIfStuck::~FailIfStuck()
{
    alarm(0);
}

namespace {

bool EffectiveCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

AsUnprivilegedUser::AsUnprivilegedUser()
{
    // Only root switches. The group changes first, because once the user is no longer root it
    // could not be changed.
    if (geteuid() != 0 || setegid(65534) != 0)
        return;
    if (seteuid(65534) != 0) {
        // A user namespace without that user: the block runs as root, in root's group.
        (void)setegid(0);
        return;
    }
    m_switched = true;
    // The change of user normally takes root's powers with it; where it does not
    // (SECBIT_NO_SETUID_FIXUP), they are put aside for the block, so that permissions apply.
    __user_cap_data_struct caps[2];
    // Only the effective sets are cleared and the permitted sets stay, which is what lets the
    // destructor raise them back.
    if (EffectiveCapabilities(caps) && (caps[0].effective || caps[1].effective)) {
        m_keptCapabilities[0] = caps[0].effective;
        m_keptCapabilities[1] = caps[1].effective;
        caps[0].effective = caps[1].effective = 0;
        m_capabilitiesDropped = SetCapabilities(caps);
    }
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    // The user goes back to root first, then the saved effective capabilities, then the group,
    // which reverses the constructor's order.
    if (!m_switched)
        return;
    (void)seteuid(0);
    __user_cap_data_struct caps[2];
    if (m_capabilitiesDropped && EffectiveCapabilities(caps)) {
        caps[0].effective = m_keptCapabilities[0];
        caps[1].effective = m_keptCapabilities[1];
        (void)SetCapabilities(caps);
    }
    (void)setegid(0);
}

} // namespace qor::testing
