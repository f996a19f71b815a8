// The listed folder followed on the disk, in place: the watch's reports name what changed;
// only those names are looked at again (by their exact names, relative to the folder) and
// applied to the list item by item, a few hundred at a turn of the event loop. Where the
// watch lost changes, the folder is read whole on a thread of its own and the result applied
// the same way. The list is never read again whole on the window's thread for a change on
// the disk, so that a folder of many entries being filled leaves the window answering.
#include "file-manager/MainForm.h"

#include "file-manager/DiskFollow.h"
#include "file-manager/FolderListing.h"
#include "file-manager/ListingRules.h"
#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "controls/qorFileBox.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FolderWatch.h"
#include "platform/os/MountWatcher.h"
#include "platform/pm/MessageBox.h"
#include "settings/DriveShortcuts.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// The most of the window's time one turn of the event loop gives to following: well within
// the tenth of a second the window answers in.
constexpr qint64 TurnMs = 25;
constexpr qsizetype NamesAtOnce = TDiskFollow::NamesAtOnce;

// Where a folder the tree shows stands among the others (in the search's order), or -1.
qsizetype TreeFolderAt(const QStringList& treeFolders, const QString& name)
{
    const auto at = std::lower_bound(treeFolders.cbegin(), treeFolders.cend(), name, os2::SearchOrderLess);
    return at != treeFolders.cend() && *at == name ? at - treeFolders.cbegin() : -1;
}

} // namespace

void TMainForm::SetFollowingDisk(bool on)
{
    m_followingDisk = on;
    if (!on && m_folderWatch)
        m_folderWatch->Stop();
}

bool TMainForm::HasTwin(const QString& name) const
{
    return m_follow && m_follow->twins.HasTwin(name);
}

void TMainForm::IndexListing(const TFolderListing& listing)
{
    TDiskFollow& f = *m_follow;
    f.itemOfName.clear();
    f.itemOfName.reserve(vFiles->GetCount());
    for (int32_t i = 0; i < vFiles->GetCount(); ++i) {
        TListViewNode* item = vFiles->GetItem(i);
        f.itemOfName.insert(item->Text, item);
    }
    f.folders = int32_t(listing.Folders.size());
    f.unshown = QSet<QString>(listing.Unshown.cbegin(), listing.Unshown.cend());
    f.treeFolders = listing.TreeFolders;
}

void TMainForm::FollowDisk(const os2::FolderChanges& changes)
{
    // The first listing reads the folder as it will be; a running one reads it again.
    if (m_firstListingWaits)
        return;
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    TDiskFollow& f = *m_follow;
    if (f.reading || f.read)
        f.changedSinceRead.unite(QSet<QString>(changes.Names.cbegin(), changes.Names.cend()));
    for (const auto& [from, to] : changes.Renamed) {
        // An item renamed keeps its place and its mark, as one renamed here does; the look at
        // its new name below brings its size and picture.
        TListViewNode* item = f.itemOfName.value(from);
        if (!item)
            continue;
        if (TListViewNode* replaced = f.itemOfName.value(to))
            TakeItem(replaced);
        NameItem(item, to);
    }
    // As reported, taken whole: a report of a folder being filled or emptied names tens of
    // thousands, and putting them in order (or even one by one in an index) here would hold
    // the window; each step orders its own few (FollowStep).
    f.QueueReport(changes.Names);
    if (changes.Everything)
        ReadFolderAside();
    // What can change with a report, once for it rather than at every turn that applies it.
    f.descriptionName = DescriptionFileName();
    const TDriveSpace space = DriveSpace(DriveNumberOf(CurrentFolder));
    ToolBar1->SetPanelText(3, FreeSpaceText(space.FreeKB, space.SizeKB));
    if (f.Pending() && !m_followTimer->isActive())
        m_followTimer->start();
}

