#pragma once
// A folder held by its descriptor, and the entries below it reached one folder at a time
// from it, never through a link. A job that checked a folder and then works in it acts on
// that folder, even when someone swaps it for a link to another folder in the meantime:
// the swapped name leads nowhere (ERROR_PATH_NOT_FOUND), and nothing outside is touched.
//
// Names are single entries of the folder ("z.txt", never "sub\z.txt", ".", ".." or ""), as
// a listing gave them: each names the entry of exactly that name, never another spelling
// of it. Only the path a folder is opened by may be a path a user typed (Open, Typed).

#include "platform/os/CopyProgress.h"
#include "platform/os/DirSearch.h"
#include "platform/os/Os2Types.h"
#include "platform/os/RemoveTree.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

namespace os2 {

// An entry of a held folder as it was looked at (HeldFolder::Look), or a name known to be
// free (HeldFolder::Free).
struct HeldEntry {
    QString name;      // as it was asked for
    QByteArray host;   // its host name ("" for no entry's name)
    bool present = false;
    bool readable = true;              // false: the folder lets no one look at its entries
    FileKind kind = FileKind::Regular; // the entry itself: a link is a link
    bool deviceFile = false;           // of kind Other: a block or character device
    int64_t size = 0;                  // a regular file's bytes
    // What a copy keeps of it (its permission bits, times), and which file it is.
    uint32_t mode = 0;
    int64_t accessed[2] = {0, 0}; // seconds, nanoseconds
    int64_t modified[2] = {0, 0};
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 1; // names of the file
    bool IsFolder() const { return present && kind == FileKind::Folder; }
};

// Which folder a held folder is, whatever its path.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderId& other) const { return device == other.device && inode == other.inode; }
};

class HeldFolder {
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // How the path of a folder to open is spelt: as a user may have typed it (each name as
    // written where such an entry is there, else without regard to case), or as a listing
    // gave it (each name exactly as written, never another spelling).
    enum class Spelling { Typed, Listed };
    // Opens the folder an OS/2 path names. The folders on the way are taken as they lead;
    // the last one may be a link only with `throughLink` (a folder the user listed through
    // one). ERROR_PATH_NOT_FOUND when no folder (or a link not to be followed) is there.
    APIRET Open(const QString& path, bool throughLink, Spelling spelling = Spelling::Typed);
    // Opens the folder `name` directly in this one, never through a link: ERROR_PATH_NOT_FOUND
    // when it is missing, a link or no folder; ERROR_ACCESS_DENIED when it may not be read.
    APIRET OpenChild(const QString& name, HeldFolder* child) const;
    // Makes the folder `name` in this one and opens it (*made), never in place of anything
    // (ERROR_ALREADY_EXISTS): a folder that stands there once it is made is the job's only
    // when it is the user's own and empty, else it counts as there before. It is the user's
    // alone until Finish; then it gets what `cp -a` keeps of `like` (a folder looked at):
    // owner and group where allowed, every permission bit (set-user-ID and set-group-ID
    // only where owner and group are kept), the extended attributes and ACLs of
    // `likeFolder` (when given: the folder `like` is, held), and its times.
    APIRET MakeFolder(const QString& name, const HeldEntry& like, HeldFolder* made,
                      const HeldFolder* likeFolder = nullptr) const;
    // Of a folder MakeFolder made, once everything is in it: what it keeps of the folder it
    // was made like. What could not be kept (os2::CopyNotKept bits, CopyEngine.h), 0 when all.
    unsigned Finish();
    // A second hold on the same folder.
    HeldFolder Duplicate() const;
    bool IsOpen() const { return m_fd >= 0; }
    FolderId Id() const;
    // Whether this folder is the folder `folder` or lies below it, however either is reached.
    bool LiesWithin(FolderId folder) const;
    // The OS/2 path it was opened as (a child's: the parent's path, "\", its name).
    QString Path() const { return m_path; }
    // The OS/2 path of its entry `name`.
    QString PathOf(const QString& name) const;

