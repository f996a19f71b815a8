// Drops on the bar: a file or folder dragged from the file manager becomes a button at the
// right end of the row. The record is appended to the program list and the bar rebuilt
// from it.
#include "panel/PanelWindow.h"

#include "panel/ProgramListWriter.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"
#include "platform/pm/Geometry.h"
#include "platform/x11/Beep.h"

#include <QDropEvent>

namespace tolvane {

namespace {

const pm::TExternalDragObject* fileOrFolderDrag(QObject* Source)
{
    const auto* drag = qobject_cast<const pm::TExternalDragObject*>(Source);
    return drag && pm::IsFileOrFolderDrag(drag->DragData()) ? drag : nullptr;
}

// A path that can stand on one line of the list and names something.
bool isRecordablePath(const QString& path)
{
    return !path.isEmpty() && !path.contains(u'\r') && !path.contains(u'\n');
}

// A folder by the suite's existence test; a drive's root, which no search finds, when the
// drive is there.
bool isFolder(const QString& path)
{
    const QString bare = path.endsWith(u'\\') ? path.chopped(1) : path;
    if (bare.size() == 2 && bare.at(1) == u':') {
        const os2::ULONG drive = os2::DriveNumber(bare);
        return drive != 0 && os2::DosQueryCurrentDir(drive, nullptr) == os2::NO_ERROR;
    }
    return os2::IsExistingFolder(bare);
}

} // namespace

void TMainForm::MainFormOnDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = fileOrFolderDrag(Source) != nullptr;
}

void TMainForm::MainFormOnDragDrop(QObject*, QObject* Source, int, int)
{
    const pm::TExternalDragObject* drag = fileOrFolderDrag(Source);
    if (!drag)
        return;
    // The path was read from the sender's block as the drag entered, and the access given
    // back then; a block that was missing or lies about its length brings nothing.
    QString path;
    if (drag->DraggedPath(&path) != os2::NO_ERROR || !isRecordablePath(path))
        return;
    // The panel shows no more than its table holds: a drop onto a full panel is refused.
    if (ProgramCount() >= MaxPanelPrograms) {
        os2::DosBeep(1000, 50);
        return;
    }
    // A folder's path grows by its "\": past a line's 255 characters the reader would cut it.
    const TPanelProgram program = DroppedProgram(path, isFolder(path));
    if (program.Path.size() > MaxProgramLine)
        return;
    // A list that cannot be written gets nothing, and the user is told; the bar is rebuilt
    // all the same.
    const os2::APIRET rc = AppendProgramRecord(ProgramListPath(), program);
    mReloadOnClick();
    if (rc != os2::NO_ERROR)
        ShowProgramListError(rc);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    const pm::TPoint p = pm::PmPoint(this, event->position().toPoint());
    bool accept = false;
    MainFormOnDragOver(this, m_incoming.Source(event), p.x, p.y, accept);
    // Taken in any case, so that the moves keep coming.
    event->accept();
    if (!accept)
        event->setDropAction(Qt::IgnoreAction);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    const pm::TPoint p = pm::PmPoint(this, event->position().toPoint());
    bool accept = false;
    MainFormOnDragOver(this, m_incoming.Source(event), p.x, p.y, accept);
    event->setAccepted(accept);
}

void TMainForm::dragLeaveEvent(QDragLeaveEvent*)
{
    m_incoming.Take();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const pm::TPoint p = pm::PmPoint(this, event->position().toPoint());
    QObject* source = m_incoming.Source(event);
    const std::unique_ptr<pm::TExternalDragObject> held = m_incoming.Take();
    MainFormOnDragDrop(this, source, p.x, p.y);
    event->acceptProposedAction();
}

} // namespace tolvane
