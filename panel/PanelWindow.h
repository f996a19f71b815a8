#pragma once
// The panel window `TMainForm`: a frameless bar across the screen with the drawer buttons
// [<] and [>], the main button that opens the panel menu, one program button per entry of
// the program table, and the indicator panel with the clock, the seconds bar and the date.
//
// Its code lies in several files by concern:
//   PanelWindow.cpp   creation, first show, components, close query, rebuild
//   PanelLoader.cpp   LoadPanel (captions, tolvane.cfg, pictures) and the on-top style
//   PanelPrograms.cpp the program table, its buttons and their handlers, the starter
//   PanelBar.cpp      width, drawers, main button, Esc, clock, hidden button, screen edge
//   PanelSettingsMenu.cpp  the main button's menu pmGo and the settings file it saves
//   PanelProgramEdits.cpp  pmApps: moving and deleting buttons, the program list written
//   PanelDrop.cpp     a file or folder dropped on the bar becomes a button
//   PanelAbout.cpp    the about box
//
// Positions follow Qt: `Top` is the bar's distance from the screen's upper edge, and the bar
// stands `bottom` pixels above the screen's lower edge.

#include "panel/ClockText.h"
#include "panel/PanelConfig.h"
#include "panel/LibraryImports.h"
#include "panel/ProgramList.h"
#include "panel/XplorBtn2I.h"

#include "platform/pm/DragData.h"
#include "platform/pm/Form.h"
#include "platform/pm/Mouse.h"

#include <QHash>
#include <QImage>
#include <QVector>

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;

namespace os2 {
class TaskWindowsWatch;
}

namespace qor {
class TExplorerButton;
class TSpeedButton;
}

namespace tolvane {

class TMMenu;
class TRunForm;
class TWindowButtons;

// An entry of the program table: its record and its button, owned by the panel window.
struct TProgramEntry : TPanelProgram {
    TExplorerButton2I* Button = nullptr;
};

class TMainForm : public pm::TForm {
    Q_OBJECT
public:
    // `programFolder` ends with "\"; empty: the folder of the running program. Creates the
    // run dialog and the panel menu after the bar, hidden.
    explicit TMainForm(const TQordlgsImportsAtFirstUse& imports, const QString& programFolder = QString());
    ~TMainForm() override;

    // Components.
    qor::TExplorerButton* bLeft = nullptr;
    qor::TExplorerButton* bRight = nullptr;
    qor::TExplorerButton* bRoll = nullptr;  // never shown
    TExplorerButton2I* MainButton = nullptr;
    QFrame* indPanel2 = nullptr;
    QLabel* Clock = nullptr;
    QProgressBar* secProgress = nullptr;
    QLabel* lDate = nullptr;
    // The one-pixel lines along the top, bottom, left and right edges (Bevel1 .. Bevel4) are
    // painted by the bar itself, in that order: four child windows more cost the start far
    // more than the four lines.
    QImage imgNone;  // the placeholder glyph of every icon button
    QTimer* Timer1 = nullptr;

    // The two popup menus and their items are made with the panel menu after the bar's
    // first paint, or by MakeBarMenus when one is wanted before that; null until then.
    // The main button's popup menu.
    QMenu* pmGo = nullptr;
    QMenu* mSettings = nullptr;
    QAction* mSetOnTop1 = nullptr;
    QAction* mSetOnTop2 = nullptr;
    QAction* mSetWidth1 = nullptr;
    QAction* mSetWidth2 = nullptr;
    QAction* mSetHeight1 = nullptr;
    QAction* mSetHeight2 = nullptr;
    QAction* mSetDrawers1 = nullptr;
    QAction* mSetDrawers2 = nullptr;
    QAction* mSetWindows1 = nullptr;
    QAction* mSetWindows2 = nullptr;
    QAction* mSetColor = nullptr;
    QAction* mReload = nullptr;
    QAction* mAbout = nullptr;
    QAction* mClose = nullptr;
    // A program button's popup menu.
    QMenu* pmApps = nullptr;
    QAction* mMoveLeft = nullptr;
    QAction* mMoveRight = nullptr;
    QAction* mDelete = nullptr;