void TMainForm::FollowStep()
{
    TDiskFollow& f = *m_follow;
    if (m_listing || CurrentFolder.isEmpty()) {
        f.ClearQueue();
        return;
    }
    const QString& description = f.descriptionName;
    bool describedAgain = false;
    f.caseEntries.reset();
    QElapsedTimer turn;
    turn.start();
    bool worked = false;
    // A turn that finds items gone leaves time to take them out at its end.
    while (f.Pending() && (!worked || turn.elapsed() + f.closingMs < TurnMs)) {
        const qsizetype coming = f.Coming();
        if (f.Outgrown(coming)) {
            if (!worked)
                f.GrowOne(coming);
            break;
        }
        worked = true;
        if (f.read && f.readAt < f.read->Folders.size() + f.read->Files.size()) {
            // What the read aside found, as it found it.
            TFolderListing found;
            const qsizetype folders = f.read->Folders.size();
            const qsizetype end = std::min(f.readAt + NamesAtOnce, folders + f.read->Files.size());
            for (; f.readAt < end; ++f.readAt) {
                const bool folder = f.readAt < folders;
                const QString& name = folder ? f.read->Folders[f.readAt] : f.read->Files[f.readAt - folders].Name;
                f.readNames.insert(name);
                if (f.changedSinceRead.contains(name))
                    continue;
                if (folder) {
                    found.Folders.append(name);
                    if (TreeFolderAt(f.read->TreeFolders, name) >= 0)
                        found.TreeFolders.append(name);
                } else {
                    found.Files.append(f.read->Files[f.readAt - folders]);
                }
            }
            ApplyFound(found, {});
        } else if (f.read) {
            // The items it did not find are looked at again, by their places in the list.
            TakeLeaving();
            const int32_t end = std::min(f.sweepAt + int32_t(8 * NamesAtOnce), vFiles->GetCount());
            for (; f.sweepAt < end; ++f.sweepAt) {
                const QString& name = vFiles->GetItem(f.sweepAt)->Text;
                if (!f.readNames.contains(name))
                    f.Queue(name);
            }
            if (f.sweepAt >= vFiles->GetCount()) {
                for (const QString& name : f.read->Unshown)
                    f.Queue(name);
                f.read.reset();
                f.readNames.clear();
                f.changedSinceRead.clear();
            }
        } else {
            // In the listing's order: a folder being filled in that order gets its new items
            // next to each other, near the end of the list, where they cost least to put. A
            // name queued twice is looked at once.
            QStringList names = f.TakeQueued(NamesAtOnce);
            std::sort(names.begin(), names.end(), os2::SearchOrderLess);
            names.erase(std::unique(names.begin(), names.end()), names.end());
            for (const QString& name : names)
                describedAgain = describedAgain || (!description.isEmpty() && name.compare(description, Qt::CaseInsensitive) == 0);
            ApplyFound(ListNames(CurrentFolder, names, FileMask, mShowHidden->isChecked(), AssocLookup), names);
        }
    }
    QElapsedTimer closing;
    closing.start();
    const bool closes = !f.leaving.empty();
    TakeLeaving();
    f.closingMs = closes ? closing.elapsed() : 0;
    if (f.Pending())
        m_followTimer->start();

    // The texts that follow the list.
    ListedCount = vFiles->GetCount() + f.unshown.size();
    ToolBar1->SetPanelText(2, ObjectCountText(ListedCount));
    ShowSelectedSize();
    LeaveStalePreview();
    if (describedAgain)
        ShowFolderDescription(nullptr);
}

void TMainForm::ApplyFound(const TFolderListing& found, const QStringList& asked)
{
    TDiskFollow& f = *m_follow;
    QSet<QString> seen;
    const QStringList treeBefore = f.treeFolders;
    const QSet<QString> tree(found.TreeFolders.cbegin(), found.TreeFolders.cend());
    for (const QString& name : found.Folders) {
        seen.insert(name);
        PutItem(name, true, TListedFile{name, 0, assocFolder});
        const qsizetype shownAt = TreeFolderAt(f.treeFolders, name);
        if (tree.contains(name) && shownAt < 0)
            f.treeFolders.insert(std::upper_bound(f.treeFolders.begin(), f.treeFolders.end(), name, os2::SearchOrderLess),
                                 name);
        else if (!tree.contains(name) && shownAt >= 0)
            f.treeFolders.removeAt(shownAt);
    }
    for (const TListedFile& file : found.Files) {
        seen.insert(file.Name);
        PutItem(file.Name, false, file);
    }
    // The items that go, taken together at the end of the turn: a folder being emptied loses
    // thousands at a turn.
    for (const QString& name : found.Unshown) {
        seen.insert(name);
        if (TListViewNode* item = f.itemOfName.value(name))
            LetGo(item);
        f.unshown.insert(name);
    }
    // A name looked at and not found is gone (or no longer shown: a mask, a hidden name).
    for (const QString& name : asked) {
        if (seen.contains(name))
            continue;
        if (TListViewNode* item = f.itemOfName.value(name))
            LetGo(item);
        f.unshown.remove(name);
    }
    if (f.treeFolders != treeBefore)
        Dirs->SetDirectory(CurrentFolder, f.treeFolders);
}

