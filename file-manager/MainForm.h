#pragma once
// The file manager's main window `TMainForm`: the tool bar across the top, the file list
// `vFiles` on the left, the information panel `InfoPanel` on the right, the status strip
// with the path field along the bottom, the main menu and the list's pop-up menu.
//
// Every menu item, accelerator and tool-bar button exists from the start; a command whose
// work is not there yet stays disabled. The window's code is split by concern, one source
// file each, named in the sections below; each concern's `Prepare...` (called once, while
// the window is made) enables its commands and sets up what it needs.
//
// Keys: accelerators act from anywhere in the window, except that the path field keeps the
// keys it edits with (Backspace, Space, Ctrl+A/C/V/X, Shift+arrows) and takes Enter as Go.
//
// A listing lets the window repaint while it runs but holds the user's input back until it
// ends; a listing asked for meanwhile runs after it, and a close waits for it.

#include "file-manager/ItemProperties.h"
#include "file-manager/JobList.h"
#include "file-manager/MainFormState.h"
#include "file-manager/components/ListView.h"

#include "platform/os/Os2Types.h"
#include "platform/pm/Form.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/SysColors.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QImage;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QScrollArea;

namespace qor {
class TCustomDirectoryListBox;
class TCustomDriveComboBox;
class TExplorerButton;
class TListBox;
class TTrashForm;
} // namespace qor

namespace pm {
class ThumbnailMaker;
} // namespace pm

namespace os2 {
class FolderWatch;
struct FolderChanges;
struct Drive;
} // namespace os2

namespace brenvik {

class TSessionWaits;
class TPropForm;
class TPropForm2;
class TPropForm3;
class TStatusBar;
class TThemeForm;
struct TBrenvikCfgState;
struct TFolderListing;
struct TListedFile;
struct TDiskFollow;

class TMainForm : public pm::TForm, public TMainFormState {
    Q_OBJECT
public:
    // programFolder: the OS/2 folder of the program's own files (the QORConf folder of the
    // association lists, Bitmaps, Utils), ending with "\"; the running program's folder
    // when empty. arguments: the command line, without the program.
    explicit TMainForm(const QString& programFolder = QString(), const QStringList& arguments = {});
    ~TMainForm() override;

    QString ProgramFolder() const { return m_programFolder; }
    // What the window's first frame does not show, which the window adds after that frame or
    // as one of its menus opens: the items of the menu bar's File, Edit, View, Go to and Help
    // menus, the menu items' captions and the tool buttons' hints in the chosen language, and
    // the accelerators; now, for what needs them before that.
    void MakeBarMenus();

    // --- components ----------------------------------------------------------------------
    QMenuBar* MainMenu1;
    QMenu* mFile;
    QAction* mNewWindow;
    QAction* mOpen2;
    QAction* mFind2;
    QAction* mCopy2;
    QAction* mMove2;
    QAction* mDel2;
    QAction* mDelForGood2; // Shift+Delete: deleted for good, not moved to the Trash
    QAction* mTrash2;      // the Trash: its entries listed, restored, deleted for good
    QAction* mShortcut2;
    QAction* mRename2;
    QMenu* mCreateNew2;
    QAction* mFolder2;
    QAction* mText2;
    QAction* mHTM;
    QAction* mIPF;
    QAction* mProperties2;
    QMenu* mEdit;
    QAction* mFilter;
    QAction* mViewFile;
    QAction* mArchive;
    QMenu* mConvertImage;
    // mConvert1 .. mConvert6 and mConvert8: "BMP" .. "TGA", "XBM", the kinds the converter
    // writes (not IFF, IMG and CVP, which it refuses).
    std::array<QAction*, 7> mConvert;
    QMenu* mVCase;
    QAction* mVCaseShow;
    QAction* mVCaseAddAll;
    QAction* mVCaseAdd;
    QAction* mVCaseClear;
    QAction* mVCasePasteInCurrent;
    QAction* mEditAssoc;
    QAction* mConfigQOR;
    // The files exchanged with other programs through the clipboard.
    QAction* mCopyToClipboard;
    QAction* mCutToClipboard;
    QAction* mPasteFiles;
    QMenu* mView;
    QAction* mRefresh;
    QAction* mButtons;
    QAction* mStatus;
    QAction* mInfoPanel;
    QAction* mShowHidden;
    QAction* mShowPreview2;
    QMenu* mPresent;
    QAction* mIcons;
    QAction* mFlow;
    QAction* mTile;
    QAction* mSmallIcons;
    QAction* mAsText;
    QAction* mZoomPlus;
    QAction* mZoomMinus;
    QMenu* mGoto;
    QAction* mGoUp;
    QAction* mGoBack;
    QAction* mGoForv;
    QAction* mNextDrive;
    QAction* mPrevDrive;
    QAction* mGotoDisks;
    QAction* mGotoHome;
    QMenu* mQuickRun = nullptr;
    QAction* mQuickRunAdd;
    QAction* mQuickRunClear;
    QAction* mQuickRunSeparator; // quick-run entries follow it
    QMenu* mBookmarks = nullptr;
    QAction* mAddBookmark;
    QAction* mBookmarksClear;
    QAction* mBookmarksSeparator; // bookmarks follow it
    QMenu* mHelp;
    QAction* mShowHelp;
    QAction* mAbout;

