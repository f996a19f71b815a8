#pragma once
// The desktop window `TMainForm`: a full-screen window below every other window of the
// session, with the desktop objects, the desktop menu and the quick-notes panel.
//
// Its code is split by concern:
//   DesktopWindow.cpp   creation, captions, the menu, the timer, clicks, the close query
//   DesktopStartup.cpp  the start-up steps run once after the first show, the settings
//                       reload and the wallpaper
//   DesktopObjects.cpp  the object table: loading, saving, building one object, the one
//                       append of a new object
//   DesktopStarter.cpp  StartProgram and the commands that start programs
//   QuickNotes.cpp      the quick-notes panel
//   DesktopPainting.cpp the desktop's background, what an icon shows under its picture, and
//                       the icons and captions painted over the background
//   DesktopIconCommands.cpp  the mouse on icons, selecting and opening them, aligning and
//                       grouping them
//   DesktopAbout.cpp    the about box
//   NewObjectDialog.cpp the new-object dialog and the menu command that shows it
//   DesktopDrops.cpp    drops: own icons moved, files, folders and pictures from the file manager
//   DesktopTrash.cpp    the Trash object: opened, its menu, drops on it, full or empty
//   DesktopSettingsDialog.cpp  the settings dialog and the menu command that runs it

#include "desktop/DesktopObject.h"
#include "desktop/ProgramStarter.h"
#include "desktop/QuickNotesFile.h"

#include "dialogs-library/LibraryLoading.h"
#include "dialogs-library/LoginForm.h"
#include "dialogs-library/Qordlgs.h"
#include "dialogs-library/ShutdownDialog.h"
#include "platform/pm/DragData.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/Picture.h"
#include "platform/pm/SysColors.h"

#include <QImage>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>
#include <future>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QTimer;

namespace os2 {
class FolderWatch;
class TrashWatch;
struct FolderChanges;
} // namespace os2

namespace qor {
class TTrashForm;
}

namespace wex {

class TDImage;
class TDLabel;
class TLogonForm;
class TLogoutForm;
class TNewForm;
class TShutdownForm;

// The library exports the desktop calls, bound by ordinal once its window is on the screen
// or at the first call before then.
struct TDesktopImports {
    qordlgs::FnLOGINDLG LOGINDLG = nullptr;
    qordlgs::FnQORSHUTDOWNDLG QORSHUTDOWNDLG = nullptr;
    qordlgs::FnQORABOUTDIALOGS QORABOUTDIALOGS = nullptr;
};
// Loads libqordlgs.so and binds them; false (and *missing says why) when it cannot be
// loaded or lacks one.
bool BindDesktopImports(TDesktopImports* imports, QString* missing);
// The desktop's table as the program starts: bound by BindDesktopImports at its first use.
using TDesktopImportsAtFirstUse = qordlgs::TImportsAtFirstUse<TDesktopImports>;

// One desktop object: its icon and caption on the desktop window and what it opens. Its
// caption is the caption's text; its position is the icon's.
struct TDesktopObject {
    std::shared_ptr<TDImage> Icon;
    std::shared_ptr<TDLabel> CaptionLabel;
    QString IconPath;
    QString ObjectType;
    QString FileName;
    QString WorkFolder;
    QString Parameters;
    int16_t SessionType = 0;
};

// How an object's icon file is read: as an icon image whatever its extension (start-up, a
// drop, the new-object dialog), or by its extension (the settings reload).
enum class TIconReader { IconImage, ByExtension };

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // programFolder: the OS/2 folder of the desktop's files (default: the program's own).
    explicit TMainForm(const TDesktopImportsAtFirstUse& imports, const QString& programFolder = QString());
    ~TMainForm() override;

    QString ProgramFolder() const { return m_programFolder; }
    // Binds the library's exports now (the program, once the window is on the screen), unless
    // a call has bound them before; false when they cannot be bound.
    bool BindImports(QString* missing) { return m_imports.Bind(missing); }

