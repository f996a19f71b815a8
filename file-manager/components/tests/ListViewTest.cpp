#include "file-manager/components/ListView.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace brenvik;

namespace {

// A shown list inside a form; two icon handles that the entries draw.
struct Shown {
    Shown()
    {
        form.resize(420, 320);
        list = new TListView(&form);
        list->setGeometry(0, 0, 400, 300);
        folderIcon = pm::LoadThemeIconHandle(QStringLiteral("folder"));
        fileIcon = pm::LoadThemeIconHandle(QStringLiteral("text-x-generic"));
    }
    ~Shown()
    {
        pm::WinFreeFileIcon(folderIcon);
        pm::WinFreeFileIcon(fileIcon);
    }
    void show()
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    bool inUse(int index) const { return list->GetItem(index)->Record()->Emphasis() & pm::CRA_INUSE; }

    QWidget form;
    TListView* list;
    pm::HPOINTER folderIcon;
    pm::HPOINTER fileIcon;
};

QStringList RecordCaptions(const TListView& list)
{
    QStringList out;
    for (int i = 0; i < list.RecordCount(); ++i)
        out << list.RecordAt(i)->caption;
    return out;
}

} // namespace

// Entries added before the window exists get their records, icons included, when it is
// made; the view is names flowed in columns with icons, at the list's picture size.
TEST(ListView, EntriesWaitForTheWindowAndDrawTheirIcons)
{
    Shown s;
    s.list->BitmapSize = QSize(32, 32);
    s.list->AddItem(QStringLiteral("Docs"), QStringLiteral("Docs"), 0, nullptr, s.folderIcon);
    TListViewNode* file = s.list->AddItem(QStringLiteral("a.txt"), QString(300, u'x'), 12, nullptr, s.fileIcon);
    EXPECT_TRUE(s.list->Pending());
    EXPECT_EQ(file->Text.size(), 255);
    EXPECT_EQ(file->GetIcon(), s.fileIcon);

    s.show();
    EXPECT_FALSE(s.list->Pending());
    EXPECT_EQ(RecordCaptions(*s.list), (QStringList{"Docs", "a.txt"}));
    EXPECT_EQ(s.list->RecordAt(0)->icon, s.folderIcon);
    EXPECT_EQ(s.list->RecordAt(1)->icon, s.fileIcon);
    EXPECT_EQ(s.list->QueryCnrInfo().flWindowAttr, 0x40012u);
    EXPECT_EQ(s.list->QueryCnrInfo().slBitmapOrIcon, QSize(32, 32));

    // Added to a live window: its record at once.
    TListViewNode* late = s.list->AddNode(QStringLiteral("late"), 0, nullptr, s.fileIcon);
    ASSERT_NE(late->Record(), nullptr);
    EXPECT_EQ(late->Record()->icon, s.fileIcon);
}

TEST(ListView, EntriesBelongToAListView)
{
    struct OtherList : qor::TContainerList {
        std::unique_ptr<qor::TContainerListNode> CreateNode() override
        {
            return std::make_unique<qor::TContainerListNode>(this);
        }
    } other;
    try {
        TListViewNode node(&other);
        FAIL() << "an entry was made for another kind of list";
    } catch (const EListViewError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid listview item owner"));
    }
    EXPECT_THROW(TListViewNode(nullptr), EListViewError);
}

// Sorting the entries there re-adds them, the last first: equal captions come out reversed,
// and each keeps everything it carried.
TEST(ListView, SortingKeepsWhatEachEntryCarries)
{
    Shown s;
    s.show();
    constexpr int64_t FiveGiB = int64_t(5) << 30;
    struct Entry {
        const char* caption;
        const char* text;
        int64_t value;
        bool folder;
        bool marked;
    };
    const Entry entries[] = {
        {"b", "first b", 1, false, true}, {"a", "a", FiveGiB, true, false}, {"b", "second b", 3, true, false}};
    for (const Entry& e : entries) {
        TListViewNode* n = s.list->AddItem(QLatin1String(e.caption), QLatin1String(e.text), e.value, nullptr,
                                           e.folder ? s.folderIcon : s.fileIcon);
        n->Marked = e.marked;
    }
    s.list->SetSorted(true);
    const Entry sorted[] = {entries[1], entries[2], entries[0]};
    ASSERT_EQ(s.list->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TListViewNode* n = s.list->GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(n->GetCaption(), QLatin1String(sorted[i].caption));
        EXPECT_EQ(n->Text, QLatin1String(sorted[i].text));
        EXPECT_EQ(n->Value, sorted[i].value);
        EXPECT_EQ(n->Icon, sorted[i].folder ? s.folderIcon : s.fileIcon);
        EXPECT_EQ(n->Record()->icon, n->Icon);
        EXPECT_EQ(n->Marked, sorted[i].marked);
    }
    EXPECT_EQ(RecordCaptions(*s.list), (QStringList{"a", "b", "b"}));
}

