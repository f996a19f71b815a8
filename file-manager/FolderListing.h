#pragma once
// What a folder listing of the file manager finds, without the window: the folder's
// subfolders, sorted, then its other entries that match the file mask, in the order of the
// directory search, each with the association entry whose picture it shows.
//
// One directory search serves both halves. An entry whose name ends in no association's
// extension and holds no "." may be a shortcut file: it is read (a regular file, or a link
// to one, of at least the length of the shortcut mark, read relative to the open folder,
// several at once), and a shortcut's type line chooses its picture; a shortcut of a type no
// picture stands for is left out of the list but counted. Such an entry that is no
// shortcut and that the user may run shows the program's picture, as opening starts it.

#include "platform/os/Os2Types.h"
#include "settings/Associations.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

namespace brenvik {

// The attribute mask of the listing's search: read-only, hidden, system, folder and archive
// (hidden entries are left out of the list unless they are shown).
inline constexpr os2::ULONG ListingAttributes = 0x37;

struct TListedFile {
    QString Name;
    int64_t Size = 0;
    int Association = assocUnknown; // the entry (from 0) whose picture the item shows
};

struct TFolderListing {
    // The search found something (a folder that cannot be read, or an empty drive root,
    // finds nothing).
    bool Found = false;
    QStringList Folders;       // in FolderNameLess order
    // The folders a folder tree shows (neither hidden nor system), in the search's order,
    // so that the tree need not read the folder again.
    QStringList TreeFolders;
    QVector<TListedFile> Files; // in the search's order
    // Every folder and every other entry that matched, shown or not.
    int64_t ListedCount = 0;
    // The entries counted but not shown: shortcuts of a type no picture stands for.
    QStringList Unshown;
    // The entry a path look-up takes for the name asked for (the folder's description
    // file), hidden or not, whatever the mask; "" when none is there.
    QString EntryForName;
};

// The listing's folders and its files each in the natural order (NaturalNameLess).
void SortNaturally(TFolderListing* listing);

// Called after each entry is taken, with the count so far (the caller decides how often it
// does anything).
using TListingProgress = std::function<void(int64_t listedCount)>;

// Lists a folder ending in "\" ("C:\Work\"). `fileMask` selects the other entries
// ("*.*", "*.txt"); folders are all listed whatever it says. With a `name`, the listing also
// finds the entry that name stands for, so that the folder need not be read again for it.
TFolderListing ListFolder(const QString& folder, const QString& fileMask, bool showHidden, const TAssocIndex& index,
                          const TListingProgress& progress = {}, const QString& name = {});

// The listing of the named entries of a folder alone, each looked at by its exact name
// (os2::DosFindNames), as ListFolder would list them: a folder's entries that changed are
// looked at again without reading the folder whole. A name not there is in no part of it.
TFolderListing ListNames(const QString& folder, const QStringList& names, const QString& fileMask, bool showHidden,
                         const TAssocIndex& index);

// Free and total space of a drive (1 for A:) in kilobytes, rounded, from one look at it; -1
// each when the drive cannot be asked.
struct TDriveSpace {
    int64_t FreeKB = -1;
    int64_t SizeKB = -1;
};
TDriveSpace DriveSpace(int drive);

} // namespace brenvik
