/*
 * Keeps recovery copies of documents in a private folder, each a text header followed by the raw
 * text, and finds the copies a program left behind. A copy's name joins the program, the boot, the
 * process number, its start time and a serial; RecoveryCopyOwnerRuns reads them back to tell
 * whether the writer still runs. WriteRecoveryCopy writes under a "~" name and renames the result
 * into place. ClaimLeftRecoveryCopies skips copies whose owner runs, removes half-written ones and
 * renames each one it takes to a name of this process. DecodeRecoveryCopy turns the bytes back
 * into a RecoveryCopy.
 */
#include "platform/os/RecoveryCopies.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SessionEndProgress.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

bool FileAsRecorded(const RecoveryCopy& copy, const FileStatus& file)
{
    return file.size == copy.fileSize && file.lastWrite.toMSecsSinceEpoch() == copy.fileTime;
}

// Returns the current stamp when the file is still, as far as can be told, the one the copy was
// made from, and otherwise what the copy recorded. A copy with a full stamp is matched by that
// stamp or else by its content print. An older copy with only a size and a time is matched by
// those, and a missing file matches a recorded size below 0.
FileStamp StampTheCopyKnew(const RecoveryCopy& copy)
{
    const FileStamp now = StampOfPath(copy.document);
    if (!now.known)
        return now;
    if (copy.fileStamp.known) {
        if (!ChangedSince(copy.fileStamp, now)
            || SameContentsSince(copy.fileStamp, copy.filePrint, ToHostPath(copy.document), now))
            return now;
        return copy.fileStamp;
    }
    bool unchanged = !now.exists && copy.fileSize < 0;
    if (now.exists && copy.fileSize >= 0) {
        FileStatus status;
        unchanged = DosQueryPathInfo(copy.document, &status) == NO_ERROR && FileAsRecorded(copy, status);
    }
    if (unchanged)
        return now;
    FileStamp knew;
    knew.known = true;
    knew.exists = copy.fileSize >= 0;
    knew.size = copy.fileSize;
    // Only existence, size and modification time are known here; device, inode and change time
    // keep their defaults. A fileTime of 5250 ms splits into 5 seconds and 250000000 nanoseconds.
    knew.modifiedSeconds = copy.fileTime / 1000;
    knew.modifiedNanoseconds = copy.fileTime % 1000 * 1000000;
    return knew;
}

