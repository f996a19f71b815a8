#include "platform/os/TextFile.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/FileOps.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/TextCodec.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/os/RegularFile.h"
#include "platform/os/UnnamedFile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
        m_stamp = FileStamp();
        return false;
    }
    return openHost(host);
}

bool TextLineReader::openHost(const QString& hostPath)
{
    // Whole, but only a regular file: a FIFO or a device in a file's place fails at once.
    m_failed = ReadRegularHostFile(hostPath, WholeFile, &m_buffer, &m_stamp) != NO_ERROR;
    m_pos = 0;
    m_eof = m_failed;
    m_hasPending = false;
    m_encodingChosen = false;
    return !m_failed;
}

void TextLineReader::setData(const QByteArray& data)
{
    m_buffer = data;
    m_stamp = FileStamp();
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    m_hasPending = false;
    m_encodingChosen = false;
}

qsizetype TextLineReader::LineCount(QByteArrayView data, const Options& options)
{
    qsizetype lines = 0;
    for (qsizetype at = 0, next = 0; at < data.size(); at = next, ++lines)
        LineAt(data.data(), data.size(), at, options, &next);
    return lines;
}

qsizetype TextLineReader::LineAt(const char* data, qsizetype size, qsizetype from, const Options& options,
                                 qsizetype* next)
{
    const auto endsLine = [&options](char c) {
        return c == '\r' || c == '\n' || (c == '\x1A' && options.ctrlZEndsLine);
    };
    qsizetype end = from;
    while (end < size) {
        if (end + 8 <= size) {
            // Eight bytes at a time are passed over while none of them is below 27, as CR,
            // LF and character 26 are: a large file is split at a fraction of a step a byte.
            constexpr uint64_t ones = 0x0101010101010101ull;
            uint64_t word = 0;
            std::memcpy(&word, data + end, 8);
            const uint64_t below27 = (word - ones * 27) & ~word & (ones * 0x80);
            if (below27 == 0) {
                end += 8;
                continue;
            }
            // The first byte marked is one below 27 (a later mark may be a borrow's).
            const bool little = std::endian::native == std::endian::little;
            end += (little ? std::countr_zero(below27) : std::countl_zero(below27)) / 8;
        }
        if (endsLine(data[end]))
            break;
        ++end;
    }
    *next = end;
    if (end < size) {
        ++*next;
        if (data[end] == '\r' && options.lineEnd == LineEnd::CrLfIsOne && *next < size && data[*next] == '\n')
            ++*next;
    }
    return end;
}

