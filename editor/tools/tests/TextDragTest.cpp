// Dragging text between editor windows and dropping files on them, driven by the window's
// mouse and drag and drop events.
#include "editor/EditorWindow.h"
#include "editor/tools/TextDrag.h"
#include "editor/tools/tests/ToolsTestSupport.h"

#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace editor;
using editor::testing::SetText;
using editor::testing::Text;
using qor::testing::ScopedEnv;

namespace {

// An editor window that keeps its errors instead of showing them.
class Window : public TEditor2 {
public:
    // Drives text drag and drop through the events a window receives rather than through a real
    // system drag. Window wraps the editor window with a TTextDragDrop, keeps reported errors, and
    // maps a row and column to the pixel point whose drop lands there. DragDrive points the
    // runtime folder at a temporary drive, where TDragFile makes the drag's file in a private qor
    // folder. Deliver sends enter, move and drop in turn and records what each step did; tests
    // call it inside the ExecDrag hook, so a drag begun by StartDrag or by DragWithMouse's press,
    // move and release is delivered at once to the chosen window.
    explicit Window(const QStringList& lines)
    {
        // Sized and shown first, so that text positions map to pixel points when drops are aimed.
        resize(420, 300);
        show();
        SetText(*this, lines);
        // The drag and drop handler is attached to this window; the tests replace its ExecDrag to
        // deliver drags themselves.
        dragDrop = new TTextDragDrop(this);
    }
    // Errors are collected instead of shown, so a test can check the message.
    void ShowError(const QString& text) override { errors << text; }
    // The Qt position whose drop lands in front of a column of a row.
    QPoint DropPoint(int row, int column) const
    {
        // DropCell takes the cell one column left of the point, as DropCells shows, so the x of
        // column + 1 lands the drop in front of column.
        const pm::TPoint edge = ScreenPosToPoint({row, column + 1});
        const pm::TPoint cell = ScreenPosToPoint({row, column});
        // The y is the middle of the row, away from its borders; pm::QtPoint turns the point into
        // this widget's Qt coordinates.
        return pm::QtPoint(this, pm::TPoint {edge.x, cell.y + CharHeight() / 2});
    }
    TTextDragDrop* dragDrop;
    QStringList errors;
};

// A drive whose runtime folder (C:\run) holds the private temporary folder.
class DragDrive {
public:
    // The runtime folder C:\run must exist before TDragFile makes its private folder inside it.
    DragDrive() { drive.mkdir(QStringLiteral("run")); }
    // Someone else opened the private folder up: nothing may go in it.
    void SpoilPrivateFolder() const
    {
        // Mode 0777 lets every user write there, and TDragFile then refuses to use the folder.
        drive.mkdir(QStringLiteral("run/qor"));
        chmod(QFile::encodeName(drive.host(QStringLiteral("run/qor"))).constData(), 0777);
    }
    qor::testing::TempDrive drive;
    // Declared after drive, so drive is built before its host path is taken; for the object's life
    // XDG_RUNTIME_DIR names that folder.
    ScopedEnv runtime{"XDG_RUNTIME_DIR", QFile::encodeName(drive.host(QStringLiteral("run")))};
};

// What Deliver saw at each step of one drag.
struct Delivery {
    bool entered = false;
    bool markShown = false;
    pm::TRect mark;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// What the system's drag does: enter, move and drop on a window.
Delivery Deliver(Window& target, const QMimeData* data, QPoint at, Qt::KeyboardModifiers modifiers,
                 Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    Delivery d;
    // A refused enter ends the drag as the system would: no move or drop is sent.
    QDragEnterEvent enter(at, actions, data, Qt::RightButton, modifiers);
    QApplication::sendEvent(&target, &enter);
    d.entered = enter.isAccepted();
    if (!d.entered)
        return d;
    QDragMoveEvent move(at, actions, data, Qt::RightButton, modifiers);
    QApplication::sendEvent(&target, &move);
    // The mark is read after the move and before the drop, since the drop hides it again.
    d.markShown = target.dragDrop->DropMarkVisible();
    d.mark = target.dragDrop->DropMarkRect();
    QDropEvent drop(at, actions, data, Qt::RightButton, modifiers);
    QApplication::sendEvent(&target, &drop);
    d.dropped = drop.isAccepted();
    // A refused drop records no action.
    d.action = d.dropped ? drop.dropAction() : Qt::IgnoreAction;
    return d;
}

// Drags with the right mouse button held, as the user does.
void DragWithMouse(Window& source, QPoint from)
{
    // Five pixels past Qt's drag distance, so the move starts a drag.
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 5, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, source.mapToGlobal(from), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(&source, &press);
    // During the move the right button is held but no button changes, hence NoButton with
    // RightButton in the button state.
    QMouseEvent move(QEvent::MouseMove, to,
                     source.mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(&source, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, source.mapToGlobal(to), Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(&source, &release);
}

} // namespace

// The name is d followed by minutes, seconds and hundredths without zero padding: 5, 7, 3 gives
// d573.tmp and 10, 0, 5 gives d1005.tmp.
TEST(TextDrag, TemporaryFileNames)
{
    const struct {
        uint8_t minutes, seconds, hundredths;
        const char* name;
    } cases[] = {{5, 7, 3, "d573.tmp"}, {0, 0, 0, "d000.tmp"}, {59, 59, 99, "d595999.tmp"}, {10, 0, 5, "d1005.tmp"}};
    for (const auto& c : cases) {
        os2::DATETIME t;
        t.minutes = c.minutes;
        t.seconds = c.seconds;
        t.hundredths = c.hundredths;
        EXPECT_EQ(DragTempFileName(t), QLatin1String(c.name));
    }

}

TEST(TextDrag, TheFileIsMadeNewInThePrivateTemporaryFolder)
{
    DragDrive place;
    // The manual clock reads 10:05:07 and 30 milliseconds, which is 3 hundredths, so the first
    // name is d573.tmp.
    os2::ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 7, 30)));
    os2::ScopedClock useClock(&clock);
    // Held by pointer so it can be destroyed midway, showing that the file goes with it.
    auto first = std::make_unique<TDragFile>();
    TDragFile second;
    QString error;
    ASSERT_TRUE(first->Create(QStringLiteral("Привет\r\nмир"), &error)) << error.toStdString();
    // A second drag in the same hundredth takes the other name.
    ASSERT_TRUE(second.Create(QStringLiteral("x"), &error));
    EXPECT_EQ(first->FileName(), QStringLiteral("C:\\run\\qor\\d573.tmp"));
    // The fallback name is drag0001.tmp in the same folder.
    EXPECT_EQ(second.FileName(), QStringLiteral("C:\\run\\qor\\drag0001.tmp"));
    EXPECT_EQ(first->HostFileName(), place.drive.host(QStringLiteral("run/qor/d573.tmp")));
    // The text is written as UTF-8 with its CR LF kept.
    EXPECT_EQ(place.drive.read(QStringLiteral("run/qor/d573.tmp")), QStringLiteral("Привет\r\nмир").toUtf8());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(first->HostFileName()).constData(), &st), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Both names taken: the user is told which file failed, and nothing is touched.
    TDragFile third;
    EXPECT_FALSE(third.Create(QStringLiteral("y"), &error));
    // The error names the last name tried, the fallback.
    EXPECT_EQ(error, QStringLiteral("Error creating temporary file: C:\\run\\qor\\drag0001.tmp"));
    EXPECT_TRUE(third.FileName().isEmpty());
    EXPECT_EQ(place.drive.read(QStringLiteral("run/qor/drag0001.tmp")), QByteArray("x"));

    // Destroying a TDragFile removes its file, while the other one's file stays.
    first.reset();
    EXPECT_FALSE(place.drive.exists(QStringLiteral("run/qor/d573.tmp")));
    EXPECT_TRUE(QFileInfo::exists(second.HostFileName()));
}