// A mark shows as in-use emphasis: at once for the current entry when its index is asked,
// for any entry at the next paint.
TEST(ListView, MarksShowAsInUseEmphasis)
{
    Shown s;
    for (const char* c : {"one", "two", "three"})
        s.list->AddItem(QLatin1String(c), QLatin1String(c), 0, nullptr, s.fileIcon);
    s.show();
    s.list->SelectItem(1);

    s.list->GetItem(1)->Marked = true;
    EXPECT_FALSE(s.inUse(1));
    EXPECT_EQ(s.list->GetItemIndex(), 1);
    EXPECT_TRUE(s.inUse(1));

    s.list->GetItem(2)->Marked = true;
    s.list->GetItem(1)->Marked = false;
    EXPECT_TRUE(s.list->GetItemIndex() == 1 && !s.inUse(1));
    EXPECT_FALSE(s.inUse(2));
    s.list->grab();
    EXPECT_TRUE(s.inUse(2));
    EXPECT_FALSE(s.inUse(0));

    // Without a selection nothing is applied.
    QWidget bare;
    TListView* empty = new TListView(&bare);
    empty->AddItem(QStringLiteral("x"), QStringLiteral("x"), 0, nullptr, 0)->Marked = true;
    EXPECT_EQ(empty->GetItemIndex(), -1);
}

// A paint of a long list applies the marks of the entries it draws: the first ones as the
// list shows, the last ones once it is scrolled to them, in each view the file manager has.
TEST(ListView, APaintShowsTheMarksOfTheEntriesItDraws)
{
    const struct {
        const char* view;
        uint32_t attributes; // 0: the list's own
    } views[] = {
        {"names in columns", 0},
        {"icons in rows", pm::CV_ICON | pm::CA_DRAWICON},
        {"details", pm::CV_DETAIL | pm::CA_DRAWICON},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        Shown s;
        constexpr int Count = 3000;
        for (int i = 0; i < Count; ++i)
            s.list->AddItem(QStringLiteral("entry %1").arg(i, 4, 10, QLatin1Char('0')), QString(), 0, nullptr, s.fileIcon);
        s.show();
        if (v.attributes)
            s.list->SetCnrInfo(pm::CNRINFO{v.attributes, QSize(16, 16)}, pm::CMA_FLWINDOWATTR | pm::CMA_SLBITMAPORICON);
        for (int i : {0, 1, Count - 2, Count - 1})
            s.list->GetItem(i)->Marked = true;
        s.list->viewport()->repaint();
        EXPECT_TRUE(s.inUse(0) && s.inUse(1));

        s.list->ScrollToRecord(s.list->GetItem(Count - 1)->Record());
        s.list->viewport()->repaint();
        EXPECT_TRUE(s.inUse(Count - 2) && s.inUse(Count - 1));
        // A mark taken off shows as well.
        s.list->GetItem(Count - 1)->Marked = false;
        s.list->viewport()->repaint();
        EXPECT_FALSE(s.inUse(Count - 1));
    }
}

// The container moves its cursor on a plain arrow; an arrow with Shift goes on to the
// window (the file manager's Back and Forward keys).
TEST(ListView, PlainArrowsMoveTheCursorShiftedArrowsReachTheWindow)
{
    Shown s;
    for (const char* c : {"one", "two", "three"})
        s.list->AddItem(QLatin1String(c), QLatin1String(c), 0, nullptr, s.fileIcon);
    auto* back = new QAction(&s.form);
    back->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left));
    s.form.addAction(back);
    int backs = 0;
    QObject::connect(back, &QAction::triggered, [&] { ++backs; });
    s.show();
    s.form.activateWindow();
    s.list->setFocus();
    s.list->SelectItem(0);
    s.list->SetRecordEmphasis(s.list->GetItem(0)->Record(), true, pm::CRA_CURSORED);

    QTest::keyClick(s.list, Qt::Key_Down);
    EXPECT_EQ(s.list->GetItemIndex(), 1);
    EXPECT_EQ(backs, 0);
    QTest::keyClick(s.list, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(s.list->GetItemIndex(), 1);
}

// Many entries taken at once, shown (with their records) or not yet shown: the others close
// up in their order, each knowing its new index; the cursor, on one taken, goes to the entry
// now in its place. An index outside the list takes none.
TEST(ListView, ManyEntriesTakenAtOnce)
{
    const struct {
        bool shown;
        std::vector<int32_t> taken;
        const char* kept;
        int32_t cursorAfter; // -1: not asked
    } cases[] = {
        {true, {5, 1, 3}, "e0 e2 e4 e6 e7", 2},
        {true, {7, 6, 0}, "e1 e2 e3 e4 e5", 2},
        {false, {2, 3, 4}, "e0 e1 e5 e6 e7", -1},
        {true, {0, 1, 2, 3, 4, 5, 6, 7}, "", -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kept);
        Shown s;
        for (int i = 0; i < 8; ++i)
            s.list->AddItem(QStringLiteral("e%1").arg(i), QStringLiteral("e%1").arg(i), i, nullptr, s.fileIcon);
        if (test.shown) {
            s.show();
            s.list->PlaceCursor(QStringLiteral("e3"));
        }
        s.list->DeleteItems(test.taken);
        QStringList texts;
        for (int32_t i = 0; i < s.list->GetCount(); ++i) {
            EXPECT_EQ(s.list->GetItem(i)->Index(), i);
            texts << s.list->GetItem(i)->Text;
        }
        EXPECT_EQ(texts.join(u' '), QLatin1String(test.kept));
        if (!test.shown)
            s.show();
        EXPECT_EQ(RecordCaptions(*s.list), texts);
        if (test.cursorAfter >= 0) {
            EXPECT_EQ(s.list->GetCursorIndex(), test.cursorAfter);
        }
    }
    Shown s;
    s.list->AddItem(QStringLiteral("one"), QStringLiteral("one"), 0, nullptr, s.fileIcon);
    s.show();
    EXPECT_THROW(s.list->DeleteItems({0, 1}), qor::EListError);
    EXPECT_EQ(s.list->GetCount(), 1);
}