    // The other two forms, made when first asked for: the start has no need of them. The
    // panel menu is asked for once the bar has been painted (its folder menus are built
    // then), or earlier by anything that shows or reads it; LoadPanel's colour, pictures and
    // texts for it wait until it is made.
    std::unique_ptr<TRunForm> RunForm;
    TMMenu& MMenu();
    bool MenuMade() const { return m_menu != nullptr; }
    // Makes pmGo and pmApps with their items the first time it is called.
    void MakeBarMenus();
    TRunForm& RunDialog();

    // Panel-wide state.
    const QString ProgramFolder;
    int IconSize = 32;
    bool SmallPanel = false;
    bool DynamicWidth = false;
    bool StayOnTop = false;
    bool DrawersShown = true;
    // The open windows of the session as buttons between the program buttons and the
    // indicator, read from the window manager; made once the bar has been painted, and only
    // while WindowButtonsShown (tolvane.cfg: WindowButtons=no hides them). A bar too narrow
    // for them (a dynamic width) leaves them out.
    bool WindowButtonsShown = true;
    TWindowButtons* WindowStrip = nullptr;
    TDayNames DayNames;
    QString FinderProgram;

    // The program table: entries 1 .. ProgramCount(), left to right, at most
    // MaxPanelPrograms. Records the list holds beyond those are kept, unshown, for the writer.
    int ProgramCount() const { return int(m_programs.size()); }
    TProgramEntry& Program(int i) { return m_programs[i - 1]; }
    const TProgramEntry& Program(int i) const { return m_programs[i - 1]; }
    const QVector<TPanelProgram>& ProgramsBeyondTable() const { return m_beyondTable; }
    // The entry whose button this is; 0 for none.
    int ProgramOfButton(const QObject* button) const;
    // Frees the icon and the button of the last entry and drops the entry.
    void RemoveLastProgram();
    // The entry whose button last opened pmApps; its commands act on it.
    int SelectedProgram = 0;

