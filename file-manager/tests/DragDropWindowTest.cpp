// The file list as a drag source and a drop target: the drag item block of the current
// item, which drags it takes, and what copy, move and link drops do. Drags arrive as the
// platform delivers them to the list (enter, move, drop).
#include "file-manager/tests/ItemCommandsFixture.h"

#include "controls/ListBox.h"
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/pm/DragData.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::WithoutModal;

namespace {

// The bytes of the drag item block, "" when there is none.
QByteArray BlockBytes()
{
    void* base = nullptr;
    if (os2::DosGetNamedSharedMem(&base, os2::SharedMemPrefix() + os2::DragItemsBlockName(), os2::PAG_READ)
        != os2::NO_ERROR)
        return {};
    QByteArray bytes(int(os2::SharedMemSize(base)), '\0');
    EXPECT_EQ(os2::ReadSharedMem(base, 0, bytes.data(), os2::ULONG(bytes.size())), os2::NO_ERROR);
    os2::DosFreeMem(base);
    return bytes;
}

// Another program's file-or-folder drag.
pm::TDragData FromAnotherProgram()
{
    pm::TDragData data = pm::FileOrFolderDrag();
    data.SourceWindow = 0x3A00007;
    data.SourceProcess = QCoreApplication::applicationPid() + 1;
    return data;
}

// A drag of `path` (in the sender's block while it lasts) entering the list, moved over it
// and dropped with `keys`; whether the list took it while it moved over.
bool DragOnto(TMainForm* form, const QString& path, const pm::TDragData& data, Qt::KeyboardModifiers keys = {})
{
    QWidget* target = form->vFiles->viewport();
    const QPointF at(5, 5);
    QMimeData mime;
    mime.setData(pm::DragMimeType(), pm::EncodeDragData(data));
    EXPECT_EQ(os2::CreateDragItemsBlock(path), os2::NO_ERROR);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    // The sender's drag is over before the receiver handles the drop.
    EXPECT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, keys);
    QApplication::sendEvent(target, &drop);
    return move.isAccepted();
}

QByteArray ShortcutBytes(const char* type, const QString& object, const QString& work)
{
    return "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n" + QByteArray(type) + "\r\n"
        + object.toUtf8() + "\r\n" + work.toUtf8() + "\r\n\r\n";
}

} // namespace

// The block holds the count 1, the length and the path of the current item, exactly 5 + L
// bytes; it is given back when the drag ends. A path over 255 characters starts no drag.
TEST(DragDropWindow, DragItemBlockOfTheCurrentItem)
{
    const QString long247(247, u'x');
    const struct {
        const char* folder;
        QString item;
        QByteArray bytes; // "" when no drag starts
    } cases[] = {
        {"C:\\", QStringLiteral("A"), QByteArray::fromHex("0100000004") + "C:\\A"},
        {"C:\\Work", long247, QByteArray::fromHex("01000000ff") + "C:\\Work\\" + long247.toLatin1()},
        {"C:\\Work", long247 + u'y', QByteArray()},
    };
    for (const auto& c : cases) {
        ItemDrive drive;
        drive.mkdir(QStringLiteral("A"));
        drive.write(QStringLiteral("Work/") + c.item, "x");
        ItemWindow w(QLatin1String(c.folder));
        w.select(c.item);
        bool canDrag = false;
        w->vFilesOnCanDrag(5, 5, canDrag);
        EXPECT_TRUE(canDrag);

        pm::TDragData data;
        if (c.bytes.isEmpty()) {
            const Shown box = MessageBoxOf([&] { w->vFilesOnStartDrag(data); });
            EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
            EXPECT_TRUE(data.IsEmpty());
            EXPECT_EQ(BlockBytes(), QByteArray());
            continue;
        }
        w->vFilesOnStartDrag(data);
        EXPECT_EQ(data, pm::FileOrFolderDrag());
        EXPECT_EQ(BlockBytes(), c.bytes) << c.folder;
        w->vFilesOnEndDrag(nullptr, 0, 0);
        EXPECT_EQ(BlockBytes(), QByteArray());
    }
}

// A drag never starts from an empty list.
TEST(DragDropWindow, NoDragFromAnEmptyList)
{
    ItemDrive drive;
    ItemWindow w;
    ASSERT_EQ(w->vFiles->GetCount(), 0);
    bool canDrag = true;
    w->vFilesOnCanDrag(5, 5, canDrag);
    EXPECT_FALSE(canDrag);
}