    // Components. The items are made with the form; the menu and its two submenus, which
    // the first frame does not show, are made once it is on the screen, or when the menu is
    // first opened or captioned before that (EnsurePopupMenu).
    QMenu* PopupMenu1 = nullptr;
    QAction* mRefresh;
    QAction* mAlignIcons;
    QAction* mGroupIcons;
    QAction* mSetup;
    QAction* mReloadSettings;
    QAction* mScreenSaver;
    QAction* mNotes;
    QAction* mShootSystem;
    QMenu* mNew = nullptr;
    QAction* mNewObject;
    QMenu* mCmd = nullptr;
    QAction* mOS2window;
    QAction* mOS2fullscreen;
    QAction* mDOSwindow;
    QAction* mDOSfullscreen;
    QAction* mWINwindow;
    QAction* mWINfullscreen;
    QAction* mAbout;
    QTimer* Timer1;
    // The placeholder picture of icons whose file cannot be read; read when the first such
    // icon is built.
    pm::TPicture imgNone;
    // The quick-notes panel: made at start when it shows in the first frame, else once that
    // frame is on the screen (EnsureNotesPanel: at once when the user comes first).
    QFrame* pnlNotes = nullptr;
    QLabel* imgNotes = nullptr;
    QPlainTextEdit* memoNotes = nullptr;

    // The program's other forms, made hidden once the desktop's first frame has been
    // painted (AfterFirstFrame, before the start-up counts as done; the new-object command
    // makes them at once when it comes first): the new-object dialog, and the good-bye,
    // logon and logout forms, which the desktop never shows.
    std::unique_ptr<TShutdownForm> ShutdownForm;
    std::unique_ptr<TNewForm> NewForm;
    std::unique_ptr<TLogonForm> LogonForm;
    std::unique_ptr<TLogoutForm> LogoutForm;

    // State.
    bool LoggedIn = false;
    QString Wallpaper;
    QString WallpaperStyle;
    QString ScreenSaver;
    pm::TColor SecondColor = 0;
    std::unique_ptr<QImage> WallpaperPicture;
    bool WallpaperLoaded = false;
    // The desktop object table: object n is Objects[n - 1].
    QVector<TDesktopObject> Objects;
    int ObjectCount() const { return int(Objects.size()); }

    // The desktop colour: the window's own background colour.
    pm::TColor Color() const;
    void SetColor(pm::TColor color);

    // Life cycle (DesktopWindow.cpp, DesktopStartup.cpp).
    void MainFormOnCreate();
    void MainFormOnShow();
    void Timer1OnTimer();
    void MainFormOnClick();
    // Saves the table, wex.cfg and the notes when logged on; never refuses the close.
    bool MainFormOnCloseQuery();
    // What the close saves, for an end without a close (a lost display): once, and not
    // after a close that saved already.
    void SaveAtAbruptEnd();
    void MainFormOnDestroy();
    void mShootSystemOnClick();
    void mReloadSettingsOnClick();
    // Sets the 19 translated texts, the menu made first; the screen-saver item's default
    // differs on reload.
    void SetCaptions(const QString& screenSaverDefault);
    // Puts the items into the menu and its submenus, made once.
    void EnsurePopupMenu();
    // The texts as the desktop's creation sets them, unless they are set already: they show
    // only in the menu and the window list, so they are set after the first frame (or when
    // the menu opens before that).
    void EnsureCaptions();
    // True once the start-up steps have all run, the programs started at start have been
    // started and the other forms are made.
    bool StartupDone() const { return m_startupRan && m_programsStarted && NewForm; }
    void MakeForms();
    // What the user does not see in the first frame, once, after it: the logo program and
    // the start-up folder's programs (none when the desktop was closed first), the other
    // forms. Nothing before the start-up steps have run.
    void AfterFirstFrame();

    // The desktop's font, set once before its first text is measured or shown.
    void EnsureDesktopFont();