namespace {

const char* const folderWhat = "The folder of the recovery copies";
const QByteArray magic = "QOR recovery copy\n";
// What a copy is written under until it is complete: no copy's name starts with it.
const QString writingMark = QStringLiteral("~");

// "utf-8", "utf-8-bom", "ibm866", "windows-1251" ...
QByteArray encodingName(TextEncoding encoding)
{
    // The name is lowered and its spaces become "-", so it stays one word in the header's "key
    // value" line.
    return EncodingName(encoding).toLower().replace(u' ', u'-').toLatin1();
}

TextEncoding encodingOfName(const QByteArray& name)
{
    return EncodingOfName(name).value_or(TextEncoding::Utf8);
}

// Anything other than "\n" or "\r", an empty line end included, is stored as "crlf"; lineEndOfName
// maps any unknown name back to "\r\n".
QByteArray lineEndName(const QByteArray& lineEnd)
{
    if (lineEnd == "\n")
        return "lf";
    if (lineEnd == "\r")
        return "cr";
    return "crlf";
}

QByteArray lineEndOfName(const QByteArray& name)
{
    if (name == "lf")
        return "\n";
    if (name == "cr")
        return "\r";
    return "\r\n";
}

// A small file of /proc, whole; "" when it cannot be read.
QByteArray procFile(const QString& path)
{
    QByteArray data;
    return ReadRegularHostFile(path, 4096, &data) == NO_ERROR ? data : QByteArray();
}

// The first eight hexadecimal digits of this boot's id: a process number and start time
// repeat from boot to boot. (Never destroyed, as the process's own mark below: a program that
// loses its display writes its copies from its exit handlers, after the destructors of
// statics made later.)
QString bootMark()
{
    // Computed once and shared. With no readable boot id the mark is "0".
    static const QString& mark = *new QString([] {
        QString id = QString::fromLatin1(procFile(QStringLiteral("/proc/sys/kernel/random/boot_id"))).trimmed();
        id.remove(u'-');
        return id.isEmpty() ? QStringLiteral("0") : id.left(8);
    }());
    return mark;
}

// A process's start time as a copy's name holds it; "" when it no longer runs.
QString startTimeOf(const QString& pid)
{
    const uint64_t start = ProcessStart(pid.toLongLong());
    return start == 0 ? QString() : QString::number(start);
}

struct CopyName {
    QString program, boot, pid, start;
};

// The parts of a copy's name; false for any other name.
bool parseCopyName(const QString& name, CopyName* parts)
{
    // A copy's name has exactly five dot-separated parts, as NewRecoveryCopyName makes them: a
    // non-empty program, then four parts of ASCII letters and digits. The serial in the fifth part
    // is checked but not kept. "edit.x.4242..1" fails, as does a program name containing a dot.
    const QStringList p = name.split(u'.');
    if (p.size() != 5 || p[0].isEmpty())
        return false;
    for (int i = 1; i < 5; ++i) {
        if (p[i].isEmpty())
            return false;
        for (QChar c : p[i])
            if (!c.isLetterOrNumber() || c.unicode() > 127)
                return false;
    }
    *parts = {p[0], p[1], p[2], p[3]};
    return true;
}

// The folder, made when missing and checked; -1 with the result code otherwise.
int openFolder(const QString& folder, APIRET* rc)
{
    const QString host = ToHostPath(folder);
    if (host.isEmpty()) {
        *rc = ERROR_INVALID_DRIVE;
        return -1;
    }
    return OpenPrivateFolder(host, folderWhat, rc);
}

class BytesText : public RecoveryText {
public:
    explicit BytesText(QByteArray text) : m_text(std::move(text)) {}
    qint64 Size() const override { return m_text.size(); }
    // An empty text never calls the writer and counts as written.
    bool Write(const Piece& write) const override { return m_text.isEmpty() || write(m_text.constData(), m_text.size()); }

private:
    QByteArray m_text;
};

// "1 device inode size seconds nanoseconds seconds nanoseconds"; an unknown state for
// anything else.
FileStamp stampOfText(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    FileStamp stamp;
    // This is the layout EncodeRecoveryCopyHeader writes for "file-stamp": a flag "0" or "1", then
    // seven integers. Any other count, flag or number leaves known false.
    if (parts.size() != 8 || (parts[0] != "0" && parts[0] != "1"))
        return stamp;
    qint64 n[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        n[i] = parts[i + 1].toLongLong(&ok);
        if (!ok)
            return stamp;
    }
    stamp.exists = parts[0] == "1";
    stamp.device = uint64_t(n[0]);
    stamp.inode = uint64_t(n[1]);
    stamp.size = n[2];
    stamp.modifiedSeconds = n[3];
    stamp.modifiedNanoseconds = n[4];
    stamp.changedSeconds = n[5];
    stamp.changedNanoseconds = n[6];
    stamp.known = true;
    return stamp;
}

} // namespace

std::shared_ptr<const RecoveryText> RecoveryTextOf(QByteArray text)
{
    return std::make_shared<BytesText>(std::move(text));
}

QByteArray EncodeRecoveryCopy(const RecoveryCopy& copy)
{
    return EncodeRecoveryCopyHeader(copy, copy.text.size()) + copy.text;
}

QByteArray EncodeRecoveryCopyHeader(const RecoveryCopy& copy, qint64 textSize)
{
    // One "key value" line per field after the magic line. The document name is percent-encoded so
    // that a space or line break in it cannot split the line. "text" comes last, and its size
    // tells how many raw bytes follow.
    QByteArray data = magic;
    data += "document " + HostNameToBytes(copy.document).toPercentEncoding() + '\n';
    data += "untitled " + QByteArray(copy.untitled ? "1" : "0") + '\n';
    data += "encoding " + encodingName(copy.encoding) + '\n';
    data += "mark " + QByteArray(copy.marked ? "1" : "0") + '\n';
    data += "line-end " + lineEndName(copy.lineEnd) + '\n';
    data += "file-size " + QByteArray::number(copy.fileSize) + '\n';
    data += "file-time " + QByteArray::number(copy.fileTime) + '\n';
    if (copy.fileStamp.known) {
        const FileStamp& f = copy.fileStamp;
        data += "file-stamp " + QByteArray(f.exists ? "1" : "0");
        for (const qint64 n : {qint64(f.device), qint64(f.inode), qint64(f.size), qint64(f.modifiedSeconds),
                               qint64(f.modifiedNanoseconds), qint64(f.changedSeconds), qint64(f.changedNanoseconds)})
            data += ' ' + QByteArray::number(n);
        data += '\n';
    }
    if (copy.filePrint.known)
        data += "file-print " + copy.filePrint.ToText() + '\n';
    if (!copy.linesAsRead.isEmpty())
        data += "lines-as-read " + copy.linesAsRead.toBase64() + '\n';
    data += "text " + QByteArray::number(textSize) + '\n';
    return data;
}

