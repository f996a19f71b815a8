// Drags into and out of the container list within one program (offscreen: the drag events
// are sent as a drag would deliver them).
#include "controls/qorFileBox.h"

#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor;

namespace {

struct ShownList {
    ShownList()
    {
        form.resize(300, 200);
        list = new TQORListBox(&form);
        list->setGeometry(0, 0, 300, 200);
        list->AddNode(QStringLiteral("report.txt"), 0, nullptr);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The centre of the first entry, in viewport coordinates, and as the list's PM point.
    pm::TPoint EntryPoint() const
    {
        const pm::TRect r = list->GetItem(0)->GetRecordRect();
        return {(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2};
    }
    QPoint Viewport(pm::TPoint p) const { return pm::QtPoint(list, p) - list->viewport()->geometry().topLeft(); }

    QWidget form;
    TQORListBox* list;
};

// What a drop handler saw.
struct Seen {
    bool dropped = false;
    bool external = false;
    pm::TDragData data;
    pm::TShiftState keys = 0;
    pm::TPoint at;
    QString path;
};

// The file manager's test: a file-or-folder drag from any window but this list's.
void AcceptFileOrFolderDrags(TContainerList* list, Seen* seen)
{
    list->OnDragOver = [list](QObject*, QObject* Source, int32_t, int32_t, TContainerList::TDragState, bool& Accept) {
        const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
        Accept = drag && pm::IsFileOrFolderDrag(drag->DragData()) && !drag->StartedBy(list);
    };
    list->OnDragDrop = [seen](QObject*, QObject* Source, int32_t X, int32_t Y) {
        seen->dropped = true;
        seen->at = {X, Y};
        if (const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source)) {
            seen->external = true;
            seen->data = drag->DragData();
            seen->keys = drag->KeyState();
            drag->DraggedPath(&seen->path);
        }
    };
}

} // namespace

// The drop handler gets the drag data decoded byte for byte, the keys held at the drop
// (not those held as the drag entered), and the path from the sender's block even when the
// sender gave the block back before the drop reached the list.
TEST(ContainerListDrag, DropHandsDecodedDataAndKeysAtTheDrop)
{
    const struct {
        Qt::KeyboardModifiers atDrop;
        pm::TShiftState keys;
    } cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, pm::ssShift},
        {Qt::ControlModifier, pm::ssCtrl},
        {Qt::ShiftModifier | Qt::ControlModifier, pm::ssShift | pm::ssCtrl},
    };
    pm::TDragData sent = pm::FileOrFolderDrag();
    sent.SourceWindow = 0x3A00007; // another program's window
    sent.SourceProcess = QCoreApplication::applicationPid() + 1;
    const QByteArray bytes = pm::EncodeDragData(sent);
    QMimeData mime;
    mime.setData(pm::DragMimeType(), bytes);

    for (const auto& c : cases) {
        ShownList s;
        Seen seen;
        AcceptFileOrFolderDrags(s.list, &seen);
        const QPoint at = s.Viewport(s.EntryPoint());
        const Qt::KeyboardModifiers atEntry = c.atDrop ^ (Qt::ShiftModifier | Qt::ControlModifier);
        const QString path = QStringLiteral("C:\\DATA\\report.txt");
        ASSERT_EQ(os2::CreateDragItemsBlock(path), os2::NO_ERROR);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, atEntry);
        QApplication::sendEvent(s.list->viewport(), &enter);
        ASSERT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, atEntry);
        QApplication::sendEvent(s.list->viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, c.atDrop);
        QApplication::sendEvent(s.list->viewport(), &drop);

        ASSERT_TRUE(seen.dropped);
        ASSERT_TRUE(seen.external);
        EXPECT_EQ(pm::EncodeDragData(seen.data), bytes);
        EXPECT_EQ(seen.keys, c.keys) << int(c.atDrop);
        EXPECT_EQ(seen.at, s.EntryPoint());
        EXPECT_EQ(seen.path, path);
    }
}

