#pragma once
// The one design of list control over the platform's container window, shared by the
// open-file dialogs' folder listing (`TQORListBox`) and the file manager's list
// (`TListView`): entries (nodes) with a caption, a 64-bit value (a file's size, 4 GiB and
// more included), a shared bitmap and a hidden text, kept in step with container records.
//
// Entries added before the control is first shown wait in the list (`Pending`) and get
// their records, in order, when it is shown. With `Sorted` on, entries go in caption
// order (byte order of the UTF-8, case counts, the shorter first; equal captions in the
// order added). Each distinct bitmap is copied once into the control's cache, compared by
// content, so callers may free or change theirs afterwards.
//
// Positions are the control's PM coordinates (origin at its lower-left corner, y
// upwards); record rectangles include their edges.
//
// Drags between the suite's windows and programs: with `DragMode` automatic, pressing the
// left button and moving starts a drag (`BeginDrag`): `OnCanDrag` may refuse it,
// `OnStartDrag` fills the drag data (left empty, no drag starts), `OnDragFiles` names the
// files other programs are offered with it, and `OnEndDrag` follows when the drag is over,
// whatever became of it. A drag that enters the control with the suite's drag data, or
// with another program's files, reaches `OnDragOver` and `OnDragDrop` with a
// pm::TExternalDragObject as its source: the data decoded once, and the keys held (Shift,
// Ctrl) read from every event, at the drop from the drop itself. Any other drag has its
// Qt source as source (null when it comes from another program).

#include "platform/pm/Container.h"
#include "platform/pm/DragData.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/Picture.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace qor {

class TContainerList;

// Raised when an entry is made for an owner of the wrong class.
class EListViewError : public pm::Exception {
public:
    using pm::Exception::Exception;
};

// The platform list's index error: an entry asked for outside 0..Count-1.
class EListError : public pm::Exception {
public:
    using pm::Exception::Exception;
};

// One cached bitmap; entries that show the same picture share it.
class TListBitmap {
public:
    explicit TListBitmap(const QImage& image) : m_image(image) {}
    const QImage& Image() const { return m_image; }
    // The handle the container draws with, made on first use.
    const QPixmap& Handle() const;
    bool SameContent(const QImage& other) const { return m_image == other; }

private:
    QImage m_image;
    mutable QPixmap m_handle;
};

class TContainerListNode {
public:
    // Raises EListViewError "Invalid listview item owner" without an owner.
    explicit TContainerListNode(TContainerList* Owner);
    // Removes the entry's record; the owner's list is not touched (only `Clear` and
    // `SetSorted` free entries, and they drop the list themselves).
    virtual ~TContainerListNode();
    TContainerListNode(const TContainerListNode&) = delete;
    TContainerListNode& operator=(const TContainerListNode&) = delete;

    // Entries come and go by the thousand with every folder read: they live in blocks
    // that are reused instead of the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    QString GetCaption() const { return m_caption; }
    // Updates the record's texts and redraws it.
    void SetCaption(const QString& Text);

    pm::ContainerRecord* Record() const { return m_record; }
    int32_t Index() const { return m_index; }
    TContainerList* Owner() const { return m_owner; }
    const TListBitmap* Bitmap() const { return m_bitmap; }
    pm::TRect GetRecordRect() const;

    int64_t Value = 0;
    QString Text;        // the callers' hidden text; the list never reads it
    bool Marked = false; // shown by the list (each list has its own way)

protected:
    // Copies caption, bitmap handle and back-reference into the record.
    virtual void FillRecord();

private:
    friend class TContainerList;
    void AllocRecord();
    void RemoveRecord(bool Invalidate);

    pm::ContainerRecord* m_record = nullptr;
    QString m_caption;
    int32_t m_index = 0;
    TContainerList* m_owner;
    const TListBitmap* m_bitmap = nullptr;
};

class TContainerList : public pm::TContainer {
    Q_OBJECT
public:
    enum TBorderStyle { bsNone = 0, bsSingle = 1 };
    enum TDragState { dsDragEnter = 0, dsDragMove = 1, dsDragLeave = 2 };
    enum TDragMode { dmManual = 0, dmAutomatic = 1 };

    explicit TContainerList(QWidget* owner = nullptr);
    ~TContainerList() override;

