#pragma once
// A drag from the file manager into the desktop window, as the platform delivers it: the
// drag items block made, the enter, a move and the drop at one point, the block given back.
#include "platform/os/DragItems.h"
#include "platform/pm/DragData.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

namespace wex::testing {

// Whether the window took the move and the drop.
struct DropOutcome {
    bool entered = false;
    bool dropped = false;
};

// The drop with whatever block there is.
inline DropOutcome DropWithBlock(QWidget* window, QPoint at, const pm::TDragData& data = pm::FileOrFolderDrag())
{
    QMimeData mime;
    mime.setData(pm::DragMimeType(), pm::EncodeDragData(data));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    DropOutcome outcome;
    outcome.entered = move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

// The file manager's drag of `path`; the sender gives its block back before the drop, as
// under X11.
inline DropOutcome DropFromFileManager(QWidget* window, const QString& path, QPoint at,
                                       const pm::TDragData& data = pm::FileOrFolderDrag())
{
    EXPECT_EQ(os2::CreateDragItemsBlock(path), os2::NO_ERROR);
    const DropOutcome outcome = DropWithBlock(window, at, data);
    EXPECT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);
    return outcome;
}

} // namespace wex::testing