    // Handlers.
    void Form1OnCreate();
    void MainFormOnShow();
    void MainFormOnCloseQuery(bool& CanClose);
    void LoadPanel();
    void SetPanelOnTop();
    void AdjustPanelWidth();
    void mReloadOnClick();
    void bLeftOnClick();
    void bRightOnClick();
    void BQIONCLICK();
    void BQIONMOUSEUP(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    void MainFormOnTranslateShortCut(pm::TKeyCode& KeyCode);
    void Timer1OnTimer();
    void bRollOnClick();
    void ALLPROGSPBTNCLICK(QObject* Sender);
    void PAPPSMOUSEUP(QObject* Sender, pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);

    // A launcher's button: what the launcher says starts, after the question where the user
    // has not marked it to run; Open opens it in the suite's editor. False, nothing done,
    // when the file is no application's launcher.
    bool OpenLauncher(const QString& path);
    // The panel's session starter (see ProgramStarter.h).
    os2::APIRET StartProgram(const QString& program, const QString& workDir, const QString& params);
    os2::APIRET StartProgram(const QString& program, const QString& workDir, const QStringList& arguments);

    // Keeps the screen edge the bar stands on free of other windows (see ReservedEdge).
    void UpdateScreenEdge();

    // The settings file and the commands of pmGo. Each setting command changes the state,
    // applies it, then saves; the height commands save before they rebuild, since the
    // rebuild reads "size" from the file.
    os2::APIRET SavePanelSettings();
    void SetPanelNormal();
    void mSettingsOnClick();
    void mSetOnTop1OnClick();
    void mSetOnTop2OnClick();
    void mSetWidth1OnClick();
    void mSetWidth2OnClick();
    void mSetHeight1OnClick();
    void mSetHeight2OnClick();
    void mSetDrawers1OnClick();
    void mSetDrawers2OnClick();
    void mSetWindows1OnClick();
    void mSetWindows2OnClick();
    void mSetColorOnClick();
    void mAboutOnClick();
    void mCloseOnClick();

    // The program list written whole, and the commands of pmApps on SelectedProgram. A list
    // that could not be written is shown in an error box (ShowProgramListError).
    void SaveProgramList();
    void ShowProgramListError(os2::APIRET rc);
    // Whether a list changed on disk since the bar read or wrote it is to be written over.
    bool OverwriteChangedProgramList();
    // Exchange entry i with its neighbour: the records and the icons move, the buttons stay.
    void MoveEntryLeft(int i);
    void MoveEntryRight(int i);
    void mMoveLeftOnClick();
    void mMoveRightOnClick();
    void mDeleteOnClick();

    // A file or folder dragged from the file manager: accepted on the bar, appended to the
    // program list, shown after a rebuild.
    void MainFormOnDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void MainFormOnDragDrop(QObject* Sender, QObject* Source, int X, int Y);

    // The library's exports, bound at the first call when the program has not bound them yet.
    const TQordlgsImports& Imports() const { return m_imports.Get(); }
    // Binds them now (the program, once the bar is on the screen); false when it cannot.
    bool BindImports(QString* missing) { return m_imports.Bind(missing); }

    // Keys (PanelKeys.cpp). The buttons that take the focus, in the order they stand.
    QList<qor::TSpeedButton*> KeyOrder() const;
    // Gives those buttons the focus policy and the tab order; after each rebuild.
    void OrderKeyFocus();
    // The session's key: the bar active, the main button focused.
    void ActivateByKey();
    void OpenMainMenuByKeys();
    // pmGo for the main button, pmApps for a program button, under the button.
    void OpenButtonMenuByKeys(qor::TSpeedButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createComponents();
    void createMenus();
    // The items LoadPanel translates, in its order; and their captions as it last read them.
    QList<QAction*> translatedItems() const;
    void applyItemCaptions();
    QStringList m_itemCaptions;
    // Sizes from "size", drawers from "Switches", and the parts kept at the bar's right end.
    void applyPanelSize();
    void layOutDrawers();
    void layOutIndicator();
    void placeBarParts();
    void showWindowStrip();
    void placeWindowStrip();
    // `loaded`: the icon files this rebuild has read, with the handle read from each.
    void createProgramButton(int i, QHash<QString, pm::HPOINTER>& loaded);
    void freeProgramButtons();
    void setMainIcon(pm::HPOINTER icon);
    // Gives the panel menu what the last LoadPanel read for it.
    void applyMenuLook();
    pm::TPoint lowerLeftOnScreen(const QWidget* button) const;

    mutable TQordlgsImportsAtFirstUse m_imports;
    QVector<TProgramEntry> m_programs;
    QVector<TPanelProgram> m_beyondTable;
    // The program list's state as the bar last read or wrote it.
    os2::FileStamp m_listStamp;
    bool m_shown = false;
    pm::TIncomingDrag m_incoming;

    // What LoadPanel read for the panel menu: its colour, its pictures (the folder and the
    // file of each picture key) and the texts of its buttons, in the loader's order.
    struct TMenuLook {
        pm::TColor Color = 0;
        QString PicturesFolder;
        QVector<TPictureKey> Pictures;
        QStringList Texts;
    };
    TMenuLook m_menuLook;
    // The suite's program captions, translated by LoadPanel with the bar's other texts.
    QStringList m_suiteCaptions;
    std::unique_ptr<TMMenu> m_menu;
    std::unique_ptr<os2::TaskWindowsWatch> m_taskWindows;
};

// Tells the user, in a box that waits for nobody, that the session's key for the panel
// (Alt+F1) is held by another program and does not reach the bar.
void TellPanelKeyTaken(QWidget* bar);

} // namespace tolvane
