/*
 * Turns lists of OS/2 paths into the URL-list and copied-files records that file managers
 * exchange, and reads such records back into OS/2 paths. Writing goes from OS/2 path to full path,
 * to host path, to file URL. Reading splits a record into lines and sorts each file URL into a
 * local host path or a foreign URL, then maps host paths back through the drives. SharedFilesOf
 * tries the copied-files form first, as only it carries cut or copy. The clipboard functions wrap
 * these around the application's clipboard.
 */
#include "platform/pm/SharedFiles.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace pm {

namespace {

// The lines of a record: LF or CR LF separated, a NUL some programs end it with dropped.
QList<QByteArray> RecordLines(QByteArray bytes)
{
    // Every trailing NUL goes, not just one; a closing CR LF still leaves an empty last line,
    // which the callers skip as empty.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// One URL line into `files`: a local file's host path, a file URL of another machine, or
// nothing for any other URL.
void TakeUrl(const QByteArray& url, THostFiles* files)
{
    constexpr QByteArrayView scheme("file:");
    // The scheme matches without regard to case, so "FILE:/a" is taken; a shorter or other URL
    // adds nothing.
    if (url.size() < scheme.size() || qstrnicmp(url.constData(), scheme.data(), scheme.size()) != 0)
        return;
    QByteArray rest = url.mid(scheme.size());
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0) {
            files->Foreign.append(QString::fromUtf8(url));
            return;
        }
        rest = slash < 0 ? QByteArray() : rest.mid(slash);
    }
    if (!rest.startsWith('/'))
        return;
    // Percent-decoding gives back the exact bytes, so a name that is not UTF-8 comes back
    // unchanged.
    files->HostPaths.append(os2::HostNameFromBytes(QByteArray::fromPercentEncoding(rest)));
}

QString HostPathOf(const QString& path)
{
    return os2::ToHostPath(os2::FullPath(path));
}

TSharedFiles SuiteFiles(const THostFiles& host)
{
    TSharedFiles files;
    files.Cut = host.Cut;
    for (const QString& hostPath : host.HostPaths) {
        const QString path = os2::FromHostPath(hostPath);
        if (path.isEmpty())
            files.Refused.append(hostPath);
        else
            files.Paths.append(path);
    }
    // Refused lists the host paths no drive holds first, then the foreign URLs.
    files.Refused += host.Foreign;
    return files;
}

} // namespace

QString UriListMimeType()
{
    return QStringLiteral("text/uri-list");
}

QString CopiedFilesMimeType()
{
    return QStringLiteral("x-special/gnome-copied-files");
}

QByteArray UriListBytes(const QStringList& hostPaths)
{
    QByteArray bytes;
    for (const QString& path : hostPaths)
        bytes += os2::HostFileUrl(path).toEncoded() + "\r\n";
    return bytes;
}

QByteArray CopiedFilesBytes(const QStringList& hostPaths, bool cut)
{
    QByteArray bytes = cut ? "cut" : "copy";
    for (const QString& path : hostPaths)
        bytes += '\n' + os2::HostFileUrl(path).toEncoded();
    return bytes;
}

THostFiles HostFilesOfUriList(const QByteArray& bytes)
{
    THostFiles files;
    for (const QByteArray& line : RecordLines(bytes)) {
        const QByteArray url = line.trimmed();
        if (!url.isEmpty() && !url.startsWith('#'))
            TakeUrl(url, &files);
    }
    return files;
}

bool HostFilesOfCopiedFiles(const QByteArray& bytes, THostFiles* files)
{
    const QList<QByteArray> lines = RecordLines(bytes);
    // value(0) gives an empty array for an empty record, so empty input fails this check instead
    // of reading past the list.
    const QByteArray action = lines.value(0).trimmed();
    if (action != "copy" && action != "cut")
        return false;
    THostFiles read;
    read.Cut = action == "cut";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray url = lines[i].trimmed();
        if (!url.isEmpty())
            TakeUrl(url, &read);
    }
    *files = read;
    return true;
}

bool SetSharedFiles(QMimeData* mime, const QStringList& paths, bool cut)
{
    QStringList hostPaths;
    for (const QString& path : paths) {
        const QString host = HostPathOf(path);
        if (!host.isEmpty())
            hostPaths.append(host);
    }
    if (hostPaths.isEmpty())
        return false;
    mime->setData(UriListMimeType(), UriListBytes(hostPaths));
    mime->setData(CopiedFilesMimeType(), CopiedFilesBytes(hostPaths, cut));
    QStringList shown;
    for (const QString& host : hostPaths)
        shown.append(QString::fromUtf8(os2::HostNameToBytes(host)));
    mime->setText(shown.join(u'\n'));
    return true;
}

bool SharedFilesOf(const QMimeData* mime, TSharedFiles* files)
{
    if (!mime)
        return false;
    THostFiles host;
    // A copied-files record whose first line is neither action falls through to the URL list.
    if (mime->hasFormat(CopiedFilesMimeType()) && HostFilesOfCopiedFiles(mime->data(CopiedFilesMimeType()), &host)) {
        *files = SuiteFiles(host);
        return true;
    }
    if (mime->hasFormat(UriListMimeType())) {
        *files = SuiteFiles(HostFilesOfUriList(mime->data(UriListMimeType())));
        return true;
    }
    return false;
}

bool PutFilesOnClipboard(const QStringList& paths, bool cut)
{
    // The data is freed here if nothing could be set; release hands it over only on success.
    auto mime = std::make_unique<QMimeData>();
    if (!SetSharedFiles(mime.get(), paths, cut))
        return false;
    // The clipboard owns the data from here.
    QGuiApplication::clipboard()->setMimeData(mime.release());
    return true;
}

bool FilesOnClipboard(TSharedFiles* files)
{
    return SharedFilesOf(QGuiApplication::clipboard()->mimeData(), files);
}

void ClearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace pm