    QMenu* menuFile; // the file list's pop-up menu
    QAction* mOpen;
    QMenu* mOpenWith = nullptr;
    QAction* mOpenWithSeparator; // open-with entries stand above it
    QAction* mEditAssoc2;
    QAction* mFind;
    QAction* mDuble;
    QAction* mCopy;
    QAction* mMove;
    QAction* mDel;
    QAction* mShortcut;
    QAction* mRename;
    QMenu* mCreateNew;
    QAction* mFolder;
    QAction* mText;
    QAction* mHTM2;
    QAction* mIPF2;
    QAction* mProperies;
    // Shown for a drive the desktop mounted (a stick), not for the fixed drives.
    QAction* mUnmount;
    QAction* mEject;

    QMenu* PopupPreview;
    QAction* mSavePreview;

    QFrame* ToolBar2;
    QLabel* PanImage;
    qor::TExplorerButton* bBack;
    qor::TExplorerButton* bForward;
    qor::TExplorerButton* bUp;
    qor::TExplorerButton* bRefresh;
    QFrame* Bevel1;
    qor::TExplorerButton* bCopy;
    qor::TExplorerButton* bMove;
    qor::TExplorerButton* bDelete;
    qor::TExplorerButton* bRename;
    QFrame* Bevel2;
    qor::TExplorerButton* bFind;
    qor::TExplorerButton* bNew;
    qor::TExplorerButton* bProperties;
    qor::TExplorerButton* bNewWindow;

    TListView* vFiles;

    QFrame* InfoPanel;
    QLabel* Image1;
    qor::TCustomDriveComboBox* Drives;
    qor::TCustomDirectoryListBox* Dirs;
    // The case list, hidden until the case is shown: made after the window's first paint,
    // or by the first command that uses it (CaseList).
    qor::TListBox* l_case = nullptr;
    // The description and the picture preview, hidden until a folder or item has one: made
    // after the window's first paint, before the first listing (MakeInfoBoxes).
    QPlainTextEdit* InfoLabel = nullptr;
    QScrollArea* InfoScroll = nullptr;
    QLabel* InfoImage = nullptr;
    QFrame* Bevel3;
    QFrame* Bevel4;
    QFrame* Bevel5;

    QFrame* ToolBar3;
    TStatusBar* ToolBar1; // panel 1: the item's size, 2: the object count, 3: free space
    QProgressBar* LoadListProgress;
    QLineEdit* edPath;
    QPushButton* bGo;

    // The twelve tool-bar buttons in layout order.
    std::array<qor::TExplorerButton*, 12> ToolButtons() const;

    // --- the window (MainForm.cpp) ---------------------------------------------------------
    void MainFormOnCreate();
    void MainFormOnSetupShow();
    void Form1OnShow();
    void MainFormOnResize();
    // Writes brenvik.cfg; closing is never refused.
    void MainFormOnCloseQuery(bool& CanClose);
    // What brenvik.cfg records of the window now: the parts shown, the view, the themes.
    TBrenvikCfgState SettingsState() const;
    void MainFormOnDestroy();
    void MainFormOnTranslateShortCut(pm::TKeyCode& KeyCode, bool keyDown);
    // The path field's text, with "\" added, becomes the listed folder; an empty field
    // changes nothing.
    void bGoOnClick();
    void edPathOnEnter();