void TMainForm::PutItem(const QString& name, bool folder, const TListedFile& file)
{
    TDiskFollow& f = *m_follow;
    f.unshown.remove(name);
    const pm::HPOINTER icon = folder ? AssocIcons.value(file.Association, pm::NULLHANDLE) : ListedFileIcon(file);
    if (TListViewNode* item = f.itemOfName.value(name)) {
        if ((item->Index() < f.folders) == folder) {
            item->Value = file.Size;
            item->SetIcon(icon);
            // Changed on the disk: its thumbnail is of what it was.
            if (!folder) {
                ForgetThumbnail(name);
                AskThumbnail(name);
            }
            return;
        }
        // A file where a folder was, or the other way round: another place in the list.
        TakeItem(item);
    }
    // Folders lead the list in their order, the files follow in the search's (or both in the
    // natural order).
    const int32_t first = folder ? 0 : f.folders;
    int32_t low = first;
    int32_t high = folder ? f.folders : vFiles->GetCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const QString& other = vFiles->GetItem(middle)->Text;
        if (NaturalOrder ? NaturalNameLess(name, other)
                         : folder ? FolderNameLess(name, other) : os2::SearchOrderLess(name, other))
            high = middle;
        else
            low = middle + 1;
    }
    bool hasTwin = false;
    CaptionTurnedTwins(f.twins.Add(name, &hasTwin));
    TListViewNode* item = vFiles->InsertItem(low, TileCaption(name, hasTwin), name, file.Size, nullptr, icon);
    if (folder)
        ++f.folders;
    f.itemOfName.insert(name, item);
    if (!folder)
        AskThumbnail(name);
    // An entry of the case shows its mark, as after a listing.
    if (l_case && l_case->Count() > 0) {
        if (!f.caseEntries) {
            const QStringList entries = CaseEntries();
            f.caseEntries = QSet<QString>(entries.cbegin(), entries.cend());
        }
        item->Marked = f.caseEntries->contains(CurrentFolder + name);
    }
}

void TMainForm::TakeItem(TListViewNode* item)
{
    TDiskFollow& f = *m_follow;
    const int32_t index = item->Index();
    const bool selected = item->Record() && (item->Record()->Emphasis() & pm::CRA_SELECTED);
    if (index < f.folders)
        --f.folders;
    f.itemOfName.remove(item->Text);
    CaptionTurnedTwins(f.twins.Remove(item->Text));
    const QString name = item->Text;
    vFiles->DeleteItem(index);
    ForgetThumbnail(name);
    // The item now in its place is the current one, as after a listing.
    if (selected && vFiles->GetCount() > 0)
        vFiles->SelectItem(std::min(index, vFiles->GetCount() - 1));
}

void TMainForm::LetGo(TListViewNode* item)
{
    TDiskFollow& f = *m_follow;
    f.itemOfName.remove(item->Text);
    CaptionTurnedTwins(f.twins.Remove(item->Text));
    f.leaving.push_back(item);
}

void TMainForm::TakeLeaving()
{
    TDiskFollow& f = *m_follow;
    if (f.leaving.empty())
        return;
    const std::vector<TListViewNode*> items = std::exchange(f.leaving, {});
    std::vector<int32_t> indexes;
    indexes.reserve(items.size());
    QStringList names;
    names.reserve(qsizetype(items.size()));
    int32_t firstSelected = -1;
    int32_t folders = 0;
    for (TListViewNode* item : items) {
        const int32_t index = item->Index();
        indexes.push_back(index);
        if (item->Record() && (item->Record()->Emphasis() & pm::CRA_SELECTED)
            && (firstSelected < 0 || index < firstSelected))
            firstSelected = index;
        if (index < f.folders)
            ++folders;
        names.append(item->Text);
    }
    f.folders -= folders;
    // Where the first selected item taken was, once those before it are gone.
    const int32_t selectAt = firstSelected < 0
        ? -1
        : firstSelected - int32_t(std::count_if(indexes.cbegin(), indexes.cend(), [&](int32_t i) { return i < firstSelected; }));
    vFiles->DeleteItems(std::move(indexes));
    // Their thumbnails go with them, but for a name that came back in the same turn.
    for (const QString& name : names)
        if (!f.itemOfName.contains(name))
            ForgetThumbnail(name);
    // The item now in its place is the current one, as after a listing.
    if (selectAt >= 0 && vFiles->GetCount() > 0)
        vFiles->SelectItem(std::min(selectAt, vFiles->GetCount() - 1));
}

