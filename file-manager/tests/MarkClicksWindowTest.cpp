// Several items picked with the mouse, as in peers' lists: Ctrl+click marks an item or
// takes its mark away, Shift+click marks every item from the current one to the clicked
// one. The marks are the case's, which Space and the case's commands keep as they were.
#include "file-manager/tests/ItemCommandsFixture.h"

#include "controls/ListBox.h"

#include <QAction>

#include <utility>
#include <vector>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// A click on the listed item, as the user gives it.
void ClickItem(const ItemWindow& w, const QString& text, Qt::KeyboardModifiers modifiers)
{
    TListViewNode* node = w.item(text);
    ASSERT_NE(node, nullptr);
    const pm::TRect r = node->GetRecordRect();
    TListView* list = w->vFiles;
    const QPoint at = list->viewport()->mapFrom(list, pm::QtPoint(list, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

QStringList MarkedItems(const ItemWindow& w)
{
    QStringList marked;
    for (int i = 0; i < w->vFiles->GetCount(); ++i)
        if (w->vFiles->GetItem(i)->Marked)
            marked << w->vFiles->GetItem(i)->Text;
    return marked;
}

} // namespace

TEST(MarkClicks, CtrlAndShiftClicksMarkItems)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, Qt::KeyboardModifiers>> clicks;
        QStringList marked; // in the list's order
        const char* current;
    } cases[] = {
        {"a plain click marks nothing", {{"b.txt", Qt::NoModifier}}, {}, "b.txt"},
        {"Ctrl+click marks", {{"b.txt", Qt::ControlModifier}}, {"b.txt"}, "b.txt"},
        {"Ctrl+click again takes the mark away",
         {{"b.txt", Qt::ControlModifier}, {"d.txt", Qt::ControlModifier}, {"b.txt", Qt::ControlModifier}}, {"d.txt"}, "b.txt"},
        {"Shift+click marks from the current item",
         {{"b.txt", Qt::NoModifier}, {"d.txt", Qt::ShiftModifier}}, {"b.txt", "c.txt", "d.txt"}, "d.txt"},
        {"upwards too", {{"e.txt", Qt::NoModifier}, {"c.txt", Qt::ShiftModifier}}, {"c.txt", "d.txt", "e.txt"}, "c.txt"},
        {"marks stay", {{"a.txt", Qt::ControlModifier}, {"c.txt", Qt::NoModifier}, {"d.txt", Qt::ShiftModifier}},
         {"a.txt", "c.txt", "d.txt"}, "d.txt"},
        {"a plain click keeps the marks", {{"a.txt", Qt::ControlModifier}, {"e.txt", Qt::NoModifier}}, {"a.txt"}, "e.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemDrive drive;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            drive.write(QStringLiteral("Work/") + QLatin1String(name), name);
        ItemWindow w;
        ASSERT_EQ(w.texts(), QStringList({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
        for (const auto& [text, modifiers] : c.clicks)
            ClickItem(w, QLatin1String(text), modifiers);
        EXPECT_EQ(MarkedItems(w), c.marked);
        QStringList inCase;
        for (const QString& text : c.marked)
            inCase << QStringLiteral("C:\\Work\\") + text;
        QStringList caseEntries = w->CaseEntries();
        caseEntries.sort();
        EXPECT_EQ(caseEntries, inCase);
        const int32_t current = w->vFiles->GetItemIndex();
        ASSERT_GE(current, 0);
        EXPECT_EQ(w->vFiles->GetItem(current)->Text, QLatin1String(c.current));
        // The case shows as Space shows it, once something is marked.
        EXPECT_EQ(w->mVCaseShow->isChecked(), !c.marked.isEmpty());
    }
}