bool DecodeRecoveryCopy(const QByteArray& data, RecoveryCopy* copy, bool* incomplete)
{
    *incomplete = false;
    if (!data.startsWith(magic))
        return false;
    *copy = RecoveryCopy();
    qsizetype at = magic.size();
    // Unknown keys are passed over, and a later line of the same key replaces an earlier one; the
    // "text" line ends the header.
    while (at < data.size()) {
        const qsizetype end = data.indexOf('\n', at);
        if (end < 0)
            break;
        const QByteArray line = data.mid(at, end - at);
        at = end + 1;
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (key == "document") {
            copy->document = HostNameFromBytes(QByteArray::fromPercentEncoding(value));
        } else if (key == "untitled") {
            copy->untitled = value == "1";
        } else if (key == "encoding") {
            copy->encoding = encodingOfName(value);
        } else if (key == "mark") {
            copy->marked = value != "0";
        } else if (key == "line-end") {
            copy->lineEnd = lineEndOfName(value);
        } else if (key == "file-size") {
            copy->fileSize = value.toLongLong();
        } else if (key == "file-time") {
            copy->fileTime = value.toLongLong();
        } else if (key == "file-stamp") {
            copy->fileStamp = stampOfText(value);
        } else if (key == "file-print") {
            copy->filePrint = ContentPrint::FromText(value);
        } else if (key == "lines-as-read") {
            // Only what base 64 can hold: anything else is no notes at all.
            const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
            copy->linesAsRead = decoded ? *decoded : QByteArray();
        } else if (key == "text") {
            bool number = false;
            const qint64 size = value.toLongLong(&number);
            if (!number || size < 0)
                return false;
            // The size is a limit, not a demand: a file cut short yields what is there, marked
            // incomplete, rather than failing.
            copy->text = data.mid(at, qsizetype(std::min<qint64>(size, data.size() - at)));
            if (copy->text.size() < size) {
                *incomplete = true;
                // Cut at a whole character: a UTF-8 sequence the end broke off goes.
                qsizetype keep = copy->text.size();
                qsizetype lead = keep;
                while (lead > 0 && (uchar(copy->text[lead - 1]) & 0xC0) == 0x80)
                    --lead;
                if (lead > 0 && uchar(copy->text[lead - 1]) >= 0xC0) {
                    const uchar first = uchar(copy->text[lead - 1]);
                    // For a text ending in E2 82 (two bytes of a three-byte sequence), lead stops
                    // after E2 and length is 3. Only 2 bytes are there, so both go. A whole C3 A9
                    // ending gives 2 of 2 and stays.
                    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
                    if (keep - (lead - 1) < length)
                        keep = lead - 1;
                }
                copy->text.truncate(keep);
            }
            return true;
        }
    }
    // The header ended before the text began.
    *incomplete = true;
    // A copy cut before its "text" line still decodes, with the header fields that came through
    // and an empty text.
    return true;
}

QString NewRecoveryCopyName(const QString& program)
{
    static std::atomic<int> serial{0};
    static const QString& mark = *new QString([] {
        const QString pid = QString::number(getpid());
        return bootMark() + u'.' + pid + u'.' + startTimeOf(pid);
    }());
    // The boot, process and start-time mark is built once per process, and the atomic serial makes
    // each call's last part new, as in "edit.<boot>.4242.<start>.1" and then ".2".
    return program + u'.' + mark + u'.' + QString::number(++serial);
}

