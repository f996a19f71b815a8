// The folder listing: fills the file list with the listed folder's folders and files, and
// sets the window caption, the path field and the status texts.
#include "file-manager/MainForm.h"

#include "file-manager/DiskFollow.h"
#include "file-manager/FolderListing.h"
#include "file-manager/ListingRules.h"
#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "controls/PathTokens.h"
#include "controls/qorFileBox.h"
#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameSkeleton.h"
#include "platform/os/Paths.h"
#include "platform/pm/MessageBox.h"

#include "settings/Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace brenvik {

void TMainForm::LoadList()
{
    // The first listing waits for the window's first paint (ListAfterFirstPaint) and lists
    // the folder as it is then.
    if (m_firstListingWaits)
        return;
    // One listing at a time: one asked for while another runs (from a timer, a signal)
    // follows it, so that two folders never mix in the list.
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    m_listing = true;
    do {
        m_listAgain = false;
        ListOnce();
    } while (m_listAgain && !m_closeAfterListing);
    m_listing = false;
    if (m_closeAfterListing) {
        m_closeAfterListing = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TMainForm::ListAfterFirstPaint()
{
    if (!m_firstListingWaits)
        return;
    // What the first frame did not show: the menus' items and whether Paste has files, the
    // buttons' pictures under the pointer, the hidden boxes and case list, the dialogs, the
    // pictures of the items about to be listed.
    MakeBarMenus();
    OfferPaste();
    LoadHoverPictures();
    MakeInfoBoxes();
    CaseList();
    MakeDialogs();
    LoadAssocIcons();
    m_firstListingWaits = false;
    LoadList();
}

void TMainForm::ShowFolderCaption(const QString& folder)
{
    // The user drives folder shows as "/".
    const QString drives = qor::HomeFolder()
        + qor::ReadConfigValue(QStringLiteral("general.cfg"), QStringLiteral("userdrives")) + u'\\';
    setWindowTitle(folder.toUpper() == drives.toUpper() ? QStringLiteral("/") : os2::ShownName(folder));
}

void TMainForm::ListOnce()
{
    const QString folder = CurrentFolder;
    ShowFolderCaption(folder);
    ListedCount = 0;
    TFolderListing listing;

    if (!m_folderWatch) {
        m_folderWatch = new os2::FolderWatch(this);
        connect(m_folderWatch, &os2::FolderWatch::Changed, this, &TMainForm::FollowDisk);
        connect(m_folderWatch, &os2::FolderWatch::Gone, this, &TMainForm::ListedFolderGone);
        m_follow = std::make_unique<TDiskFollow>();
        m_followTimer = new QTimer(this);
        m_followTimer->setSingleShot(true);
        m_followTimer->setInterval(0);
        connect(m_followTimer, &QTimer::timeout, this, &TMainForm::FollowStep);
    }
    // What was still to be applied of the folder is in the listing.
    m_follow->ClearQueue();
    ++m_follow->listingSerial;
    // Followed from before it is read, so that no change made meanwhile is missed.
    if (folder.isEmpty() || !m_followingDisk || !m_folderWatch->Watch(folder))
        m_folderWatch->Stop();

    if (!folder.isEmpty()) {
        // The program's current drive and folder are the listed folder: the dialogs that
        // choose a folder, and the programs started without a folder of their own, begin
        // where the user is.
        os2::ChangeToDirectory(folder);
        LoadListProgress->setValue(0);
        LoadListProgress->setFormat(QStringLiteral("0"));
        LoadListProgress->show();
        // Listed again, the list keeps its current item.
        const int32_t cursor = folder == m_listedFolder ? vFiles->GetCursorIndex() : -1;
        const QString current = cursor >= 0 ? vFiles->GetItem(cursor)->Text : qor::NameTowards(folder, m_listedFolder);
        vFiles->BeginUpdate();
        DropThumbnailRequests();
        vFiles->Clear();
        LoadListProgress->setValue(20);

        // The window repaints now and then while a large folder is read; the user's input
        // waits until the listing is done.
        QElapsedTimer sincePause;
        sincePause.start();
        auto pause = [&](int64_t count) {
            if (sincePause.elapsed() < m_pauseEveryMs)
                return;
            LoadListProgress->setFormat(QString::number(count));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePause.restart();
        };
        listing = ListFolder(folder, FileMask, mShowHidden->isChecked(), AssocLookup, pause, DescriptionFileName());
        if (NaturalOrder)
            SortNaturally(&listing);
        auto icon = [this](int association) { return AssocIcons.value(association, pm::NULLHANDLE); };
        // Names that draw alike, side by side in the list, are told apart.
        os2::TwinNames& twins = m_follow->twins;
        twins.Clear();
        twins.Reserve(listing.Folders.size() + listing.Files.size());
        // Each name's skeleton is worked out once: the twins are gathered as they turn up.
        QSet<QString> twinned;
        const auto addTwin = [&](const QString& name) {
            bool hasTwin = false;
            for (const QString& turned : twins.Add(name, &hasTwin))
                twinned.insert(turned);
            if (hasTwin)
                twinned.insert(name);
        };
        for (const QString& name : listing.Folders)
            addTwin(name);
        for (const TListedFile& f : listing.Files)
            addTwin(f.Name);
        // The items are added with pauses too: a folder of many changes while it is shown,
        // and is listed again then.
        int64_t added = 0;
        for (const QString& name : listing.Folders) {
            vFiles->AddItem(TileCaption(name, twinned.contains(name)), name, 0, nullptr, icon(assocFolder));
            if (++added % 1024 == 0)
                pause(added);
        }
        LoadListProgress->setValue(60);
        for (const TListedFile& f : listing.Files) {
            vFiles->AddItem(TileCaption(f.Name, twinned.contains(f.Name)), f.Name, f.Size, nullptr,
                            ListedFileIcon(f));
            if (++added % 1024 == 0)
                pause(added);
        }
        IndexListing(listing);
        AskThumbnails();
        // The list has a current item from the start, for the keys and a screen reader: the
        // folder just left when going up, else the first.
        vFiles->PlaceCursor(current);
        m_listedFolder = folder;
        LoadListProgress->setFormat(QString::number(listing.ListedCount));
        LoadListProgress->setValue(80);
        ListedCount = listing.ListedCount;

        // Set for every folder, also one that could not be read or holds nothing, so that
        // no text of the folder listed before stays.
        // No size of an item that was listed before (and may be gone) stays.
        ShowSelectedSize();
        ToolBar1->SetPanelText(2, ObjectCountText(ListedCount));
        const TDriveSpace space = DriveSpace(DriveNumberOf(folder));
        ToolBar1->SetPanelText(3, FreeSpaceText(space.FreeKB, space.SizeKB));
        ShowPath(folder);
        LoadListProgress->setValue(90);
        vFiles->EndUpdate();
        LoadListProgress->hide();
        // The tree shows the listed folder, with the folders just found.
        Dirs->SetDirectory(folder, listing.TreeFolders);
    }
    MarkCaseItems();
    LeaveStalePreview();
    ShowFolderDescription(folder.isEmpty() ? nullptr : &listing);
}

void TMainForm::bRefreshOnClick()
{
    LoadList();
}

void TMainForm::mShowHiddenOnClick()
{
    mShowHidden->setChecked(!mShowHidden->isChecked());
    LoadList();
}

void TMainForm::mFilterOnClick()
{
    mFilter->setChecked(!mFilter->isChecked());
    FileMask = QStringLiteral("*.*");
    const int32_t selected = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (selected >= 0) {
        const QString name = vFiles->GetItem(selected)->Text;
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
        if (!extension.isEmpty() && mFilter->isChecked())
            FileMask = u'*' + extension;
    }
    LoadList();
}

} // namespace brenvik