    // The object table (DesktopObjects.cpp).
    void LoadDesktopObjects(TIconReader reader);
    // desktop.progs is followed on the disk: a table another program writes shows within
    // half a second, unless the user has moved an icon since the desktop read or wrote the
    // file (the close then keeps both, as it does for any change made meanwhile).
    void FollowObjectsFile(const os2::FolderChanges& changes);
    // Rewrites desktop.progs from the table at the close (WriteAtClose: a file someone else
    // changed since is left, and the table goes beside it, named in `beside`); the result
    // of the write.
    os2::APIRET SaveDesktopObjects(QString* beside = nullptr);
    // The table's lines, as desktop.progs holds them.
    QVector<TDesktopObjectLines> ObjectsTable() const;
    // Builds object ObjectCount() + 1 from a record: icon (`side` pixels square), picture,
    // caption under it; and shows it.
    TDesktopObject& AddDesktopObject(const TDesktopObjectRecord& record, TIconReader reader, int side);
    // A new object of the drop and the new-object dialog: appends its nine lines to
    // desktop.progs and builds it. A line with a line break builds and appends nothing and
    // names the field in a message; a file that cannot be written is reported and the
    // object is built all the same. False when nothing was built. The messages are owned by
    // `messageOwner` (the desktop when none); `appended`, when asked, gets the append's result
    // instead of a message.
    bool AddNewDesktopObject(const TDesktopObjectLines& lines, QWidget* messageOwner = nullptr,
                             os2::APIRET* appended = nullptr);
    // Places an object's caption, sized to its text, centred under its icon.
    void PlaceCaption(TDesktopObject& object);
    // Repaints every icon and caption.
    void mRefreshOnClick();
    // Repaints at once the area that the icons and captions cover, when there are any.
    void RepaintObjects();
    // Shows the new-object dialog without waiting for it and brings it to the front
    // (NewObjectDialog.cpp).
    void mNewObjectOnClick();

    // Starting programs (DesktopStarter.cpp).
    // The result of the start; the callers the user asked (a double click, a command
    // window) report a failure with ReportFailedStart.
    os2::APIRET StartProgram(const QString& program, const QString& folder, const QString& parameters,
                             int sessionType, bool noQuotes, bool foreground);
    // A DOS or Windows session without an emulator is told how to get one; any other failed
    // start is shown as general.cfg's execerrors says.
    void ReportFailedStart(const TStartRequest& request, os2::APIRET rc);
    // A launcher object: starts what the launcher says, asking first when the user has not
    // marked it to run (Open opens it in the suite's editor). False, nothing done, when the
    // file is no application's launcher.
    bool OpenLauncher(const QString& path);
    void MenuItem10OnClick();
    void mOS2windowOnClick();
    void mOS2fullscreenOnClick();
    void mDOSwindowOnClick();
    void mDOSfullscreenOnClick();
    void mWINwindowOnClick();
    void mWINfullscreenOnClick();

    // Quick notes (QuickNotes.cpp).
    void mNotesOnClick();
    void EnsureNotesPanel();
    void imgNotesOnMouseDown(pm::TMouseButton button, pm::TShiftState shift, int x, int y);
    void imgNotesOnMouseMove(pm::TShiftState shift, int x, int y);

    // Painting (DesktopPainting.cpp): the background in an area, and what the desktop shows
    // under an icon.
    void MainFormOnPaint(QPainter& painter, const QRect& area);
    void PaintDesktopUnder(QPainter& painter, const TDImage* icon);
    // The icons and captions that show in an area, in table order, each icon before its
    // caption, so that a later object shows above an earlier one; what the icons above
    // cover wholly is left out.
    void PaintObjects(QPainter& painter, const QRect& area);

    // What shows at a point of the window, the topmost first: the number of the object
    // whose icon or caption lies there (0: none) and whether it is the icon.
    struct TObjectHit {
        int Index = 0;
        bool OnIcon = false;
    };
    TObjectHit ObjectAt(QPoint at) const;

    // Icons under the mouse and the arranging commands (DesktopIconCommands.cpp).
    // A click selects the icon alone; a double click opens its object.
    void DIONCLICK(wex::TDImage* Sender);
    void DIONDBLCLICK(wex::TDImage* Sender);
    void mAlignIconsOnClick();
    void mGroupIconsOnClick();

    // Keys (DesktopKeys.cpp). The current icon's object (0: none), which the arrows,
    // the letters and Return act on; a click makes its icon current without the frame.
    int CurrentObject() const { return m_current; }
    void SetCurrentObject(int n, bool byKeys);
    // Selects object n's icon alone and repaints the icons, as a click does, without
    // making it current.
    void SelectObjectAlone(int n);
    // Whether the current icon shows its focus frame.
    bool CurrentShown() const { return m_currentShown; }
    // The desktop menu at the current icon, its first item chosen.
    void OpenMenuByKeys();
    // The focus frame: the current object's caption; empty for none.
    QRect CurrentFrame(int n) const;
    void PaintCurrentFrame(QPainter& painter, const QRect& area);

