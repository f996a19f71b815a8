#include "controls/qorFileBox.h"

#include "platform/pm/SysColors.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qor;
using pm::TPoint;
using qor::testing::TempDrive;

namespace {

// C:\Work holds two folders and files of several extensions; C:\Work\Data one file.
void MakeWorkTree(const TempDrive& drive)
{
    drive.mkdir(QStringLiteral("Work/Data"));
    drive.mkdir(QStringLiteral("Work/alpha"));
    drive.write(QStringLiteral("Work/Data/inner.txt"), "x");
    for (const char* name : {"a.bmp", "b.BMP", "c.bmpx", "x.c", "y.cp", "z.cpp", "noext", ".profile"})
        drive.write(QStringLiteral("Work/") + QLatin1String(name), "x");
}

QStringList Captions(const TQORListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << list.GetItem(i)->GetCaption();
    return out;
}

QStringList Folders(const TQORListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->IsFolder)
            out << list.GetItem(i)->GetCaption();
    return out;
}

// What the container shows, in its order.
QStringList RecordCaptions(const TQORListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.RecordCount(); ++i)
        out << list.RecordAt(i)->caption;
    return out;
}

// A shown list with its two linked edit fields.
struct Browser {
    Browser()
    {
        form.resize(420, 360);
        list = new TQORListBox(&form);
        list->setGeometry(0, 0, 400, 300);
        name = new QLineEdit(&form);
        name->move(0, 310);
        path = new QLineEdit(&form);
        path->move(200, 310);
        list->SetSelectedName(name);
        list->SetSelectedPath(path);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    int IndexOf(const QString& caption) const { return int(Captions(*list).indexOf(caption)); }

    // The centre of an entry's text, as a point of the list's viewport.
    QPoint At(const QString& caption) const
    {
        const pm::TRect r = list->QueryRecordRect(list->GetItem(IndexOf(caption))->Record(), pm::CMA_TEXT);
        EXPECT_FALSE(r.IsEmpty()) << caption.toStdString();
        return pm::QtPoint(list, TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2})
            - list->viewport()->geometry().topLeft();
    }

    QWidget form;
    TQORListBox* list;
    QLineEdit* name;
    QLineEdit* path;
};

} // namespace

TEST(QORListBox, Defaults)
{
    TQORListBox list;
    EXPECT_EQ(list.objectName(), QStringLiteral("ListView"));
    EXPECT_EQ(list.size(), QSize(150, 150));
    EXPECT_EQ(list.BitmapSize, QSize(16, 18));
    EXPECT_EQ(list.BorderStyle(), TQORListBox::bsSingle);
    EXPECT_EQ(list.Mask(), QStringLiteral("*.*"));
    EXPECT_EQ(list.Path(), QString());
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItemIndex(), -1);
    EXPECT_EQ(pm::ColorOf(&list), pm::clWindow);
}

// Subfolders first, then files, each in the order the search returns them; never "."
// or "..", hidden entries included.
TEST(QORListBox, ListsFoldersThenFiles)
{
    TempDrive drive;
    MakeWorkTree(drive);
    TQORListBox list;
    list.SetPath(QStringLiteral("C:\\Work"));
    EXPECT_EQ(Captions(list), (QStringList{"alpha", "Data", ".profile", "a.bmp", "b.BMP", "c.bmpx", "noext",
                                           "x.c", "y.cp", "z.cpp"}));
    EXPECT_EQ(Folders(list), (QStringList{"alpha", "Data"}));
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetItem(i)->Index(), i);
        EXPECT_EQ(list.GetItem(i)->Value, 0);
    }
}

// At a drive root the first entry the search returns is a folder like any other.
TEST(QORListBox, DriveRootListsItsFirstFolderWithTheOthers)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Aaa"));
    drive.mkdir(QStringLiteral("Zed"));
    drive.write(QStringLiteral("b.txt"), "x");
    TQORListBox list;
    list.SetPath(QStringLiteral("C:\\"));
    EXPECT_EQ(Captions(list), (QStringList{"Aaa", "Zed", "b.txt"}));
    EXPECT_EQ(Folders(list), (QStringList{"Aaa", "Zed"}));
}