    TContainerListNode* AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap);
    // Takes the entry at `Index` out of the list, and its record; the entries after it move
    // up by one. Raises EListError outside 0..Count-1.
    void DeleteItem(int32_t Index);
    // Takes the entries at `Indexes` (any order; each once) out of the list, and their
    // records, in one pass however many they are; the entries kept close up in their
    // order. Raises EListError, taking none, when one is outside 0..Count-1.
    void DeleteItems(std::vector<int32_t> Indexes);
    const TListBitmap* AddBitmap(const QImage* Bitmap);
    int BitmapCount() const { return int(m_bitmaps.size()); }
    void Clear();
    int32_t GetCount() const { return int32_t(m_nodes.size()); }
    // Raises EListError outside 0..Count-1.
    TContainerListNode* GetItem(int32_t Index) const;
    // The first selected entry; -1 when none is or the window does not exist yet.
    virtual int32_t GetItemIndex() const;
    // Nothing without a window or outside 0..Count-1.
    void SelectItem(int32_t Index);
    // The keyboard cursor: the entry a screen reader reads as focused, that Return opens
    // and the arrow keys move from; -1 when none has it.
    int32_t GetCursorIndex() const;
    // After a listing: the cursor on the entry whose hidden text is `Text`, else on the
    // first entry; nothing is selected by it. A list not yet shown gets it when first shown.
    void PlaceCursor(const QString& Text = QString());
    // With nothing selected, selects the cursor's entry (after an arrow, the one it moved
    // to), so that a key acting on the selected entry acts where the cursor is.
    void TakeCursorItem();
    // What the user sees of the list beyond its entries: the selected entry, the cursor's
    // and how far the list is scrolled. A list read again gets them back by RestoreView: the
    // same entries (by their hidden texts) while they are there, else the entries now in
    // their places, and the list where it was scrolled to.
    struct TView {
        int32_t Index = -1;
        QString Text;
        int32_t CursorIndex = -1;
        QString CursorText;
        QPoint Scrolled;
    };
    TView SaveView() const;
    void RestoreView(const TView& View);
    // The first entry, in index order, whose record rectangle holds the point.
    TContainerListNode* ItemAtPos(pm::TPoint Point) const;

    // A counted bracket that suspends drawing; the outermost end repaints the control.
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return m_updateCount; }

    bool Sorted() const { return m_sorted; }
    // On: re-adds every entry in caption order (last first). Off: keeps the order.
    void SetSorted(bool Value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    void InvalidateRecord(TContainerListNode* Node);
    // Whether the control's window exists: from its first showing on.
    bool HandleAllocated() const { return m_windowCreated; }
    bool Pending() const { return m_pending; }
    pm::TPoint ClickPoint() const { return m_clickPoint; }
    bool DragRectShown() const { return m_dragRectShown; }
    pm::TRect DragRect() const { return m_dragRect; }
    TContainerListNode* DragNode() const { return m_dragNode; }

    // Written directly. `BitmapSize` and `MultipleSel` count when the window is created.
    QSize BitmapSize{0, 0}; // a side left 0 is taken from the first bitmap added
    bool ShowDragRects = false;
    bool MultipleSel = false;
    TDragMode DragMode = dmManual;
    // Opens on the container's context-menu notification, where the pointer was last
    // clicked.
    QPointer<QMenu> PopupMenu;

    // The class library's events, one handler each.
    std::function<void(QObject* Sender, int32_t Index)> OnItemSelect;
    using TMouseEvent = std::function<void(QObject* Sender, pm::TMouseButton Button, pm::TShiftState Shift,
                                           int32_t X, int32_t Y)>;
    TMouseEvent OnMouseClick;
    TMouseEvent OnMouseDown;
    // A click of the left button on an entry with Ctrl (Range false) or Shift (Range true)
    // held, and no other key, as peers' lists take them to pick several items: `Index` the
    // entry clicked, which the press made current as any press does; `From` the entry that
    // was current before it (-1 when none was). Not for a press that became a drag.
    std::function<void(QObject* Sender, int32_t Index, int32_t From, bool Range)> OnMarkClick;
    std::function<void(QObject* Sender, QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)>
        OnDragOver;
    std::function<void(QObject* Sender, QObject* Source, int32_t X, int32_t Y)> OnDragDrop;
    // Accept starts true.
    std::function<void(QObject* Sender, int32_t X, int32_t Y, bool& Accept)> OnCanDrag;
    std::function<void(QObject* Sender, pm::TDragData& DragData)> OnStartDrag;
    // After OnStartDrag: the files (OS/2 paths) the drag offers other programs as well.
    std::function<void(QObject* Sender, QStringList& Files)> OnDragFiles;
    // Target: the receiving widget when it is in this program, else null; X, Y: where the
    // pointer is at the end.
    std::function<void(QObject* Sender, QObject* Target, int32_t X, int32_t Y)> OnEndDrag;

    // Drag feedback as the platform reports it (the Qt drag events call these).
    virtual void DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
    virtual void DragDrop(QObject* Source, int32_t X, int32_t Y);
    // A drag from (X, Y), as automatic dragging starts it; returns when the drag is over.
    void BeginDrag(int32_t X, int32_t Y);

protected:
    // A new entry of the list's own node class, not yet placed.
    virtual std::unique_ptr<TContainerListNode> CreateNode() = 0;
    // The view: names flowed in columns, with bitmaps or icons.
    virtual uint32_t ViewAttributes() const { return pm::CV_NAME | pm::CV_FLOW | pm::CA_DRAWBITMAP; }
    // A new entry made and placed (with its record when the window exists).
    TContainerListNode* NewNode(const QString& Caption, int64_t Value, const QImage* Bitmap);
    // The same at `Index` (0..Count), whatever the order: the entries from there move down.
    TContainerListNode* NewNodeAt(int32_t Index, const QString& Caption, int64_t Value, const QImage* Bitmap);
    void PlaceNode(TContainerListNode* Node);
    // `SetSorted` re-adds each old entry through this.
    virtual TContainerListNode* ReAddNode(const TContainerListNode& Old);
    virtual void BitmapsChanged() {}
    // Container notifications (CN_ENTER, CN_SCROLL, CN_CONTEXTMENU).
    virtual void ControlNotification(int Code, pm::ContainerRecord* Record);
    virtual void ItemSelect(int32_t) {}
    // Draws the marks of marked entries after the container painted.
    virtual void PaintMarks(pm::TCanvas&) {}
    // The drag source's steps: `OnCanDrag`, `OnStartDrag`, `OnEndDrag`.
    virtual void CanDrag(int32_t X, int32_t Y, bool& Accept);
    virtual void StartDrag(pm::TDragData& DragData);
    virtual void EndDrag(QObject* Target, int32_t X, int32_t Y);
    // The class library's click: `OnMouseClick`, then `ClickPoint`.
    virtual void MouseClick(pm::TMouseButton Button, pm::TShiftState Shift, int32_t X, int32_t Y);
    void ApplyContainerInfo();
    void InsertPendingRecords();
    const std::vector<std::unique_ptr<TContainerListNode>>& Nodes() const { return m_nodes; }
    // The entry of a record of this list, or null.
    TContainerListNode* NodeOfRecord(const pm::ContainerRecord* Record) const;

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TContainerListNode;
    void SetupShow();
    void InsertRecord(TContainerListNode* Node);
    // The entry whose hidden text is `Text`, else the one at `Otherwise` (kept within the
    // list, which must not be empty).
    int32_t IndexOfText(const QString& Text, int32_t Otherwise) const;
    void DrawDragRect();
    void moveDragRect(TContainerListNode* node);
    void eraseDragRect();

    std::vector<std::unique_ptr<TContainerListNode>> m_nodes;
    std::vector<std::unique_ptr<TListBitmap>> m_bitmaps;
    bool m_pending = false;
    bool m_windowCreated = false;
    // The text PlaceCursor asked for before the window existed.
    std::optional<QString> m_cursorWaits;
    bool m_sorted = false;
    TBorderStyle m_borderStyle = bsSingle;
    int32_t m_updateCount = 0;
    pm::TPoint m_clickPoint;
    bool m_dragRectShown = false;
    pm::TRect m_dragRect;
    TContainerListNode* m_dragNode = nullptr;
    pm::TPoint m_lastDragPos;
    pm::TIncomingDrag m_incoming;
    bool m_dragArmed = false; // the left button went down in automatic drag mode
    QPoint m_dragPress;       // where, in viewport coordinates
    // A press with Ctrl or Shift on an entry, until its release: the entry, the one current
    // before the press, and whether Shift was held.
    struct TMarkPress {
        TContainerListNode* node = nullptr;
        int32_t from = -1;
        bool range = false;
    };
    std::optional<TMarkPress> m_markPress;
};

} // namespace qor
