/*
 * Adds icons and marks to the container list's entries: each node keeps an icon handle and a
 * Marked flag and copies the icon into its record when the record is filled, while TListView
 * builds, inserts and re-adds such nodes. Marks reach the records lazily. ApplyMark sets or clears
 * the in-use emphasis only when it disagrees with Marked. It runs for the current entry in
 * GetItemIndex and for the rows a paint covers, found by two binary searches over the cells'
 * positions.
 */
#include "file-manager/components/ListView.h"

#include "platform/os/TextFile.h"

#include <QPaintEvent>

namespace brenvik {

TListViewNode::TListViewNode(qor::TContainerList* Owner) : qor::TContainerListNode(Owner)
{
    // The casts in this file to TListView and TListViewNode rest on this check.
    if (!qobject_cast<TListView*>(Owner))
        throw EListViewError(QStringLiteral("Invalid listview item owner"));
}

void TListViewNode::FillRecord()
{
    qor::TContainerListNode::FillRecord();
    // The icon goes into the record after the base class has filled it.
    Record()->icon = Icon;
}

void TListViewNode::SetIcon(pm::HPOINTER icon)
{
    if (icon == Icon)
        return;
    Icon = icon;
    // Before the node has a record the icon is only kept; FillRecord copies it later.
    if (Record()) {
        Record()->icon = Icon;
        Owner()->InvalidateRecord(this);
    }
}

TListView::TListView(QWidget* owner, TListViewKind kind) : qor::TContainerList(owner), m_kind(kind) {}

TListView::~TListView() = default;

std::unique_ptr<qor::TContainerListNode> TListView::CreateNode()
{
    return std::make_unique<TListViewNode>(this);
}

TListViewNode* TListView::AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap, pm::HPOINTER Icon)
{
    // The icon is set before PlaceNode, so the node carries it when placed.
    auto* node = static_cast<TListViewNode*>(NewNode(Caption, Value, Bitmap));
    node->Icon = Icon;
    PlaceNode(node);
    return node;
}

TListViewNode* TListView::AddItem(const QString& Caption, const QString& Text, int64_t Value, const QImage* Bitmap,
                                  pm::HPOINTER Icon)
{
    TListViewNode* node = AddNode(Caption, Value, Bitmap, Icon);
    // The hidden text is set after placing; longer texts are cut to 255 characters.
    node->Text = os2::LimitChars(Text, 255);
    return node;
}

TListViewNode* TListView::InsertItem(int32_t Index, const QString& Caption, const QString& Text, int64_t Value,
                                     const QImage* Bitmap, pm::HPOINTER Icon)
{
    auto* node = static_cast<TListViewNode*>(NewNodeAt(Index, Caption, Value, Bitmap));
    node->Icon = Icon;
    node->Text = os2::LimitChars(Text, 255);
    PlaceNode(node);
    return node;
}

TListViewNode* TListView::GetItem(int32_t Index) const
{
    return static_cast<TListViewNode*>(qor::TContainerList::GetItem(Index));
}

TListViewNode* TListView::ItemAtPos(pm::TPoint Point) const
{
    return static_cast<TListViewNode*>(qor::TContainerList::ItemAtPos(Point));
}

qor::TContainerListNode* TListView::ReAddNode(const qor::TContainerListNode& Old)
{
    const auto& old = static_cast<const TListViewNode&>(Old);
    // The old bitmap's image is passed, or null when the old entry has none.
    TListViewNode* node = AddNode(old.GetCaption(), old.Value, old.Bitmap() ? &old.Bitmap()->Image() : nullptr,
                                  old.Icon);
    node->Text = old.Text;
    // Only the field is copied; the record shows the mark at its next ApplyMark.
    node->Marked = old.Marked;
    return node;
}

void TListView::ApplyMark(TListViewNode* Node)
{
    pm::ContainerRecord* r = Node->Record();
    // Without a record, or with emphasis that already matches, nothing is done, so repeated calls
    // cost one test each.
    if (r && bool(r->Emphasis() & pm::CRA_INUSE) != Node->Marked)
        SetRecordEmphasis(r, Node->Marked, pm::CRA_INUSE);
}

int32_t TListView::GetItemIndex() const
{
    const int32_t index = qor::TContainerList::GetItemIndex();
    if (index >= 0)
        const_cast<TListView*>(this)->ApplyMark(GetItem(index));
    return index;
}

void TListView::paintEvent(QPaintEvent* event)
{
    // The entries this paint draws (a list of 100,000 draws a few hundred), and of those
    // only the ones whose emphasis disagrees with their mark are touched.
    const auto [first, last] = RowsWithin(event->rect());
    for (int row = first; row <= last; ++row) {
        // Rows that answer no record are skipped.
        if (pm::ContainerRecord* r = RecordAt(row))
            ApplyMark(static_cast<TListViewNode*>(r->userData));
    }
    // Marks are applied first so the base paint draws the updated emphasis.
    qor::TContainerList::paintEvent(event);
}

std::pair<int, int> TListView::RowsWithin(const QRect& area) const
{
    // The records lie in their order along the flow, line after line (a column after
    // another when the lines wrap top to bottom): along the lines, the first record whose
    // cell ends past the area's start and the last whose cell begins before its end bound
    // every record in it.
    const bool acrossColumns = (flow() == QListView::TopToBottom) == isWrapping();
    const int start = acrossColumns ? area.left() : area.top();
    const int end = acrossColumns ? area.right() : area.bottom();
    const auto cell = [&](int row) {
        const QRect r = visualRect(model()->index(row, 0));
        return acrossColumns ? std::pair(r.left(), r.right()) : std::pair(r.top(), r.bottom());
    };
    const int count = RecordCount();
    int low = 0;
    int high = count;
    // Lower bound: the first row whose cell ends at or after start, as the cells' ends grow with
    // the row.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (cell(middle).second < start)
            low = middle + 1;
        else
            high = middle;
    }
    const int first = low;
    // The second search starts from first, since no earlier row can begin past end; it finds the
    // first row that does.
    high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (cell(middle).first <= end)
            low = middle + 1;
        else
            high = middle;
    }
    // E.g. cells 20 wide at 0, 20, 40, 60 and an area from 30 to 50: first is row 1 (ends at 39)
    // and the search stops at row 3 (begins at 60), giving rows 1 to 2; with no records the answer
    // is 0 and -1.
    return {first, low - 1};
}

} // namespace brenvik
