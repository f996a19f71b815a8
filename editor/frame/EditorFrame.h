#pragma once
// The editor's frame: a multiple-document window with a menu bar, a button bar, the area
// that holds the editor windows, and a status line. It creates every editor window and
// drives it through the window's operations; it keeps the few settings that windows made
// later receive (colours and font), and writes them to vx3.cfg in the program folder.

#include "editor/EditorWindow.h"
#include "editor/tools/ScreenFonts.h"

#include "platform/pm/KeyCodes.h"
#include "platform/pm/SysColors.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace pm {
class TAfterFirstPaint;
} // namespace pm

namespace qor {
class TDocumentRecovery;
class TRecoveryCopyWriter;
class TRecoveryNotice;
struct TRecoveredDocument;
} // namespace qor

namespace editor {

class TFontDialog;
class TInsForm;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The program folder holds vx3.cfg and the keyword files below DLL (an OS/2 path ending
    // in "\"; empty: the running program's folder). The parameters are the command line's.
    explicit TForm1(const QString& programFolder = QString(), const QStringList& parameters = {});
    ~TForm1() override;

    // The menus' items, which the frame adds once it has first been painted, as a menu is
    // about to show or as a key comes, whichever is first; now, for what needs them before.
    void MakeMenus();

    // ---- Components --------------------------------------------------------------------
    QMdiArea* MdiArea = nullptr; // the document area
    QToolBar* BtnBar = nullptr;
    QToolBar* Status = nullptr;
    QLabel* fSize = nullptr;
    QLabel* tPos = nullptr;
    QLabel* tMod = nullptr;
    QLabel* tEnd = nullptr;  // the line end the active window's text is saved with
    QLabel* tNote = nullptr; // what opening changed of the active window's text
    QLabel* tEnc = nullptr;  // the encoding the active window's text was read in
    QTimer* Timer1 = nullptr;
    // The font dialog and the completion popup are made when first needed: the program
    // starts faster without them.
    TFontDialog* Dialog1 = nullptr;
    TInsForm* InsForm = nullptr;

    QToolButton* NewButton1 = nullptr;
    QToolButton* OpenButton1 = nullptr;
    QToolButton* SaveButton1 = nullptr;
    QToolButton* CutButton1 = nullptr;
    QToolButton* CopyButton1 = nullptr;
    QToolButton* PasteButton1 = nullptr;
    QToolButton* UndoButton1 = nullptr;
    QToolButton* RedoButton1 = nullptr;
    QToolButton* TileButton1 = nullptr;
    QToolButton* CascadeButton1 = nullptr;
    QToolButton* HelpButton1 = nullptr;
    QToolButton* FromANSI = nullptr;
    QToolButton* FromKOI8 = nullptr;
    QToolButton* ToANSI = nullptr;

    // The menu: submenus and their items.
    QMenu* mFile = nullptr;
    QAction* mNew = nullptr;
    QAction* mOpen = nullptr;
    QAction* mSave = nullptr;
    QAction* mSaveas = nullptr;
    QMenu* mReopenEncoding = nullptr; // an item for each encoding
    QMenu* mSaveEncoding = nullptr;
    QAction* mExit = nullptr;
    QMenu* mEdit = nullptr;
    QAction* mUndo = nullptr;
    QAction* mRedo = nullptr;
    QAction* mCut = nullptr;
    QAction* mCopy = nullptr;
    QAction* mPaste = nullptr;
    QAction* mSelectAll = nullptr;
    QMenu* mRusChar = nullptr;
    QAction* mCodeIns = nullptr;
    QMenu* mOptions = nullptr;
    QAction* mBtnBar = nullptr;
    QAction* mStatus = nullptr;
    QMenu* mHighlight = nullptr;
    QAction* mSEmpty = nullptr;
    QAction* MenuItem8 = nullptr;
    QAction* mBgColor = nullptr;
    QAction* mFGColor = nullptr;
    QAction* mFont = nullptr;
    QAction* mWordWrap = nullptr;
    QAction* mWordWrap2 = nullptr;
    QMenu* mWin = nullptr;
    QAction* mTile = nullptr;
    QAction* mCascade = nullptr;
    QAction* mCloseall = nullptr;
    QAction* mNext = nullptr;
    QAction* mPrevious = nullptr;
    QAction* mClose = nullptr;
    QMenu* mFind = nullptr;
    QAction* mSearch = nullptr;
    QAction* mSearchAgain = nullptr;
    QAction* mReplace = nullptr;
    QMenu* mSpravka = nullptr;
    QAction* mHelp = nullptr;
    QAction* mAbout = nullptr;

    // ---- The frame's settings ----------------------------------------------------------
    pm::TColor BgColor = 0xFFFFFF;
    pm::TColor FgColor = 0x000000;
    TScreenFont TextFont;
    QString LastFolder;
    QString StatusPosText;
    QString StatusLinesText;

    QString ProgramFolder() const { return m_programFolder; }
    QString SettingsFileName() const;
    // The encodings the user chose last (ChosenEncodings.h), beside the settings file.
    QString ChosenEncodingsFileName() const;
    // The active editor window; nil when there is none.
    TEditor2* ActiveEditor() const;
    QList<TEditor2*> EditorWindows() const;
    // The window of an editor in the document area.
    static QMdiSubWindow* SubWindowOf(const TEditor2* editor);

    // ---- Frame events ------------------------------------------------------------------
    void FORM1ONCREATE();
    void FORM1ONSHOW();
    // Whether the frame may close: every editor window agrees; then the settings are written.
    bool FORM1ONCLOSEQUERY();
    void FORM1ONRESIZE();
    void FORM1ONMDIACTIVATE();
    void FORM1ONTRANSLATESHORTCUT(pm::TKeyCode keyCode);
    void TIMER1ONTIMER();
    void EDITORONSHORTCUT(TEditor2* sender, pm::TKeyCode keyCode);

    // ---- File commands -------------------------------------------------------------------
    void NEWONCLICK();
    void OPENONCLICK();
    void SAVEONCLICK();
    void SAVEASONCLICK();
    // Opens the command-line file into a new window; a name longer than the editor holds is
    // refused with a message that names it.
    void OpenCommandLineFile(const QString& name);
    // Inserts a file's text at the caret of Editor, line ends as everywhere else.
    void LoadFileBytes(const QString& FileName, TEditor2* Editor);
    // Loads a file into a new window, breaking its long lines when asked (WRAPGRATER80).
    void LoadFile(TEditor2* editor, const QString& name, bool breakLongLines);
    // When the user comes back to the frame or to one of its windows: the active window's
    // text, when it holds no change and its file was written since, is offered to be read
    // again (once the events of the activation are handled).
    void OfferReloadOfActive();
    // The active window's file read again in an encoding (asked first when its text holds
    // changes), and its whole text saved in one (asked for a name first when it has none).
    void MREOPENENCODINGONCLICK(os2::TextEncoding encoding);
    void MSAVEENCODINGONCLICK(os2::TextEncoding encoding);

    // ---- Edit, search, window and option commands ---------------------------------------
    void UNDOONCLICK();
    void REDOONCLICK();
    void CUTONCLICK();
    void COPYONCLICK();
    void PASTEONCLICK();
    void MSELECTALLONCLICK();
    void MSEARCHONCLICK();
    void MSEARCHAGAINONCLICK();
    void MREPLACEONCLICK();
    void TILEONCLICK();
    void CASCADEONCLICK();
    void CLOSEALLONCLICK();
    void NEXTONCLICK();
    void PREVIOUSONCLICK();
    void CLOSEONCLICK();
    void MBTNBARONCLICK();
    void MSTATUSONCLICK();
    void MBGCOLORONCLICK();
    void MFGCOLORONCLICK();
    void MFONTONCLICK();
    void MWORDWRAPONCLICK();
    void MWORDWRAP2ONCLICK();
    void MSEMPTYONCLICK();
    void SHCLICK(QAction* Sender);

    // ---- Re-encoding and code completion --------------------------------------------------
    void DECODERUSCHAR(int Kind);
    void MCODEINSONCLICK();

    // ---- Help, program start and About ----------------------------------------------------
    void MHELPONCLICK();
    void HELPBUTTON1ONCLICK();
    void RunProgram(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote);

    // ---- Recovery copies ------------------------------------------------------------------------
    // From now on every changed text has a recovery copy in the folder (the program's is
    // qor::RecoveryFolder()): written a few seconds after its last change (by the frame's copy
    // writer, on a thread of its own) and when the session ends, removed when the text is saved
    // or its window closed with the user's leave.
    void UseRecoveryCopies(const QString& folder);
    // Offers what an earlier run left in the folder, and opens each text the user restores.
    void OfferRecoveredDocuments();
    // The recovery copy of an editor window's text; nil while none are kept.
    static qor::TDocumentRecovery* RecoveryOf(const TEditor2* editor);
    // The program ends without the user's leave (the session's end, a lost display): every
    // changed text stays in its copy, written now; what fails is logged.
    void KeepRecoveryCopiesAtEnd();

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The submenus and their items; FillMenuBar puts the submenus into the menu bar.
    void BuildMenu();
    void FillMenuBar();
    void BuildButtonBar();
    void BuildStatusLine();
    // The captions of the frame and its menu, and StatusPosText and StatusLinesText, read from
    // the language file at creation, before any font is needed. BuildMenu gives the menu its
    // captions; the frame's caption and the status texts are set when it shows (FORM1ONSHOW).
    void ReadCaptions();
    void ShowTranslatedCaptions();
    // The frame's title for its active window and its state (FrameTitle), shown again as the
    // document area or the window manager changes either.
    void ShowFrameTitle();
    void ApplySettings();
    // Set-up of a new editor window: steps 1 and 2 make it a child of the document area,
    // the rest give it the frame's settings and show it in front.
    TEditor2* CreateEditorWindow();
    void MaximizeAndColour(TEditor2* editor);
    void FinishSetUp(TEditor2* editor, bool wordWrap);
    void ShowLineCount(TEditor2* editor);
    // A new window's text gets its recovery copy, when copies are kept.
    void KeepRecoveryCopy(TEditor2* editor);
    TEditor2* RestoreDocument(const qor::TRecoveredDocument& recovered);
    TFontDialog& FontDialog();
    TInsForm& CodeInsightForm();
    void PlaceStatusLabels();
    // Gives the frame of the window manager its part of the outer size read from vx3.cfg,
    // once the window is framed.
    void FitOuterSize();

    QString m_programFolder;
    QStringList m_parameters;
    bool m_shown = false;
    // Started without a file, the frame opens a new empty text once it has first been painted,
    // so that it shows as fast as it paints, or at once when a key comes first.
    pm::TAfterFirstPaint* m_startText = nullptr;
    // The menus' items, each with its menu, until MakeMenus adds them: the first frame shows
    // the menu bar's titles alone.
    std::vector<std::pair<QMenu*, QAction*>> m_laterItems;
    uint32_t m_shownChanges = 0; // the load changes tNote says
    bool m_reloadPending = false; // an offer to read a file again waits for its turn
    QSize m_outerSize;           // the outer size to fit once framed; invalid: none
    // The frame's caption, the menu table's, the status line's, then the encoding submenus'
    // and the line end of a text with mixed ones.
    QStringList m_translated;
    QString m_caption; // the frame's own caption, without a window's name
    bool m_showingTitle = false;
    QString m_mixedEndsText;
    QString m_recoveryFolder; // "" while no recovery copies are kept
    std::shared_ptr<qor::TRecoveryNotice> m_recoveryNotice;
    std::shared_ptr<qor::TRecoveryCopyWriter> m_recoveryWriter;
};

} // namespace editor