    // What stands in the folder under `name`; one look at it.
    HeldEntry Look(const QString& name) const;
    // The entry `name` as missing, not looked at: of a folder whose every entry the caller
    // knows (one it made). What is made under that name never replaces anything all the same.
    HeldEntry Free(const QString& name) const;
    // What DosCopy does for a file or a link (a FIFO, a socket or a device is made anew:
    // os2::CopyEntryAt): this folder's entry `from` copied into the folder `to` as its
    // entry `target`, both as Look (or Free) gave them a moment ago; neither is looked up
    // again (the source is checked as it is opened). What stands at the target is replaced
    // only with DCPY_EXISTING, and only a regular file or a link, never followed; a new
    // copy never takes a name someone took meanwhile (ERROR_ALREADY_EXISTS). `progress` (may
    // be nullptr) learns how far a file is and may stop it (ERROR_INTERRUPT, nothing of the
    // copy left).
    APIRET CopyEntry(const HeldEntry& from, const HeldFolder& to, const HeldEntry& target, ULONG options,
                     const CopyProgress* progress = nullptr) const;
    // A second name for this folder's entry `from`, a file of `device`/`inode` (one a job
    // copied), in the folder `to` as `target`, as CopyEntry would put a copy there
    // (ERROR_FILE_NOT_FOUND when the entry is no longer that file).
    APIRET LinkEntry(const QString& from, uint64_t device, uint64_t inode, const HeldFolder& to,
                     const HeldEntry& target, ULONG options) const;

    // Whether an OS/2 path leads to this folder's entry `name` itself, not to another file
    // of that name somewhere else (a path through a folder swapped for a link).
    bool LeadsTo(const QString& path, const QString& name) const;
    // Whether the entry `name` is a file with the read-only attribute (the user may not
    // write it), which DeleteFile does not delete.
    bool ReadOnly(const QString& name) const;
    // The host names of the entries no name of the suite can stand for (a "\" in the name).
    QList<QByteArray> UnnamedEntries() const;
    // The names of all its entries but "." and "..", as a listing gives them (each names
    // exactly its entry); those UnnamedEntries lists are not among them.
    QList<QString> Names() const;

    // What DosDelete does, for an entry of this folder: a file or a link (never what the
    // link leads to); ERROR_ACCESS_DENIED for a folder or a file the user may not write.
    APIRET DeleteFile(const QString& name) const;
    // The entry `entry` (as Look gave it a moment ago) removed for good, a folder with
    // everything in it, by the one removal of a tree (os2::RemoveTreeAt, whose result it
    // gives; the paths it tells are host paths from the entry's host name down).
    int RemoveForGood(const HeldEntry& entry, const RemovalFailed& failed, TreeRemoval* removal) const;
    // What DosDeleteDir does: removes the empty folder `name` (ERROR_PATH_NOT_FOUND when it is
    // a link or no folder, ERROR_ACCESS_DENIED when it is not empty).
    APIRET DeleteFolder(const QString& name) const;
    // What DosMove does: moves the entry `name` into the held folder `into` as `newName`,
    // never replacing (ERROR_ALREADY_EXISTS when something is there); ERROR_NOT_SAME_DEVICE
    // between file systems.
    APIRET MoveTo(const QString& name, const HeldFolder& into, const QString& newName) const;
    // Moves the entry `name` into `into` in place of its entry `newName`, which must be
    // `existing` as looked at (a regular file the user may write, not the same file, or a
    // link, never followed): ERROR_ACCESS_DENIED otherwise; ERROR_NOT_SAME_DEVICE between
    // file systems, where nothing is replaced.
    APIRET MoveOver(const QString& name, const HeldFolder& into, const HeldEntry& existing) const;
    // Removes the copies in progress that killed copiers left here (os2::RemoveDeadCopiesAt).
    int RemoveDeadCopies() const;
    // Makes everything written on this folder's file system durable, by anyone: the files
    // and the folders, at once.
    APIRET FlushFileSystem() const;

private:
    // The entry's host name, or an empty array when `name` is no single entry's name.
    static QByteArray hostName(const QString& name);
    // The host names of its entries but "." and ".." (none when it cannot be read).
    QList<QByteArray> hostNames() const;
    // Makes *child the hold of the open folder `fd`, its entry `name` (host name `host`).
    void adopt(int fd, const QString& name, const QByteArray& host, HeldFolder* child) const;

    int m_fd = -1;
    QString m_path;
    QByteArray m_host; // the host path it was opened as
    // Of a folder MakeFolder made, until Finish: the folder it was made like.
    bool m_made = false;
    HeldEntry m_like;
    QList<QPair<QByteArray, QByteArray>> m_likeAttributes;
    bool m_likeAttributesWhole = true; // all of them could be read
};

} // namespace os2
