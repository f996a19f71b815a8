#include "platform/os/DirSearch.h"

#include "platform/os/AtOnce.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/LargeMemory.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <QFile>
#include <QtEndian>
#include <QMap>
#include <QMutex>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

bool matchFrom(const QString& p, int pi, const QString& n, int ni)
{
    while (pi < p.size()) {
        const QChar pc = p.at(pi);
        if (pc == u'*') {
            while (pi < p.size() && p.at(pi) == u'*')
                ++pi;
            if (pi == p.size())
                return true;
            for (int k = ni; k <= n.size(); ++k)
                if (matchFrom(p, pi, n, k))
                    return true;
            return false;
        }
        if (ni >= n.size())
            return false;
        if (pc != u'?' && pc.toCaseFolded() != n.at(ni).toCaseFolded())
            return false;
        ++pi;
        ++ni;
    }
    return ni == n.size();
}

// Folders with fewer entries are asked about one entry after the other.
constexpr int StatAtOnceFrom = 2048;

// The open folder of a search; entries are read relative to it. Shared, so that a read
// may go on outside the table's lock while the search is closed.
struct FolderHandle {
    explicit FolderHandle(int descriptor) : fd(descriptor) {}
    ~FolderHandle() { ::close(fd); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    const int fd;
};

struct Search {
    LargeVector<FileFindBuf> entries;
    size_t next = 0;
    std::shared_ptr<const FolderHandle> folder;
};

FileFindBuf entryOf(QString name, const FileStat& st)
{
    FileFindBuf e;
    e.name = std::move(name);
    e.attributes = st.attributes;
    e.size = st.size;
    e.lastWriteTime = st.lastWriteTime;
    e.isSymLink = st.isSymLink;
    e.kind = st.kind;
    e.targetKind = st.targetKind;
    e.executable = st.executable;
    return e;
}

QMutex& searchMutex()
{
    static QMutex m;
    return m;
}

QMap<HDIR, Search>& searches()
{
    static QMap<HDIR, Search> table;
    return table;
}

bool admitted(ULONG attributes, ULONG mask)
{
    const ULONG mustBeAdmitted = attributes & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY);
    return (mustBeAdmitted & ~mask) == 0;
}

// The key of a name's place in a listing: the name folded (without regard to case), written
// so that comparing the bytes of two keys compares the folded texts unit by unit: each UTF-16
// unit as UTF-8 writes a character of that value (a surrogate too, as three bytes of its
// own), which keeps the units' order; an ASCII name is one byte a character. The key is
// filled up with zeros to whole eight-byte chunks (at least two); its length without them
// is returned.
size_t appendOrderKey(LargeVector<char>* keys, const QString& name)
{
    const auto padded = [](size_t length) { return std::max<size_t>(16, (length + 7) / 8 * 8); };
    const char16_t* units = QStringView(name).utf16();
    const size_t length = size_t(name.size());
    const size_t at = keys->size();
    if (std::all_of(units, units + length, [](char16_t u) { return u < 0x80; })) {
        keys->resize(at + padded(length));
        char* key = keys->data() + at;
        for (size_t i = 0; i < length; ++i)
            key[i] = char(units[i] >= u'A' && units[i] <= u'Z' ? units[i] + (u'a' - u'A') : units[i]);
        return length;
    }
    for (const QChar c : name.toCaseFolded()) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            keys->push_back(char(u));
        } else if (u < 0x800) {
            keys->push_back(char(0xC0 | (u >> 6)));
            keys->push_back(char(0x80 | (u & 0x3F)));
        } else {
            keys->push_back(char(0xE0 | (u >> 12)));
            keys->push_back(char(0x80 | ((u >> 6) & 0x3F)));
            keys->push_back(char(0x80 | (u & 0x3F)));
        }
    }
    const size_t written = keys->size() - at;
    keys->resize(at + padded(written));
    return written;
}

// Eight bytes of a key as one number, the first in the highest place.
uint64_t keyChunk(const char* bytes)
{
    return qFromBigEndian<quint64>(bytes);
}

