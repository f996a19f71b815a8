#pragma once
// The file manager's list control `TListView`: the one list design over the container
// window (qor::TContainerList) whose entries also carry an icon handle, drawn instead of
// bitmaps (CA_DRAWICON), and a mark shown as the container's in-use emphasis. The file
// manager's file list, the desktop and the shell chooser use it.
//
// The mark is a plain field (`Marked`) that users of the control set and clear: an entry
// shows it at its next paint at the latest, and at once for the current entry when
// `GetItemIndex` is asked (the case list relies on that).
//
// The window is made, as the control is first shown, with names flowed in columns and
// icons drawn at `BitmapSize`; callers that want another view send their own
// `SetCnrInfo` afterwards. The shell chooser's variant (`lvBitmapColumn`) shows one column
// of the entries' bitmaps, each with its caption beside it, and no icons.

#include "controls/ContainerList.h"
#include "platform/pm/IconHandles.h"

#include <utility>

namespace brenvik {

class TListView;

using qor::EListViewError;
// The control's shared bitmap copies.
using TListViewBitmap = qor::TListBitmap;

class TListViewNode : public qor::TContainerListNode {
public:
    // Raises EListViewError "Invalid listview item owner" unless the owner is a TListView.
    explicit TListViewNode(qor::TContainerList* Owner);

    pm::HPOINTER GetIcon() const { return Icon; }
    // Another picture, drawn at once.
    void SetIcon(pm::HPOINTER icon);

    // The picture the container draws for the entry; 0 for none. Not owned.
    pm::HPOINTER Icon = pm::NULLHANDLE;

protected:
    void FillRecord() override;
};

enum TListViewKind { lvFileIcons, lvBitmapColumn };

class TListView : public qor::TContainerList {
    Q_OBJECT
public:
    explicit TListView(QWidget* owner = nullptr, TListViewKind kind = lvFileIcons);
    ~TListView() override;

    TListViewNode* AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap,
                           pm::HPOINTER Icon = pm::NULLHANDLE);
    // AddNode, then the entry's hidden text (cut to 255 characters).
    TListViewNode* AddItem(const QString& Caption, const QString& Text, int64_t Value, const QImage* Bitmap,
                           pm::HPOINTER Icon = pm::NULLHANDLE);
    // AddItem at `Index` (0..Count), whatever the order; the entries from there move down.
    TListViewNode* InsertItem(int32_t Index, const QString& Caption, const QString& Text, int64_t Value,
                              const QImage* Bitmap, pm::HPOINTER Icon = pm::NULLHANDLE);
    // Raises qor::EListError outside 0..Count-1.
    TListViewNode* GetItem(int32_t Index) const;
    TListViewNode* ItemAtPos(pm::TPoint Point) const;
    // The first selected entry, or -1; the entry found shows its mark again at once.
    int32_t GetItemIndex() const override;

protected:
    std::unique_ptr<qor::TContainerListNode> CreateNode() override;
    uint32_t ViewAttributes() const override
    {
        return m_kind == lvBitmapColumn ? pm::CV_NAME | pm::CA_DRAWBITMAP : pm::CV_NAME | pm::CV_FLOW | pm::CA_DRAWICON;
    }
    // Keeps caption, value, bitmap, icon, hidden text and mark.
    qor::TContainerListNode* ReAddNode(const qor::TContainerListNode& Old) override;
    // The marks of the entries a paint draws are applied before the container paints them.
    void paintEvent(QPaintEvent* event) override;

private:
    // The first and last rows whose records may lie within `area` (viewport coordinates);
    // first > last for none.
    std::pair<int, int> RowsWithin(const QRect& area) const;

    TListViewKind m_kind;

    // In-use emphasis on or off after the entry's mark.
    void ApplyMark(TListViewNode* Node);
};

} // namespace brenvik
