#include "file-manager/FolderListing.h"

#include "file-manager/ListingRules.h"
#include "platform/os/CaseInsensitiveMatch.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "settings/ShortcutFile.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace brenvik {

namespace {

// "[SHORTCUT]": a shorter file cannot be a shortcut.
const qint64 ShortcutMarkBytes = qor::ShortcutHeaderLine().size();

// Only what can be read without waiting and may hold the mark is opened.
bool MayBeShortcut(const os2::FileFindBuf& e)
{
    const bool regular = e.kind == os2::FileKind::Regular
        || (e.kind == os2::FileKind::Link && e.targetKind == os2::FileKind::Regular);
    return regular && e.size >= ShortcutMarkBytes && !e.name.contains(u'.');
}

// The picture of a shortcut's type; -1 for a type no picture stands for, and for a file
// that is no shortcut (or could not be read), `otherwise`.
int ShortcutAssociation(const qor::ShortcutFile& shortcut, int otherwise)
{
    if (!shortcut.isShortcut())
        return otherwise;
    switch (shortcut.kind()) {
    case qor::ShortcutType::APP:
    case qor::ShortcutType::QOR:
        return assocProgram;
    case qor::ShortcutType::FOLDER:
        return assocFolder;
    case qor::ShortcutType::HDD:
        return assocHardDisk;
    case qor::ShortcutType::FDD:
        return assocDiskette;
    case qor::ShortcutType::CDROM:
        return assocCdRom;
    case qor::ShortcutType::Unknown:
        break;
    }
    return -1;
}

// The name in lower case, as the association test takes it: an ASCII name without capitals
// (most are) is that already.
QString LowerName(const QString& name)
{
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 && !(u >= u'A' && u <= u'Z');
    });
    return plain ? name : name.toLower();
}

int64_t KilobytesRounded(uint64_t bytes)
{
    return int64_t((bytes + 512) / 1024);
}

} // namespace

namespace {

// The listing of what an open search finds (rc: its first result).
TFolderListing ListSearch(os2::DirSearch& search, os2::APIRET rc, const QString& fileMask, bool showHidden,
                          const TAssocIndex& index, const TListingProgress& progress, const QString& name)
{
    TFolderListing listing;
    listing.Found = rc == os2::NO_ERROR;
    const bool everyFile = fileMask == QLatin1String("*.*");
    std::optional<os2::EntryForName> named;
    if (!name.isEmpty())
        named.emplace(name);

    std::vector<os2::FileFindBuf> candidates; // may be shortcuts: read below
    std::vector<int> candidateRows;
    for (; rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (named && !os2::IsDotEntry(e.name))
            named->Offer(e.name);
        if (!showHidden && (e.attributes & os2::FILE_HIDDEN))
            continue;
        if (e.attributes & os2::FILE_DIRECTORY) {
            if (!os2::IsDotEntry(e.name)) {
                listing.Folders.append(e.name);
                if (!(e.attributes & (os2::FILE_HIDDEN | os2::FILE_SYSTEM)))
                    listing.TreeFolders.append(e.name);
                ++listing.ListedCount;
            }
        } else if (everyFile || os2::MatchWildcard(fileMask, e.name)) {
            ++listing.ListedCount;
            TListedFile file{e.name, e.size, index.Find(LowerName(e.name))};
            if (file.Association < 0) {
                // An extension-less file the user may run starts as a program when opened.
                file.Association = e.executable && !e.name.contains(u'.') ? assocProgram : assocUnknown;
                if (MayBeShortcut(e)) {
                    candidateRows.push_back(int(listing.Files.size()));
                    candidates.push_back(e);
                }
            }
            listing.Files.append(file);
        }
        if (progress)
            progress(listing.ListedCount);
    }

    if (!candidates.empty()) {
        const std::vector<qor::ShortcutFile> shortcuts = qor::ReadShortcutEntries(search, candidates, 3);
        bool dropped = false;
        for (size_t i = 0; i < shortcuts.size(); ++i) {
            TListedFile& file = listing.Files[candidateRows[i]];
            const int association = ShortcutAssociation(shortcuts[i], file.Association);
            file.Association = association;
            dropped = dropped || association < 0;
        }
        if (dropped) {
            for (const TListedFile& f : listing.Files)
                if (f.Association < 0)
                    listing.Unshown.append(f.Name);
            listing.Files.removeIf([](const TListedFile& f) { return f.Association < 0; });
        }
    }
    search.close();
    std::sort(listing.Folders.begin(), listing.Folders.end(), FolderNameLess);
    if (named)
        listing.EntryForName = named->Chosen();
    return listing;
}

} // namespace

void SortNaturally(TFolderListing* listing)
{
    // The search's order is often the natural one already (names without numbers, numbers
    // of one width): one look along the list costs far less than a sort.
    const auto sort = [](auto& items, const auto& less) {
        if (!std::is_sorted(items.begin(), items.end(), less))
            std::stable_sort(items.begin(), items.end(), less);
    };
    sort(listing->Folders, NaturalNameLess);
    sort(listing->Files, [](const TListedFile& a, const TListedFile& b) { return NaturalNameLess(a.Name, b.Name); });
}

TFolderListing ListFolder(const QString& folder, const QString& fileMask, bool showHidden, const TAssocIndex& index,
                          const TListingProgress& progress, const QString& name)
{
    os2::DirSearch search;
    // Hidden entries are searched for too, for the name, and left out here when not shown.
    const os2::APIRET rc = search.first(folder + QStringLiteral("*.*"), ListingAttributes);
    return ListSearch(search, rc, fileMask, showHidden, index, progress, name);
}

TFolderListing ListNames(const QString& folder, const QStringList& names, const QString& fileMask, bool showHidden,
                         const TAssocIndex& index)
{
    os2::DirSearch search;
    const os2::APIRET rc = search.firstOf(folder, names, ListingAttributes);
    return ListSearch(search, rc, fileMask, showHidden, index, {}, {});
}

TDriveSpace DriveSpace(int drive)
{
    os2::FsInfo info;
    if (drive < 1 || os2::QueryDriveSizes(os2::ULONG(drive), &info) != os2::NO_ERROR)
        return {};
    return {KilobytesRounded(info.freeBytes), KilobytesRounded(info.totalBytes)};
}

} // namespace brenvik