bool RecoveryCopyOwnerRuns(const QString& name)
{
    CopyName parts;
    // A copy from another boot, or a name of another form, has no running owner. Otherwise the
    // owner runs only while that process number still has the recorded start time, which a reused
    // number does not.
    if (!parseCopyName(name, &parts) || parts.boot != bootMark())
        return false;
    const QString start = startTimeOf(parts.pid);
    return !start.isEmpty() && start == parts.start;
}

APIRET WriteRecoveryCopy(const QString& folder, const QString& name, const QByteArray& data)
{
    // The data is the whole copy here: it is written as the header, with an empty text after it.
    return WriteRecoveryCopy(folder, name, data, *RecoveryTextOf(QByteArray()));
}

APIRET WriteRecoveryCopy(const QString& folder, const QString& name, const QByteArray& header,
                         const RecoveryText& text, const std::atomic<bool>* stop)
{
    // A name starting with "~" would clash with the working name of another copy.
    if (!IsPlainEntryName(name) || name.startsWith(writingMark))
        return ERROR_INVALID_NAME;
    APIRET rc = NO_ERROR;
    const int folderFd = openFolder(folder, &rc);
    if (folderFd < 0)
        return rc;
    const QByteArray target = HostNameToBytes(name);
    const QByteArray writing = HostNameToBytes(writingMark + name);
    // One that a failed write of this process left would stand in the way.
    unlinkat(folderFd, writing.constData(), 0);
    // O_EXCL with O_NOFOLLOW makes the working file always a new entry, never one already there, a
    // link included.
    const int fd = openat(folderFd, writing.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        rc = ResultFromErrno(errno);
        close(folderFd);
        return rc;
    }
    fchmod(fd, 0600); // whatever the umask took away
    // Not flushed to the disk: the copy is for a program that ends without its user's leave,
    // and the file system's own writing is soon enough for that; a flush at every pause in
    // typing would stall the editing on a busy disk.
    rc = WriteAll(fd, header.constData(), size_t(header.size()));
    if (rc == NO_ERROR) {
        // The text comes in pieces. Each piece first checks the stop flag and is then written in 4
        // MiB steps, so a 10 MiB piece takes three writes and three progress reports.
        const bool whole = text.Write([&](const char* data, qsizetype size) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                rc = ERROR_INTERRUPT;
                return false;
            }
            // A large copy written as the session ends is work the end waits for: told as it
            // goes, a few MiB at a time.
            constexpr qsizetype step = qsizetype(4) << 20;
            for (qsizetype at = 0; at < size && rc == NO_ERROR; at += step) {
                rc = WriteAll(fd, data + at, size_t(std::min(step, size - at)));
                TellSessionEndOfProgress();
            }
            return rc == NO_ERROR;
        });
        if (!whole && rc == NO_ERROR)
            rc = ERROR_INTERRUPT;
    }
    if (close(fd) != 0 && rc == NO_ERROR)
        rc = ResultFromErrno(errno);
    // Only a complete, closed working file replaces the copy, and renameat does so in one step.
    // Until then the old copy stays whole; on any failure the working file is removed instead.
    if (rc == NO_ERROR && renameat(folderFd, writing.constData(), folderFd, target.constData()) != 0)
        rc = ResultFromErrno(errno);
    if (rc != NO_ERROR)
        unlinkat(folderFd, writing.constData(), 0);
    close(folderFd);
    return rc;
}

APIRET DeleteRecoveryCopy(const QString& folder, const QString& name)
{
    if (!IsPlainEntryName(name))
        return ERROR_INVALID_NAME;
    APIRET rc = NO_ERROR;
    const int folderFd = openFolder(folder, &rc);
    if (folderFd < 0)
        return rc;
    const int result = unlinkat(folderFd, HostNameToBytes(name).constData(), 0);
    const int error = errno;
    close(folderFd);
    // A copy already gone counts as deleted.
    return result == 0 || error == ENOENT ? NO_ERROR : ResultFromErrno(error);
}