    // --- the listing (MainFormListing.cpp) -------------------------------------------------
    void LoadList();
    // Lists the folder again; the selected item stays selected, or the one in its place
    // when it is gone, and the list keeps its scroll position.
    void ListKeepingSelection();
    void bRefreshOnClick();
    void mShowHiddenOnClick();
    void mFilterOnClick();
    bool Listing() const { return m_listing; }
    // Whether the first listing still waits for the window's first paint.
    bool FirstListingWaits() const { return m_firstListingWaits; }
    // Whether the listed folder's pictures get thumbnails; the items that show one, and the
    // thumbnails asked for and not yet told.
    bool ThumbnailsWanted() const { return m_thumbnailsShown; }
    int ThumbnailsShown() const { return int(m_thumbnailIcons.size()); }
    int ThumbnailsPending() const;
    // How often a running listing lets the window repaint, in milliseconds (0: after every
    // entry).
    void SetListingPauseInterval(int ms) { m_pauseEveryMs = ms; }
    // The listed folder is followed on the disk: what another program makes, deletes,
    // renames or writes there shows within half a second, each item changed in place (the
    // current item, the marks and the scroll position kept; a renamed item keeps its place
    // and its mark, as one renamed here does); a folder that goes moves the window to the
    // nearest folder that is still there, with a note.
    os2::FolderWatch* FolderWatch() const { return m_folderWatch; }
    // Off: the folder is read only when the window lists it (a command, Refresh), as where
    // the file system tells no changes. On again from the next listing.
    void SetFollowingDisk(bool on);

    // --- views and the selected item (MainFormView.cpp) ------------------------------------
    void mIconsOnClick();
    void mFlowOnClick();
    void mTileOnClick();
    void mSmallIconsOnClick();
    void mAsTextOnClick();
    void mZoomPlusOnClick();
    void mZoomMinusOnClick();
    // An item's caption; `hasTwin`: its name draws like another of the folder's.
    QString TileCaption(const QString& Name, bool hasTwin = false) const;
    // Whether an item's name draws like another item's (os2::TwinNames).
    bool HasTwin(const QString& name) const;
    void UpdateItemStatus();
    // The status bar's size of the selected item; empty while none is selected.
    void ShowSelectedSize();
    void vFilesOnMouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int32_t X, int32_t Y);
    void vFilesOnMouseUp();
    // Ctrl+click marks the clicked item or takes its mark away, as Space does; Shift+click
    // marks every item from the one current before (`From`) to the clicked one. The marks
    // are the case's, as the keys make them.
    void vFilesOnMarkClick(int32_t Index, int32_t From, bool Range);

    // --- theme, language and the panels' switches (MainFormTheme.cpp) ----------------------
    // The settings dialog, made with the window.
    TThemeForm* ThemeForm = nullptr;
    void ApplyTheme();
    // Captions: whether the theme shows the buttons' captions.
    void ArrangeToolButtons(int ButtonSize, bool Captions);
    // The theme's pictures of the buttons under the pointer (made after the first paint).
    void LoadHoverPictures();
    void mInfoPanelOnClick();
    void mStatusOnClick();
    void mButtonsOnClick();
    void mConfigQOROnClick();

    // --- program starts (MainFormStarter.cpp) ----------------------------------------------
    // Starts Exe (an OS/2 path or a bare name; also the session's title) as a session and
    // never waits for it. Dir, ending with "\", becomes the current drive and folder first
    // ("" changes nothing); they stay so afterwards. Params: unless NoQuote, one argument
    // that reaches the program whole (blanks and quotes included); with NoQuote a parameter
    // text passed as it is, which callers build with StartParameters. A start that fails
    // with "file not found" is tried once more from Exe's own folder. FgBg, Control and
    // Related: the session record's values (os2::SSF_*). True in every case; a failure is
    // reported as ReportStartError says. ProcessId (when given) receives the started child
    // session's process, for os2::WaitForSession; 0 when there is none to wait for.
    // Environment: entries added to the program's environment (os2::STARTDATA's form).
    bool RunProgram(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote, uint16_t FgBg,
                    uint16_t Control, uint16_t Related, os2::ULONG* ProcessId = nullptr,
                    const QString& Environment = QString());
    // A visible, independent session in the foreground.
    bool RunIndependent(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote);
    // The parameter text that gives Exe exactly these arguments (paths and names above all,
    // each whole); none, and the start reported as failed, when one cannot be passed.
    std::optional<QString> StartParameters(const QString& Exe, const QStringList& Arguments);
    // The start error box for Exe and a result code, shown only when general.cfg's
    // execerrors is 1, and never for the copier (a program file named exactly sorvak.exe).
    void ReportStartError(const QString& Exe, os2::APIRET rc);
    // The linked message box in the window's colour, its buttons too; Glyph (nullptr: none)
    // is copied. 0 when closed with OK, 1 for any other way.
    uint16_t ExecMsgDlgMainColor(const QString& Text, const QString& Caption, const QImage* Glyph);