TEST(QORListBox, MaskMatchesExtensionsAsText)
{
    const struct { const char* mask; QStringList files; } cases[] = {
        {"*.*", {".profile", "a.bmp", "b.BMP", "c.bmpx", "noext", "x.c", "y.cp", "z.cpp"}},
        {"*.bmp", {"a.bmp", "b.BMP"}},
        {"*.BMP", {}},                         // the extension is made small, the mask is not
        {"*.cpp", {"x.c", "y.cp", "z.cpp"}},    // ".c" and ".cp" occur in "*.cpp"
        {"*.txt;*.bmpx", {"a.bmp", "b.BMP", "c.bmpx"}},
        {"*", {}},                             // a name without a dot only with "*.*"
    };
    TempDrive drive;
    MakeWorkTree(drive);
    TQORListBox list;
    list.SetPath(QStringLiteral("C:\\Work\\"));
    for (const auto& c : cases) {
        list.SetMask(QLatin1String(c.mask));
        EXPECT_EQ(list.Mask(), QLatin1String(c.mask));
        QStringList expected{"alpha", "Data"};
        expected += c.files;
        EXPECT_EQ(Captions(list), expected) << c.mask;
    }
}

TEST(QORListBox, SetPathAndSetMaskIgnoreWhatChangesNothing)
{
    TempDrive drive;
    MakeWorkTree(drive);
    drive.mkdir(QStringLiteral("empty"));
    QTemporaryDir emptyRoot;
    qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%2").arg(drive.root(), emptyRoot.path()).toUtf8());

    TQORListBox list;
    QLineEdit path;
    list.SetSelectedPath(&path);
    list.SetPath(QStringLiteral("C:\\Work"));
    EXPECT_EQ(path.text(), QStringLiteral("C:\\Work"));
    const int count = list.GetCount();
    drive.write(QStringLiteral("Work/later.txt"), "x");

    list.SetPath(QStringLiteral("C:\\Work"));        // the same folder is not read again
    EXPECT_EQ(list.GetCount(), count);
    list.SetMask(QStringLiteral("*.*"));             // nor with the same mask
    EXPECT_EQ(list.GetCount(), count);
    for (const char* ignored : {"C:\\Nowhere", "D:\\", "C:\\Work\\a.bmp", "Q:\\"}) {
        list.SetPath(QLatin1String(ignored));
        EXPECT_EQ(list.Path(), QStringLiteral("C:\\Work")) << ignored;
        EXPECT_EQ(list.GetCount(), count) << ignored;
    }
    // An empty subfolder still has "." and "..": it can be entered and lists nothing.
    list.SetPath(QStringLiteral("C:\\empty"));
    EXPECT_EQ(list.Path(), QStringLiteral("C:\\empty"));
    EXPECT_EQ(list.GetCount(), 0);
    // The same folder spelled with a final "\" is another path: read again.
    list.SetPath(QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(list.GetCount(), count + 1);
    EXPECT_EQ(path.text(), QStringLiteral("C:\\Work\\"));
    // A path the suite could not hold whole is refused, not cut.
    list.SetPath(QStringLiteral("C:\\") + QString(300, QLatin1Char('x')));
    EXPECT_EQ(list.Path(), QStringLiteral("C:\\Work\\"));
}

TEST(QORListBox, OpenFolderItemAppendsTheFolder)
{
    TempDrive drive;
    MakeWorkTree(drive);
    for (const char* start : {"C:\\Work", "C:\\Work\\"}) {
        TQORListBox list;
        QLineEdit path;
        list.SetSelectedPath(&path);
        list.SetPath(QLatin1String(start));
        EXPECT_FALSE(list.OpenFolderItem(int(Captions(list).indexOf(QStringLiteral("a.bmp")))));
        EXPECT_EQ(list.Path(), QLatin1String(start));
        EXPECT_TRUE(list.OpenFolderItem(int(Captions(list).indexOf(QStringLiteral("Data")))));
        EXPECT_EQ(list.Path(), QStringLiteral("C:\\Work\\Data\\"));
        EXPECT_EQ(path.text(), QStringLiteral("C:\\Work\\Data\\"));
        EXPECT_EQ(Captions(list), QStringList{"inner.txt"});
    }
}

// Enter and double click open a folder entry in place; the event then names no entry of
// the old listing. A file entry is reported by its index and nothing else changes.
TEST(QORListBox, EnteringEntries)
{
    TempDrive drive;
    MakeWorkTree(drive);
    Browser b;
    b.list->SetPath(QStringLiteral("C:\\Work"));
    std::vector<int> selected;
    b.list->OnItemSelect = [&](QObject* sender, int32_t index) {
        EXPECT_EQ(sender, b.list);
        selected.push_back(index);
    };

    const int file = b.IndexOf(QStringLiteral("y.cp"));
    QTest::mouseDClick(b.list->viewport(), Qt::LeftButton, {}, b.At(QStringLiteral("y.cp")));
    EXPECT_EQ(selected, std::vector<int>{file});
    EXPECT_EQ(b.list->Path(), QStringLiteral("C:\\Work"));
    EXPECT_EQ(b.name->text(), QStringLiteral("y.cp"));

    QTest::mouseDClick(b.list->viewport(), Qt::LeftButton, {}, b.At(QStringLiteral("Data")));
    EXPECT_EQ(selected, (std::vector<int>{file, -1}));
    EXPECT_EQ(b.list->Path(), QStringLiteral("C:\\Work\\Data\\"));
    EXPECT_EQ(b.path->text(), QStringLiteral("C:\\Work\\Data\\"));
    EXPECT_EQ(Captions(*b.list), QStringList{"inner.txt"});
    EXPECT_EQ(RecordCaptions(*b.list), QStringList{"inner.txt"});

    // Enter on the cursored entry.
    b.list->SetPath(QStringLiteral("C:\\Work"));
    b.list->setFocus();
    QTest::mouseClick(b.list->viewport(), Qt::LeftButton, {}, b.At(QStringLiteral("alpha")));
    QTest::keyClick(b.list, Qt::Key_Return);
    EXPECT_EQ(selected.back(), -1);
    EXPECT_EQ(b.list->Path(), QStringLiteral("C:\\Work\\alpha\\"));
    EXPECT_EQ(b.list->GetCount(), 0);
}

// After every listing one entry is current, for the keys and a screen reader, and nothing
// is selected by it (the name field stays as it was): the first entry, or after a move up
// the folder left. Read again after a change on the disk, the list keeps its current entry.
TEST(QORListBox, AfterEveryListingAnEntryIsCurrent)
{
    TempDrive drive;
    MakeWorkTree(drive);
    drive.mkdir(QStringLiteral("Work/Data/Deep"));
    Browser b;
    b.list->setFocus();
    const struct {
        const char* step;
        std::function<void()> run;
        const char* current;
        const char* selected = nullptr;
    } steps[] = {
        {"listed", [&] { b.list->SetPath(QStringLiteral("C:\\Work")); }, "alpha"},
        {"entered", [&] { b.list->OpenFolderItem(b.IndexOf(QStringLiteral("Data"))); }, "Deep"},
        {"up", [&] { b.list->SetPath(QStringLiteral("C:\\Work\\")); }, "Data"},
        {"another mask", [&] { b.list->SetMask(QStringLiteral("*.bmp")); }, "alpha"},
        {"up to the root", [&] { b.list->SetPath(QStringLiteral("C:\\")); }, "Work"},
        {"down again", [&] { b.list->SetPath(QStringLiteral("C:\\Work\\Data")); }, "Deep"},
        {"read again", [&] {
             b.list->SetMask(QStringLiteral("*.*"));
             // An arrow moves on from the current entry, as from any, and selects where it lands.
             QTest::keyClick(b.list, Qt::Key_Down);
             ASSERT_EQ(b.list->GetItemIndex(), b.IndexOf(QStringLiteral("inner.txt")));
             ASSERT_EQ(b.list->GetCursorIndex(), b.IndexOf(QStringLiteral("inner.txt")));
             drive.write(QStringLiteral("Work/Data/later.txt"), "x");
             ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return b.IndexOf(QStringLiteral("later.txt")) >= 0; }));
         }, "inner.txt", "inner.txt"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        const int current = b.IndexOf(QLatin1String(s.current));
        ASSERT_GE(current, 0);
        EXPECT_EQ(b.list->GetCursorIndex(), current);
        EXPECT_EQ(b.list->currentIndex().row(), current);
        EXPECT_EQ(b.list->GetItemIndex(), s.selected ? b.IndexOf(QLatin1String(s.selected)) : -1);
        EXPECT_EQ(b.name->text(), QString());
    }
}