APIRET ClaimLeftRecoveryCopies(const QString& folder, const QString& program, qint64 maxBytes,
                               QVector<LeftRecoveryCopy>* copies)
{
    copies->clear();
    APIRET rc = NO_ERROR;
    const int folderFd = openFolder(folder, &rc);
    if (folderFd < 0)
        return rc;
    // The checked folder is open with O_PATH, which cannot be listed, so it is opened again
    // through itself for reading. fdopendir then owns that descriptor, and closedir closes it.
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
    if (!dir) {
        rc = ResultFromErrno(errno);
        if (listFd >= 0)
            close(listFd);
        close(folderFd);
        return rc;
    }
    const QString folderPath = folder.endsWith(u'\\') ? folder : folder + u'\\';
    struct Found {
        QString name;
        struct stat st;
    };
    QVector<Found> found;
    while (const dirent* entry = readdir(dir)) {
        const QString name = HostNameFromBytes(entry->d_name);
        const bool writing = name.startsWith(writingMark);
        CopyName parts;
        if (!parseCopyName(writing ? name.mid(writingMark.size()) : name, &parts) || parts.program != program)
            continue;
        // Copies and half copies of an instance that still runs are left to it. Copies another
        // instance has just claimed are skipped too, since they carry that claimer's mark.
        if (RecoveryCopyOwnerRuns(writing ? name.mid(writingMark.size()) : name))
            continue;
        struct stat st;
        // Links are not followed, so a link under a copy's name is examined as a link and later
        // reported as no regular file.
        if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (writing) {
            // Half a copy: its whole predecessor, if any, is still under the copy's own name.
            if (S_ISREG(st.st_mode))
                unlinkat(folderFd, entry->d_name, 0);
            continue;
        }
        found.append({name, st});
    }
    closedir(dir);
    // Copies are ordered oldest first by modification second, ties by name, so they come back in a
    // stable order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.st.st_mtim.tv_sec != b.st.st_mtim.tv_sec ? a.st.st_mtim.tv_sec < b.st.st_mtim.tv_sec
                                                          : a.name < b.name;
    });

    for (const Found& f : found) {
        LeftRecoveryCopy copy;
        copy.name = f.name;
        copy.path = folderPath + f.name;
        copy.written = QDateTime::fromMSecsSinceEpoch(qint64(f.st.st_mtim.tv_sec) * 1000 + f.st.st_mtim.tv_nsec / 1000000);
        if (!S_ISREG(f.st.st_mode)) {
            copy.state = LeftRecoveryCopy::State::NoRegularFile;
            copy.rc = ERROR_ACCESS_DENIED;
            copies->append(copy);
            continue;
        }
        if (maxBytes >= 0 && f.st.st_size > maxBytes) {
            copy.state = LeftRecoveryCopy::State::TooLarge;
            copy.rc = ERROR_NOT_ENOUGH_MEMORY;
            copies->append(copy);
            continue;
        }
        const QByteArray oldName = HostNameToBytes(f.name);
        APIRET openRc = NO_ERROR;
        struct stat opened;
        // Another user's file is never opened and is reported unreadable with ERROR_ACCESS_DENIED.
        const int fd = f.st.st_uid == geteuid()
            ? OpenRegularFileAt(folderFd, oldName.constData(), SeenKind::RegularFile, &openRc, &opened)
            : -1;
        if (fd < 0) {
            copy.state = LeftRecoveryCopy::State::Unreadable;
            copy.rc = f.st.st_uid == geteuid() ? openRc : ERROR_ACCESS_DENIED;
            copies->append(copy);
            continue;
        }
        // Taken by a new name: of two instances starting at once, one gets it.
        const QString claimed = NewRecoveryCopyName(program);
        // The rename to a fresh name of this process marks the copy as taken, and through
        // RecoveryCopyOwnerRuns it keeps other instances off it. When the rename fails, for
        // example because another instance renamed the copy first, the copy is left out of the
        // list.
        if (RenameWithoutReplacing(folderFd, oldName.constData(), folderFd, HostNameToBytes(claimed).constData()) != 0) {
            close(fd);
            continue;
        }
        copy.name = claimed;
        copy.path = folderPath + claimed;
        // The copy is read through the descriptor opened before the rename, with the same limit as
        // the size check above.
        copy.rc = ReadOpenFile(fd, maxBytes, &copy.data, &opened);
        close(fd);
        copy.state = copy.rc == NO_ERROR ? LeftRecoveryCopy::State::Claimed : LeftRecoveryCopy::State::Unreadable;
        copies->append(copy);
    }
    close(folderFd);
    // Problems with single copies are recorded in their states; the call fails only when the
    // folder cannot be opened or listed.
    return NO_ERROR;
}

} // namespace os2
