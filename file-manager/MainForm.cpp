// The main window's life: creation, first show, layout, keys and closing.
#include "file-manager/MainForm.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/FolderListing.h"
#include "file-manager/InfoPanelRules.h"
#include "file-manager/ListingRules.h"
#include "file-manager/OpenWithDialog.h"
#include "file-manager/StatusBar.h"
#include "file-manager/components/HintWindow.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/PathTokens.h"
#include "controls/XplorBtn.h"
#include "platform/os/Paths.h"
#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/FocusCues.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/ShownPath.h"
#include "platform/pm/ThemeIcons.h"
#include "platform/pm/Thumbnails.h"
#include "platform/x11/WindowCascade.h"
#include "settings/FailedSaves.h"
#include "settings/Settings.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QPushButton>

namespace brenvik {

TMainForm* MainForm = nullptr;

namespace {

// The design's client area below the menu.
constexpr int DesignClientWidth = 550;
constexpr int DesignClientHeight = 413;
// Below this client width the information panel gives way to the list.
constexpr int NarrowWidth = 450;
// The longest the first listing waits for the window's first paint.
constexpr int FirstListingLatestMs = 1000;

} // namespace

TMainForm::TMainForm(const QString& programFolder, const QStringList& arguments)
    : pm::TForm(nullptr)
    , m_programFolder(qor::AddBackslash(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder))
    , m_arguments(arguments)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Brenvik"));
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    // Button hints show at once. The style that does it is set before the window's parts
    // are made: set later, every part would take the new style again.
    SetApplicationHintPause(0);

    BuildMenus();
    BuildToolBar();
    // Before anything measures the menu bar.
    TranslateCaptions();
    BuildFileList();
    BuildInfoPanel();
    BuildStatusStrip();
    OnTranslateShortCut = [this](pm::TForm*, pm::TKeyCode& code, bool keyDown) {
        MainFormOnTranslateShortCut(code, keyDown);
    };

    PrepareOpening();
    PrepareHelp();
    PrepareNavigation();
    PrepareBookmarks();
    PrepareCaseList();
    PrepareJobs();
    PrepareNewObjects();
    PrepareDragDrop();
    PrepareInfoPanel();
    PrepareClipboard();
    PrepareDriveRemoval();

    SetClientSize(DesignClientWidth, DesignClientHeight + MenuHeight());
    SetOuterPos(130, 42);
    // Beside the program's windows on the screen, where this place would cover one; given
    // before the window exists, it is the outer frame's.
    move(os2::PlaceBesideProgramWindows(QRect(pos(), OuterSize())));
    MainFormOnCreate();
}

