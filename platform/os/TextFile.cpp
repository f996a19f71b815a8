#include "platform/os/TextFile.h"

#include "platform/os/FileOps.h"
#include "platform/os/TextCodec.h"
#include "platform/os/Paths.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

QString LimitChars(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int chars = 0;
    qsizetype i = 0;
    while (i < text.size() && chars < limit) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    return text.left(i);
}

bool TextLineReader::open(const QString& os2Path)
{
    const QString host = ToHostPath(os2Path);
    if (host.isEmpty()) {
        m_failed = true;
        m_eof = true;
        return false;
    }
    return openHost(host);
}

bool TextLineReader::openHost(const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_failed = true;
        m_eof = true;
        return false;
    }
    m_buffer = file.readAll();
    m_failed = file.error() != QFileDevice::NoError;
    m_pos = 0;
    m_eof = m_failed;
    m_hasPending = false;
    m_encodingChosen = false;
    return !m_failed;
}

void TextLineReader::setData(const QByteArray& data)
{
    m_buffer = data;
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    m_hasPending = false;
    m_encodingChosen = false;
}

bool TextLineReader::endsLine(char c) const
{
    return c == '\r' || c == '\n' || (c == '\x1A' && m_options.ctrlZEndsLine);
}

QString TextLineReader::decode(qsizetype from, qsizetype to)
{
    if (m_options.encoding == Encoding::Utf8OrIbm866 && !m_encodingChosen) {
        m_encodingChosen = true;
        m_ibm866 = !IsValidUtf8(m_buffer);
        if (!m_ibm866 && from == 0 && m_buffer.startsWith("\xEF\xBB\xBF"))
            from = qMin(to, qsizetype(3));
    }
    if (m_options.encoding == Encoding::Utf8OrIbm866 && m_ibm866) {
        QString text(to - from, Qt::Uninitialized);
        for (qsizetype i = from; i < to; ++i)
            text[i - from] = QChar(Ibm866ToUnicode(uint8_t(m_buffer.at(i))));
        return text;
    }
    return QString::fromUtf8(m_buffer.constData() + from, to - from);
}

bool TextLineReader::readLine(QString* line)
{
    QString text;
    if (m_hasPending) {
        text = m_pending;
        m_hasPending = false;
    } else {
        if (m_eof || m_pos >= m_buffer.size())
            return false;
        qsizetype end = m_pos;
        while (end < m_buffer.size() && !endsLine(m_buffer.at(end)))
            ++end;
        text = decode(m_pos, end);
        m_pos = end;
        if (m_pos < m_buffer.size()) {
            const char c = m_buffer.at(m_pos++);
            if (c == '\r' && m_options.lineEnd == LineEnd::CrLfIsOne && m_pos < m_buffer.size()
                && m_buffer.at(m_pos) == '\n')
                ++m_pos;
        }
    }
    if (m_options.longLine != LongLine::Keep) {
        const QString head = LimitChars(text, m_options.limit);
        if (head.size() < text.size() && m_options.longLine == LongLine::Continue) {
            m_pending = text.mid(head.size());
            m_hasPending = true;
        }
        text = head;
    }
    *line = text;
    return true;
}

bool TextLineReader::readAll(const QString& os2Path, QStringList* lines, Options options)
{
    TextLineReader reader(options);
    if (!reader.open(os2Path))
        return false;
    QString line;
    while (reader.readLine(&line))
        lines->append(line);
    return true;
}

QByteArray JoinLinesCrLf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

APIRET ReplaceFileAtomically(const QString& hostPath, const QByteArray& contents, int mode)
{
    QString target = hostPath;
    struct stat st;
    if (lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const QFileInfo info(target);
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    const QByteArray finalPath = QFile::encodeName(target);
    const int slash = target.lastIndexOf(QLatin1Char('/'));
    QByteArray temp = QFile::encodeName(target.left(slash + 1) + QLatin1Char('.') + target.mid(slash + 1))
                      + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return ResultFromErrno(errno);

    mode_t finalMode;
    if (mode >= 0) {
        finalMode = mode_t(mode);
    } else if (stat(finalPath.constData(), &st) == 0) {
        finalMode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        finalMode = 0666 & ~mask;
    }

    APIRET rc = NO_ERROR;
    for (qsizetype done = 0; done < contents.size() && rc == NO_ERROR;) {
        const ssize_t w = write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            rc = errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        else
            done += w;
    }
    if (rc == NO_ERROR && fchmod(fd, finalMode) != 0)
        rc = ResultFromErrno(errno);
    if (rc == NO_ERROR && fsync(fd) != 0)
        rc = ERROR_WRITE_FAULT;
    if (close(fd) != 0 && rc == NO_ERROR)
        rc = ERROR_WRITE_FAULT;
    if (rc == NO_ERROR && rename(temp.constData(), finalPath.constData()) != 0)
        rc = ResultFromErrno(errno);
    if (rc != NO_ERROR)
        unlink(temp.constData());
    return rc;
}

APIRET WriteTextLines(const QString& os2Path, const QStringList& lines)
{
    const QString host = ToHostPath(os2Path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    return ReplaceFileAtomically(host, JoinLinesCrLf(lines));
}

} // namespace os2