// Case-insensitive order, ties broken by the names themselves so that results are
// repeatable: the order in which to take names(0) .. names(count - 1). Each name is folded
// once, into one buffer of keys for all; keys are compared eight bytes at a time, the first
// sixteen kept with the key itself. No key holds a zero byte, so a key that begins another,
// filled up, comes first.
template <typename NameAt>
LargeVector<int> orderByName(int count, const NameAt& nameAt)
{
    struct Key {
        uint64_t head[2]; // the first two chunks
        uint32_t offset;
        uint32_t length; // without the filling
        int index;
    };
    LargeVector<char> folded;
    LargeVector<Key> keys;
    keys.reserve(size_t(count));
    folded.reserve(size_t(count) * 32);
    for (int i = 0; i < count; ++i) {
        const size_t offset = folded.size();
        const size_t length = appendOrderKey(&folded, nameAt(i));
        keys.push_back({{0, 0}, uint32_t(offset), uint32_t(length), i});
    }
    const char* text = folded.data();
    for (Key& k : keys) {
        k.head[0] = keyChunk(text + k.offset);
        k.head[1] = keyChunk(text + k.offset + 8);
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const uint32_t both = std::min(a.length, b.length);
        for (uint32_t at = 16; at < both; at += 8) {
            const uint64_t ca = keyChunk(text + a.offset + at);
            const uint64_t cb = keyChunk(text + b.offset + at);
            if (ca != cb)
                return ca < cb;
        }
        if (a.length != b.length)
            return a.length < b.length;
        return nameAt(a.index) < nameAt(b.index);
    });
    LargeVector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.index);
    return order;
}

// Names of a folder to look at, each with its host bytes, kept in one buffer and each ended
// by a zero for the questions about them.
class NamesToLook {
public:
    void add(QString name, QByteArrayView raw)
    {
        m_found.push_back({m_raw.size(), std::move(name), {}, false});
        m_raw.insert(m_raw.end(), raw.begin(), raw.end());
        m_raw.push_back(0);
    }
    // Their states, asked for several at once relative to the open folder; those there and
    // admitted by the mask go into the search in its order.
    void lookAt(int folderFd, ULONG attributeMask, Search* search)
    {
        const Identity who = Identity::current();
        ForEachAtOnce(int(m_found.size()), [&](int i) {
            Found& f = m_found[size_t(i)];
            f.present = StatEntry(folderFd, m_raw.data() + f.raw, &f.st, who);
        }, StatAtOnceFrom);
        LargeVector<Found*> shown;
        shown.reserve(m_found.size());
        for (Found& f : m_found) {
            if (f.present && admitted(f.st.attributes, attributeMask))
                shown.push_back(&f);
        }
        const LargeVector<int> order = orderByName(int(shown.size()), [&](int i) -> const QString& {
            return shown[size_t(i)]->name;
        });
        search->entries.reserve(search->entries.size() + shown.size());
        for (const int i : order)
            search->entries.push_back(entryOf(std::move(shown[size_t(i)]->name), shown[size_t(i)]->st));
    }

private:
    struct Found {
        size_t raw; // where the name's bytes begin in `m_raw`
        QString name;
        FileStat st;
        bool present = false;
    };
    LargeVector<Found> m_found;
    LargeVector<char> m_raw;
};

APIRET openSearch(Search&& search, HDIR* handle, FileFindBuf* found)
{
    if (search.entries.empty())
        return ERROR_NO_MORE_FILES;

    *found = search.entries.front();
    search.next = 1;
    QMutexLocker lock(&searchMutex());
    static HDIR nextHandle = 1;
    const HDIR h = nextHandle++;
    if (nextHandle == HDIR_CREATE)
        nextHandle = 1;
    searches().insert(h, std::move(search));
    *handle = h;
    return NO_ERROR;
}

} // namespace

bool SearchOrderLess(const QString& a, const QString& b)
{
    // As orderByName's keys compare: each unit folded, a name before those it begins.
    const auto ascii = [](const QString& s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    int folded = 0;
    if (ascii(a) && ascii(b)) {
        const auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u; };
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n && folded == 0; ++i)
            folded = int(lower(a.at(i).unicode())) - int(lower(b.at(i).unicode()));
        if (folded == 0)
            folded = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    } else {
        folded = a.toCaseFolded().compare(b.toCaseFolded(), Qt::CaseSensitive);
    }
    return folded != 0 ? folded < 0 : a < b;
}

