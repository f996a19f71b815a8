#pragma once
// The editor window: one document drawn cell by cell in one fixed-pitch font, with its two
// scroll bars inside the window, a caret it draws itself, and syntax colours.
//
// All state and the primitives live in TEditorModel; this class adds the window: metrics
// from the font, the painting of rows in colour runs, the caret shapes, the scroll bars and
// the colours. Coordinates in the interface are the system's: pixels from the lower-left
// corner of the window, y upwards.

#include "editor/EditorAccessible.h"
#include "editor/EditorKeyMaps.h"
#include "editor/core/EditorModel.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/SysColors.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QScrollBar;

namespace pm {
class TCanvas;
}

namespace editor {

// The window's caret: created with a size, placed, shown and hidden; it keeps its size and
// place while it is destroyed, for the next focus.
struct TCaret {
    int Width = 0;
    int Height = 0;
    pm::TPoint Pos;       // lower-left pixel
    bool Created = false; // it was created at least once
    bool Exists = false;  // created and not destroyed since; drawn while the window has the focus
};

class TEditor2 : public QWidget, public TEditorModel {
    Q_OBJECT
public:
    explicit TEditor2(QWidget* parent = nullptr);
    ~TEditor2() override;

    // ---- Window fields ----------------------------------------------------------------
    TCaret Caret;
    QScrollBar* HorzScrollBar = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    pm::TRect TextRect;  // the client rectangle; Right and Top one past the last pixel
    int BorderWidth = 0; // set by SetCtl3D: 2 with a three-dimensional border, 1 without
    bool Ctl3D = true;
    bool DoubleByteFont = false;
    int MarginLeft = 3;
    int MarginBottom = 3;
    int MarginRight = 3;
    int MarginTop = 3;
    int WrapLineX = -1;
    pm::TRect DropRect;

    // ---- Properties -------------------------------------------------------------------
    void SetCtl3D(bool value);
    // The font change: only fixed-pitch fonts are taken; others leave everything as it is.
    // Returns whether the font was taken.
    bool SetEditorFont(const QFont& font);
    int CharWidth() const { return m_charWidth; }
    int CharHeight() const { return m_charHeight; }

    // ---- Metrics and positions --------------------------------------------------------
    void UpdateTextMetrics();
    // A pixel point to the window cell under it (the nearer column edge counts).
    TScreenPos PointToScreenPos(int x, int y) const;
    // The lower-left pixel of a window cell.
    pm::TPoint ScreenPosToPoint(const TScreenPos& pos) const;
    // The caret point query: the pixel point of the caret's cell.
    pm::TPoint CaretPoint() const { return ScreenPosToPoint(CaretScreenPos); }

    // ---- The model's hooks, for the window ----------------------------------------------
    void PaintRow(int row) override;
    void RedrawRows(int fromRow, int toRow) override;
    void RedrawCaretRow() override;
    void UpdateCaret() override;
    void UpdateScrollBars() override;
    void UpdateScrollPositions() override;
    void SetCaretStyle(int style) override;
    void SetColour(int index, int32_t colour) override;
    void Beep(int frequency, int milliseconds) override;
    void SetModified(bool value) override;
    bool SaveToFile(const QString& name) override;

    // Told of every change of the text or of its modified state, and of every write of the
    // whole text to its file: the frame keeps the text's recovery copy by them.
    std::function<void()> TextChanged;
    std::function<void()> TextSaved;

    // ---- Keyboard -------------------------------------------------------------------------
    // Key presses arrive as typed characters (CharKey) or key codes (ScanKey). A key code
    // goes to the keystroke map KeystrokeMap chooses; one it did not handle comes back
    // unchanged and goes on to the parents. A frame's menu shortcut comes first, except
    // for the second key of a two-key command, which is the window's.
    virtual void CharKey(QChar key, int repeat = 1);
    virtual void ScanKey(pm::TKeyCode& keyCode, int repeat = 1);
    virtual bool HandleKeyMap0(pm::TKeyCode& key, int& prefix);
    virtual bool HandleKeyMap1(pm::TKeyCode& key, int& prefix);
    virtual bool HandleKeyMap2(pm::TKeyCode& key, int& prefix);
    // Runs a command of the keystroke maps (Arg as the binding gives it, the caret position
    // where a command takes one). False when the window does not offer the command.
    virtual bool RunCommand(TEditorCommand command, int arg = 0);
    // One recorded keystroke again: MacroKeys holds a key code, or a typed character as its
    // negative code, each followed by the repeat count.
    void PlayMacroKey(int32_t value, int repeat);
    // ---- Search and replace ----------------------------------------------------------------
    // The menu's entries: the find dialog, the replace dialog, the last search again.
    void Find();
    void Replace();
    void FindNext();
    // Each dialog is filled with the window's search values and keeps them after OK.
    virtual void FindDialog();
    virtual void ReplaceDialog();
    // The last find or replace again, from the caret.
    virtual void RepeatSearch();
    // Searches for IncrementalText after a typed character; with an empty text the
    // incremental search begins.
    virtual void IncrementalStep();
    // The caption of incremental search; an empty text ends it and brings the old caption
    // back.
    virtual void SetSearchCaption(const QString& text);
    // "Replace this string?" by the caret.
    int AskReplace() override;
    bool ProcessPendingMessages() override;