    // The about box (DesktopAbout.cpp).
    void MenuItem5OnClick();

    // Drops (DesktopDrops.cpp). Only the bare desktop takes drops, and the Trash object
    // files and folders (DesktopTrash.cpp): a drag over another icon, a caption or the notes
    // panel is refused before the handlers are asked. X and Y are the
    // drop point as the platform counts it, Y upward from the window's bottom edge.
    enum TDragState { dsDragEnter, dsDragMove, dsDragLeave };
    // Accepts an own icon, and a file or folder dragged from the file manager.
    void imgOnDragOver(QObject* Source, int X, int Y, TDragState State, bool& Accept);
    // An own icon moves there; a picture becomes the wallpaper; any other file or folder a
    // new object with its upper-left corner at the drop point.
    void imgOnDragDrop(QObject* Source, int X, int Y);
    // The height that turns the platform's Y into the distance from the top: the desktop
    // covers the screen.
    int ScreenHeight() const { return height(); }
    // An own icon dragged to a point of the desktop window: whether it would land there,
    // and the landing.
    bool IconDragAccepted(TDImage* icon, QPoint at);
    void IconDropped(TDImage* icon, QPoint at);

    // The settings dialog (DesktopSettingsDialog.cpp): runs it with the wallpaper in use and
    // reloads the settings after OK.
    void MenuItem9OnClick();

    // The Trash object (DesktopTrash.cpp, TrashObject.h). Its menu, made when first opened:
    // Open and Empty Trash.
    QMenu* TrashMenu = nullptr;
    QAction* mTrashOpen = nullptr;
    QAction* mTrashEmpty = nullptr;
    void EnsureTrashMenu();
    // Whether object n is a Trash; the Trash object whose icon or caption shows at a point
    // of the window (0: none).
    bool IsTrash(int n) const;
    int TrashAt(QPoint at) const;
    // Shows the Trash, modal; the Trash objects then show whether it still holds anything.
    void OpenTrash();
    // Asks, then empties the Trash.
    void mTrashEmptyOnClick();
    // The Trash's menu at a point of the screen, its first item chosen when opened by keys.
    void OpenTrashMenu(QPoint globalAt, bool byKeys);
    // A table made before the desktop had a Trash object gets one, once: at the first start
    // that finds no mark of it in wexadded.cfg (a table with one only gets the mark).
    void AddTrashObjectOnce();
    // Every Trash object shows the full or the empty Trash, as the Trash is now; from then
    // on as it changes, whoever changes it.
    void ShowTrashState();
    // A report of the Trash's watch: the icons change only when full or empty does.
    void FollowTrash();
    void ShowTrashFull(bool full);
    // A drag over a Trash object: taken when it carries a file or folder from the file
    // manager, which the drop moves into the Trash (asked first where general.cfg says so).
    bool TrashTakes(QObject* Source) const;
    void DropOnTrash(QObject* Source);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command-window items in the order of CommandItems.
    std::array<QAction**, 6> commandItems();
    void makeMenuItems();
    // Reads wex.cfg: the colours, the wallpaper (loaded unless the style is "vgradient") and
    // the screen saver.
    void LoadSettings();
    // Starts reading the wallpaper file beside the rest of the start (and, for "stretch",
    // scaling it to the desktop): a large picture costs as much as the objects and their
    // captions. TakeWallpaper waits for it and shows it: before the start or the reload
    // ends, and before anything paints or replaces the wallpaper.
    void LoadWallpaper();
    void TakeWallpaper();
    // Shows a picture as the wallpaper, on the desktop and behind every icon; a null one
    // shows none.
    void ShowWallpaperPicture(const QImage& picture);
    void LogOn();
    void StartLogoProgram();
    void StartStartupFolder();
    void LoadQuickNotes();
    // Writes quicknotes.txt at the close, as SaveDesktopObjects does desktop.progs.
    os2::APIRET SaveQuickNotes(QString* beside = nullptr);
    void LoadPlaceholderPicture();
    pm::TPicture LoadIconPicture(const QString& iconPath, TIconReader reader);
    // The picture of an object: a launcher object's is its application's icon from the icon
    // theme, where the launcher reads as one and the theme has it; any other's its icon file.
    pm::TPicture ObjectPicture(const TDesktopObjectRecord& record, TIconReader reader, int side);
    // Builds object ObjectCount() + 1 with a picture already read; paints nothing.
    TDesktopObject& AddObject(const TDesktopObjectRecord& record, const pm::TPicture& picture, int side);
    void StartCommandItem(int index);
    // The wallpaper in an area by the style, in desktop coordinates; an icon draws only the
    // tiles that meet it, the desktop tiles with a brush.
    void PaintWallpaper(QPainter& painter, const QRect& area, const QImage& picture, bool tilesOneByOne);
    // The wallpaper scaled once to the desktop's size, for "stretch": the desktop and every
    // icon copy their parts of the same pixels.
    const QImage& StretchedWallpaper(const QImage& picture);
    // The one scaling of "stretch", wherever it runs: the same pixels every time.
    static QImage StretchPicture(const QImage& picture, QSize size);
    // Moves an icon and puts its caption under it; repaints both where they were and where
    // they are.
    void MoveIcon(TDesktopObject& object, QPoint position);
    // Takes the mouse for what shows at a point: an icon, a caption or the bare desktop.
    void TakeMouse(QPoint at);
    // The press on the bare desktop, which a double click there is as well.
    void BareDesktopPress(QMouseEvent* event);
    // A point of the window in the platform's counting, when it lies on the bare desktop.
    bool BareDesktopPoint(QPoint at, int* X, int* Y) const;
    // Whether the handlers take a drag at a point of the window, which they see as (X, Y).
    bool DragAcceptedAt(QObject* Source, QPoint at, TDragState State, int* X, int* Y);
    // The drop's two outcomes for a path from the file manager.
    void DropWallpaper(const QString& path);
    void DropNewObject(const QString& path, int X, int Y);

