#include "small-programs/galvim/ProgramFiles.h"

#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace galvim {

namespace {

// 32767 records of four long lines fit many times over.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// A regular file only, and never waiting for a writer: a FIFO or a device put in the
// file's place reads as no file.
bool readRegularFile(const QString& hostPath, QByteArray* bytes)
{
    const int fd = open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxFileSize;
    if (ok) {
        bytes->resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (ok && done < bytes->size()) {
            const ssize_t n = read(fd, bytes->data() + done, size_t(bytes->size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                break; // a file that shrank while being read gives what was there
            ok = n > 0;
            done += ok ? n : 0;
        }
        bytes->truncate(done);
    }
    close(fd);
    return ok;
}

} // namespace

bool ReadTextLines(const QString& os2Path, QStringList* lines, os2::TextEncoding* encoding)
{
    lines->clear();
    const QString host = os2::ToHostPath(os2Path);
    QByteArray bytes;
    if (host.isEmpty() || !readRegularFile(host, &bytes))
        return false;
    const QString text = os2::DecodeText(bytes, encoding);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        *lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        *lines << text.mid(start);
    return true;
}

os2::APIRET WriteTextLines(const QString& os2Path, const QStringList& lines, os2::TextEncoding* encoding)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    os2::TextEncoding used = *encoding;
    bool lossless = true;
    QByteArray bytes = os2::EncodingPreamble(used) + os2::EncodeText(text, used, &lossless);
    if (!lossless) {
        // The code page lacks a character typed in: UTF-8 keeps them all.
        used = os2::TextEncoding::Utf8;
        bytes = os2::EncodeText(text, used);
    }
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return os2::ERROR_PATH_NOT_FOUND;
    const os2::APIRET rc = os2::ReplaceFileAtomically(host, bytes);
    if (rc == os2::NO_ERROR)
        *encoding = used;
    return rc;
}

QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace galvim
