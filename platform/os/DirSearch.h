#pragma once
// Directory searches with the system's semantics: wildcards without regard to case,
// attribute masks, "." and ".." first (except at a drive root), then a fixed order by name.

#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace os2 {

using HDIR = ULONG;
inline constexpr HDIR HDIR_CREATE = 0xFFFFFFFF;

// What a folder entry is. A FIFO, a device or a socket is Other: nothing the suite opens.
enum class FileKind : uint8_t { Regular, Folder, Link, Other };

struct FileFindBuf {
    QString name;           // the entry's own name, as the host spells it
    ULONG attributes = 0;   // FILE_* bits
    int64_t size = 0;       // bytes; 0 for folders
    int64_t lastWriteTime = 0; // seconds since 1970 (UTC)
    bool isSymLink = false;    // reported, never followed into a loop
    // Known from the listing itself, so that callers need not look at the entry again.
    FileKind kind = FileKind::Regular;       // the entry itself
    FileKind targetKind = FileKind::Regular; // where a link leads (Other when nowhere); else `kind`
    bool executable = false; // a regular file (or a link to one) that this user may run

    // Local time. Made on request: converting every entry of a large folder costs more
    // than listing it.
    QDateTime lastWrite() const { return QDateTime::fromSecsSinceEpoch(lastWriteTime); }
};

// Whether a name or pattern holds "*" or "?": a path with one names no single entry.
bool HasWildcards(const QString& s);

// "*" and "?" without regard to case; a pattern ending in ".*" also matches names without
// an extension ("*.*" matches every name).
bool MatchWildcard(const QString& pattern, const QString& name);

// Opens a search for a pattern ("C:\Work\*.txt", "c:pro*", "Z:\etc\hosts") and returns
// its first entry. Entries with the hidden, system or folder attribute come back only
// when the mask admits them; read-only and archived entries always do.
// Results: NO_ERROR; ERROR_PATH_NOT_FOUND (folder missing); ERROR_FILE_NOT_FOUND
// (a name without wildcards that is not there); ERROR_NO_MORE_FILES (no entry matches);
// ERROR_INVALID_DRIVE. On failure no search stays open.
APIRET DosFindFirst(const QString& pattern, HDIR* handle, ULONG attributeMask, FileFindBuf* found);
// A search of named entries of a folder ("C:\Work\"): each name is looked at by its exact
// bytes (never another spelling), relative to the folder opened once; those there and
// admitted by the mask come back in the order of a search, "." and ".." never.
// ERROR_NO_MORE_FILES when none of them is there; otherwise as DosFindFirst.
APIRET DosFindNames(const QString& folder, const QStringList& names, HDIR* handle, ULONG attributeMask,
                    FileFindBuf* found);
APIRET DosFindNext(HDIR handle, FileFindBuf* found);
// Up to *count further entries at once, appended to `found`; *count becomes the number that
// came. ERROR_NO_MORE_FILES (and 0) when none is left.
APIRET DosFindNext(HDIR handle, std::vector<FileFindBuf>* found, ULONG* count);
APIRET DosFindClose(HDIR handle);
// Reads at most `maxBytes` from the start of an entry the open search returned, relative to
// the folder the search opened (the path is not looked up again). Only a regular file, or a
// link that leads to one, is opened; anything else is ERROR_ACCESS_DENIED. Otherwise as
// os2::ReadRegularFile; ERROR_INVALID_HANDLE when the search is not open.
APIRET DosFindReadEntry(HDIR handle, const FileFindBuf& entry, qint64 maxBytes, QByteArray* data);
// The same for many entries, several at once (a listing's candidates for a closer look):
// data[i] and results[i] (when asked for) are entry i's. ERROR_INVALID_HANDLE, and
// nothing read, when the search is not open.
APIRET DosFindReadEntries(HDIR handle, const std::vector<FileFindBuf>& entries, qint64 maxBytes,
                          std::vector<QByteArray>* data, std::vector<APIRET>* results = nullptr);

// The order in which a search gives its entries: without regard to case, names that differ
// only in case by their units.
bool SearchOrderLess(const QString& a, const QString& b);

// The entries "." and ".." that a search lists below a drive root: no item of the folder.
bool IsDotEntry(const QString& name);

// The existence test of the suite: a search for the exact name with mask 0x37 finds it.
// A name with "*" or "?" is a pattern, which names no one entry: never present.
bool IsPresent(const QString& path);
// The same test for a folder: present, and with the folder attribute.
bool IsExistingFolder(const QString& path);

// How many entries of a folder no path can name (a "\\" in the name), which every search
// leaves out: a program that must handle a folder whole learns that it cannot.
// ERROR_PATH_NOT_FOUND when the folder cannot be read (then nothing of it can be seen).
APIRET CountUnnamedEntries(const QString& folder, ULONG* count);

// A search that closes itself.
class DirSearch {
public:
    DirSearch() = default;
    ~DirSearch() { close(); }
    DirSearch(const DirSearch&) = delete;
    DirSearch& operator=(const DirSearch&) = delete;

    APIRET first(const QString& pattern, ULONG attributeMask);
    // DosFindNames.
    APIRET firstOf(const QString& folder, const QStringList& names, ULONG attributeMask);
    APIRET next();
    void close();
    bool isOpen() const { return m_handle != HDIR_CREATE; }
    const FileFindBuf& entry() const { return m_entry; }
    // DosFindReadEntry: an entry of this search (by default the current one).
    APIRET readEntry(const FileFindBuf& entry, qint64 maxBytes, QByteArray* data) const;
    APIRET readEntry(qint64 maxBytes, QByteArray* data) const { return readEntry(m_entry, maxBytes, data); }
    // DosFindReadEntries.
    APIRET readEntries(const std::vector<FileFindBuf>& entries, qint64 maxBytes, std::vector<QByteArray>* data,
                       std::vector<APIRET>* results = nullptr) const;

private:
    HDIR m_handle = HDIR_CREATE;
    FileFindBuf m_entry;
    // Entries taken from the search ahead of `next`, many at a time.
    std::vector<FileFindBuf> m_ahead;
    size_t m_aheadAt = 0;
};

} // namespace os2