    TDesktopImportsAtFirstUse m_imports;
    QString m_programFolder;
    bool m_shown = false;
    bool m_closed = false;
    bool m_startupRan = false;
    bool m_captionsSet = false;
    bool m_programsStarted = false;
    bool m_leftPressed = false;
    int m_current = 0;
    bool m_currentShown = false;
    // Where the mouse went down, which keeps the mouse until the buttons are up: an icon,
    // a caption, or else the bare desktop.
    TObjectHit m_mouseHit;
    std::shared_ptr<TDImage> m_mouseIcon;
    // What the files held could not be read: saving over them would lose it.
    bool m_objectsUnreadable = false;
    bool m_notesUnreadable = false;
    os2::TextEncoding m_objectsEncoding = os2::TextEncoding::Utf8;
    os2::TextEncoding m_notesEncoding = os2::TextEncoding::Utf8;
    // The files as the desktop read or last wrote them: the close writes over neither a file
    // changed since nor one of the user's edits.
    TFiledAtClose<QVector<TDesktopObjectLines>> m_objectsFiled;
    os2::FolderWatch* m_objectsWatch = nullptr;
    os2::TrashWatch* m_trashWatch = nullptr;
    bool m_trashShownFull = false;
    // The Trash view, not modal: shown again, not made twice.
    QPointer<qor::TTrashForm> m_trashForm;
    TFiledAtClose<QStringList> m_notesFiled;
    // Where the notes panel is placed, and its text while the panel is not made yet.
    QPoint m_notesPlace;
    QString m_notesText;
    // The notes' text, in the panel or waiting for it.
    QString notesText() const;
    // The last press on the notes panel's frame, in its own bottom-up coordinates.
    int16_t m_notesOriginX = 0;
    int16_t m_notesOriginY = 0;
    // The drag from another window or program over the desktop.
    pm::TIncomingDrag m_incoming;
    QImage m_stretched;
    qint64 m_stretchedFrom = 0; // the cache key of the picture it was scaled from
    struct TWallpaperRead {
        QImage Picture;   // null when the file cannot be read as a picture
        QImage Stretched; // scaled to the desktop's size then, for "stretch"
    };
    std::future<TWallpaperRead> m_wallpaperRead;
};

} // namespace wex