TMainForm::~TMainForm()
{
    MainFormOnDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::MainFormOnCreate()
{
    ThemeName = qor::GetConfigValue(BrenvikCfgName(), QStringLiteral("Theme"), QStringLiteral("Default_theme"));
    IconThemeName =
        qor::GetConfigValue(BrenvikCfgName(), QStringLiteral("ITheme"), QStringLiteral("Default_theme"));
    ReadAssociationsFile(m_programFolder + QStringLiteral("QORConf\\") + AssociationsFileName(), &AssocTable);
    AssocLookup = TAssocIndex(AssocTable);
    LoadQuickRunMenu();
    LoadOpenWithMenu();
    LoadBookmarksMenu();
    ApplyTheme();
    JobList.clear();
}

void TMainForm::MakeDialogs()
{
    if (PropForm)
        return;
    PrepareProperties();
    PrepareTheme();
    // Made once, shown again and again.
    TypesForm = new TTypesForm(this);
}

void TMainForm::MainFormOnSetupShow() {}

void TMainForm::LoadAssocIcons()
{
    const QString iconFolder =
        m_programFolder + QStringLiteral("Bitmaps\\") + IconThemeName + QStringLiteral("\\FileTypes\\");
    for (pm::HPOINTER icon : std::as_const(AssocIcons))
        pm::WinFreeFileIcon(icon);
    AssocIcons.clear();
    for (const TAssocEntry& e : std::as_const(AssocTable))
        AssocIcons.append(pm::WinLoadFileIcon(iconFolder + e.Icon));
    for (pm::HPOINTER icon : std::as_const(m_typeIcons))
        pm::WinFreeFileIcon(icon);
    m_typeIcons.clear();
}

pm::HPOINTER TMainForm::ListedFileIcon(const TListedFile& File)
{
    const pm::HPOINTER own = AssocIcons.value(File.Association, pm::NULLHANDLE);
    // The theme's pictures go by extension: a name without one keeps the unknown type's.
    if (File.Association != assocUnknown || File.Name.lastIndexOf(u'.') <= 0)
        return own;
    // By the name alone: a listing reads no file's contents for its pictures.
    static const QMimeDatabase types;
    const QString type = types.mimeTypeForFile(File.Name, QMimeDatabase::MatchExtension).name();
    auto it = m_typeIcons.constFind(type);
    if (it == m_typeIcons.cend()) {
        const QIcon icon = pm::MimeTypeIcon(type);
        it = m_typeIcons.insert(type, icon.isNull() || type == QStringLiteral("application/octet-stream")
                                          ? pm::NULLHANDLE
                                          : pm::LoadIconHandle(icon));
    }
    return *it ? *it : own;
}

void TMainForm::Form1OnShow()
{
    FileMask = QStringLiteral("*.*");
    CurrentFolder = StartFolder(m_arguments);
    // A stored 0 turns it off (GetConfigInt would take 0 for "not set").
    NaturalOrder = qor::GetConfigValue(BrenvikCfgName(), QStringLiteral("NaturalOrder"), QStringLiteral("1")).trimmed()
        != QStringLiteral("0");
    // The window is not active yet: the list becomes its focus child and has the keyboard
    // from the moment the window does.
    vFiles->setFocus();
    // The saved view is chosen before the folder is first listed, so that it is listed
    // once; the icon view, checked from the start, is the one the list shows otherwise.
    switch (qor::ReadConfigInt(BrenvikCfgName(), QStringLiteral("ViewType"))) {
    case vtTiles:
        mTileOnClick();
        break;
    case vtSmallIcons:
        mSmallIconsOnClick();
        break;
    case vtColumns:
        mFlowOnClick();
        break;
    case vtText:
        mAsTextOnClick();
        break;
    default:
        vFiles->SetCnrInfo(pm::CNRINFO{pm::CV_ICON | pm::CA_DRAWICON, vFiles->BitmapSize},
                           pm::CMA_FLWINDOWATTR | pm::CMA_SLBITMAPORICON);
        LoadList();
        break;
    }
    if (!CurrentFolder.isEmpty()) {
        // Until the listing gives the folder's folders, the tree shows its path alone (as it
        // does already when it was given this folder before the window showed).
        if (Dirs->Directory() != qor::RemoveBackslash(CurrentFolder))
            Dirs->SetDirectory(CurrentFolder, {});
        Drives->SetDrive(CurrentFolder.at(0));
    }
}

void TMainForm::MainFormOnResize()
{
    const int w = width();
    if (w <= NarrowWidth)
        InfoPanel->resize(0, InfoPanel->height());
    else if (mInfoPanel->isChecked())
        InfoPanel->resize(InfoPanelWidth, InfoPanel->height());
    vFiles->resize(w - InfoPanel->width(), vFiles->height());
    LayOutClient();

    // The upper part of the panel: the logo, or a description or picture, which push the
    // drive box and the folder tree down; the case list takes the tree's place.
    LayOutInfoPanel(!DescriptionFile.isEmpty() || PreviewShown);
    Bevel4->setGeometry(0, 0, 1, InfoPanel->height());
}

void TMainForm::LayOutClient()
{
    const int w = width();
    const int menuHeight = MenuHeight();
    MainMenu1->setGeometry(0, 0, w, menuHeight);
    ToolBar2->setGeometry(0, menuHeight, w, ToolBar2->height());
    PanImage->setGeometry(ToolBar2->rect());
    const int statusHeight = ToolBar3->height();
    ToolBar3->setGeometry(0, height() - statusHeight, w, statusHeight);
    ToolBar1->setGeometry(0, 0, w, statusHeight);
    const int top = menuHeight + ToolBar2->height();
    const int listHeight = std::max(0, height() - statusHeight - top);
    vFiles->setGeometry(0, top, vFiles->width(), listHeight);
    InfoPanel->setGeometry(w - InfoPanel->width(), top, InfoPanel->width(), listHeight);
}

TBrenvikCfgState TMainForm::SettingsState() const
{
    TBrenvikCfgState s;
    s.ShowInfoPanel = mInfoPanel->isChecked();
    s.ShowStatus = mStatus->isChecked();
    s.ShowButtons = mButtons->isChecked();
    s.ViewType = mTile->isChecked()         ? vtTiles
        : mSmallIcons->isChecked() ? vtSmallIcons
        : mFlow->isChecked()       ? vtColumns
        : mAsText->isChecked()     ? vtText
                                   : vtIcons;
    s.Theme = ThemeName;
    s.ITheme = IconThemeName;
    s.NaturalOrder = NaturalOrder;
    return s;
}

void TMainForm::MainFormOnCloseQuery(bool& CanClose)
{
    // The window's own settings: a failed write loses nothing else, and the window closes
    // without waiting on the user (the session may be ending); the log tells it.
    if (const os2::APIRET rc = SaveBrenvikCfg(SettingsState()); rc != os2::NO_ERROR)
        qor::LogFailedSave(qor::SettingsFolder() + BrenvikCfgName(), rc);
    CanClose = true;
}

void TMainForm::MainFormOnDestroy()
{
    // No thumbnail comes after its handles are gone; a picture being decoded is waited for.
    delete m_thumbnails;
    m_thumbnails = nullptr;
    for (pm::HPOINTER icon : std::as_const(m_thumbnailIcons))
        pm::WinFreeFileIcon(icon);
    m_thumbnailIcons.clear();
    for (pm::HPOINTER icon : std::as_const(AssocIcons))
        pm::WinFreeFileIcon(icon);
    AssocIcons.clear();
    for (pm::HPOINTER icon : std::as_const(m_typeIcons))
        pm::WinFreeFileIcon(icon);
    m_typeIcons.clear();
}

void TMainForm::MainFormOnTranslateShortCut(pm::TKeyCode& KeyCode, bool keyDown)
{
    const QWidget* focus = QApplication::focusWidget();
    const bool enter = KeyCode == pm::kbEnter || KeyCode == pm::kbKeypadEnter;
    if (enter && focus == edPath) {
        if (keyDown)
            bGoOnClick();
        KeyCode = 0;
        return;
    }
    if (focus != vFiles)
        return;
    if (KeyCode == pm::kbSpace) {
        if (keyDown)
            SpaceInFileList();
        return;
    }
    // After the list has moved its cursor.
    if (!keyDown)
        UpdateItemStatus();
}

void TMainForm::bGoOnClick()
{
    // A path the user typed is taken as typed.
    const QString folder = pm::ShownFieldPath(edPath);
    // An empty field would leave the old listing under an empty folder name, and every
    // command would then act on names relative to the current folder.
    if (folder.isEmpty()) {
        ShowPath(CurrentFolder);
        return;
    }
    CurrentFolder = CompleteFolder(folder);
    LoadList();
}

void TMainForm::ShowPath(const QString& folder)
{
    pm::SetShownPath(edPath, folder);
}

void TMainForm::edPathOnEnter()
{
    SetDefaultButton(bGo);
}

void TMainForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The window shows itself first: the folder is listed once it has been painted, or
    // when it was not painted soon (a window that starts minimised).
    m_firstListingWaits = true;
    MainFormOnSetupShow();
    MainFormOnResize();
    Form1OnShow();
    ShowFolderCaption(CurrentFolder);
    ShowPath(CurrentFolder);
    // A screen reader reads the window as it shows, and the tool buttons' hints name them:
    // with a reader listening they are not left for after the first frame.
    if (QAccessible::isActive())
        TranslateLaterCaptions();
    (new pm::TAfterFirstPaint(vFiles->viewport(), [this] { ListAfterFirstPaint(); }))->Start(FirstListingLatestMs);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    pm::TForm::resizeEvent(event);
    MainFormOnResize();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A file job being gathered stops, writing and starting nothing; the close follows.
    if (m_gatheringJob) {
        m_stopGathering = true;
        m_closeAfterJob = true;
        event->ignore();
        return;
    }
    // A running listing ends first; the close follows it.
    if (m_listing) {
        m_closeAfterListing = true;
        event->ignore();
        return;
    }
    // So does a folder count, asked to end now.
    if (m_counting) {
        EndFolderCount();
        m_closeAfterCount = true;
        event->ignore();
        return;
    }
    bool canClose = true;
    MainFormOnCloseQuery(canClose);
    event->setAccepted(canClose);
}

bool TMainForm::ActsOnItemInHand(const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Space && mods == Qt::NoModifier) || pm::OpensContextMenu(key)
        || m_itemKeys.contains(QKeySequence(QKeyCombination(mods, Qt::Key(key.key()))));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Offered before the accelerators: a listing leaves its current item unselected, and a
    // key for the item in hand acts on that item, as the first arrow would have selected it.
    if (watched == vFiles && event->type() == QEvent::ShortcutOverride
        && ActsOnItemInHand(*static_cast<QKeyEvent*>(event)))
        vFiles->TakeCursorItem();
    if (watched == Drives && DrivesKeyEvent(event))
        return true;
    if (watched == edPath) {
        if (event->type() == QEvent::FocusIn) {
            edPathOnEnter();
        } else if (event->type() == QEvent::ShortcutOverride) {
            // Enter in the path field is Go, not the Open accelerator.
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
                event->accept();
                return true;
            }
        }
    }
    return pm::TForm::eventFilter(watched, event);
}

} // namespace brenvik
