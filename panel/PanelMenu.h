#pragma once
// The panel menu `TMMenu` (form name MMenu): a borderless window that the main button shows
// above the bar, with six captioned buttons (drives, programs, bookmarks, documents, find,
// help), the picture buttons run, reboot (never shown) and shut down, the smile picture
// whose double click reloads the panel, and the pop-up menus of the programs, bookmarks
// and documents folders. Created once, hidden, after the bar; the bar's loader sets its
// colour, pictures, captions and hints. The folder menus are first built as soon as the bar
// has been painted or when one of them is first opened, whichever comes first; they follow
// their folders, built anew as they open when what the folders hold changed since, and
// after a reload (PanelFolderMenus.cpp); the buttons' commands are in PanelMenu.cpp.
//
// Every start goes through the library's SHELLEXECUTES or the panel's starter, and their
// results are not looked at. The menu hides itself when another window becomes active and
// on Esc; none of its buttons hides it.

#include "panel/FolderMenus.h"

#include "platform/pm/Form.h"
#include "platform/pm/Geometry.h"

#include <QImage>
#include <QLabel>
#include <QVector>

class QAction;
class QMenu;

namespace qor {
class TExplorerButton;
}

namespace tolvane {

class TMainForm;

// The class library's image as the panel menu uses it: a picture of its own and a double
// click.
class TPanelImage : public QLabel {
    Q_OBJECT
public:
    explicit TPanelImage(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

signals:
    void OnDblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

class TMMenu : public pm::TForm {
    Q_OBJECT
public:
    explicit TMMenu(TMainForm* mainForm);
    ~TMMenu() override;

    TMainForm* const MainForm;

    // Components, in the form's order.
    qor::TExplorerButton* bHelp = nullptr;
    qor::TExplorerButton* bShutDown = nullptr;
    qor::TExplorerButton* bReboot = nullptr;
    qor::TExplorerButton* bRun = nullptr;
    QWidget* Bevel2 = nullptr;
    qor::TExplorerButton* bFind = nullptr;
    qor::TExplorerButton* bDocs = nullptr;
    qor::TExplorerButton* bFavor = nullptr;
    qor::TExplorerButton* bProgs = nullptr;
    qor::TExplorerButton* bDisks = nullptr;
    TPanelImage* bRefresh = nullptr;
    QMenu* pmProgs = nullptr;
    QMenu* pmFavor = nullptr;
    QMenu* pmDocs = nullptr;

    // The items of the three folder menus by level (level 1 directly in a pop-up menu),
    // the three menus together, in the order they were made. Nothing reads them.
    QVector<QAction*> FolderMenuItems[FolderMenuLevels];

    // Form events.
    void MainMenuOnCreate();
    void MainMenuOnShow();
    void MainMenuOnDeactivate();
    void MainMenuOnTranslateShortCut(pm::TKeyCode& KeyCode);
    void MainMenuOnKeyPress(QChar& Key);

    // Button events.
    void bProgsOnClick();
    void bFavorOnClick();
    void bDocsOnClick();
    void bDisksOnClick();
    void bFindOnClick();
    void bHelpOnClick();
    void bRunOnClick();
    void bShutDownOnClick();
    void bRebootOnClick();
    void bRefreshOnDblClick();

    // The menu opened by keys: active, its top button focused (PanelKeys.cpp).
    void FocusFirstButton();

    // Builds the three folder menus (MainMenuOnCreate) the first time it is called; later
    // calls do nothing. Reading the folders and the suite's program icons is left out of
    // the bar's start: the bar asks for this once it has been painted.
    void BuildFolderMenusOnce();
    bool FolderMenusBuilt() const { return m_folderMenusBuilt; }
    // Every way of opening a folder menu asks for this first: reads the three folders and
    // builds the menus anew when they were not built yet, when what the folders hold (or the
    // keys that name them) differs from what they were built from, or after a reload.
    void FollowFolders();
    // The panel's reload: the folder menus are built anew as they next open.
    void ReloadFolderMenus();

    // Fills the pop-up menu that a folder key's value names (see FolderMenus.h) with the
    // folder's entries; keys are the three folder keys' values.
    void BuildFolderMenu(const QString& Folder, const TFolderMenuKeys& keys, const QVector<TFolderMenuEntry>& entries);
    // The folder menus' items, each with the chosen item as sender.
    void MIPROGSONCLICK(QObject* Sender);
    void MIFAVORONCLICK(QObject* Sender);
    void MIDOCSONCLICK(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    qor::TExplorerButton* captionButton(int bottom, const QString& caption);
    // Opens a folder menu with its lower-left corner at a screen point, its items first
    // brought up to date, since its height places it.
    void popUpFolderMenu(QMenu* popup, pm::TPoint lowerLeft);
    // Empties the three menus and builds them from what was read.
    void buildFolderMenus(const TFolderMenusSource& source);
    qor::TExplorerButton* pictureButton(int left, const QString& hint);
    // The items of a menu folder (the key's value) at the level below `above`.
    void addFolderItems(QMenu* menu, const QString& folder, const QVector<TFolderMenuEntry>& entries,
                        const QStringList& above, TFolderMenu handler);
    void folderItemChosen(QObject* Sender, TFolderMenu handler);
    // The caption and picture of the suite's program that a programs item (its path inside
    // the menu's folder) starts.
    void showSuiteProgram(QAction* item, const QString& folder, const QStringList& path);
    // The panel window's icon, for the library's dialogs.
    uint32_t panelIcon() const;

    bool m_folderMenusBuilt = false;
    TFolderMenusSource m_builtFrom;
    bool m_reloadFolderMenus = false;
    // A folder menu being opened by its button, whose folders were read just before.
    bool m_poppingUp = false;
};

} // namespace tolvane