QString TextLineReader::decode(qsizetype from, qsizetype to)
{
    if (m_options.encoding == Encoding::Utf8OrIbm866 && !m_encodingChosen) {
        m_encodingChosen = true;
        m_ibm866 = !IsValidUtf8(m_buffer);
    }
    const bool ibm866 = m_options.encoding == Encoding::Utf8OrIbm866 && m_ibm866;
    // A byte-order mark in front of a UTF-8 line is left out, the file's own and any other
    // (the settings' entries read their lines the same way).
    if (!ibm866 && QByteArrayView(m_buffer).sliced(from, to - from).startsWith("\xEF\xBB\xBF"))
        from += 3;
    return DecodeTextAs(QByteArrayView(m_buffer).sliced(from, to - from),
                        ibm866 ? TextEncoding::Ibm866 : TextEncoding::Utf8);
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
        qsizetype next = 0;
        const qsizetype end = LineAt(m_buffer.constData(), m_buffer.size(), m_pos, m_options, &next);
        text = decode(m_pos, end);
        m_pos = next;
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

QStringList SplitLines(const QString& text, qsizetype maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        if (lines.size() == maxLines)
            return lines;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size() && lines.size() != maxLines)
        lines.append(text.mid(start));
    return lines;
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

namespace {

// The marks after a file's name that tell what a file beside it is: a save in progress
// (".name.qor-save-XXXXXX", removed by the next save of that file once no save holds it) and
// the old text of a file rewritten in place ("name.qor-old-XXXXXX", kept when the rewrite fails).
constexpr char kSaveMark[] = ".qor-save-";
constexpr char kOldMark[] = ".qor-old-";
constexpr qsizetype kRandomLetters = 6;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { closeChecked(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        closeChecked();
        m_fd = fd;
    }
    // False when closing reported an error (a write that failed late).
    bool closeChecked() { return m_fd < 0 || close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// The file's name, cut (never inside a UTF-8 sequence) so that the names built from it fit.
QByteArray nameStem(const QByteArray& name)
{
    constexpr qsizetype room = 255 - 1 - qsizetype(sizeof kSaveMark - 1) - kRandomLetters;
    if (name.size() <= room)
        return name;
    qsizetype n = room;
    while (n > 0 && (uchar(name.at(n)) & 0xC0) == 0x80)
        --n;
    return name.left(n);
}

QByteArray randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(kRandomLetters, Qt::Uninitialized);
    for (char& c : out)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return out;
}

QByteArray savePrefix(const QByteArray& stem)
{
    return '.' + stem + kSaveMark;
}

APIRET writeAt(int fd, const char* data, qsizetype size, off_t offset)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t w = pwrite(fd, data + done, size_t(size - done), offset + off_t(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        done += w;
    }
    return NO_ERROR;
}

// Gives an open file its mode bits. A file system that keeps none (a FAT stick through FUSE:
// ENOSYS) has nothing to keep them in: the text is written all the same, as `cp` does.
bool setMode(int fd, mode_t mode)
{
    return fchmod(fd, mode) == 0 || errno == ENOSYS || errno == EOPNOTSUPP;
}

// Removes what saves of this file left when they died: files with the save mark that no
// save holds locked.
void removeLeftovers(int dirFd, const QByteArray& stem)
{
    const QByteArray prefix = savePrefix(stem);
    const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + kRandomLetters || !name.startsWith(prefix))
            continue;
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const Descriptor fd(openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.valid() && flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(dir);
}

// Whether two states of a file differ in more than the change time, which a rename of the
// file itself moves.
bool changedBeyondChangeTime(const FileStamp& known, FileStamp now)
{
    now.changedSeconds = known.changedSeconds;
    now.changedNanoseconds = known.changedNanoseconds;
    return ChangedSince(known, now);
}

// A file being written beside the target. Unnamed where the file system allows, so that no
// crash can leave it behind; else under a name with the save mark. Locked while it is held,
// which tells a save in progress from a leftover. A name it still has goes with it.
// The writer's last moment before a text takes a file's place (tests change the file there).
void runLastMoment(const ExpectedFile& expected)
{
    if (expected.lastMoment)
        expected.lastMoment();
}

// Whether a file saw a change while it was watched, as the kernel tells it: written, cut,
// given times, a mode, a name more or less, or attributes. The change time cannot tell this
// across a rename, which moves it too; the kernel tells a rename apart (IN_MOVE_SELF).
class ChangeWatch {
public:
    enum Seen { Unchanged, Changed, Unknown };

    // `fileFd`: any descriptor of the file (O_PATH will do), so that the watch is on that very
    // file, whatever takes its name.
    explicit ChangeWatch(int fileFd) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(fileFd);
        constexpr uint32_t changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF;
        if (m_fd.valid() && inotify_add_watch(m_fd.get(), path.constData(), changes) < 0)
            m_fd.reset(-1);
    }

    // What the file saw since the watch began: Unknown when there is no watch (no inotify
    // instance left to the user) or the kernel dropped events.
    Seen seen() const
    {
        if (!m_fd.valid())
            return Unknown;
        alignas(inotify_event) char buffer[4096];
        Seen seen = Unchanged;
        for (;;) {
            const ssize_t n = read(m_fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == EAGAIN ? seen : Unknown;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED))
                    return Unknown;
                seen = Changed;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    Descriptor m_fd;
};

// Notes that the file system of the folder open as `dirFd` refused links (`links`) or the
// exchange of two names after all: later saves there do without.
void NoteWayRefused(int dirFd, bool links);

class TempFile {
public:
    explicit TempFile(int dirFd) : m_dirFd(dirFd) {}
    ~TempFile()
    {
        if (!m_name.isEmpty())
            unlinkat(m_dirFd, m_name.constData(), 0);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // `unnamed`: made without a name where the file system can name such a file later.
    APIRET create(const QByteArray& stem, mode_t mode, bool unnamed = true)
    {
        int fd = unnamed ? CreateUnnamedFile(m_dirFd, ".", O_RDWR, mode) : -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            m_name = savePrefix(stem) + randomLetters();
            fd = openat(m_dirFd, m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0) {
                const int error = errno;
                m_name.clear();
                if (error != EEXIST)
                    return ResultFromErrno(error);
            }
        }
        if (fd < 0)
            return ERROR_ACCESS_DENIED;
        m_fd.reset(fd);
        flock(fd, LOCK_EX);
        return NO_ERROR;
    }

    int fd() const { return m_fd.get(); }

    // Whether the file system can give the whole file its name without replacing, asked
    // before anything is written: a file that has a name of its own is renamed by that rule
    // (where it is refused, the file system is known as one without it from then on). A file
    // without a name has links.
    bool namingOffered(const QByteArray& stem)
    {
        if (m_name.isEmpty())
            return true;
        const QByteArray moved = savePrefix(stem) + randomLetters();
        const int error = NameWithoutReplacing(m_dirFd, m_name.constData(), m_dirFd, moved.constData());
        if (error == 0)
            m_name = moved;
        return error != NamingNotOffered;
    }

    // Gives the file up: its name goes (if it has one), its descriptor is closed.
    void discard()
    {
        dropName();
        m_fd.reset(-1);
    }

    // Adds the name `name` to the file; fails with EEXIST where that name is taken.
    bool link(const QByteArray& name) const
    {
        if (!m_name.isEmpty())
            return linkat(m_dirFd, m_name.constData(), m_dirFd, name.constData(), 0) == 0;
        return NameUnnamedFile(m_fd.get(), m_dirFd, name.constData());
    }

    // Whether the file system swapped this file's name with `other`'s (both named).
    bool exchangeWith(const TempFile& other) const
    {
        return !m_name.isEmpty() && !other.m_name.isEmpty()
               && renameat2(m_dirFd, m_name.constData(), m_dirFd, other.m_name.constData(), RENAME_EXCHANGE) == 0;
    }

    // Adds a name of its own, `prefix` and random letters, where none is taken.
    APIRET linkUnique(const QByteArray& prefix, QByteArray* name) const
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            *name = prefix + randomLetters();
            if (link(*name))
                return NO_ERROR;
            if (errno != EEXIST)
                return ResultFromErrno(errno);
        }
        return ERROR_ACCESS_DENIED;
    }

    // Moves the file over `target`.
    APIRET renameOver(const QByteArray& target, const QByteArray& stem)
    {
        if (const APIRET rc = named(stem); rc != NO_ERROR)
            return rc;
        if (renameat(m_dirFd, m_name.constData(), m_dirFd, target.constData()) != 0)
            return ResultFromErrno(errno);
        m_name.clear();
        return NO_ERROR;
    }

    // The file read was absent: the file is given the name by a link, which, unlike a rename,
    // never takes the place of a file made meanwhile. Where links are refused after all (the
    // file system was known by its type only, or tried in another of its folders), as on a
    // file system without.
    APIRET linkNew(const QByteArray& target, const QByteArray& stem, const ExpectedFile& expected)
    {
        runLastMoment(expected);
        if (!link(target)) {
            if (errno == EEXIST)
                return ERROR_SHARING_VIOLATION;
            if (!LinkRefused(errno))
                return ResultFromErrno(errno);
            NoteWayRefused(m_dirFd, true);
            return nameNowIfFree(target, stem);
        }
        dropName();
        return NO_ERROR;
    }

    // The file read was absent, on a file system without links (a FAT stick): named once a
    // look found the name free.
    APIRET nameIfFree(const QByteArray& target, const QByteArray& stem, const ExpectedFile& expected)
    {
        runLastMoment(expected);
        return nameNowIfFree(target, stem);
    }

    APIRET nameNowIfFree(const QByteArray& target, const QByteArray& stem)
    {
        if (const APIRET rc = named(stem); rc != NO_ERROR)
            return rc;
        if (const int error = RenameWithoutReplacing(m_dirFd, m_name.constData(), m_dirFd, target.constData()))
            return error == EEXIST ? ERROR_SHARING_VIOLATION : ResultFromErrno(error);
        m_name.clear();
        return NO_ERROR;
    }

    // Gives the file the name `target` only while what bears that name is the file `expected`
    // tells of, up to the very step that puts it there: the two are exchanged, and exchanged
    // back when what was displaced is not the file read (`exchange`); where the file system
    // cannot exchange two names, a last look just before the rename decides.
    APIRET replaceExpected(const QByteArray& target, const QByteArray& stem, const ExpectedFile& expected,
                           bool exchange)
    {
        if (const APIRET rc = named(stem); rc != NO_ERROR)
            return rc;
        // The file read is watched from before the last look at it until it is gone: what
        // happens to it in between is told by the kernel, not guessed from its times.
        const Descriptor read(openat(m_dirFd, target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!read.valid())
            return errno == ENOENT ? ERROR_SHARING_VIOLATION : ResultFromErrno(errno);
        const ChangeWatch watch(read.get());
        if (ChangedSince(expected.stamp, StampOfDescriptor(read.get())) || ChangedSince(expected.stamp, stampAt(target)))
            return ERROR_SHARING_VIOLATION;
        runLastMoment(expected);
        const auto lookThenRename = [&]() -> APIRET {
            if (ChangedSince(expected.stamp, stampAt(target)) || watch.seen() == ChangeWatch::Changed)
                return ERROR_SHARING_VIOLATION;
            return renameOver(target, stem);
        };
        if (!exchange)
            return lookThenRename();
        if (renameat2(m_dirFd, m_name.constData(), m_dirFd, target.constData(), RENAME_EXCHANGE) != 0) {
            if (errno == ENOENT)
                return ERROR_SHARING_VIOLATION; // removed meanwhile
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return ResultFromErrno(errno);
            // Refused after all (the ext2 driver has ext4's type number): the last look decides.
            NoteWayRefused(m_dirFd, false);
            return lookThenRename();
        }
        // What was displaced now bears the save's name. The exchange moved its change time;
        // all else must be as the writer read it, and the kernel must have seen no change of
        // it since before the last look.
        const bool sameFile = !changedBeyondChangeTime(expected.stamp, stampAt(m_name));
        const ChangeWatch::Seen seen = watch.seen();
        if (sameFile && seen == ChangeWatch::Unchanged) {
            dropName();
            return NO_ERROR;
        }
        // Not provably the file read, but nothing says otherwise (no watch to be had): the
        // save stands and the displaced file is kept beside it, never removed unseen.
        if (sameFile && seen == ChangeWatch::Unknown) {
            keepAside(stem);
            return NO_ERROR;
        }
        // Someone else's file goes back to its name; should it not (or should that name
        // have changed hands again meanwhile), what bears the save's name is kept beside.
        const bool back = renameat2(m_dirFd, m_name.constData(), m_dirFd, target.constData(), RENAME_EXCHANGE) == 0;
        struct stat mine;
        struct stat there;
        if (!back || fstat(m_fd.get(), &mine) != 0 || fstatat(m_dirFd, m_name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || there.st_ino != mine.st_ino || there.st_dev != mine.st_dev)
            keepAside(stem);
        return ERROR_SHARING_VIOLATION;
    }

    // The file's own name (if any) goes, the file stays: what a name of its own costs the
    // file's change time is spent before its state is taken.
    void dropName()
    {
        if (!m_name.isEmpty())
            unlinkat(m_dirFd, m_name.constData(), 0);
        m_name.clear();
    }

private:
    // A name of its own, where it has none yet.
    APIRET named(const QByteArray& stem)
    {
        if (!m_name.isEmpty())
            return NO_ERROR;
        QByteArray name;
        if (const APIRET rc = linkUnique(savePrefix(stem), &name); rc != NO_ERROR)
            return rc;
        m_name = name;
        return NO_ERROR;
    }

    FileStamp stampAt(const QByteArray& name) const
    {
        struct stat st;
        if (fstatat(m_dirFd, name.constData(), &st, 0) == 0)
            return StampOfState(st);
        FileStamp stamp;
        stamp.known = errno == ENOENT;
        return stamp;
    }

    // What bears the save's name is someone else's file: it is kept as an old text is.
    void keepAside(const QByteArray& stem)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray aside = stem + kOldMark + randomLetters();
            if (renameat2(m_dirFd, m_name.constData(), m_dirFd, aside.constData(), RENAME_NOREPLACE) == 0
                || errno != EEXIST)
                break;
        }
        m_name.clear(); // never removed as this save's own
    }

    int m_dirFd;
    Descriptor m_fd;
    QByteArray m_name;
};

// The whole text of one open file over that of another (cut to its size).
APIRET copyText(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ERROR_READ_FAULT;
        if (n == 0)
            break;
        if (const APIRET rc = writeAt(to, buffer.data(), n, at); rc != NO_ERROR)
            return rc;
        at += n;
    }
    return ftruncate(to, at) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

// Copies a file's text to a new, complete file in `dirFd`, "name.qor-old-XXXXXX", with what
// the file had (its owner where allowed, attributes and ACL, permission bits). `copyFd` gets
// a descriptor of that very copy: its name may change hands.
APIRET copyBeside(int dirFd, const QByteArray& stem, int source, const struct stat& st,
                  const ExtendedAttributes& attributes, QByteArray* copyName, Descriptor* copyFd)
{
    TempFile copy(dirFd);
    if (const APIRET rc = copy.create(stem, 0600); rc != NO_ERROR)
        return rc;
    if (const APIRET rc = copyText(source, copy.fd()); rc != NO_ERROR)
        return rc;
    (void)KeepAsReplaced(copy.fd(), st, attributes);
    // A group the saver could not give it keeps no rights of the file's own group: the
    // saver's group may not read the file itself. The mode's group bits are an ACL's mask.
    struct stat made;
    if (fstat(copy.fd(), &made) != 0 || (made.st_gid != st.st_gid && fchmod(copy.fd(), st.st_mode & 0700) != 0))
        return ERROR_ACCESS_DENIED;
    if (fsync(copy.fd()) != 0)
        return ERROR_WRITE_FAULT;
    if (const APIRET rc = copy.linkUnique(stem + kOldMark, copyName); rc != NO_ERROR)
        return rc;
    copyFd->reset(fcntl(copy.fd(), F_DUPFD_CLOEXEC, 0));
    return SyncFolder(dirFd);
}

// The folder where the old text of a file rewritten in place is kept until the new one is
// complete: the file's own where it may be written, else the user's private folder; -1 where
// neither may be.
int folderForOldText(int dirFd, bool folderWritable)
{
    if (folderWritable)
        return fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    QString os2Path;
    QString hostPath;
    if (QueryPrivateTempFolder(&os2Path, &hostPath) != NO_ERROR)
        return -1;
    return open(HostNameToBytes(hostPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The whole text of an open file, from its start.
APIRET readWhole(int fd, QByteArray* text)
{
    text->clear();
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ERROR_READ_FAULT;
        if (n == 0)
            return NO_ERROR;
        text->append(buffer, n);
        at += n;
    }
}

// Writes `contents` over the whole of an open file, and flushes it.
APIRET writeWhole(int fd, const QByteArray& contents)
{
    APIRET rc = writeAt(fd, contents.constData(), contents.size(), 0);
    if (rc == NO_ERROR && ftruncate(fd, off_t(contents.size())) != 0)
        rc = ResultFromErrno(errno);
    if (rc == NO_ERROR && fsync(fd) != 0)
        rc = ERROR_WRITE_FAULT;
    return rc;
}

// A file is rewritten where it is when it cannot be replaced by a new one without losing
// something: every name of a file with several names shows the new text, another user's
// file stays theirs, an attribute or ACL no new file can be given stays, and a folder the
// user may not write still lets a writable file in it be saved. Its old text first goes to a
// complete copy (beside it, or in the user's private folder where none can be made there),
// removed once the new text is complete and kept when the rewrite fails; where no
// copy can be made at all, it is held in memory. A rewrite that fails midway puts the old
// text back; only where that fails too does the copy stay. The room for a longer text is
// taken before the first byte is written: a full disk leaves the file as it was.
APIRET rewriteInPlace(int dirFd, bool folderWritable, const QByteArray& name, const struct stat& st,
                      const QByteArray& contents, int mode, FileStamp* written, const ExpectedFile& expected)
{
    Descriptor file(openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        return ResultFromErrno(errno);
    struct stat opened;
    if (fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return ERROR_ACCESS_DENIED;
    // Only the file looked at: another put under its name since is someone else's.
    if (opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
        return ERROR_SHARING_VIOLATION;
    const ExtendedAttributes attributes = ReadExtendedAttributes(file.get());
    Descriptor aside(folderForOldText(dirFd, folderWritable));
    QByteArray copyName;
    Descriptor copy; // the copy itself, for putting the old text back
    const auto copied = [&] {
        return aside.valid()
               && copyBeside(aside.get(), nameStem(name), file.get(), st, attributes, &copyName, &copy) == NO_ERROR;
    };
    // No copy to be had beside it (a full disk, a file system without links): the private
    // folder, on another disk, before memory, which a killed save loses.
    bool kept = copied();
    if (!kept && folderWritable) {
        aside.reset(folderForOldText(dirFd, false));
        kept = copied();
    }
    if (!kept)
        aside.reset(-1);
    QByteArray oldText; // where no copy could be made
    APIRET rc = aside.valid() ? NO_ERROR : readWhole(file.get(), &oldText);
    if (rc != NO_ERROR)
        return rc; // the file is untouched
    const auto dropCopy = [&] {
        // Only while its name is still the copy's: another file there is not this save's.
        struct stat mine;
        struct stat there;
        if (aside.valid() && copy.valid() && fstat(copy.get(), &mine) == 0
            && fstatat(aside.get(), copyName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_ino == mine.st_ino
            && there.st_dev == mine.st_dev)
            unlinkat(aside.get(), copyName.constData(), 0);
    };
    if (expected.stamp.known) {
        // The last look before the rewrite: the file opened, still under its name, as read.
        runLastMoment(expected);
        struct stat there;
        const FileStamp now = StampOfDescriptor(file.get());
        if (ChangedSince(expected.stamp, now) || fstatat(dirFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || uint64_t(there.st_ino) != now.inode || uint64_t(there.st_dev) != now.device) {
            dropCopy();
            return ERROR_SHARING_VIOLATION;
        }
    }
    if (contents.size() > opened.st_size) {
        // Taken without the file growing yet: until the rewrite it holds the old text alone.
        if (fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(contents.size())) != 0
            && (errno == ENOSPC || errno == EDQUOT)) {
            dropCopy();
            return ERROR_DISK_FULL;
        }
    }
    rc = writeWhole(file.get(), contents);
    if (rc == NO_ERROR && mode >= 0 && !setMode(file.get(), mode_t(mode)))
        rc = ResultFromErrno(errno);
    if (rc == NO_ERROR && written)
        *written = StampOfDescriptor(file.get());
    if (rc != NO_ERROR) {
        // The old text fits where it was.
        bool restored = false;
        if (!aside.valid()) {
            restored = writeWhole(file.get(), oldText) == NO_ERROR;
        } else {
            restored = copy.valid() && copyText(copy.get(), file.get()) == NO_ERROR && fsync(file.get()) == 0;
        }
        if (restored)
            dropCopy();
        return rc;
    }
    if (!file.closeChecked())
        return ERROR_WRITE_FAULT; // the new text is written, the copy stays
    dropCopy();
    return folderWritable ? SyncFolder(dirFd) : NO_ERROR;
}

// Whether a new file, given what the file it replaces had, now has all of it: owner, group,
// every extended attribute (an ACL among them) and the permission bits `mode`.
bool keptWhatItHad(int fd, const struct stat& old, const ExtendedAttributes& attributes, mode_t mode)
{
    // What the new file got from its folder and the old one did not have (a default ACL's)
    // goes first: it could give others more than the old file gave them.
    bool whole = true;
    for (const auto& [attribute, value] : ReadExtendedAttributes(fd, &whole)) {
        const bool had = std::any_of(attributes.begin(), attributes.end(),
                                     [&name = attribute](const auto& kept) { return kept.first == name; });
        if (!had && fremovexattr(fd, attribute.constData()) != 0)
            return false;
    }
    if (!whole)
        return false;
    const unsigned notKept = KeepAsReplaced(fd, old, attributes);
    struct stat now;
    return !(notKept & (NOT_KEPT_ATTRIBUTES | NO_ATTRIBUTES_THERE)) && fstat(fd, &now) == 0 && now.st_uid == old.st_uid
           && now.st_gid == old.st_gid && (now.st_mode & 07777) == mode;
}

// Where a link that leads nowhere points, as an absolute host path.
QString linkTarget(const QString& link)
{
    char buffer[4096];
    const ssize_t n = readlink(HostNameToBytes(link).constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return link;
    const QString target = HostNameFromBytes(QByteArray(buffer, int(n)));
    if (target.startsWith(QLatin1Char('/')))
        return target;
    return link.left(link.lastIndexOf(QLatin1Char('/')) + 1) + target;
}

std::mutex waysLock;
std::optional<FolderWays> waysForTesting;

// A file system's identity for what it offers: its device and type, and the mount's number
// that is never given twice where the kernel has one (a stick pulled and another put in may
// get the same device, and through FUSE the same type).
struct FileSystemKey {
    dev_t device = 0;
    decltype(statfs::f_type) type = 0;
    uint64_t mount = 0;
    bool operator==(const FileSystemKey&) const = default;
};
std::vector<std::pair<FileSystemKey, FolderWays>> waysLearnt;

bool FileSystemOf(int dirFd, FileSystemKey* key)
{
    struct stat folder;
    struct statfs system;
    if (fstat(dirFd, &folder) != 0 || fstatfs(dirFd, &system) != 0)
        return false;
    *key = FileSystemKey{folder.st_dev, system.f_type, 0};
    constexpr unsigned MountNumberNeverReused = 0x4000; // STATX_MNT_ID_UNIQUE
    struct statx mount;
    if (statx(dirFd, "", AT_EMPTY_PATH, MountNumberNeverReused, &mount) == 0 && (mount.stx_mask & MountNumberNeverReused))
        key->mount = mount.stx_mnt_id;
    return true;
}

// Types of file system that offer every way: ext2/3/4, XFS, Btrfs, tmpfs, F2FS.
bool offersAll(decltype(statfs::f_type) type)
{
    constexpr decltype(statfs::f_type) all[] = {0xEF53, 0x58465342, decltype(statfs::f_type)(0x9123683E), 0x01021994,
                                                decltype(statfs::f_type)(0xF2F52010)};
    return std::find(std::begin(all), std::end(all), type) != std::end(all);
}

// Tries each way once in the folder with two files of a save's kind (locked while they live,
// so that a probe cut short is removed by the next save of `stem` as any leftover is). Fails
// where no file can be made there (a full disk): nothing is learnt then.
APIRET tryWays(int dirFd, const QByteArray& stem, FolderWays* found)
{
    TempFile first(dirFd);
    TempFile second(dirFd);
    if (const APIRET rc = first.create(stem, 0600, false); rc != NO_ERROR)
        return rc;
    if (const APIRET rc = second.create(stem, 0600, false); rc != NO_ERROR)
        return rc;
    FolderWays& ways = *found;
    ways = FolderWays();
    QByteArray linked;
    if (first.linkUnique(savePrefix(stem), &linked) == NO_ERROR) {
        ways.links = true;
        unlinkat(dirFd, linked.constData(), 0);
    }
    ways.exchange = first.exchangeWith(second);
    if (ways.links) {
        const int unnamed = CreateUnnamedFile(dirFd, ".", O_RDWR, 0600);
        ways.unnamedFiles = unnamed >= 0;
        if (unnamed >= 0)
            close(unnamed);
    }
    return NO_ERROR;
}

// What the folder's file system offers, learnt once per file system (see FolderWays).
APIRET waysOf(int dirFd, const QByteArray& stem, FolderWays* ways)
{
    FileSystemKey key;
    if (!FileSystemOf(dirFd, &key))
        return ResultFromErrno(errno);
    {
        const std::lock_guard lock(waysLock);
        if (waysForTesting) {
            *ways = *waysForTesting;
            return NO_ERROR;
        }
        for (const auto& [known, learnt] : waysLearnt) {
            if (known == key) {
                *ways = learnt;
                return NO_ERROR;
            }
        }
    }
    if (offersAll(key.type))
        *ways = FolderWays{true, true, true};
    else if (const APIRET rc = tryWays(dirFd, stem, ways); rc != NO_ERROR)
        return rc;
    const std::lock_guard lock(waysLock);
    waysLearnt.emplace_back(key, *ways);
    return NO_ERROR;
}

void NoteWayRefused(int dirFd, bool links)
{
    FileSystemKey key;
    if (!FileSystemOf(dirFd, &key))
        return;
    const std::lock_guard lock(waysLock);
    for (auto& [known, learnt] : waysLearnt) {
        if (known == key && links)
            learnt.links = learnt.unnamedFiles = false;
        else if (known == key)
            learnt.exchange = false;
    }
}

// The ways a new text can take a file's place.
enum class Way {
    InPlace,        // the file rewritten where it is (rewriteInPlace)
    RenameOver,     // nothing was read: the new file renamed over whatever bears the name
    Exchange,       // swapped with the file read; swapped back when that is not what it displaced
    LookThenRename, // no exchange: a last look at the file read, then the rename
    Link,           // the file read was absent: a link, which never takes another's place
    LookThenName,   // nor links (a FAT stick): named once a last look found the name free
};

// The one place a way is chosen: from what the file is, what the writer read, and what the
// folder's file system offers.
Way chooseWay(bool exists, bool keepsOnlyInPlace, const ExpectedFile& expected, const FolderWays& ways)
{
    if (exists && keepsOnlyInPlace)
        return Way::InPlace;
    if (!expected.stamp.known)
        return Way::RenameOver;
    if (!expected.stamp.exists)
        return ways.links ? Way::Link : Way::LookThenName;
    return ways.exchange ? Way::Exchange : Way::LookThenRename;
}

} // namespace

APIRET ReplaceFileAtomically(const QString& hostPath, const QByteArray& contents, int mode, FileStamp* written,
                             const ExpectedFile& expected)
{
    if (written)
        *written = FileStamp();
    QString target = hostPath;
    struct stat st;
    if (lstat(HostNameToBytes(target).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const QString canonical = CanonicalHostPath(target);
        target = canonical.isEmpty() ? linkTarget(target) : canonical;
    }
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : target.left(slash);
    const QByteArray name = HostNameToBytes(target.mid(slash + 1));
    if (name.isEmpty())
        return ERROR_ACCESS_DENIED; // a folder
    const Descriptor dir(open(HostNameToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return ResultFromErrno(errno);

    const bool exists = fstatat(dir.get(), name.constData(), &st, 0) == 0;
    if (!exists && errno != ENOENT)
        return ResultFromErrno(errno);
    // A file changed already is not worth writing the text for.
    FileStamp absent;
    absent.known = true;
    if (ChangedSince(expected.stamp, exists ? StampOfState(st) : absent))
        return ERROR_SHARING_VIOLATION;
    const bool folderWritable = faccessat(dir.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    // What the file has beyond its text, for the new file to have as well.
    ExtendedAttributes attributes;
    bool keepsOnlyInPlace = false;
    if (exists) {
        // A rename would get past a file the user may not write: the file's own permission
        // decides, and a file that no one may write keeps its read-only mark even against
        // root. What is no plain file is never replaced by one.
        if (!S_ISREG(st.st_mode) || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))
            || faccessat(dir.get(), name.constData(), W_OK, AT_EACCESS) != 0)
            return ERROR_ACCESS_DENIED;
        // Attributes that cannot all be read cannot all be kept by a new file; nor can
        // another user's ownership by a saver who may not give files away.
        bool whole = false;
        const Descriptor file(openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened;
        if (file.valid() && (fstat(file.get(), &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev))
            return ERROR_SHARING_VIOLATION; // its attributes would be another file's
        if (file.valid())
            attributes = ReadExtendedAttributes(file.get(), &whole);
        const bool ownerKept = geteuid() == 0 || geteuid() == st.st_uid;
        keepsOnlyInPlace = st.st_nlink > 1 || !folderWritable || !whole || !ownerKept;
        // A file given its mode gets exactly that: no ACL of the old one widens it.
        if (mode >= 0) {
            attributes.removeIf([](const auto& a) { return a.first == "system.posix_acl_access"; });
            st.st_mode = (st.st_mode & S_IFMT) | mode_t(mode & 07777);
        }
    } else if (!folderWritable) {
        return ERROR_ACCESS_DENIED;
    }

    const QByteArray stem = nameStem(name);
    FolderWays ways;
    if (!keepsOnlyInPlace) {
        removeLeftovers(dir.get(), stem);
        if (const APIRET rc = waysOf(dir.get(), stem, &ways); rc != NO_ERROR)
            return rc;
    }
    const Way way = chooseWay(exists, keepsOnlyInPlace, expected, ways);
    if (way == Way::InPlace)
        return rewriteInPlace(dir.get(), folderWritable, name, st, contents, mode, written, expected);
    TempFile temp(dir.get());
    // A new file without a given mode gets the usual one: the umask applies as the file is made.
    const bool usualMode = !exists && mode < 0;
    APIRET rc = temp.create(stem, usualMode ? 0666 : 0600, ways.unnamedFiles);
    if (rc != NO_ERROR)
        return rc;
    rc = writeAt(temp.fd(), contents.constData(), contents.size(), 0);
    if (rc == NO_ERROR && exists && !keptWhatItHad(temp.fd(), st, attributes, st.st_mode & 07777)) {
        // What this new file could not be given stays with the old one, rewritten in place.
        temp.discard();
        return rewriteInPlace(dir.get(), folderWritable, name, st, contents, mode, written, expected);
    }
    if (rc == NO_ERROR && !exists && !usualMode && !setMode(temp.fd(), mode_t(mode)))
        rc = ResultFromErrno(errno);
    if (rc == NO_ERROR && fsync(temp.fd()) != 0)
        rc = ERROR_WRITE_FAULT;
    if (rc != NO_ERROR)
        return rc;
    const FileStamp complete = StampOfDescriptor(temp.fd());
    switch (way) {
    case Way::InPlace: // rewritten above, before a new file was made: never here
        return ERROR_ACCESS_DENIED;
    case Way::RenameOver:
        rc = temp.renameOver(name, stem);
        break;
    case Way::Exchange:
    case Way::LookThenRename:
        rc = temp.replaceExpected(name, stem, expected, way == Way::Exchange);
        break;
    case Way::Link:
        rc = temp.linkNew(name, stem, expected);
        break;
    case Way::LookThenName:
        rc = temp.nameIfFree(name, stem, expected);
        break;
    }
    if (rc != NO_ERROR)
        return rc;
    // The rename gives the name this very file, and moves its change time: its state is taken
    // after it. Should anyone have written it meanwhile, the state before stays, so that their
    // write is never taken for this one.
    if (written) {
        const FileStamp named = StampOfDescriptor(temp.fd());
        *written = changedBeyondChangeTime(complete, named) ? complete : named;
    }
    return SyncFolder(dir.get());
}

namespace {

// A new file written at its name, made with O_EXCL, for a file system that cannot name a
// whole file without replacing: one that fails is removed.
APIRET createInPlace(int dirFd, const QByteArray& name, const QByteArray& contents)
{
    struct stat made;
    const Descriptor fd(CreateInPlace(dirFd, name.constData(), 0666, &made));
    if (!fd.valid())
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    APIRET rc = writeAt(fd.get(), contents.constData(), contents.size(), 0);
    if (rc == NO_ERROR && fsync(fd.get()) != 0)
        rc = ERROR_WRITE_FAULT;
    if (rc != NO_ERROR)
        RemoveMadeInPlace(dirFd, name.constData(), made);
    return rc;
}

} // namespace

APIRET CreateFileAtomically(const QString& hostPath, const QByteArray& contents)
{
    const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : hostPath.left(slash);
    const QByteArray name = HostNameToBytes(hostPath.mid(slash + 1));
    if (name.isEmpty() || name == "." || name == "..")
        return ERROR_ACCESS_DENIED;
    const Descriptor dir(open(HostNameToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ResultFromErrno(errno);
    struct stat st;
    if (fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return ERROR_ALREADY_EXISTS;

    // A file system that names no whole file without replacing (a FAT stick) gets the text
    // once, at its name, rather than beside it first and then again.
    const auto inPlace = [&] {
        const APIRET rc = createInPlace(dir.get(), name, contents);
        return rc == NO_ERROR ? SyncFolder(dir.get()) : rc;
    };
    if (!NamingOffered(dir.get()))
        return inPlace();
    const QByteArray stem = nameStem(name);
    removeLeftovers(dir.get(), stem);
    TempFile temp(dir.get());
    APIRET rc = temp.create(stem, 0666);
    if (rc == NO_ERROR && !temp.namingOffered(stem)) {
        temp.discard();
        return inPlace();
    }
    if (rc == NO_ERROR)
        rc = writeAt(temp.fd(), contents.constData(), contents.size(), 0);
    if (rc == NO_ERROR && fsync(temp.fd()) != 0)
        rc = ERROR_WRITE_FAULT;
    if (rc != NO_ERROR)
        return rc;
    // A link, unlike a rename, never takes the place of what appeared meanwhile.
    if (!temp.link(name)) {
        if (errno == EEXIST)
            return ERROR_ALREADY_EXISTS;
        if (!LinkRefused(errno))
            return ResultFromErrno(errno);
        if ((rc = createInPlace(dir.get(), name, contents)) != NO_ERROR)
            return rc;
    }
    return SyncFolder(dir.get());
}

void SetFolderWaysForTesting(std::optional<FolderWays> ways)
{
    const std::lock_guard lock(waysLock);
    waysForTesting = ways;
}

APIRET WriteTextLines(const QString& os2Path, const QStringList& lines)
{
    const QString host = ToHostPath(os2Path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    return ReplaceFileAtomically(host, JoinLinesCrLf(lines));
}

} // namespace os2
