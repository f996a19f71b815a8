#include "file-manager/components/ListView.h"

#include "platform/os/TextFile.h"

namespace brenvik {

TListViewNode::TListViewNode(qor::TContainerList* Owner) : qor::TContainerListNode(Owner)
{
    if (!qobject_cast<TListView*>(Owner))
        throw EListViewError(QStringLiteral("Invalid listview item owner"));
}

void TListViewNode::FillRecord()
{
    qor::TContainerListNode::FillRecord();
    Record()->icon = Icon;
}

void TListViewNode::SetIcon(pm::HPOINTER icon)
{
    if (icon == Icon)
        return;
    Icon = icon;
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
    auto* node = static_cast<TListViewNode*>(NewNode(Caption, Value, Bitmap));
    node->Icon = Icon;
    PlaceNode(node);
    return node;
}

TListViewNode* TListView::AddItem(const QString& Caption, const QString& Text, int64_t Value, const QImage* Bitmap,
                                  pm::HPOINTER Icon)
{
    TListViewNode* node = AddNode(Caption, Value, Bitmap, Icon);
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
    TListViewNode* node = AddNode(old.GetCaption(), old.Value, old.Bitmap() ? &old.Bitmap()->Image() : nullptr,
                                  old.Icon);
    node->Text = old.Text;
    node->Marked = old.Marked;
    return node;
}

void TListView::ApplyMark(TListViewNode* Node)
{
    pm::ContainerRecord* r = Node->Record();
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
    // Only entries whose emphasis disagrees with their mark are touched.
    for (const auto& node : Nodes())
        ApplyMark(static_cast<TListViewNode*>(node.get()));
    qor::TContainerList::paintEvent(event);
}

} // namespace brenvik