// Drags without the suite's data, and drags from the list's own window, are refused by
// that test; a plain drag reaches the handlers with no drag object.
TEST(ContainerListDrag, OwnAndForeignDragsAreTold)
{
    ShownList s;
    Seen seen;
    AcceptFileOrFolderDrags(s.list, &seen);
    const QPoint at = s.Viewport(s.EntryPoint());

    pm::TDragData own = pm::FileOrFolderDrag();
    own.SourceWindow = uint64_t(s.list->effectiveWinId());
    own.SourceProcess = QCoreApplication::applicationPid();
    QMimeData ownMime;
    ownMime.setData(pm::DragMimeType(), pm::EncodeDragData(own));
    QMimeData plain;
    plain.setText(QStringLiteral("C:\\DATA\\report.txt"));
    QMimeData damaged;
    damaged.setData(pm::DragMimeType(), pm::EncodeDragData(own).chopped(1));

    for (QMimeData* mime : {&ownMime, &plain, &damaged}) {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(s.list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(s.list->viewport(), &move);
        EXPECT_FALSE(move.isAccepted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(s.list->viewport(), &leave);
    }
    QDragEnterEvent enter(at, Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(s.list->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &plain, Qt::NoButton, {});
    QApplication::sendEvent(s.list->viewport(), &drop);
    EXPECT_TRUE(seen.dropped);
    EXPECT_FALSE(seen.external);
}

// Pressing the left button and moving starts a drag in automatic mode only, asks whether it
// may, lets the start fill the data and always ends what started. The file manager's use:
// the block is made at the start and given back at the end.
TEST(ContainerListDrag, AutomaticDragRunsItsSteps)
{
    const struct {
        const char* what;
        TContainerList::TDragMode mode;
        bool may;
        bool fills;
        const char* steps;
    } cases[] = {
        {"manual", TContainerList::dmManual, true, true, ""},
        {"refused", TContainerList::dmAutomatic, false, true, "can "},
        {"nothing to drag", TContainerList::dmAutomatic, true, false, "can start "},
        {"dragged", TContainerList::dmAutomatic, true, true, "can start end "},
    };
    for (const auto& c : cases) {
        ShownList s;
        s.list->DragMode = c.mode;
        std::string steps;
        pm::TPoint asked;
        bool blockDuringDrag = false;
        s.list->OnCanDrag = [&](QObject*, int32_t X, int32_t Y, bool& Accept) {
            steps += "can ";
            asked = {X, Y};
            Accept = c.may;
        };
        s.list->OnStartDrag = [&](QObject*, pm::TDragData& DragData) {
            steps += "start ";
            if (!c.fills)
                return;
            ASSERT_EQ(os2::CreateDragItemsBlock(QStringLiteral("C:\\DATA\\report.txt")), os2::NO_ERROR);
            DragData = pm::FileOrFolderDrag();
        };
        s.list->OnEndDrag = [&](QObject*, QObject*, int32_t, int32_t) {
            steps += "end ";
            QString path;
            blockDuringDrag = os2::ReadDragItemsBlock(os2::DragItemsBlockName(), &path) == os2::NO_ERROR
                              && path == QStringLiteral("C:\\DATA\\report.txt");
            os2::ReleaseDragItemsBlock();
        };

        const QPoint press = s.Viewport(s.EntryPoint());
        const QPoint far = press + QPoint(QApplication::startDragDistance() + 1, 0);
        QMouseEvent down(QEvent::MouseButtonPress, press, s.list->viewport()->mapToGlobal(press), Qt::LeftButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(s.list->viewport(), &down);
        QMouseEvent moved(QEvent::MouseMove, far, s.list->viewport()->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(s.list->viewport(), &moved);

        EXPECT_EQ(steps, c.steps) << c.what;
        if (!steps.empty()) {
            EXPECT_EQ(asked, s.EntryPoint()) << c.what;
        }
        EXPECT_EQ(blockDuringDrag, std::string(c.steps).find("end") != std::string::npos) << c.what;
        void* base = nullptr;
        EXPECT_NE(os2::DosGetNamedSharedMem(&base, os2::SharedMemPrefix() + os2::DragItemsBlockName(), os2::PAG_READ),
                  os2::NO_ERROR)
            << c.what << ": the block outlived the drag";
    }
}
