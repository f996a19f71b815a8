/*
 * TListView is a list over qor::TContainerList whose nodes carry a shell's program path as hidden
 * text. Because CreateNode makes TListViewNode, every node the base list creates has that type, so
 * the static_casts in AddNode and GetItem hold. AddItem adds an entry with its hidden text;
 * ReAddNode builds a copy of an old node with the same fields.
 */
#include "small-programs/sarnel/ShellListView.h"

#include "platform/os/TextFile.h"

namespace sarnel {

TListViewNode::TListViewNode(qor::TContainerList* Owner) : qor::TContainerListNode(Owner)
{
    // The qobject_cast gives null for any owner that is not a TListView, so any other owner raises
    // the error.
    if (!qobject_cast<TListView*>(Owner))
        throw EListViewError(QStringLiteral("Invalid listview item owner"));
}

TListView::TListView(QWidget* owner) : qor::TContainerList(owner) {}

TListView::~TListView() = default;

std::unique_ptr<qor::TContainerListNode> TListView::CreateNode()
{
    return std::make_unique<TListViewNode>(this);
}

TListViewNode* TListView::AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap)
{
    return static_cast<TListViewNode*>(qor::TContainerList::AddNode(Caption, Value, Bitmap));
}

TListViewNode* TListView::AddItem(const QString& Caption, const QString& Text, int64_t Value, const QImage* Bitmap)
{
    TListViewNode* node = AddNode(Caption, Value, Bitmap);
    // Any text past 255 characters is cut off.
    node->Text = os2::LimitChars(Text, 255);
    return node;
}

TListViewNode* TListView::GetItem(int32_t Index) const
{
    return static_cast<TListViewNode*>(qor::TContainerList::GetItem(Index));
}

qor::TContainerListNode* TListView::ReAddNode(const qor::TContainerListNode& Old)
{
    // The old node's bitmap is passed on as its image, or as null when it has none. Marked is
    // carried over as well.
    TListViewNode* node = AddNode(Old.GetCaption(), Old.Value, Old.Bitmap() ? &Old.Bitmap()->Image() : nullptr);
    node->Text = Old.Text;
    node->Marked = Old.Marked;
    return node;
}

} // namespace sarnel
