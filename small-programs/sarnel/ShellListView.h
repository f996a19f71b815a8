#pragma once
// The shell chooser's list `TListView`: the suite's list design over the container window
// (qor::TContainerList) shown as one column of pictures of `BitmapSize`, each with its
// caption beside it, and no icons. Each entry's hidden text holds the shell's program.

#include "controls/ContainerList.h"

namespace sarnel {

class TListView;

using qor::EListViewError;
// The list's shared bitmap copies.
using TListViewBitmap = qor::TListBitmap;

class TListViewNode : public qor::TContainerListNode {
public:
    // Raises EListViewError "Invalid listview item owner" unless the owner is a TListView.
    explicit TListViewNode(qor::TContainerList* Owner);
};

class TListView : public qor::TContainerList {
    Q_OBJECT
public:
    explicit TListView(QWidget* owner = nullptr);
    ~TListView() override;

    TListViewNode* AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap);
    // AddNode, then the entry's hidden text (cut to 255 characters).
    TListViewNode* AddItem(const QString& Caption, const QString& Text, int64_t Value, const QImage* Bitmap);
    // Raises qor::EListError outside 0..Count-1.
    TListViewNode* GetItem(int32_t Index) const;

protected:
    std::unique_ptr<qor::TContainerListNode> CreateNode() override;
    uint32_t ViewAttributes() const override { return pm::CV_NAME | pm::CA_DRAWBITMAP; }
    // Keeps caption, value, bitmap and hidden text.
    qor::TContainerListNode* ReAddNode(const qor::TContainerListNode& Old) override;
};

} // namespace sarnel
