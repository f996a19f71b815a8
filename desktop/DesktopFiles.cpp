#include "desktop/DesktopFiles.h"

#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"
#include "settings/Settings.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wex {

bool IsAbsolutePath(const QString& path)
{
    return path.size() >= 2 && path.at(1) == u':';
}

QString JoinProgramFolder(const QString& programFolder, const QString& path)
{
    if (programFolder.endsWith(u'\\') && path.startsWith(u'\\'))
        return programFolder + path.mid(1);
    return programFolder + path;
}

QString ProgramFolderFile(const QString& programFolder, const QString& path)
{
    return IsAbsolutePath(path) ? path : programFolder + path;
}

QString FolderPartOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.left(cut + 1);
}

QString NamePartOf(const QString& path)
{
    return path.mid(FolderPartOf(path).size());
}

QString DesktopObjectsPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("QORConf\\desktop.progs");
}

QString StartupFolderPath(const QString& programFolder)
{
    return JoinProgramFolder(programFolder, qor::GetConfigValue(QStringLiteral("general.cfg"),
                                                                QStringLiteral("userstartup"),
                                                                QStringLiteral("\\root\\StartUp")));
}

QString QuickNotesPath(const QString& programFolder)
{
    return JoinProgramFolder(programFolder, qor::GetConfigValue(QStringLiteral("general.cfg"),
                                                                QStringLiteral("userhome"),
                                                                QStringLiteral("\\root\\Home")))
           + QStringLiteral("\\quicknotes.txt");
}

ReadResult ReadDesktopFile(const QString& os2Path, QByteArray* bytes)
{
    bytes->clear();
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return ReadResult::Missing;
    const QByteArray name = QFile::encodeName(host);
    struct stat st;
    if (stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    // Looked at before it is opened, and again once open: a FIFO or a device is never waited on.
    if (!S_ISREG(st.st_mode))
        return ReadResult::Unreadable;
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::Unreadable;
    ReadResult result = ReadResult::Read;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadResult::Unreadable;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes->size() + n > MaxDesktopFileBytes) {
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0)
                break;
            bytes->append(buffer, n);
        }
    }
    close(fd);
    if (result != ReadResult::Read)
        bytes->clear();
    return result;
}

QStringList SplitTextLines(const QString& text, int limit)
{
    os2::TextLineReader::Options options;
    options.lineEnd = os2::TextLineReader::LineEnd::CrLfIsOne;
    options.longLine = limit > 0 ? os2::TextLineReader::LongLine::Cut : os2::TextLineReader::LongLine::Keep;
    options.limit = limit > 0 ? limit : 255;
    os2::TextLineReader reader(options);
    reader.setData(text.toUtf8());
    QStringList lines;
    QString line;
    while (reader.readLine(&line))
        lines << line;
    return lines;
}

QByteArray EncodeDesktopText(const QString& text, os2::TextEncoding* encoding)
{
    bool lossless = true;
    QByteArray bytes = os2::EncodeText(text, *encoding, &lossless);
    if (!lossless) {
        *encoding = os2::TextEncoding::Utf8;
        bytes = os2::EncodeText(text, *encoding);
    }
    return os2::EncodingPreamble(*encoding) + bytes;
}

os2::APIRET ReplaceDesktopFile(const QString& os2Path, const QByteArray& bytes)
{
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return os2::ERROR_PATH_NOT_FOUND;
    return os2::ReplaceFileAtomically(host, bytes);
}

} // namespace wex
