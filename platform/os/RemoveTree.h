#pragma once
// The one removal of a tree for good: an entry of a folder held by its descriptor and, for a
// folder, everything in it, one folder at a time from there down, never through a link. The
// Trash's "Delete for good" and "Empty Trash" use it, on a thread of their own beside the
// window that shows them, and so does the copier's delete (the file manager's Shift+Delete),
// which lets go only what its job list names (TreeRemoval::mayGo).
//
// Each folder is opened by its name in the folder above (O_NOFOLLOW | O_DIRECTORY) and its
// entries are removed by their names in it (unlinkat): a folder swapped for a link meanwhile is
// not entered, and nothing it leads to is touched. A folder of the user's own that the user may
// not write or enter is made so first, as the user could do by hand (the change made through
// a descriptor of that very folder); one that stays (stopped, or keeping what could not go)
// is given its mode back. Another disk mounted on a folder inside is that disk's, and
// a folder mounted again there (a bind mount) is that folder's: either is left as it is, and
// told (EBUSY). A tree goes on a few descriptors, however deep: the folders a few levels down
// are taken again by ".." (while it is the same folder) rather than held open all at once; below
// 4,096 folders what is left is told (ENAMETOOLONG).

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <cstdint>
#include <functional>

struct stat;

namespace os2 {

// A removal as it goes: how far it is and its stop, read and set from any thread.
struct TreeRemoval {
    std::atomic<int64_t> removed{0}; // files, links and folders removed so far
    // Set: the removal ends before the next entry it would remove (EINTR); what is left stays.
    std::atomic<bool> stop{false};
    // Told, on the thread the walk runs on (the caller waiting), of each folder just before it
    // is entered (its host path): for a watcher that must see the moment.
    std::function<void(const QByteArray& path)> entering;
    // Told, on the removal's thread, of each folder once it is held and checked, before what
    // is in it goes (its host path): for a progress, or a test that changes the tree there.
    std::function<void(const QByteArray& path)> entered;
    // Told, on the removal's thread, of each file, link or folder just removed (its host path).
    std::function<void(const QByteArray& path)> gone;
    // Asked, when set, of the entry itself and of each entry below it before it goes: its
    // path below the entry ("" for the entry, names joined by "/") and whether it is a folder
    // as looked at, no link followed. False: it stays, and so does each folder above it, each
    // told (ENOTEMPTY); why it stays is for whoever said so to tell. A kind that changes
    // after the look is told (EISDIR, ENOTDIR), never removed as the other kind.
    std::function<bool(QByteArrayView below, bool folder)> mayGo;
    // Set: a file the user may not write stays and is told (EACCES), as the system's delete of
    // one file keeps it; a link goes all the same.
    bool keepReadOnly = false;
};

// Told of each entry that could not be removed: its host path and the reason (an errno).
using RemovalFailed = std::function<void(const QByteArray& path, int error)>;

// Removes the entry `name` of the folder held by `folder`, a folder with everything in it:
// 0 when it is gone (or was gone before), EINTR when stopped, ENOTEMPTY when what `mayGo`
// kept stays, else the first error met. `name`
// must be one plain name of that folder (never empty, ".", "..", nor holding "/": EINVAL,
// nothing touched). `path` is the host path of the entry, for `failed` (may be empty);
// `removal` (may be nullptr) counts what goes and may stop it. The walk runs on a thread of its
// own, with the stack the deepest walk needs, while the caller waits; `failed` and `entering`
// are told there.
int RemoveTreeAt(int folder, const QByteArray& name, const QByteArray& path, const RemovalFailed& failed = {},
                 TreeRemoval* removal = nullptr);

// What a removal does to a folder before it empties it: the folder `name` of the folder held by
// `folder`, as a look that followed no link saw it (`looked`), is made one the user may write
// and enter when it is the user's own and is not so, as the user could by hand: through a
// descriptor of that very folder, never a link or another folder put in its place, nor a
// folder mounted there from elsewhere.
void OpenOwnFolderForEmptying(int folder, const QByteArray& name, const struct stat& looked);

// Whether the folders held by `a` and `b` are on one mount, as the kernel tells: a folder mounted
// again on another (a bind mount) is of the same device, yet another mount. Taken as one where
// the kernel does not tell.
bool OnOneMount(int a, int b);

// Whether `name` is one plain name of a folder: no empty name, ".", "..", "/" or NUL in it.
bool IsPlainEntryName(const QByteArray& name);

} // namespace os2