bool MatchWildcard(const QString& pattern, const QString& name)
{
    // The patterns of whole listings, asked for every entry of a folder.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    if (matchFrom(pattern, 0, name, 0))
        return true;
    if (pattern.endsWith(QStringLiteral(".*")) && !name.contains(QLatin1Char('.')))
        return matchFrom(pattern.chopped(2), 0, name, 0);
    return false;
}

APIRET DosFindFirst(const QString& pattern, HDIR* handle, ULONG attributeMask, FileFindBuf* found)
{
    const QString full = FullPath(pattern);
    if (full.isEmpty() || !DriveTable::current().find(full.at(0)))
        return ERROR_INVALID_DRIVE;
    // A pattern ending in "\" names nothing.
    QString p = pattern;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (p.endsWith(QLatin1Char('\\')) && full.size() > 3)
        return ERROR_FILE_NOT_FOUND;

    const int cut = full.lastIndexOf(QLatin1Char('\\'));
    const QString folder = full.left(cut == 2 ? 3 : cut);
    const QString mask = full.mid(cut + 1);
    const bool atRoot = folder.size() == 3;

    Search search;
    if (mask.isEmpty()) {
        // "C:\" itself: a drive root is no entry of any folder.
        return ERROR_FILE_NOT_FOUND;
    }
    const bool oneName = !HasWildcards(mask);
    // One name is found without regard to case, as every path component is; the folder is
    // the one it was looked up in (one look-up of the path, not two).
    const QString host = oneName ? ToHostPath(full) : QString();
    const qsizetype slash = host.lastIndexOf(QLatin1Char('/'));
    const QString hostFolder = !oneName ? ToHostPath(folder) : slash <= 0 ? QStringLiteral("/") : host.left(slash);
    const QByteArray encodedFolder = HostNameToBytes(hostFolder);
    // Listing needs a folder that may be read; one name only one that may be passed through.
    const int folderFd = open(encodedFolder.constData(), (oneName ? O_PATH : O_RDONLY) | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return ERROR_PATH_NOT_FOUND;
    search.folder = std::make_shared<const FolderHandle>(folderFd);

    if (oneName) {
        const QString name = host.mid(slash + 1);
        FileStat st;
        if (host.isEmpty()
            || !StatEntry(folderFd, HostNameToBytes(name).constData(), &st))
            return ERROR_FILE_NOT_FOUND;
        const FileFindBuf e = entryOf(name, st);
        if (!admitted(e.attributes, attributeMask))
            return ERROR_FILE_NOT_FOUND;
        search.entries.push_back(e);
    } else {
        if (!atRoot && (attributeMask & FILE_DIRECTORY)) {
            for (const char* dot : {".", ".."}) {
                if (!MatchWildcard(mask, QLatin1String(dot)))
                    continue;
                FileStat st;
                StatHostPath(hostFolder + QLatin1Char('/') + QLatin1String(dot), &st);
                FileFindBuf e;
                e.name = QLatin1String(dot);
                e.attributes = FILE_DIRECTORY;
                e.lastWriteTime = st.lastWriteTime;
                e.kind = e.targetKind = FileKind::Folder;
                search.entries.push_back(e);
            }
        }
        const int listFd = dup(folderFd);
        DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
        if (!dir) {
            if (listFd >= 0)
                ::close(listFd);
            return ERROR_PATH_NOT_FOUND;
        }
        // The names first, then their states, asked for several at once.
        NamesToLook names;
        const bool everyName = mask == QLatin1String("*.*") || mask == QLatin1String("*");
        while (const dirent* d = readdir(dir)) {
            const char* raw = d->d_name;
            if ((raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) || std::strchr(raw, '\\'))
                continue;
            const size_t length = std::strlen(raw);
            QString name = HostNameFromBytes(QByteArrayView(raw, qsizetype(length)));
            if (!everyName && !MatchWildcard(mask, name))
                continue;
            names.add(std::move(name), QByteArrayView(raw, qsizetype(length)));
        }
        names.lookAt(dirfd(dir), attributeMask, &search);
        closedir(dir);
    }
    return openSearch(std::move(search), handle, found);
}

APIRET DosFindNames(const QString& folder, const QStringList& names, HDIR* handle, ULONG attributeMask,
                    FileFindBuf* found)
{
    const QString full = FullPath(folder);
    if (full.isEmpty() || !DriveTable::current().find(full.at(0)))
        return ERROR_INVALID_DRIVE;
    const QString host = ToHostPath(full);
    const int folderFd =
        host.isEmpty() ? -1 : open(HostNameToBytes(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return ERROR_PATH_NOT_FOUND;
    Search search;
    search.folder = std::make_shared<const FolderHandle>(folderFd);
    NamesToLook look;
    for (const QString& name : names) {
        const QByteArray raw = HostNameToBytes(name);
        // Only a single entry's own name names one.
        if (raw.isEmpty() || raw.contains('/') || raw.contains('\\') || raw.contains('\0') || raw == "." || raw == "..")
            continue;
        look.add(name, raw);
    }
    look.lookAt(folderFd, attributeMask, &search);
    return openSearch(std::move(search), handle, found);
}

APIRET DosFindNext(HDIR handle, FileFindBuf* found)
{
    QMutexLocker lock(&searchMutex());
    auto it = searches().find(handle);
    if (it == searches().end())
        return ERROR_INVALID_HANDLE;
    if (it->next >= it->entries.size())
        return ERROR_NO_MORE_FILES;
    *found = it->entries[it->next++];
    return NO_ERROR;
}

APIRET DosFindNext(HDIR handle, std::vector<FileFindBuf>* found, ULONG* count)
{
    QMutexLocker lock(&searchMutex());
    const ULONG wanted = *count;
    *count = 0;
    auto it = searches().find(handle);
    if (it == searches().end())
        return ERROR_INVALID_HANDLE;
    // Each entry is given once: it leaves the search.
    while (*count < wanted && it->next < it->entries.size()) {
        found->push_back(std::move(it->entries[it->next++]));
        ++*count;
    }
    return *count > 0 ? NO_ERROR : ERROR_NO_MORE_FILES;
}

APIRET DosFindClose(HDIR handle)
{
    QMutexLocker lock(&searchMutex());
    return searches().remove(handle) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

namespace {

// The folder of an open search, taken from the table once.
std::shared_ptr<const FolderHandle> searchFolder(HDIR handle)
{
    QMutexLocker lock(&searchMutex());
    const auto it = searches().constFind(handle);
    return it == searches().cend() ? nullptr : it->folder;
}

APIRET readAt(const FolderHandle& folder, const FileFindBuf& entry, qint64 maxBytes, QByteArray* data)
{
    data->clear();
    // What the listing saw decides; nothing else is opened.
    SeenKind seen = SeenKind::Nothing;
    if (entry.kind == FileKind::Regular)
        seen = SeenKind::RegularFile;
    else if (entry.kind == FileKind::Link && entry.targetKind == FileKind::Regular)
        seen = SeenKind::LinkToRegularFile;
    else
        return ERROR_ACCESS_DENIED;
    const QByteArray name = HostNameToBytes(entry.name);
    if (name.isEmpty() || name.contains('/'))
        return ERROR_FILE_NOT_FOUND;
    APIRET rc = NO_ERROR;
    struct stat opened;
    const int fd = OpenRegularFileAt(folder.fd, name.constData(), seen, &rc, &opened);
    if (fd < 0)
        return rc;
    rc = ReadOpenFile(fd, maxBytes, data, &opened);
    ::close(fd);
    return rc;
}

} // namespace

APIRET DosFindReadEntry(HDIR handle, const FileFindBuf& entry, qint64 maxBytes, QByteArray* data)
{
    const std::shared_ptr<const FolderHandle> folder = searchFolder(handle);
    if (!folder) {
        data->clear();
        return ERROR_INVALID_HANDLE;
    }
    return readAt(*folder, entry, maxBytes, data);
}

APIRET DosFindReadEntries(HDIR handle, const std::vector<FileFindBuf>& entries, qint64 maxBytes,
                          std::vector<QByteArray>* data, std::vector<APIRET>* results)
{
    data->assign(entries.size(), QByteArray());
    if (results)
        results->assign(entries.size(), ERROR_INVALID_HANDLE);
    const std::shared_ptr<const FolderHandle> folder = searchFolder(handle);
    if (!folder)
        return ERROR_INVALID_HANDLE;
    ForEachAtOnce(int(entries.size()), [&](int i) {
        QByteArray& bytes = (*data)[size_t(i)];
        const APIRET rc = readAt(*folder, entries[size_t(i)], maxBytes, &bytes);
        // Many are kept at once: each keeps only what it read.
        bytes.squeeze();
        if (results)
            (*results)[size_t(i)] = rc;
    });
    return NO_ERROR;
}

namespace {

bool findExact(const QString& path, DirSearch* s)
{
    return !path.isEmpty() && !HasWildcards(path) && s->first(path, FILE_ANY_PRESENT) == NO_ERROR;
}

} // namespace

bool HasWildcards(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

bool IsDotEntry(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

bool IsPresent(const QString& path)
{
    DirSearch s;
    return findExact(path, &s);
}

bool IsExistingFolder(const QString& path)
{
    DirSearch s;
    return findExact(path, &s) && (s.entry().attributes & FILE_DIRECTORY);
}

APIRET CountUnnamedEntries(const QString& folder, ULONG* count)
{
    *count = 0;
    const QString host = ToHostPath(FullPath(folder));
    DIR* dir = host.isEmpty() ? nullptr : opendir(HostNameToBytes(host).constData());
    if (!dir)
        return ERROR_PATH_NOT_FOUND;
    while (const dirent* d = readdir(dir)) {
        if (std::strchr(d->d_name, '\\'))
            ++*count;
    }
    closedir(dir);
    return NO_ERROR;
}

APIRET DirSearch::first(const QString& pattern, ULONG attributeMask)
{
    close();
    HDIR h = HDIR_CREATE;
    const APIRET rc = DosFindFirst(pattern, &h, attributeMask, &m_entry);
    if (rc == NO_ERROR)
        m_handle = h;
    return rc;
}

APIRET DirSearch::firstOf(const QString& folder, const QStringList& names, ULONG attributeMask)
{
    close();
    HDIR h = HDIR_CREATE;
    const APIRET rc = DosFindNames(folder, names, &h, attributeMask, &m_entry);
    if (rc == NO_ERROR)
        m_handle = h;
    return rc;
}

APIRET DirSearch::next()
{
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    // A folder of many entries is asked for them a few hundred at a time.
    constexpr ULONG AtATime = 256;
    if (m_aheadAt == m_ahead.size()) {
        m_ahead.clear();
        m_aheadAt = 0;
        ULONG count = AtATime;
        if (const APIRET rc = DosFindNext(m_handle, &m_ahead, &count); rc != NO_ERROR)
            return rc;
    }
    m_entry = std::move(m_ahead[m_aheadAt++]);
    return NO_ERROR;
}

APIRET DirSearch::readEntries(const std::vector<FileFindBuf>& entries, qint64 maxBytes, std::vector<QByteArray>* data,
                              std::vector<APIRET>* results) const
{
    if (!isOpen()) {
        data->assign(entries.size(), QByteArray());
        if (results)
            results->assign(entries.size(), ERROR_INVALID_HANDLE);
        return ERROR_INVALID_HANDLE;
    }
    return DosFindReadEntries(m_handle, entries, maxBytes, data, results);
}

APIRET DirSearch::readEntry(const FileFindBuf& entry, qint64 maxBytes, QByteArray* data) const
{
    if (!isOpen()) {
        data->clear();
        return ERROR_INVALID_HANDLE;
    }
    return DosFindReadEntry(m_handle, entry, maxBytes, data);
}

void DirSearch::close()
{
    if (isOpen())
        DosFindClose(m_handle);
    m_handle = HDIR_CREATE;
    m_ahead.clear();
    m_aheadAt = 0;
}

} // namespace os2
