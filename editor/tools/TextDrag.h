#pragma once
// Dragging and dropping text between editor windows and other programs.
//
// A drag carries the block's text, and a file holding it (UTF-8, lines joined by CR LF) for
// targets that take files. The file is made new (never an existing file or link) in the
// user's private temporary folder, which other programs of the user find too, and is deleted
// when the drag ends. A drag whose file cannot be written is abandoned: a move can then
// never take the text out of its window.
//
// The drop side takes a drag that offers copy or move and names an existing file; the file's
// text goes in at the drop point as one undoable change and becomes the marked block. The
// operation follows the modifier keys: none is the default, Ctrl copies, Shift moves, both
// link (refused). Within one window copy and move are the block commands, and the default
// only moves the caret; into another window the text is inserted, and only a move takes it
// out of the window it came from, and only when the target took it.

#include "editor/core/EditorTypes.h"

#include "platform/os/Clock.h"
#include "platform/pm/Geometry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace editor {

class TEditor2;
class TEditorModel;

// Operations as a drop reports them.
enum TDropOperation : int { doDefault = 0, doCopy = 1, doMove = 2, doLink = 3, doOther = 4 };

// The operation the modifier keys held at a drop ask for.
int DropOperation(Qt::KeyboardModifiers modifiers);

// "d" followed by the minutes, seconds and hundredths of a time, without leading zeros, and
// ".tmp" (d573.tmp at 5 minutes, 7 seconds and 3 hundredths). When a file of that name is
// there already, the drag's file is "drag0001.tmp".
QString DragTempFileName(const os2::DATETIME& time);

// The file of one drag; deleted, with its private folder, when the object goes.
class TDragFile {
public:
    TDragFile() = default;
    ~TDragFile();
    TDragFile(const TDragFile&) = delete;
    TDragFile& operator=(const TDragFile&) = delete;

    // Writes the text to a new file in the private temporary folder. False, with the error
    // text for the user ("Error creating temporary file: " or "Error writing temporary file: "
    // and the name) and nothing left behind, when the file cannot be created or written.
    bool Create(const QString& text, QString* error);
    // OS/2 form (the host path when no drive holds the folder); empty before Create succeeded.
    QString FileName() const { return m_name; }
    QString HostFileName() const { return m_hostName; }
    // Deletes the file (errors are ignored).
    void Remove();

private:
    QString m_tempName; // in the private temporary folder
    QString m_hostName;
    QString m_name;
};

// The window cell of a drop: a column above 1 is taken one less, and a row below the last
// line is that line's row.
TScreenPos DropCell(const TEditorModel& window, TScreenPos pointed);
// The text position of a window cell.
TTextPos DropTextPos(const TEditorModel& window, TScreenPos cell);

// The drop: the caret goes to the cell; within the window the block command of the
// operation runs (CopyBlock, MoveBlock), otherwise the file's text is inserted (InsertFile)
// and marked. The block stays persistent for the time of the drop. False when the text of
// another window's drag could not be inserted.
bool DropDraggedText(TEditorModel& window, TScreenPos cell, bool sameWindow, int operation,
                     const QString& os2FileName);

// The drag and drop of one editor window: it watches the window's events, starts a drag when
// the block is dragged with the right mouse button (the system's drag button), and takes
// drops. A window can also call the handlers below from its own event handlers.
class TTextDragDrop : public QObject {
    Q_OBJECT
public:
    explicit TTextDragDrop(TEditor2* window);
    ~TTextDragDrop() override;

    // Runs the system's drag and answers its result and the window that took it (nil outside
    // this program). Tests replace it.
    std::function<Qt::DropAction(QDrag* drag, QObject** target)> ExecDrag;

    // Drag query: whether a drag may start here (the block is valid).
    bool DragQuery() const;
    // Drag start to drag end: builds the drag, runs it, and cleans up. The result of the drag.
    Qt::DropAction StartDrag();
    // The drag's text and file, for the window's own drag; nil when the drag is abandoned.
    std::unique_ptr<QMimeData> PrepareDrag();
    // Drag end: after a move to another window the text leaves this one (DeleteBlock, which
    // a read-only window refuses). The file goes.
    void EndDrag(Qt::DropAction action, QObject* target);

    // Drag over (state 0 entering, 1 moving) and leaving, and the drop.
    void DragOver(QDragMoveEvent* event, int state);
    void DragLeave();
    void Drop(QDropEvent* event);

    // The drop mark, PM coordinates of the window; shown while a drop is possible.
    bool DropMarkVisible() const;
    pm::TRect DropMarkRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AcceptableSource(const QMimeData* data, Qt::DropActions actions, Qt::KeyboardModifiers modifiers,
                          QString* os2File, int* operation) const;
    TScreenPos CellAt(QPointF position) const;
    void ShowDropMark(TScreenPos cell);
    void HideDropMark();

    TEditor2* m_window;
    std::unique_ptr<TDragFile> m_file;
    QWidget* m_mark = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace editor