    // ---- Boxes, dialogs, pointer and clipboard ------------------------------------------------
    void ShowError(const QString& text) override;
    int AskUser(const QString& text, int kind, uint32_t buttons) override;
    int AskFileChanged(const QString& name, bool deleted) override;
    int AskEncodingLoss(const QString& name, os2::TextEncoding encoding, int line, int column,
                        char32_t character) override;
    int AskBackupFailed(const QString& name, const QString& backup, os2::APIRET rc) override;
    int AskReload(const QString& name) override;
    int AskReopenChanged(const QString& name, os2::TextEncoding encoding) override;
    bool ExecuteSaveDialog(TSaveDialog& dialog) override;
    bool ExecuteOpenDialog(TSaveDialog& dialog) override;
    void SetWaitPointer(bool wait) override;
    bool CopyTextToClipboard(const QString& text) override;
    bool PasteTextFromClipboard(QString& buffer, int& size) override;

    // Focus: the caret exists only while the window has it.
    virtual void GotFocus();
    virtual void LostFocus();

    // ---- Mouse, scroll bars and macros --------------------------------------------------------
    // Points in the system's coordinates (pixels from the lower-left corner). Only the left
    // button selects: a click places the caret and anchors the block, dragging extends it
    // (scrolling when the pointer leaves the window), a double click marks the word or line.
    virtual void MouseDown(pm::TMouseButton button, pm::TShiftState shift, int x, int y);
    virtual void MouseUp(pm::TMouseButton button, pm::TShiftState shift, int x, int y);
    virtual void MouseMove(pm::TShiftState shift, int x, int y);
    virtual void MouseDblClick(pm::TMouseButton button, pm::TShiftState shift, int x, int y);
    // A scroll-bar event (codes as ScrollView); events of other bars are ignored.
    virtual void Scroll(QScrollBar* scrollBar, int code, int& pos);
    // Feeds the recorded keys to the key input again, painting once at the end.
    virtual void PlayMacro();

    // For tests and benchmarks: how many times rows were drawn since the window was made.
    int RowsPainted() const { return m_rowsPainted; }

    // What a screen reader is told of the text, the caret and the block (EditorAccessible.h).
    TEditorTextEvents& TextEvents() { return m_textEvents; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void SyntaxChanged() override { update(); }
    void ColoursChanged() override { update(); }

    // Draws one window row: its cells in runs of equal colours, and its part of the wrap line.
    virtual void DrawRow(pm::TCanvas& canvas, int row);

private:
    // A warning whose buttons say what they do; anCancel when the session's end closed it.
    int AskChoice(const QString& text, uint32_t buttons, const pm::TMsgDlgChoices& choices);
    bool HandleKeyMap(int map, pm::TKeyCode& key, int& prefix);
    bool KeyPressed(const QKeyEvent* event);
    void RecordMacroKey(int32_t value, int repeat);
    // The minimized window this one is part of, if any.
    QWidget* MinimizedWindow() const;
    void CreateCaret(int width, int height);
    void DestroyCaret();
    QRect CaretRect() const; // in Qt coordinates
    QRect RowsRect(int fromRow, int toRow) const;
    void PlaceScrollBars();
    void ConnectScrollBars();
    void ScrollBarAction(QScrollBar* bar, int action);
    void DrawFrame(pm::TCanvas& canvas);
    void DrawWrapLine(pm::TCanvas& canvas);
    int TextLeft() const { return BorderWidth + MarginLeft; }
    int TextTop() const { return BorderWidth + MarginTop; }

    int m_charWidth = 0;
    int m_charHeight = 0;
    int m_ascent = 0;
    bool m_caretBlinkOn = true;
    QTimer m_caretTimer;
    int m_rowsPainted = 0;
    TEditorTextEvents m_textEvents{this};
    // A replace-all lets the message loop run between its passes: a close asked for
    // meanwhile waits until it has ended.
    void RunReplace(int origin);
    int m_replacing = 0;
    bool m_closePending = false;
    QElapsedTimer m_sinceMessages; // since a replace last let waiting messages in
};

} // namespace editor
