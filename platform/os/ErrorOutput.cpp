#include "platform/os/ErrorOutput.h"

#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// The most of a session's error output that is shown.
constexpr qint64 MaxShownBytes = 4096;

// The host path of a file of the private folder by its name; "" for a name that could lead
// elsewhere or when the folder is refused.
QString PrivateFilePath(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return QString();
    QString folder;
    if (QueryPrivateTempFolder(nullptr, &folder) != NO_ERROR)
        return QString();
    return folder + u'/' + name;
}

// The file opened without following a link, and only when it is a regular file of the user.
int OpenOwnRegularFile(const QString& hostPath, int flags)
{
    const int fd = open(HostNameToBytes(hostPath).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SessionErrorOutput::SessionErrorOutput()
{
    PrivateTempFile file;
    if (CreatePrivateTempFile(QStringLiteral("errors-XXXXXX"), &file) != NO_ERROR)
        return;
    file.file.close();
    m_name = file.name;
}

SessionErrorOutput::~SessionErrorOutput()
{
    if (!m_name.isEmpty())
        DeletePrivateTempFile(m_name);
}

QString SessionErrorOutput::environment() const
{
    return m_name.isEmpty() ? QString() : QLatin1String(ErrorOutputVariable) + u'=' + m_name;
}

QString SessionErrorOutput::text() const
{
    const QString path = PrivateFilePath(m_name);
    if (path.isEmpty())
        return QString();
    const int fd = OpenOwnRegularFile(path, O_RDONLY);
    if (fd < 0)
        return QString();
    QByteArray data(MaxShownBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = read(fd, data.data() + got, size_t(data.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    close(fd);
    data.truncate(got);
    // Names in it are bytes, as the session wrote them.
    return HostNameFromBytes(data).trimmed();
}

int OpenErrorOutputFromStarter()
{
    const QString name = qEnvironmentVariable(ErrorOutputVariable);
    // Not handed on to programs this one starts.
    qunsetenv(ErrorOutputVariable);
    const QString path = PrivateFilePath(name);
    return path.isEmpty() ? -1 : OpenOwnRegularFile(path, O_WRONLY | O_APPEND);
}

} // namespace os2
