#pragma once
// The Trash every desktop of the host shares (the freedesktop.org Trash, version 1.0): an
// entry deleted into it can be restored by this suite or by any other file manager.
//
// Each file system has its own Trash, so that moving into it is a rename: the user's
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) for the file system of the home;
// on any other, "$topdir/.Trash/$uid" where the administrator made a sticky ".Trash"
// folder at its top, else "$topdir/.Trash-$uid". A Trash holds the entries in "files" and,
// for each, a record "info/NAME.trashinfo" of where it was and when it went.
//
// The record is made first, never over another (O_EXCL), under a name free there; the
// entry is then renamed into "files" under that name, never in place of anything; when it
// cannot be, the record goes again. No link is followed: a link goes into the Trash as a
// link, and a Trash folder that is a link is no Trash.
//
// A record reaches no further than its own entry: the entry a record names is one plain name
// of its Trash's "files" folder (never empty, ".", "..", nor holding "/"), and its Path names
// no "." or ".." step. A record that breaks this, which any program or a stick can bring, is
// neither listed nor acted on; it is told, and left as it is.
//
// The tops of the file systems whose Trashes are looked at, emptied and moved into come from
// one source, TrashTops: the mount table, or the tops a test gives (ScopedTrashTops).

#include "platform/os/Os2Types.h"
#include "platform/os/RemoveTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

#include <sys/types.h>