    // --- opening items and the tools (MainFormOpening.cpp) ---------------------------------
    // Opens the selected item: enters a folder, starts a program or a command file, or
    // hands a data file to OpenDataFile. Every open moves the history on.
    void OpenItem();
    // A file by its association (looked up by its name as the listing does), else a
    // shortcut file by its type, else by what it holds (OpenUnassociatedFile).
    void OpenDataFile(const QString& Path);
    // A data file that no entry and no shortcut line opens (UnassociatedStart).
    void OpenUnassociatedFile(const QString& Path);
    // Asks whether a script the user may run is run or opened in the editor, and does that.
    void RunOrOpenScript(const QString& Path);
    // A launcher (a .desktop entry of an application): runs its program, asking first when
    // the user has not marked it as one to run (their own file, executable). False when the
    // file is no application's entry: it opens as any data file.
    bool OpenLauncher(const QString& Path);
    // Opens files (OS/2 paths) in an installed application (its desktop id); a failure is
    // reported under its name.
    void StartApplication(const QString& AppId, const QString& AppName, const QStringList& Paths);
    void OpenInEditor(const QString& Path);
    void mOpenOnClick();
    void vFilesOnItemSelect(int32_t Index);
    void mOpenAsTextOnClick();
    void bFindOnClick();
    void mArchiveOnClick();
    // Says that a tool of brenvik.cfg is not set, and where to set it.
    void ReportNoTool(const QString& Text);
    void bNewWindowOnClick();
    // The text of the list's selected item; false when the list is empty or none is
    // selected.
    bool SelectedItemText(QString* Text) const;
    // The program file a new window starts.
    QString ProgramPath() const;

    // --- associations editor, quick-run and open-with menus (MainFormQuickLists.cpp) -------
    void LoadQuickRunMenu();
    void LoadOpenWithMenu();
    void mEditAssocOnClick();
    // Open with > Choose program: the association, then the file opened with it.
    void mEditAssoc2OnClick();
    // Shows the open-with dialog for an item's name and records the program chosen as its
    // extension's (none for a name without one); false when no program was chosen.
    bool EditAssociation(const QString& Name);
    void mQuickRunAddOnClick();
    void mQuickRunClearOnClick();
    void QUICKMENUCLICK(QAction* Sender);
    void OPENWITHMENUCLICK(QAction* Sender);
    // Open with, as it opens: the applications installed for the selected file's type, with
    // their names and icons, at its top (none for a folder).
    void OfferApplications();
    QList<QAction*> m_applicationEntries;
    // A menu item's caption as translated, without its mnemonic mark and key text.
    QString MenuCaption(QAction* Item) const;
    // The command a quick-run or open-with entry carries.
    static QString EntryCommand(const QAction* Entry);

    // --- help and about (MainFormHelp.cpp) --------------------------------------------------
    void mShowHelpOnClick();
    void mAboutOnClick();

    // --- navigation and history (MainFormNavigation.cpp) -----------------------------------
    void bBackOnClick();
    void bForwardOnClick();
    void bUpOnClick();
    void mNextDriveOnClick();
    void mPrevDriveOnClick();
    void mGotoDisksOnClick();
    void mGotoHomeOnClick();
    void DirsOnClick();
    void DirsOnItemFocus(int Index);
    void DirsOnItemSelect(int Index);
    void DrivesOnChange();
    void DrivesOnItemSelect(int Index);

    // --- bookmarks (MainFormBookmarks.cpp) --------------------------------------------------
    void LoadBookmarksMenu();
    void mAddFavorOnClick();
    void mBookmarksClearOnClick();
    void BOOKMARKCLICK(QAction* Sender);
    // The menu's bookmark items (after its fixed items), in order; a new one goes last.
    QList<QAction*> BookmarkItems() const;
    QAction* AddBookmarkItem(const QString& Caption, const QString& Folder);

    // --- the case list (MainFormCaseList.cpp) -----------------------------------------------
    void mVCaseShowOnClick();
    void mVCaseAddAllOnClick();
    void mVCaseAddOnClick();
    void mVCaseClearOnClick();
    void MarkCaseItems();
    // Marks the listed items first to last and adds those not in it to the case list.
    void MarkIntoCase(int32_t first, int32_t last);
    // Space in the file list: shows the case and adds or removes the current item.
    void SpaceInFileList();
    // The case's paths, in order.
    QStringList CaseEntries() const;