// Only the suite's file-or-folder drag of another window is taken: never one of this
// window, nor one whose kind or type text differs (in the case of a letter only), nor a
// drag without the suite's data.
TEST(DragDropWindow, WhichDragsAreTaken)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/report.txt"), "r");
    ItemWindow w;
    ItemWindow other(QStringLiteral("C:\\DATA"));
    DropJobs recorded(w.form.get());

    pm::TDragData own = pm::FileOrFolderDrag();
    pm::ExecDrag(w->vFiles, own);
    pm::TDragData otherBrenvik = pm::FileOrFolderDrag();
    pm::ExecDrag(other->vFiles, otherBrenvik);
    pm::TDragData kind3 = FromAnotherProgram();
    kind3.Kind = 3;
    pm::TDragData lowerCase = FromAnotherProgram();
    lowerCase.Type = QStringLiteral("file or folder to copy");
    const struct {
        const char* what;
        pm::TDragData data;
        bool taken;
    } cases[] = {
        {"this window", own, false},
        {"another Brenvik", otherBrenvik, true},
        {"another program", FromAnotherProgram(), true},
        {"kind 3", kind3, false},
        {"type text in another case", lowerCase, false},
    };
    for (const auto& c : cases) {
        recorded.jobs.clear();
        EXPECT_EQ(DragOnto(w.form.get(), QStringLiteral("C:\\DATA\\report.txt"), c.data), c.taken) << c.what;
        EXPECT_EQ(recorded.jobs.size(), c.taken ? 1 : 0) << c.what;
    }

    // A drag without the suite's data.
    QMimeData plain;
    plain.setText(QStringLiteral("C:\\DATA\\report.txt"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(w->vFiles->viewport(), &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(w->vFiles->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
}

// A copy (no key, or Ctrl alone) or a move (Shift) of the dropped item into the listed
// folder: the case holds that item alone, whatever it held before.
TEST(DragDropWindow, CopyAndMoveDrops)
{
    const struct {
        Qt::KeyboardModifiers keys;
        const char* op;
        const char* title;
    } cases[] = {
        {Qt::NoModifier, "0", "Копирование"},
        {Qt::ControlModifier, "0", "Копирование"},
        {Qt::ShiftModifier, "1", "Перемещение"},
    };
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/report.txt"), "r");
    drive.mkdir(QStringLiteral("BACK"));
    ItemWindow w(QStringLiteral("C:\\BACK"));
    DropJobs recorded(w.form.get());
    for (const auto& c : cases) {
        recorded.jobs.clear();
        w->l_case->Add(QStringLiteral("C:\\Work\\earlier.txt"));
        EXPECT_TRUE(DragOnto(w.form.get(), QStringLiteral("C:\\DATA\\report.txt"), FromAnotherProgram(), c.keys));
        const QStringList job{QLatin1String(c.op), QString::fromUtf8(c.title), QStringLiteral("C:\\BACK\\"),
                              QStringLiteral("C:\\DATA\\report.txt")};
        EXPECT_EQ(recorded.jobs, QList<QStringList>{job}) << int(c.keys);
        w->l_case->ClearItems();
    }
}

// Copying or moving an item into the folder that holds it, or a folder into itself or a
// folder below it, is refused with the paste refusal; the case stays. A folder whose name
// only begins like the dropped one's takes it.
TEST(DragDropWindow, DropOntoItselfIsRefused)
{
    const struct {
        const char* listed;
        const char* dropped;
        Qt::KeyboardModifiers keys;
        bool refused;
    } cases[] = {
        {"C:\\DATA", "C:\\DATA\\report.txt", Qt::NoModifier, true},
        {"C:\\DATA", "C:\\data\\report.txt", Qt::ShiftModifier, true},
        {"C:\\DATA\\Sub", "C:\\DATA\\Sub", Qt::NoModifier, true},
        {"C:\\DATA\\Sub\\Deep", "C:\\DATA\\Sub", Qt::ShiftModifier, true},
        {"C:\\DATA\\Sub2", "C:\\DATA\\Sub", Qt::NoModifier, false},
    };
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/report.txt"), "r");
    drive.mkdir(QStringLiteral("DATA/Sub/Deep"));
    drive.mkdir(QStringLiteral("DATA/Sub2"));
    for (const auto& c : cases) {
        ItemWindow w(QLatin1String(c.listed));
        DropJobs recorded(w.form.get());
        w->l_case->Add(QStringLiteral("C:\\Work\\earlier.txt"));
        if (c.refused) {
            const Shown box = MessageBoxOf(
                [&] { DragOnto(w.form.get(), QLatin1String(c.dropped), FromAnotherProgram(), c.keys); });
            EXPECT_EQ(box.caption, QStringLiteral("Неизвестная ошибка")) << c.dropped;
            EXPECT_EQ(box.text, QStringLiteral("\r\nНеизвестная ошибка")) << c.dropped;
            EXPECT_TRUE(recorded.jobs.isEmpty()) << c.dropped;
            EXPECT_EQ(w->l_case->Count(), 1);
        } else {
            DragOnto(w.form.get(), QLatin1String(c.dropped), FromAnotherProgram(), c.keys);
            EXPECT_EQ(recorded.jobs.size(), 1) << c.dropped;
        }
    }
}

// Ctrl and Shift write a shortcut file in the listed folder, never in place of a file:
// a folder gets "[name]" of type FOLDER, anything else its name up to the first "." of
// type APP; a name taken passes on to "name (2)". No job runs.
TEST(DragDropWindow, LinkDrops)
{
    const struct {
        const char* dropped;
        const char* written;
        QByteArray bytes;
    } cases[] = {
        {"C:\\WORK", "BACK/[WORK]", ShortcutBytes("FOLDER", "C:\\WORK\\", "C:\\WORK\\")},
        {"C:\\APPS\\TOOL.EXE", "BACK/TOOL", ShortcutBytes("APP", "C:\\APPS\\TOOL.EXE", "C:\\APPS\\")},
        {"C:\\APPS\\archive.tar.gz", "BACK/archive", ShortcutBytes("APP", "C:\\APPS\\archive.tar.gz", "C:\\APPS\\")},
        {"C:\\APPS\\README", "BACK/README", ShortcutBytes("APP", "C:\\APPS\\README", "C:\\APPS\\")},
        {"C:\\APPS\\Makefile.am", "BACK/Makefile (2)", ShortcutBytes("APP", "C:\\APPS\\Makefile.am", "C:\\APPS\\")},
    };
    ItemDrive drive;
    drive.mkdir(QStringLiteral("WORK"));
    for (const char* name : {"TOOL.EXE", "archive.tar.gz", "README", "Makefile.am"})
        drive.write(QStringLiteral("APPS/") + QLatin1String(name), "x");
    drive.write(QStringLiteral("BACK/Makefile"), "all:\n");
    ItemWindow w(QStringLiteral("C:\\BACK"));
    DropJobs recorded(w.form.get());
    for (const auto& c : cases) {
        EXPECT_TRUE(DragOnto(w.form.get(), QLatin1String(c.dropped), FromAnotherProgram(),
                             Qt::ShiftModifier | Qt::ControlModifier));
        EXPECT_EQ(drive.read(QLatin1String(c.written)), c.bytes) << c.dropped;
    }
    EXPECT_EQ(drive.read(QStringLiteral("BACK/Makefile")), QByteArray("all:\n"));
    EXPECT_TRUE(recorded.jobs.isEmpty());
}

// A shortcut that cannot be written is reported with its name and the code.
TEST(DragDropWindow, LinkDropWriteErrorIsReported)
{
    ItemDrive drive;
    drive.write(QStringLiteral("APPS/TOOL.EXE"), "x");
    drive.mkdir(QStringLiteral("BACK"));
    ItemWindow w(QStringLiteral("C:\\BACK"));
    ASSERT_EQ(::chmod(drive.host(QStringLiteral("BACK")).toLocal8Bit().constData(), 0555), 0);
    Shown box;
    {
        qor::testing::AsUnprivilegedUser user;
        box = MessageBoxOf([&] {
            DragOnto(w.form.get(), QStringLiteral("C:\\APPS\\TOOL.EXE"), FromAnotherProgram(),
                     Qt::ShiftModifier | Qt::ControlModifier);
        });
    }
    ::chmod(drive.host(QStringLiteral("BACK")).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Не удается записать ярлык.\r\nC:\\BACK\\TOOL\r\nКод ошибки: ")))
        << box.text.toStdString();
    EXPECT_FALSE(drive.exists(QStringLiteral("BACK/TOOL")));
}