void TMainForm::NameItem(TListViewNode* item, const QString& name)
{
    if (!m_follow) {
        item->Text = name;
        return;
    }
    TDiskFollow& f = *m_follow;
    if (f.itemOfName.value(item->Text) == item)
        f.itemOfName.remove(item->Text);
    CaptionTurnedTwins(f.twins.Remove(item->Text));
    RenameThumbnail(item->Text, name);
    item->Text = name;
    f.itemOfName.insert(name, item);
    // A new name may draw like another of the folder, or no longer.
    bool hasTwin = false;
    CaptionTurnedTwins(f.twins.Add(name, &hasTwin));
    item->SetCaption(TileCaption(name, hasTwin));
}

void TMainForm::CaptionTurnedTwins(const QStringList& names)
{
    for (const QString& name : names) {
        if (TListViewNode* item = m_follow->itemOfName.value(name))
            item->SetCaption(TileCaption(name, m_follow->twins.HasTwin(name)));
    }
}

void TMainForm::ReadFolderAside()
{
    TDiskFollow& f = *m_follow;
    if (f.reading) {
        f.readAgain = true;
        return;
    }
    if (f.reader.joinable())
        f.reader.join();
    f.reading = true;
    f.readAgain = false;
    f.changedSinceRead.clear();
    const uint64_t serial = f.listingSerial;
    QPointer<TMainForm> self(this);
    // The thread has copies of what it reads with; the window takes the result at a turn of
    // its event loop, unless it listed the folder meanwhile or is gone.
    f.reader = std::thread([self, serial, folder = CurrentFolder, mask = FileMask,
                            hidden = mShowHidden->isChecked(), index = AssocLookup, natural = NaturalOrder] {
        TFolderListing listing = ListFolder(folder, mask, hidden, index);
        if (natural)
            SortNaturally(&listing);
        QMetaObject::invokeMethod(
            self.data(), [self, serial, listing = std::move(listing)] {
                if (self)
                    self->TakeFolderRead(serial, listing);
            },
            Qt::QueuedConnection);
    });
}

void TMainForm::TakeFolderRead(uint64_t serial, const TFolderListing& listing)
{
    TDiskFollow& f = *m_follow;
    f.reading = false;
    if (serial != f.listingSerial || m_listing)
        return;
    // Applied a slice at a turn (FollowStep).
    f.read = listing;
    f.readAt = 0;
    f.sweepAt = 0;
    f.readNames.clear();
    f.readNames.reserve(listing.Folders.size() + listing.Files.size());
    if (f.readAgain) {
        f.readAgain = false;
        ReadFolderAside();
    }
    if (f.Pending() && !m_followTimer->isActive())
        m_followTimer->start();
}

void TMainForm::ListedFolderGone(const QString& folder)
{
    if (m_firstListingWaits || folder.compare(CurrentFolder, Qt::CaseInsensitive) != 0)
        return;
    // A folder goes with its file system too: the drive's going, when it went, moves the
    // window (MountedDrivesChanged), and this going is that one.
    if (os2::MountWatcher* mounts = os2::MountWatcher::instance())
        mounts->Check();
    if (folder.compare(CurrentFolder, Qt::CaseInsensitive) != 0)
        return;
    const QString nearest = os2::NearestExistingFolder(folder);
    LeaveGoneFolder(nearest.isEmpty() ? qor::PrepareDrivesFolder() : nearest);
    // Told once the window shows where it went, outside the watch's report.
    QMetaObject::invokeMethod(
        this,
        [this, folder] {
            pm::MessageBox(qor::FolderGoneNote(folder, CurrentFolder), pm::mtInformation, pm::mbOkButton, this);
        },
        Qt::QueuedConnection);
}

} // namespace brenvik