// Either button on an entry selects it and names it; empty space changes nothing.
TEST(QORListBox, PressingAnEntryNamesIt)
{
    TempDrive drive;
    MakeWorkTree(drive);
    Browser b;
    b.list->SetPath(QStringLiteral("C:\\Work"));
    const struct { const char* entry; Qt::MouseButton button; } cases[] = {
        {"x.c", Qt::LeftButton}, {"z.cpp", Qt::RightButton}, {"alpha", Qt::LeftButton},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(b.list->viewport(), c.button, {}, b.At(QLatin1String(c.entry)));
        EXPECT_EQ(b.name->text(), QLatin1String(c.entry));
        EXPECT_EQ(b.list->GetItemIndex(), b.IndexOf(QLatin1String(c.entry)));
    }
    const int before = b.list->GetItemIndex();
    const QPoint empty(b.list->viewport()->width() - 3, b.list->viewport()->height() - 3);
    QTest::mouseClick(b.list->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(b.name->text(), QStringLiteral("alpha"));
    EXPECT_EQ(b.list->GetItemIndex(), before);
    EXPECT_EQ(b.list->ClickPoint(), pm::PmPoint(b.list, empty + b.list->viewport()->geometry().topLeft()));

    // A caller's own OnMouseDown replaces the naming.
    b.list->OnMouseDown = nullptr;
    QTest::mouseClick(b.list->viewport(), Qt::LeftButton, {}, b.At(QStringLiteral("noext")));
    EXPECT_EQ(b.name->text(), QStringLiteral("alpha"));
}

// With several entries selected, the entry pressed is named, not the first selected one.
TEST(QORListBox, PressNamesTheEntryUnderThePointer)
{
    TempDrive drive;
    MakeWorkTree(drive);
    QWidget form;
    form.resize(420, 320);
    auto* list = new TQORListBox(&form);
    list->setGeometry(0, 0, 400, 300);
    list->MultipleSel = true;
    QLineEdit name(&form);
    list->SetSelectedName(&name);
    list->SetPath(QStringLiteral("C:\\Work"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(list->ContainerStyle(), pm::CCS_AUTOPOSITION | pm::CCS_MULTIPLESEL);
    auto at = [&](const char* caption) {
        const int i = int(Captions(*list).indexOf(QLatin1String(caption)));
        const pm::TRect r = list->QueryRecordRect(list->GetItem(i)->Record(), pm::CMA_TEXT);
        return pm::QtPoint(list, TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2})
            - list->viewport()->geometry().topLeft();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at("alpha"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at("x.c"));
    EXPECT_EQ(list->GetItemIndex(), 0); // alpha is still selected, and first
    EXPECT_EQ(name.text(), QStringLiteral("x.c"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at("x.c")); // pressed again
    EXPECT_EQ(name.text(), QStringLiteral("x.c"));
}

// The context menu opens where the right button was pressed.
TEST(QORListBox, ContextMenuAtTheClickPoint)
{
    TempDrive drive;
    MakeWorkTree(drive);
    Browser b;
    b.list->SetPath(QStringLiteral("C:\\Work"));
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    b.list->PopupMenu = &menu;
    const QPoint at = b.At(QStringLiteral("noext"));
    QTest::mousePress(b.list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, b.list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(b.list->viewport(), &event);
    QTest::mouseRelease(b.list->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), b.list->viewport()->mapToGlobal(at));
    menu.hide();
}

// Nothing selected, and no window yet, give -1; asking for an entry that is not there
// raises the list's index error.
TEST(QORListBox, IndexLimits)
{
    TempDrive drive;
    MakeWorkTree(drive);
    Browser b;
    b.list->SetPath(QStringLiteral("C:\\Work"));
    EXPECT_EQ(b.list->GetItemIndex(), -1);
    for (const int bad : {-1, b.list->GetCount(), 1000})
        EXPECT_THROW(b.list->GetItem(bad), EListError) << bad;
    b.list->SelectItem(-1);
    b.list->SelectItem(b.list->GetCount());
    EXPECT_EQ(b.list->GetItemIndex(), -1);
    b.list->SelectItem(3);
    EXPECT_EQ(b.list->GetItemIndex(), 3);
    b.list->Clear();
    EXPECT_EQ(b.list->GetCount(), 0);
    EXPECT_EQ(b.list->RecordCount(), 0);
    EXPECT_THROW(b.list->GetItem(0), EListError);
}

TEST(QORListBox, SortedInsert)
{
    Browser b;
    b.list->SetSorted(true);
    for (const char* c : {"b", "a", "c"})
        b.list->AddNode(QLatin1String(c), 0, nullptr);
    EXPECT_EQ(Captions(*b.list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(RecordCaptions(*b.list), (QStringList{"a", "b", "c"}));
    // Byte order: capitals first; an entry that sorts first gets the first record; equal
    // captions in the order added.
    TQORListBoxNode* first = b.list->AddNode(QStringLiteral("B"), 1, nullptr);
    TQORListBoxNode* second = b.list->AddNode(QStringLiteral("a"), 2, nullptr);
    EXPECT_EQ(Captions(*b.list), (QStringList{"B", "a", "a", "b", "c"}));
    EXPECT_EQ(RecordCaptions(*b.list), Captions(*b.list));
    EXPECT_EQ(b.list->RecordAt(0), first->Record());
    EXPECT_EQ(second->Index(), 2);
    for (int i = 0; i < b.list->GetCount(); ++i)
        EXPECT_EQ(b.list->GetItem(i)->Index(), i);
}

// Switching Sorted on re-adds the entries, the last first: equal captions come out
// reversed, and only caption, value and bitmap are kept. Values are 64-bit (sizes of
// 4 GiB and more).
TEST(QORListBox, SortingExistingEntries)
{
    Browser b;
    constexpr int64_t FourGiB = int64_t(1) << 32;
    const struct { const char* caption; int64_t value; } entries[] = {
        {"n", 1}, {"m", FourGiB - 1}, {"n", FourGiB + 3}, {"A", 5 * FourGiB}};
    for (const auto& e : entries)
        b.list->AddFileItem(QLatin1String(e.caption), e.value, nullptr, true)->Marked = true;
    b.list->SetSorted(false);
    EXPECT_EQ(Captions(*b.list), (QStringList{"n", "m", "n", "A"}));
    b.list->SetSorted(true);
    EXPECT_EQ(Captions(*b.list), (QStringList{"A", "m", "n", "n"}));
    EXPECT_EQ(RecordCaptions(*b.list), Captions(*b.list));
    EXPECT_EQ(b.list->GetItem(0)->Value, 5 * FourGiB);
    EXPECT_EQ(b.list->GetItem(1)->Value, FourGiB - 1);
    EXPECT_EQ(b.list->GetItem(2)->Value, FourGiB + 3);
    EXPECT_EQ(b.list->GetItem(3)->Value, 1);
    EXPECT_FALSE(b.list->GetItem(0)->IsFolder);
    EXPECT_FALSE(b.list->GetItem(0)->Marked);
    b.list->SetSorted(false);
    b.list->AddNode(QStringLiteral("B"), 0, nullptr);
    EXPECT_EQ(Captions(*b.list), (QStringList{"A", "m", "n", "n", "B"}));
}

// Entries added before the list is first shown wait, and appear in order when it is.
TEST(QORListBox, EntriesAddedBeforeTheWindowExists)
{
    TempDrive drive;
    MakeWorkTree(drive);
    QWidget form;
    TQORListBox* list = new TQORListBox(&form);
    list->SetPath(QStringLiteral("C:\\Work"));
    EXPECT_FALSE(list->HandleAllocated());
    EXPECT_TRUE(list->Pending());
    EXPECT_EQ(list->RecordCount(), 0);
    list->SelectItem(0);
    EXPECT_EQ(list->GetItemIndex(), -1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(list->Pending());
    EXPECT_EQ(RecordCaptions(*list), Captions(*list));
    // The first is current from the start.
    EXPECT_EQ(list->GetCursorIndex(), 0);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(list->QueryCnrInfo().flWindowAttr, pm::CV_NAME | pm::CV_FLOW | pm::CA_DRAWBITMAP);
    EXPECT_EQ(list->QueryCnrInfo().slBitmapOrIcon, QSize(16, 18));
    EXPECT_EQ(list->ContainerStyle(), pm::CCS_AUTOPOSITION | pm::CCS_SINGLESEL);
}

// A current entry named before the list is first shown is placed when it is; the list holds
// the only copy of the name until then.
TEST(QORListBox, ACurrentEntryNamedBeforeTheWindowExists)
{
    TempDrive drive;
    MakeWorkTree(drive);
    QWidget form;
    TQORListBox* list = new TQORListBox(&form);
    list->SetPath(QStringLiteral("C:\\Work"));
    list->PlaceCursor(QString::fromLatin1("z.cpp"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_GE(list->GetCursorIndex(), 0);
    EXPECT_EQ(list->GetItem(list->GetCursorIndex())->Text, QStringLiteral("z.cpp"));
}

TEST(QORListBox, EntriesBelongToAFileList)
{
    struct OtherList : TContainerList {
        std::unique_ptr<TContainerListNode> CreateNode() override { return std::make_unique<TContainerListNode>(this); }
    } other;
    try {
        TQORListBoxNode node(&other);
        FAIL() << "an entry was made for another kind of list";
    } catch (const EListViewError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid listview item owner"));
    }
    EXPECT_THROW(TQORListBoxNode(nullptr), EListViewError);
    TQORListBox list;
    TQORListBoxNode node(&list);
    EXPECT_EQ(node.Owner(), &list);
}

// One cached copy per picture content, whoever passes it; the caller may change its own.
TEST(QORListBox, BitmapsAreSharedByContent)
{
    TempDrive drive;
    MakeWorkTree(drive);
    QImage folder(16, 16, QImage::Format_RGB32);
    folder.fill(Qt::yellow);
    QImage file(16, 16, QImage::Format_RGB32);
    file.fill(Qt::white);
    Browser b;
    b.list->SetDirBitmap(&folder);
    b.list->SetFileBitmap(&file);
    b.list->SetDirBitmap(nullptr); // ignored
    b.list->SetPath(QStringLiteral("C:\\Work"));
    EXPECT_EQ(b.list->BitmapCount(), 2);
    const TListBitmap* dir = b.list->GetItem(0)->Bitmap();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(b.list->GetItem(1)->Bitmap(), dir);
    EXPECT_EQ(dir->Image().pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_FALSE(b.list->GetItem(0)->Record()->bitmap.isNull());

    QImage same(16, 16, QImage::Format_RGB32);
    same.fill(Qt::yellow);
    EXPECT_EQ(b.list->AddBitmap(&same), dir);
    folder.fill(Qt::red); // the list keeps its own copy
    EXPECT_EQ(dir->Image().pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(b.list->AddBitmap(nullptr), nullptr);

    // A side of the size left 0 is taken from the first bitmap added.
    b.list->BitmapSize = QSize(0, 18);
    QImage wide(20, 22, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    b.list->AddNode(QStringLiteral("wide"), 0, &wide);
    EXPECT_EQ(b.list->BitmapSize, QSize(20, 18));
    EXPECT_EQ(b.list->BitmapCount(), 3);
}

// A marked entry shows an inverted plus at its lower-left corner.
TEST(QORListBox, MarkedEntriesShowAPlus)
{
    Browser b;
    QImage white(16, 18, QImage::Format_RGB32);
    white.fill(Qt::white);
    TQORListBoxNode* node = b.list->AddNode(QStringLiteral("marked"), 0, &white);
    const pm::TRect r = node->GetRecordRect();
    // d = 4: strokes through (Left .. Left + 4, Bottom + 2) and (Left + 2, Bottom .. Bottom + 4),
    // inverted each, so that where they cross the picture shows again.
    const TPoint arm{r.Left, r.Bottom + 2};
    const TPoint stem{r.Left + 2, r.Bottom + 4};
    const TPoint crossing{r.Left + 2, r.Bottom + 2};
    auto pixelAt = [&](TPoint p) { return b.list->grab().toImage().pixel(pm::QtPoint(b.list, p)) & 0xFFFFFF; };
    EXPECT_EQ(pixelAt(arm), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(stem), 0xFFFFFFu);
    node->Marked = true;
    b.list->viewport()->update();
    EXPECT_EQ(pixelAt(arm), 0x000000u);
    EXPECT_EQ(pixelAt(stem), 0x000000u);
    EXPECT_EQ(pixelAt(crossing), 0xFFFFFFu);
}

TEST(QORListBox, DragFrameFollowsAcceptedDrags)
{
    Browser b;
    b.list->ShowDragRects = true;
    TQORListBoxNode* node = b.list->AddNode(QStringLiteral("target"), 0, nullptr);
    bool accept = false;
    b.list->OnDragOver = [&](QObject*, QObject*, int32_t, int32_t, TContainerList::TDragState, bool& a) { a = accept; };
    const pm::TRect r = node->GetRecordRect();
    const TPoint centre{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2};
    const QPoint at = pm::QtPoint(b.list, centre) - b.list->viewport()->geometry().topLeft();
    QMimeData data;
    data.setText(QStringLiteral("x"));

    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(b.list->viewport(), &enter);
    EXPECT_FALSE(b.list->DragRectShown()); // refused: no frame
    EXPECT_EQ(b.list->DragNode(), nullptr);

    accept = true; // accepted while resting on the same entry
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(b.list->viewport(), &move);
    EXPECT_TRUE(b.list->DragRectShown());
    EXPECT_EQ(b.list->DragRect(), r);
    EXPECT_EQ(b.list->DragNode(), node);

    QDragLeaveEvent leave;
    QApplication::sendEvent(b.list->viewport(), &leave);
    EXPECT_FALSE(b.list->DragRectShown());
}

TEST(QORListBox, UpdateBracketNests)
{
    Browser b;
    b.list->BeginUpdate();
    b.list->BeginUpdate();
    EXPECT_FALSE(b.list->IsWindowUpdateEnabled());
    b.list->EndUpdate();
    EXPECT_FALSE(b.list->IsWindowUpdateEnabled());
    b.list->EndUpdate();
    EXPECT_TRUE(b.list->IsWindowUpdateEnabled());
    b.list->EndUpdate(); // unmatched: the count goes below 0 ...
    EXPECT_EQ(b.list->UpdateCount(), -1);
    b.list->BeginUpdate(); // ... and the next bracket does not suspend drawing
    EXPECT_TRUE(b.list->IsWindowUpdateEnabled());
}