    // --- file jobs (MainFormJobs.cpp) -------------------------------------------------------
    void bCopyOnClick();
    void bMoveOnClick();
    void bDeleteOnClick();
    // The Delete key in the list: a key pressed by habit asks first, whatever askfordelete
    // says.
    void vFilesOnDeleteKey();
    // Shift+Delete: the case, or the current item, deleted for good by the copier, always
    // after a question that says so.
    void mDelForGoodOnClick();
    // Shows the Trash (TrashDialog.h), not modal: shown again, not made twice.
    void mTrashOnClick();
    void mVCasePasteInCurrentOnClick();
    // Hands the case to the copier: Op "0" copy, "1" move (both into JobDestination), "2"
    // delete; Title heads the copier's window. Writes the job list, starts the copier and
    // empties the case, then lists the folder again; nothing for an empty case. A list that
    // cannot be written or a copier that does not start is reported, and the case is kept.
    // A job asked for while another is gathered runs after it, with the case and
    // destination of the moment it was asked for.
    void RunFileJob(const QString& Op, const QString& Title);
    bool GatheringJob() const { return m_gatheringJob; }

    // --- new objects and renaming (MainFormNewObjects.cpp) ---------------------------------
    void bNewOnClick();
    void bRenameOnClick();
    void mDubleOnClick();
    void mShortcut2OnClick();
    void mText2OnClick();
    void mHTMOnClick();
    void mIPFOnClick();
    // Renames OldPath to NewPath in the same folder: 0, or 1 after the rename error box.
    uint16_t RenameItem(const QString& OldPath, const QString& NewPath);
    // The rename error box with the platform's code.
    void ReportRenameError(uint32_t rc);

    // --- drag and drop (MainFormDragDrop.cpp) ----------------------------------------------
    void vFilesOnCanDrag(int32_t X, int32_t Y, bool& Accept);
    void vFilesOnStartDrag(pm::TDragData& DragData);
    void vFilesOnDragOver(QObject* Source, int32_t X, int32_t Y, qor::TContainerList::TDragState State,
                          bool& Accept);
    void vFilesOnDragDrop(QObject* Source, int32_t X, int32_t Y);
    void vFilesOnEndDrag(QObject* Target, int32_t X, int32_t Y);
    // The files a drag from the list offers other programs: its current item.
    void vFilesOnDragFiles(QStringList& Files);
    // A drag that this list takes: another Brenvik's item (the suite's file-or-folder drag,
    // not started from this window), or another program's files.
    bool AcceptsDrag(QObject* Source) const;
    // Copies (or moves) the dropped paths into the listed folder, as one job: refused with
    // the paste refusal when one of them would land on itself. True when the job was handed
    // on. `Pasted`: a paste, which copies an item of the listed folder itself under the next
    // free name ("doc (2).txt") and asks of each name taken there whether to replace it,
    // skip the item or keep both (AskNamesTaken).
    bool DropFiles(const QStringList& Paths, bool Move, bool Pasted = false);
    // What a paste does with each of `Paths` whose name is taken in the listed folder (by
    // exactly its bytes), asked unless general.cfg's overwritefiles says to replace: into
    // *Taken; skipped paths leave `Paths`. False when the user cancels the paste.
    bool AskNamesTaken(QStringList* Paths, QHash<QString, TNameTaken>* Taken);
    // The rules of the next job's entries, by path (RunFileJob takes them).
    QHash<QString, TNameTaken> JobTaken;
    // Where a copy or move drop hands its job, the case holding just the dropped paths: Op
    // "0" copy or "1" move, Title heading the copier's window, Destination the listed
    // folder. Set up to run the file jobs; tests record it.
    std::function<void(const QString& Op, const QString& Title, const QString& Destination)> RunDropJob;

    // --- files shared with other programs (MainFormClipboard.cpp) ---------------------------
    // The case, or else the current item, put on the clipboard to be copied or moved.
    void mCopyToClipboardOnClick();
    void mCutToClipboardOnClick();
    // The clipboard's files dropped into the listed folder: moved when they were cut (and
    // the clipboard then cleared), else copied.
    void mPasteFilesOnClick();
    // Paste is offered while the clipboard holds files; its key without them says so, made
    // with the accelerators (MakeNoFilesKey).
    void PrepareClipboard();
    void MakeNoFilesKey();
    void OfferPaste();

    // --- drives unmounted and ejected (MainFormDriveRemoval.cpp) ---------------------------
    void PrepareDriveRemoval();
    // The pop-up menu offers Unmount and Eject for a drive of the current item that the
    // desktop mounted.
    void OfferDriveRemoval();
    void mUnmountOnClick();
    void mEjectOnClick();
    // The drive the current item names (a drive shortcut) when the desktop mounted it; null
    // otherwise.
    const os2::Drive* RemovableDriveOfItem() const;
    void RemoveDrive(const os2::Drive* drive, bool Eject);
    // The drive box's menu: Unmount and Eject for its drive when the desktop mounted it
    // (nothing opens for another), its first item chosen when opened by keys.
    void OpenDrivesMenu(QPoint globalAt, bool byKeys = false);
    // An event of the drive box: the context-menu keys open its menu; true when taken.
    bool DrivesKeyEvent(QEvent* event);
    QMenu* DrivesMenu = nullptr;
    QAction* mDrivesUnmount = nullptr;
    QAction* mDrivesEject = nullptr;

