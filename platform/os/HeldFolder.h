#pragma once
// A folder held by its descriptor, and the entries below it reached one folder at a time
// from it, never through a link. A job that checked a folder and then works in it acts on
// that folder, even when someone swaps it for a link to another folder in the meantime:
// the swapped name leads nowhere (ERROR_PATH_NOT_FOUND), and nothing outside is touched.
//
// Names are single entries of the folder ("z.txt", never "sub\z.txt", ".", ".." or ""); a
// name is found without regard to case, as every path is, the exact name first.

#include "platform/os/DirSearch.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QString>

struct stat;

namespace os2 {

// An entry of a held folder as it was looked at (HeldFolder::Look).
struct HeldEntry {
    QString name;      // as it was asked for
    QByteArray host;   // its host name; of a missing entry, the name as asked ("" for no entry's name)
    bool present = false;
    FileKind kind = FileKind::Regular; // the entry itself: a link is a link
    int64_t size = 0;                  // a regular file's bytes
    bool IsFolder() const { return present && kind == FileKind::Folder; }
};

class HeldFolder {
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder an OS/2 path names. The folders on the way are taken as they lead;
    // the last one may be a link only with `throughLink` (a folder the user listed through
    // one). ERROR_PATH_NOT_FOUND when no folder (or a link not to be followed) is there.
    APIRET Open(const QString& path, bool throughLink);
    // Opens the folder `name` directly in this one, never through a link: ERROR_PATH_NOT_FOUND
    // when it is missing, a link or no folder.
    APIRET OpenChild(const QString& name, HeldFolder* child) const;
    // A second hold on the same folder.
    HeldFolder Duplicate() const;
    bool IsOpen() const { return m_fd >= 0; }
    // The OS/2 path it was opened as (a child's: the parent's path, "\", its name).
    QString Path() const { return m_path; }
    // The OS/2 path of its entry `name`.
    QString PathOf(const QString& name) const;

    // What stands in the folder under `name`, found as every name is; one look at it.
    HeldEntry Look(const QString& name) const;
    // What DosCopy does for a file or a link: this folder's entry `from` copied into the
    // folder `to` as its entry `target`, both as Look gave them a moment ago; neither is looked
    // up again (the source is checked as it is opened).
    APIRET CopyEntry(const HeldEntry& from, const HeldFolder& to, const HeldEntry& target, ULONG options) const;

    // Whether an OS/2 path leads to this folder's entry `name` itself, not to another file
    // of that name somewhere else (a path through a folder swapped for a link).
    bool LeadsTo(const QString& path, const QString& name) const;

    // What DosDelete does, for an entry of this folder: a file or a link (never what the
    // link leads to); ERROR_ACCESS_DENIED for a folder or a file the user may not write.
    APIRET DeleteFile(const QString& name) const;
    // What DosDeleteDir does: removes the empty folder `name` (ERROR_PATH_NOT_FOUND when it is
    // a link or no folder, ERROR_ACCESS_DENIED when it is not empty).
    APIRET DeleteFolder(const QString& name) const;
    // What DosMove does: moves the entry `name` to the OS/2 path `to`, never replacing
    // (ERROR_ACCESS_DENIED when something is there); ERROR_NOT_SAME_DEVICE between file
    // systems.
    APIRET MoveTo(const QString& name, const QString& to) const;

private:
    // The entry's host name, or an empty array when `name` is no single entry's name;
    // `present`, when asked, says whether it is there.
    QByteArray hostName(const QString& name, struct stat* st = nullptr, bool* present = nullptr) const;

    int m_fd = -1;
    QString m_path;
    QByteArray m_host; // the host path it was opened as
};

// Makes what was written into a folder's entries durable (a file created or renamed in it),
// as a file's own flush does for its content.
APIRET FlushFolder(const QString& path);

} // namespace os2