namespace os2 {

// The tops of the file systems (host paths, each a mount point) whose Trashes the Trash works
// on: those a ScopedTrashTops gives while it lives; else, where the environment variable
// QOR_TRASH_TOPS is set (empty too), the absolute paths it lists, parted by ":", each as the
// kernel names a folder ("." steps and doubled "/" dropped, one with a ".." step not taken):
// how the tests give the programs they start their own tops, or none; else, in a test
// (QOR_TEST set), none; else the mount table's mount points. The user's own Trash is there
// besides, always.
inline constexpr char kTrashTopsVariable[] = "QOR_TRASH_TOPS";
QList<QByteArray> TrashTops();
// While it lives, TrashTops gives `tops` (the test's own file systems), the mount table unread.
class ScopedTrashTops {
public:
    explicit ScopedTrashTops(QList<QByteArray> tops);
    ~ScopedTrashTops();
    ScopedTrashTops(const ScopedTrashTops&) = delete;
    ScopedTrashTops& operator=(const ScopedTrashTops&) = delete;

private:
    QList<QByteArray> m_tops;
    const QList<QByteArray>* m_before;
};

// The top of the file system (on `device`) of an entry in the folder held by `folder`: the
// deepest of TrashTops on that device at or above the folder's real path, as the kernel names
// the folder held, whatever links the path given to reach it went through. "" when none is.
QByteArray TopOfEntry(int folder, dev_t device);

// Moves the entry an OS/2 path names (a file, a folder, a link as itself) into the Trash
// of its file system: the file system of the folder that holds it as opened, a folder reached
// through a link to another disk included; the record's Path is relative to the real top of
// that file system. ERROR_NOT_SUPPORTED when that file system has no Trash this user may
// use or make (read-only, or one that cannot rename without replacing, as a FAT stick):
// the caller may then offer to delete it for good. ERROR_FILE_NOT_FOUND when it is gone.
// ERROR_FILENAME_EXCED_RANGE when its name is too long for its record's name
// (NAME.trashinfo) and `shorterName` is false; with it, the entry goes in under a shorter name
// and its record keeps its own.
APIRET MoveToTrash(const QString& path, bool shorterName = false);

// An entry in a Trash, as its record tells it.
struct TrashEntry {
    QString trashFolder;  // host path of the Trash that holds it
    QString name;         // host name in its "files" folder (the record: NAME.trashinfo)
    QString originalHost; // host path it was deleted from
    QString original;     // the same as an OS/2 path, "" when no drive holds it
    QDateTime deleted;    // local time; invalid when the record gave none that reads
    int64_t size = 0;     // bytes; a folder's with everything in it, -1 when not known
    bool folder = false;
    uint64_t inode = 0;   // of the entry as listed; 0 when not known
};

// Every entry of the user's Trash and of the Trashes at the tops (TrashTops), newest first.
// Records without their entry (left by a program that ended midway) are not listed, nor are
// records that reach beyond their entry: those are added to `unsound` (host paths of the
// records), when given, to be told. Nor is what a deletion for good left (below): what of it
// may be finished off now is added to `leftovers` (host paths), when given.
QList<TrashEntry> TrashEntries(QStringList* unsound = nullptr, QStringList* leftovers = nullptr);

// Whether TrashEntries would list anything (by the same rule, entry by entry): the
// desktop's Trash shows full or empty by it, without reading every record.
bool TrashHasEntries();
// The same for the user's Trash and the Trashes given only (as TopTrashFolders gave them),
// the mount table unread.
bool TrashHasEntries(const QList<QByteArray>& topTrashFolders);

// Where the Trashes are, for the platform's own watch of them (host paths): the user's
// Trash, whether it is there or not, and the Trashes at the tops (TrashTops) that are there.
// Neither makes anything.
QByteArray HomeTrashFolder();
QList<QByteArray> TopTrashFolders();
// The tops of the file systems that hold the drives' roots, each once, but for the user's
// Trash's own (what is deleted there goes to the user's Trash): where a program deleting
// from a drive makes its Trash. Read from the drive table, each root's top among TrashTops.
QList<QByteArray> DriveTops();
// The Trash at the top of a file system when its folder is there, whole or not yet: this
// user's folder in the shared sticky ".Trash", else ".Trash-UID"; "" for none.
QByteArray TopTrashFolderAt(const QByteArray& top);
// The names at the top of a file system (the folder held by `at`, or with AT_FDCWD the one
// the host path `path` names) that this user's Trash there goes by: the administrator's ".Trash", which
// counts only as a sticky folder, never a link, holding a folder named by the user's id;
// else the user's own ".Trash-UID". Whether such folders are the user's is the caller's to
// see.
struct TopTrashNames {
    QByteArray shared = ".Trash";
    bool sharedThere = false; // the top holds it as a sticky folder
    QByteArray inShared;      // this user's folder in it
    QByteArray own;           // this user's own at the top
};
TopTrashNames TopTrashNamesAt(int at, const QByteArray& path = {});

// Puts the entry back where it was, or under `asName` in that folder, never in place of
// anything: ERROR_ALREADY_EXISTS when the name is taken (the caller may offer another),
// ERROR_PATH_NOT_FOUND when the folder is no longer there; ERROR_INVALID_NAME for a name
// that is no plain name ("\" in `asName` included) or an entry that reaches beyond itself.
APIRET RestoreFromTrash(const TrashEntry& entry, const QString& asName = {});

// A deletion for good as it goes, for a thread of its own beside the window that shows it:
// how far it is and its stop, read and set from any thread. Every deletion for good goes
// through the one removal of a tree (os2::RemoveTreeAt); set, `stop` ends it before the next
// file it would remove: what is left stays in the Trash with its record, and the call returns
// ERROR_INTERRUPT.
struct TrashDeletion : TreeRemoval {
    std::atomic<int> entries{0}; // the Trash's entries done, deleted or not
};

// Deletes the entry and its record for good, as EmptyTrash deletes, while its record still
// tells what it told when listed (its place and date, the same file or folder): else
// ERROR_FILE_NOT_FOUND, nothing deleted. The one-entry call of DeleteEntriesFromTrash, but
// for telling an entry gone. `deletion`, when given, learns how far it is and may stop it
// (ERROR_INTERRUPT), while it finishes what deletions left there too.
APIRET DeleteFromTrash(const TrashEntry& entry, TrashDeletion* deletion = nullptr);

// Deletes the entries `chosen` (as TrashEntries listed them) for good, each as DeleteFromTrash
// deletes it, in their order Trash by Trash: each Trash held once, what deletions left there
// finished once and its folder sizes written once, after its entries. An entry gone meanwhile,
// or no longer the one listed, is left and not told. The first entry that cannot be deleted
// (nor its Trash held) ends it: its error is returned, its index in `chosen` put in `failed`
// (when given), and the entries after it stay. `deletion`, when given, learns how far it is
// (each entry counted, deleted or not) and may stop it.
APIRET DeleteEntriesFromTrash(const QList<TrashEntry>& chosen, qsizetype* failed = nullptr, TrashDeletion* deletion = nullptr);

// Empties the Trash of the entries `counted` (as TrashEntries listed them when the user was
// asked) and of nothing else: each deleted as DeleteFromTrash deletes it; one gone meanwhile
// or no longer the entry listed is left and not told. What is trashed after the listing, and
// a record whose entry is not there yet (another program moving it in), stay. A folder of the
// user's own that the user may not write is made writable first; what could not be deleted is
// added to `left`, when given: each host path with its error code. `deletion`, when given,
// learns how far it is and may stop it.
//
// Each entry is first taken out of reach under a name of its deletion's own (DeletingName),
// its record renamed with it and locked while it runs; what a deletion left so when its
// process ended midway is never listed, and is finished off with its record, as it was asked,
// by the next deletion for good in that Trash once that process is known to be gone and its
// record is no longer locked (a lock is seen from other machines too, whose marks may mislead).
APIRET EmptyTrash(const QList<TrashEntry>& counted, QStringList* left = nullptr, TrashDeletion* deletion = nullptr);

// Finishes off what deletions for good left in the Trashes (the user's and those at the tops)
// and may be finished now, by the rule above: none of a running process, of another machine,
// nor one whose record a deletion holds. Such a leftover is never listed (TrashEntries tells
// it apart): a Trash holding only leftovers shows empty, and nothing else would finish them.
// What could not be deleted is added to `left` (when given) as EmptyTrash adds it;
// `deletion`, when given, learns how far it is and may stop it (ERROR_INTERRUPT).
APIRET FinishTrashLeftovers(QStringList* left = nullptr, TrashDeletion* deletion = nullptr);

// The name a deletion for good gives its `n`th entry while it deletes it: ".deleting.", the mark
// of its process (os2::ProcessMark: the machine, its boot, the process and its start), ".N".
// An entry trashed under such a name (its record telling that very name, as a record of an entry
// a deletion took tells the name it had) is the user's entry: listed, never a leftover.
QByteArray DeletingName(const QByteArray& processMark, int n);
// Whether `name` is such a name of a process known to be gone (os2::MarkOfGoneProcess): of this
// machine, and of an earlier boot or a process that has ended. A process of another machine,
// one still running, or a name of no process is never taken for gone.
bool LeftByGoneDeletion(const QByteArray& name);

// The record of an entry deleted from the host path `path` (absolute for the user's Trash,
// relative to the top of its file system for the others) at `when`.
QByteArray TrashInfoText(const QByteArray& path, const QDateTime& when);

} // namespace os2