TEST(TextDrag, NoFileGoesIntoAPrivateFolderSomeoneElseOpened)
{
    DragDrive place;
    place.SpoilPrivateFolder();
    TDragFile failed;
    QString error;
    // A folder open to others is refused; the error shows the d name taken from the clock.
    EXPECT_FALSE(failed.Create(QStringLiteral("x"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error creating temporary file: C:\\run\\qor\\d"))) << error.toStdString();
    EXPECT_TRUE(failed.FileName().isEmpty());
    // The folder is left empty.
    EXPECT_EQ(QDir(place.drive.host(QStringLiteral("run/qor"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
}

TEST(TextDrag, DropCells)
{
    Window w({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const struct {
        TScreenPos pointed;
        TScreenPos cell;
    } cases[] = {
        {{1, 1}, {1, 1}}, {{1, 2}, {1, 1}}, {{2, 5}, {2, 4}}, {{9, 3}, {3, 2}}, {{0, 0}, {1, 1}},
    };
    // Rows below the text clamp to the last row and positions before the first to row 1, column 1;
    // otherwise the cell is one column left of the one pointed at, as 2,5 becomes 2,4.
    for (const auto& c : cases)
        EXPECT_EQ(DropCell(w, c.pointed), c.cell);
}

TEST(TextDrag, CopyAndMoveBetweenTwoWindows)
{
    DragDrive place;
    const struct {
        Qt::KeyboardModifiers modifiers;
        QStringList source;
        Qt::DropAction action;
    } cases[] = {
        {Qt::ControlModifier, {QStringLiteral("Hello world")}, Qt::CopyAction},
        {Qt::ShiftModifier, {QStringLiteral("Hello")}, Qt::MoveAction},
        {Qt::NoModifier, {QStringLiteral("Hello world")}, Qt::CopyAction}, // the default keeps it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        Window a({QStringLiteral("Hello world")});
        Window b({QStringLiteral("abc"), QStringLiteral("def")});
        // Columns 7 to 12 mark world, the end column lying just past its last letter.
        a.SetBlockBeginAt({1, 7});
        a.SetBlockEndAt({1, 12});
        Delivery d;
        QString dragFile;
        // The hook runs the drag itself: it notes the drag file while the drag exists, delivers to
        // b at row 1 column 2, and names b as the target.
        a.dragDrop->ExecDrag = [&](QDrag* drag, QObject** target) {
            dragFile = a.DragFileName;
            d = Deliver(b, drag->mimeData(), b.DropPoint(1, 2), c.modifiers);
            *target = &b;
            return d.action;
        };
        // The press is at column 8, inside the block, so the drag carries the block.
        DragWithMouse(a, a.DropPoint(1, 8));

        EXPECT_TRUE(d.entered);
        EXPECT_TRUE(d.markShown);
        // The drop mark is one pixel left of the target cell and one character tall.
        EXPECT_EQ(d.mark.Left, b.ScreenPosToPoint({1, 2}).x - 1);
        EXPECT_EQ(d.mark.Height(), b.CharHeight());
        EXPECT_FALSE(b.dragDrop->DropMarkVisible());
        // Ctrl copies, Shift moves, and no key copies.
        EXPECT_EQ(d.action, c.action);
        // world lands between a and bc in every case.
        EXPECT_EQ(Text(b), (QStringList {QStringLiteral("aworldbc"), QStringLiteral("def")}));
        // The dropped text is the marked block, the caret at its start.
        EXPECT_EQ(b.CaretPos, (TTextPos {1, 2}));
        QString block;
        int size = 0;
        ASSERT_TRUE(b.BlockBuffer(block, size));
        EXPECT_EQ(block, QStringLiteral("world"));
        // The dropped block is not made persistent.
        EXPECT_FALSE(b.EditOptions & eoPersistentBlock);
        // Only the move takes the block out of the source window.
        EXPECT_EQ(Text(a), c.source);
        // The drag's file is gone with the drag.
        EXPECT_FALSE(dragFile.isEmpty());
        // The drag file's path is mapped to the host to check that the file was removed.
        EXPECT_FALSE(QFileInfo::exists(os2::ToHostPath(dragFile)));
        EXPECT_TRUE(a.DragFileName.isEmpty());
    }
}

TEST(TextDrag, AMoveNobodyTookLeavesTheText)
{
    DragDrive place;
    Window a({QStringLiteral("Hello world")});
    Window readOnly({QStringLiteral("abc")});
    readOnly.SetReadOnly(true);
    a.SetBlockBeginAt({1, 1});
    a.SetBlockEndAt({1, 6});
    Delivery d;
    a.dragDrop->ExecDrag = [&](QDrag* drag, QObject** target) {
        // A read-only window refuses the enter, so no drop happens.
        d = Deliver(readOnly, drag->mimeData(), readOnly.DropPoint(1, 1), Qt::ShiftModifier);
        *target = &readOnly;
        return d.action;
    };
    // StartDrag runs the drag without the mouse and returns the final action.
    EXPECT_EQ(a.dragDrop->StartDrag(), Qt::IgnoreAction);
    EXPECT_FALSE(d.entered);
    // Even a move leaves the source text, since nobody took it.
    EXPECT_EQ(Text(a), QStringList {QStringLiteral("Hello world")});
    EXPECT_EQ(Text(readOnly), QStringList {QStringLiteral("abc")});

    // A drag whose file cannot be written never starts.
    place.SpoilPrivateFolder();
    bool ran = false;
    // The hook would report a move if it ran, but StartDrag never calls it once creating the file
    // fails.
    a.dragDrop->ExecDrag = [&](QDrag*, QObject**) {
        ran = true;
        return Qt::MoveAction;
    };
    EXPECT_EQ(a.dragDrop->StartDrag(), Qt::IgnoreAction);
    EXPECT_FALSE(ran);
    // Exactly one error is reported, naming the private folder.
    ASSERT_EQ(a.errors.size(), 1);
    EXPECT_TRUE(a.errors.front().startsWith(QStringLiteral("Error creating temporary file: C:\\run\\qor\\")));
    EXPECT_EQ(Text(a), QStringList {QStringLiteral("Hello world")});

    // Without a block nothing is dragged.
    a.Deselect();
    // DragQuery says whether there is anything to drag.
    EXPECT_FALSE(a.dragDrop->DragQuery());
    EXPECT_EQ(a.dragDrop->StartDrag(), Qt::IgnoreAction);
}

TEST(TextDrag, WithinOneWindowTheBlockCommandsRun)
{
    DragDrive place;
    const struct {
        Qt::KeyboardModifiers modifiers;
        QStringList text;
    } cases[] = {
        {Qt::ControlModifier, {QStringLiteral("one two"), QStringLiteral("thoneree")}},
        {Qt::ShiftModifier, {QStringLiteral(" two"), QStringLiteral("thoneree")}},
        {Qt::NoModifier, {QStringLiteral("one two"), QStringLiteral("three")}}, // only the caret moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        Window a({QStringLiteral("one two"), QStringLiteral("three")});
        // Columns 1 to 4 mark one.
        a.SetBlockBeginAt({1, 1});
        a.SetBlockEndAt({1, 4});
        a.dragDrop->ExecDrag = [&](QDrag* drag, QObject** target) {
            // Dropped on the same window at row 2 column 3, between th and ree.
            const Delivery d = Deliver(a, drag->mimeData(), a.DropPoint(2, 3), c.modifiers);
            *target = &a;
            return d.action;
        };
        a.dragDrop->StartDrag();
        // Ctrl copies the block there, Shift moves it and leaves the space that followed it, and
        // no key moves only the caret.
        EXPECT_EQ(Text(a), c.text);
        // The caret ends at the drop point in every case.
        EXPECT_EQ(a.CaretPos, (TTextPos {2, 3}));
        EXPECT_FALSE(a.EditOptions & eoPersistentBlock);
    }
}

TEST(TextDrag, ADroppedFileGoesInAtTheDropPoint)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("note.txt"), "first\r\nsecond");
    Window w({QStringLiteral("abc"), QStringLiteral("xyz")});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(drive.host(QStringLiteral("note.txt")))});

    // Below the last line counts as the last line.
    const Delivery d = Deliver(w, &data, w.DropPoint(7, 1), Qt::NoModifier, Qt::CopyAction);
    // Only a copy is offered for a file, and the drop takes it.
    EXPECT_TRUE(d.dropped);
    EXPECT_EQ(d.action, Qt::CopyAction);
    // Row 7 lies below the text and lands at row 2 column 1; the file's CR LF splits it into
    // lines, so second ends up joined to xyz.
    EXPECT_EQ(Text(w), (QStringList {QStringLiteral("abc"), QStringLiteral("first"), QStringLiteral("secondxyz")}));
    // Inserting a file marks the window modified.
    EXPECT_TRUE(w.Modified);

    // A link, a missing file, a text without a file: refused, nothing changes.
    const QStringList before = Text(w);
    // Ctrl with Shift asks for a link, which is refused at enter.
    EXPECT_FALSE(Deliver(w, &data, w.DropPoint(1, 1), Qt::ControlModifier | Qt::ShiftModifier).entered);
    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(drive.host(QStringLiteral("gone.txt")))});
    // A URL naming no existing file is refused.
    EXPECT_FALSE(Deliver(w, &missing, w.DropPoint(1, 1), Qt::NoModifier).entered);
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("plain"));
    // Text with no URL is refused.
    EXPECT_FALSE(Deliver(w, &textOnly, w.DropPoint(1, 1), Qt::NoModifier).entered);
    EXPECT_EQ(Text(w), before);

    // A file named with a byte that is no UTF-8, as another program's URL names it.
    drive.writeRaw("n\xff.txt", "raw");
    QMimeData raw;
    // The URL percent-encodes the root path, keeping its slashes, and escapes the 0xFF byte as
    // %FF, so the file is found by its raw bytes.
    raw.setUrls({QUrl::fromEncoded("file://" + QFile::encodeName(drive.root()).toPercentEncoding("/") + "/n%FF.txt")});
    EXPECT_TRUE(Deliver(w, &raw, w.DropPoint(1, 1), Qt::NoModifier, Qt::CopyAction).dropped);
    // The file's text goes in at row 1 column 1, in front of abc.
    EXPECT_EQ(Text(w).value(0), QStringLiteral("rawabc"));
}