    // --- properties dialogs (MainFormProperties.cpp) ---------------------------------------
    void bPropertiesOnClick();
    // The size line of a folder (or a file): kilobytes, files and folders; "" when the count
    // was ended before it was done.
    QString FolderSizeText(const QString& Folder);
    // Counts a folder's bytes, files and folders, letting the window work meanwhile; false
    // when it was ended (EndFolderCount).
    bool GetFolderSize(const QString& Path, TFolderCount* Count);
    bool FolderCounting() const { return m_counting; }
    // Asks a running count to end; it ends before the window does anything more.
    void EndFolderCount();
    // How often a running count lets the window work, in milliseconds (0: at every entry).
    void SetCountPauseInterval(int ms) { m_countPauseMs = ms; }
    // The file, drive and shortcut properties dialogs, made with the window.
    TPropForm* PropForm = nullptr;
    TPropForm2* PropForm2 = nullptr;
    TPropForm3* PropForm3 = nullptr;

    // --- the information panel (MainFormInfoPanel.cpp) -------------------------------------
    void ShowPreview();
    // At the end of every listing, with what it found (null when no folder was listed).
    void ShowFolderDescription(const TFolderListing* listing);
    void mShowPreview2OnClick();
    void mSavePreviewOnClick();
    void mConvertToOnClick(QAction* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (MainFormBuild.cpp).
    void BuildMenus();
    void BuildToolBar();
    void BuildFileList();
    void BuildInfoPanel();
    // The description and preview boxes, made once, in the theme's colours.
    void MakeInfoBoxes();
    // The case list, made once, in the theme's colours.
    qor::TListBox* CaseList();
    void ColourInfoBoxes();
    void BuildStatusStrip();
    // A menu item: the key and built-in text of its caption (no key: the text stays), its
    // name.
    QAction* Item(QMenu* menu, const char* key, const char* caption, const char* name);
    QMenu* Submenu(QMenu* parent, const char* name);
    // The item into the menu, or, while the bar's fixed menus are built, into the items they
    // take later.
    void Add(QMenu* menu, QAction* item);
    QAction* Separator(QMenu* menu);
    // An accelerator of the item, acting while it is enabled from anywhere in the window, or
    // only in `within` and its children.
    // The key does what the item does, or `act` when one is given.
    void Accelerate(QAction* item, const QKeySequence& key, QWidget* within = nullptr,
                    const std::function<void()>& act = {});
    // Whether the key, pressed in the file list, acts on the item in hand: the accelerators
    // of the commands on the selected item (noted where they are made), Space, the context-menu
    // keys. While no item is selected, such a key acts on the list's current item.
    bool ActsOnItemInHand(const QKeyEvent& key) const;
    QList<QKeySequence> m_itemKeys;
    // The menu bar's titles in the chosen language; the other captions and the tool buttons'
    // hints follow with the menus' items (TranslateLaterCaptions).
    void TranslateCaptions();
    void TranslateLaterCaptions();
    // The bar's titles, or the other captions with the buttons' hints.
    void TranslateCaptionGroup(bool barTitles);
    // The accelerators of the menus' commands (MakeBarMenus).
    void MakeAccelerators();
    // The menu bar's height, measured once for its captions.
    int MenuHeight() const;
    // Lays out the bars, the list and the panel for the client size (MainFormOnResize).
    void LayOutClient();

    // Each concern's setup: enables its commands (in its own file).
    void PrepareOpening();
    void PrepareHelp();
    void PrepareNavigation();
    void PrepareBookmarks();
    void PrepareCaseList();
    void PrepareJobs();
    void PrepareNewObjects();
    void PrepareDragDrop();
    void PrepareInfoPanel();
    // The properties, settings and open-with dialogs, made once the window's first frame has
    // been painted, before the first listing (or by the first command that shows one).
    void MakeDialogs();
    void PrepareProperties();
    void PrepareTheme();

    // Lists the folder F; Dirs is given F as it stands, the path field and the listing F
    // with its "\" (MainFormOpening.cpp).
    void EnterFolder(const QString& F);
    // A menu entry for a quick-run or open-with pair (MainFormQuickLists.cpp).
    QAction* MenuEntry(const QString& Caption, const QString& Command, void (TMainForm::*Click)(QAction*));

    // One listing of CurrentFolder (MainFormListing.cpp).
    void ListOnce();
    // The listed folder changed on the disk, or went (MainFormListing.cpp).
    void FollowDisk(const os2::FolderChanges& changes);
    void ListedFolderGone(const QString& folder);
    // Following in place (MainFormFollow.cpp): the list's index of a listing made whole; a
    // few names looked at again and applied, at one turn of the event loop; what a look
    // found applied to the list (`asked`: the names looked at, those not found are gone); an
    // item put in its place, or updated where it is; an item taken out; an item named anew
    // where it stands; captions after the look-alikes changed; the folder read whole aside
    // (changes were lost) and its result taken.
    void IndexListing(const TFolderListing& listing);
    void FollowStep();
    void ApplyFound(const TFolderListing& found, const QStringList& asked);
    void PutItem(const QString& name, bool folder, const TListedFile& file);
    void TakeItem(TListViewNode* item);
    // An item found gone, taken out of the list with the others of its turn (TakeLeaving):
    // the list closes up in one pass however many they are.
    void LetGo(TListViewNode* item);
    void TakeLeaving();
    void NameItem(TListViewNode* item, const QString& name);
    void CaptionTurnedTwins(const QStringList& names);
    void ReadFolderAside();
    void TakeFolderRead(uint64_t serial, const TFolderListing& listing);
    // The window leaves a folder that went (deleted, or its drive unmounted) for `to`, the
    // drive box following (MainFormNavigation.cpp).
    void LeaveGoneFolder(const QString& to);
    // The window caption for a listed folder.
    void ShowFolderCaption(const QString& folder);
    // The path field shows a folder as names are shown and keeps the folder itself, which
    // Enter on the unchanged text goes to.
    void ShowPath(const QString& folder);
    // The first listing, once the window has been painted (or did not get painted soon).
    void ListAfterFirstPaint();
    // The file-type pictures of the associations, for the listing.
    void LoadAssocIcons();
    // The picture an item of the listing shows: its association's; for a file of a type
    // the theme has no picture for, the user's icon theme's picture of its MIME type (by
    // its name's extension), where the icon theme has one.
    pm::HPOINTER ListedFileIcon(const TListedFile& File);
    // The icon theme's pictures by MIME type, loaded as types turn up (NULLHANDLE: none).
    QHash<QString, pm::HPOINTER> m_typeIcons;
    // Thumbnails of the listed pictures (MainFormThumbnails.cpp), asked for after a listing
    // and for each picture the disk brings, made aside and shown in place of the item's
    // picture as each is ready; none for a folder on a drive brenvik.cfg's SlowDrives names
    // (drive letters, "SlowDrives=DE") or inside the thumbnail cache.
    void AskThumbnails();
    void AskThumbnail(const QString& name);
    // No thumbnail asked for the items about to go is shown (before they go).
    void DropThumbnailRequests();
    void ShowThumbnail(const QString& name, const QImage& thumbnail);
    // The item of `name` is gone: its thumbnail's handle goes too.
    void ForgetThumbnail(const QString& name);
    void RenameThumbnail(const QString& from, const QString& to);
    bool ThumbnailsFor(const QString& folder);
    pm::ThumbnailMaker* m_thumbnails = nullptr;
    bool m_thumbnailsShown = false;
    QHash<QString, pm::HPOINTER> m_thumbnailIcons;
    // The information panel (MainFormInfoPanel.cpp): the drive box and the tree below the
    // logo, or (tall) below a description or picture.
    void LayOutInfoPanel(bool tall);
    // The name of the folders' description file ("" for none).
    QString DescriptionFileName() const;
    // The selected item's full path, "" when none is selected.
    QString SelectedItemPath() const;
    void ShowPreviewPicture(const QImage& picture);
    // The picture read for the preview, or, when none could be read, the words that say so.
    void ShowReadPreview(const QImage& picture);
    // The logo (or the description) in the preview's place; a converter at work is no
    // longer waited for.
    void HidePreview();
    // After a listing: the preview of an item that is not the selected one is hidden.
    void LeaveStalePreview();
    void ConvertForPreview(const QString& source);
    // As the conversion menu opens: the kind the selected picture is already is not offered.
    void OfferConversions();
    // WaitForPreview in milliseconds, never below 0.
    int PreviewWait() const;
    // Views (MainFormView.cpp).
    void ChooseView(QAction* item, int pictureSize, const QString& face, int points, uint32_t attributes);
    void Zoom(int step);

    QString m_programFolder;
    QStringList m_arguments;
    // Menu captions: the item, the key of its text and the built-in text.
    struct Caption {
        QAction* item;
        QString key;
        QString text;
    };
    QVector<Caption> m_captions;
    // The items of the bar's fixed menus, each with its menu, until MakeBarMenus.
    std::vector<std::pair<QMenu*, QAction*>> m_laterItems;
    bool m_itemsLater = false;
    // The captions other than the bar's titles and the buttons' hints are still to be set.
    bool m_captionsLater = false;
    // The accelerators of the menus' commands, until MakeBarMenus makes them.
    std::vector<std::pair<QAction*, QKeySequence>> m_laterKeys;
    // The menu bar's height for its captions in the font it was measured in.
    mutable std::optional<int> m_menuHeight;
    mutable QFont m_menuHeightFont;
    bool m_shown = false;
    // The information panel's colours of the theme, once one has given them.
    std::optional<std::pair<pm::TColor, pm::TColor>> m_infoColours;
    // From the first show until the window's first paint: the first listing waits.
    bool m_firstListingWaits = false;
    bool m_listing = false;
    bool m_listAgain = false;
    bool m_closeAfterListing = false;
    // The folder the list showed last: going up from it, the cursor stands on its item.
    QString m_listedFolder;
    int m_pauseEveryMs = 50;
    os2::FolderWatch* m_folderWatch = nullptr;
    bool m_followingDisk = true;
    std::unique_ptr<TDiskFollow> m_follow;
    QTimer* m_followTimer = nullptr;
    // The converters the preview and the conversion command wait for, the preview that is
    // awaited (a later one makes earlier ones stale), and the picture shown.
    TSessionWaits* m_sessionWaits = nullptr;
    QPointer<qor::TTrashForm> m_trashForm;
    int m_previewSerial = 0;
    QImage m_previewImage;

    // Navigation (MainFormNavigation.cpp): lists a folder, showing it in the path field.
    void GoTo(const QString& Folder);
    void GoToDrivesFolder();
    void StepDrive(int step);
    // File systems were mounted or unmounted: a folder shown on a drive that went gives way
    // to the nearest folder that still exists, with a note.
    void MountedDrivesChanged(const QVector<os2::Drive>& gone);
    void FollowMountedDrives(const QVector<os2::Drive>& gone);

    // File jobs (MainFormJobs.cpp).
    struct PendingJob {
        QString Op;
        QString Title;
        QString Destination;
        QStringList Entries;
        QVector<TNameTaken> Taken; // each entry's, in order
    };
    QString CurrentItemPath() const;
    // Copy or cut to the clipboard: the case, or else the current item.
    void PutFilesOnClipboard(bool Cut);
    void CopyOrMove(const QString& Op, const QString& Title);
    // Moves the case, or the current item, to the Trash; asked as bDeleteOnClick says, or
    // always.
    void DeleteItems(bool AlwaysAsk);
    // What a delete acts on (the case list made as needed): the case's entries, else the
    // current item; none when there is nothing to delete.
    QStringList DeletedEntries();
    // Asks the delete's question; true for OK. Cancel is the default of a question whose OK
    // deletes for good.
    bool AskDelete(const QString& Question, bool ForGood = false);
    // Moves each entry to the Trash of its drive, asked as Delete asks, or always; of a
    // drive with no Trash, asks whether to delete them for good.
    void MoveEntriesToTrash(const QStringList& Entries, bool FromCase, bool AlwaysAsk);
    void RunSingleOrCaseJob(const QString& Op, const QString& Title);
    // A move that is renames alone is done at once; the rest is gathered and handed to the copier.
    void RunOneJob(const PendingJob& job);
    // Empties the case once its job is done or the copier has started.
    void ClearJobCase();
    // The started copier's process goes to *processId (0 when there is none to wait for).
    bool StartCopier(const PendingJob& job, const QString& listName, os2::ULONG* processId);
    void ReportJobFailure(const QString& Op, const QString& Text);
    QVector<PendingJob> m_pendingJobs;
    bool m_gatheringJob = false;
    bool m_stopGathering = false;
    bool m_closeAfterJob = false;
    // The folder count (MainFormProperties.cpp).
    bool m_counting = false;
    bool m_endCount = false;
    bool m_closeAfterCount = false;
    int m_countPauseMs = 30;
};

// The program's main window while it exists; its dialogs reach the shared state through it.
extern TMainForm* MainForm;

} // namespace brenvik
