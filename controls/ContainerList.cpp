/*
 * Implements a list control over a platform container window. The list owns its entries in
 * m_nodes, and each entry's m_index must equal its position there. AddNode finds the slot
 * (NewNode), creates the entry, caches its bitmap and shifts the indexes after it (NewNodeAt),
 * then places it (PlaceNode). An entry gets its container record at once if the window exists;
 * otherwise it waits until SetupShow runs on the first show. m_windowCreated guards every call
 * into the container. Mouse, key and drag events go through the base container and then to the
 * class library's callbacks. Entries are allocated from a pool of fixed-size blocks.
 */
#include "controls/ContainerList.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/SysColors.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <cstddef>
#include <new>

namespace qor {

namespace {

// Free blocks of entry size, filled a slab at a time and never given back. Entries belong
// to controls, which live on the GUI thread only. Under the address sanitizer entries
// come from the heap, where it can watch them.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t EntryBlock = 0;
#else
// A node class whose size is at most this many bytes comes from the pool; a larger one falls back
// to the global heap in operator new.
constexpr size_t EntryBlock = 160;
#endif
// This is how many blocks are carved from each new slab when the free list runs empty.
constexpr size_t SlabEntries = 256;

// Laid over a block only while it is free: the block's own bytes hold the link, so the free list
// needs no memory of its own.
struct FreeBlock {
    FreeBlock* next;
};

// The slabs vector owns all pool memory for good; blocks are only threaded on and off the free
// list, never released one by one.
struct EntryPool {
    FreeBlock* free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> slabs;

    // Pops the head of the free list, first carving a whole new slab if the list is empty.
    void* take()
    {
        if (!free) {
            slabs.push_back(std::unique_ptr<std::byte[]>(new std::byte[EntryBlock * SlabEntries]));
            std::byte* slab = slabs.back().get();
            // Pushing from the last block down leaves block 0 at the head, so a fresh slab hands
            // out its blocks in address order.
            for (size_t i = SlabEntries; i-- > 0;)
                free = new (slab + i * EntryBlock) FreeBlock{free};
        }
        FreeBlock* b = free;
        free = b->next;
        return b;
    }
    // The node's destructor has already run, so its bytes can be reused for the link.
    void give(void* p) { free = new (p) FreeBlock{free}; }
};

EntryPool& entryPool()
{
    // Never destroyed: an entry may outlive the pool's static neighbours at exit.
    static EntryPool* pool = new EntryPool;
    return *pool;
}

} // namespace

// --- bitmaps and entries ---------------------------------------------------------------

const QPixmap& TListBitmap::Handle() const
{
    // The image is converted once and cached in the mutable member; a null image leaves the handle
    // null on every call.
    if (m_handle.isNull() && !m_image.isNull())
        m_handle = QPixmap::fromImage(m_image);
    return m_handle;
}

void* TContainerListNode::operator new(size_t size)
{
    // Under the address sanitizer EntryBlock is 0, so no size fits and every node goes to the
    // heap.
    return size <= EntryBlock ? entryPool().take() : ::operator new(size);
}

void TContainerListNode::operator delete(void* p, size_t size)
{
    // Because the destructor is virtual, the sized delete receives the size of the object's
    // dynamic class, so this test matches the one operator new made.
    if (size <= EntryBlock)
        entryPool().give(p);
    else
        ::operator delete(p);
}

TContainerListNode::TContainerListNode(TContainerList* Owner) : m_owner(Owner)
{
    // Checked before anything else, since every member uses m_owner without testing it.
    if (!Owner)
        throw EListViewError(QStringLiteral("Invalid listview item owner"));
}

TContainerListNode::~TContainerListNode()
{
    // Only the record is given back, with a redraw; callers move the node out of m_nodes before it
    // is destroyed.
    RemoveRecord(true);
}

void TContainerListNode::SetCaption(const QString& Text)
{
    // An unchanged caption skips both the record update and the redraw.
    if (Text == m_caption)
        return;
    m_caption = Text;
    // Without a record (no window yet) only the caption is stored; FillRecord copies it in when
    // the record is made.
    if (m_record) {
        m_record->caption = m_caption;
        m_owner->InvalidateRecord(this);
    }
}

void TContainerListNode::FillRecord()
{
    m_record->caption = m_caption;
    // A node without a bitmap clears any pixmap the record still holds.
    if (m_bitmap)
        m_record->bitmap = m_bitmap->Handle();
    else if (!m_record->bitmap.isNull())
        m_record->bitmap = QPixmap();
    // NodeOfRecord checks this back-reference against m_nodes.
    m_record->userData = this;
}

void TContainerListNode::AllocRecord()
{
    // Before the first show there is no window, so m_record stays null and the node is placed
    // later.
    if (m_owner->HandleAllocated())
        m_record = m_owner->AllocRecord();
}

void TContainerListNode::RemoveRecord(bool Invalidate)
{
    // A record that was allocated but is not in the container makes RemoveRecord fail; it is then
    // freed directly instead.
    if (m_record && m_owner->HandleAllocated()) {
        const uint32_t flags = Invalidate ? pm::CMA_FREE | pm::CMA_INVALIDATE : uint32_t(pm::CMA_FREE);
        if (!m_owner->pm::TContainer::RemoveRecord(m_record, flags))
            m_owner->FreeRecord(m_record);
    }
    // Cleared in every case, so the node never keeps a pointer to a freed record.
    m_record = nullptr;
}

pm::TRect TContainerListNode::GetRecordRect() const
{
    // An unplaced node yields an empty rectangle.
    if (!m_record)
        return pm::TRect{};
    return m_owner->QueryRecordRect(m_record, pm::CMA_ICON | pm::CMA_TEXT);
}

// --- the list --------------------------------------------------------------------------

TContainerList::TContainerList(QWidget* owner) : pm::TContainer(owner, pm::CCS_SINGLESEL | pm::CCS_AUTOPOSITION)
{
    setObjectName(QStringLiteral("ListView"));
    resize(150, 150);
    // The constructor forwards the three container signals to ControlNotification, so a subclass
    // handles them in one override.
    pm::SetColor(this, pm::clWindow);
    SetBorder(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, &pm::TContainer::enter, this,
            [this](pm::ContainerRecord* r, bool) { ControlNotification(pm::CN_ENTER, r); });
    connect(this, &pm::TContainer::scrolled, this, [this] { ControlNotification(pm::CN_SCROLL, nullptr); });
    connect(this, &pm::TContainer::contextMenu, this,
            [this](pm::ContainerRecord* r, pm::TPoint) { ControlNotification(pm::CN_CONTEXTMENU, r); });
}

TContainerList::~TContainerList()
{
    // Clear hands the records back while the container still exists.
    Clear();
}

const TListBitmap* TContainerList::AddBitmap(const QImage* Bitmap)
{
    if (!Bitmap)
        return nullptr;
    // A linear search by content: adding an equal picture returns the cached entry and does not
    // call BitmapsChanged.
    for (const auto& b : m_bitmaps)
        if (b->SameContent(*Bitmap))
            return b.get();
    m_bitmaps.push_back(std::make_unique<TListBitmap>(*Bitmap));
    BitmapsChanged();
    return m_bitmaps.back().get();
}

TContainerListNode* TContainerList::NewNode(const QString& Caption, int64_t Value, const QImage* Bitmap)
{
    // The default slot is the end; an unsorted list always appends.
    int32_t index = GetCount();
    if (m_sorted) {
        // The first entry greater than the new one makes room; equal captions stay in the
        // order added.
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            // Example: with captions "a" and "c", a new "b" stops at "c" and takes index 1. A new
            // "c" finds nothing greater, so it goes after the equal one.
            if (pm::TContainer::CaptionTextLess(Caption, m_nodes[i]->m_caption)) {
                index = int32_t(i);
                break;
            }
        }
    }
    return NewNodeAt(index, Caption, Value, Bitmap);
}

TContainerListNode* TContainerList::NewNodeAt(int32_t Index, const QString& Caption, int64_t Value,
                                              const QImage* Bitmap)
{
    // An index equal to Count is valid and appends.
    if (Index < 0 || Index > GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    std::unique_ptr<TContainerListNode> node = CreateNode();
    node->Value = Value;
    node->m_caption = Caption;
    // The node points into m_bitmaps, which keeps the cached bitmap as long as the list lives.
    node->m_bitmap = AddBitmap(Bitmap);
    if (Bitmap) {
        // Example: with BitmapSize 0x0, a first image of 16x20 sets it to 16x20; later images of
        // other sizes leave it as it is.
        if (BitmapSize.width() == 0)
            BitmapSize.setWidth(Bitmap->width());
        if (BitmapSize.height() == 0)
            BitmapSize.setHeight(Bitmap->height());
    }
    // The nodes from the slot onward shift up by one before the insertion, so each m_index keeps
    // matching its vector position.
    for (size_t j = size_t(Index); j < m_nodes.size(); ++j)
        ++m_nodes[j]->m_index;
    node->m_index = Index;
    TContainerListNode* result = node.get();
    m_nodes.insert(m_nodes.begin() + Index, std::move(node));
    return result;
}

void TContainerList::DeleteItem(int32_t Index)
{
    // GetItem raises EListError for a bad index before anything changes.
    TContainerListNode* node = GetItem(Index);
    // The list's own pointers to the node are dropped before it is destroyed.
    if (m_dragNode == node)
        m_dragNode = nullptr;
    if (m_markPress && m_markPress->node == node)
        m_markPress.reset();
    // The node is moved out and the vector closed up before destruction, so the node is already
    // out of m_nodes when its destructor runs.
    std::unique_ptr<TContainerListNode> gone = std::move(m_nodes[size_t(Index)]);
    m_nodes.erase(m_nodes.begin() + Index);
    // Example: deleting index 1 of four renumbers the old 2 and 3 as 1 and 2.
    for (size_t j = size_t(Index); j < m_nodes.size(); ++j)
        --m_nodes[j]->m_index;
    // Its record goes with it.
    gone.reset();
}

void TContainerList::DeleteItems(std::vector<int32_t> Indexes)
{
    // Sorted and de-duplicated, the indexes need a bounds check only at their two ends, and the
    // compaction walk can step through them in order.
    std::sort(Indexes.begin(), Indexes.end());
    Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
    if (Indexes.empty())
        return;
    if (Indexes.front() < 0 || Indexes.back() >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)")
                             .arg(Indexes.front() < 0 ? Indexes.front() : Indexes.back()));
    // The records go together first: one change of the view.
    std::vector<pm::ContainerRecord*> records;
    records.reserve(Indexes.size());
    for (int32_t index : Indexes) {
        TContainerListNode* node = m_nodes[size_t(index)].get();
        if (m_dragNode == node)
            m_dragNode = nullptr;
        if (m_markPress && m_markPress->node == node)
            m_markPress.reset();
        // Records are collected only once the window exists; before that the nodes have none.
        if (node->m_record && m_windowCreated)
            records.push_back(node->m_record);
    }
    if (!records.empty()) {
        pm::TContainer::RemoveRecords(records, pm::CMA_FREE | pm::CMA_INVALIDATE);
        // A record not in the container is freed alone (one taken is freed already).
        for (pm::ContainerRecord* record : records)
            FreeRecord(record);
    }
    // Then the entries, each kept one moved to its place once.
    std::vector<std::unique_ptr<TContainerListNode>> gone;
    gone.reserve(Indexes.size());
    // Entries before the first index stay where they are, so the walk starts there; kept is the
    // next slot to fill.
    size_t kept = size_t(Indexes.front());
    auto taken = Indexes.cbegin();
    for (size_t i = kept; i < m_nodes.size(); ++i) {
        if (taken != Indexes.cend() && int32_t(i) == *taken) {
            // The record was already removed and freed above; it is detached so the destructor
            // does not remove it again.
            m_nodes[i]->m_record = nullptr;
            gone.push_back(std::move(m_nodes[i]));
            ++taken;
            continue;
        }
        m_nodes[i]->m_index = int32_t(kept);
        // Example: deleting {1,3} from five entries takes 1, moves 2 to 1, takes 3 and moves 4 to
        // 2.
        m_nodes[kept++] = std::move(m_nodes[i]);
    }
    // The slots past kept hold moved-from null pointers, and the resize drops them; gone destroys
    // the taken nodes when the function returns.
    m_nodes.resize(kept);
}

void TContainerList::PlaceNode(TContainerListNode* Node)
{
    // Before the first show the node only raises the pending flag; InsertPendingRecords places
    // every node later.
    if (!m_windowCreated) {
        m_pending = true;
        return;
    }
    InsertRecord(Node);
}

TContainerListNode* TContainerList::AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap)
{
    TContainerListNode* node = NewNode(Caption, Value, Bitmap);
    PlaceNode(node);
    return node;
}

void TContainerList::InsertRecord(TContainerListNode* Node)
{
    if (!Node->m_record) {
        Node->AllocRecord();
        // Without a window AllocRecord makes nothing, and the node stays unplaced.
        if (!Node->m_record)
            return;
        Node->FillRecord();
    }
    // The back-reference is written on both paths, so NodeOfRecord can find the node.
    Node->m_record->userData = Node;
    const int32_t i = Node->m_index;
    // The record goes after its predecessor's record, or first for index 0, so the container's
    // order follows m_nodes.
    pm::TContainer::InsertRecord(Node->m_record, i > 0 ? m_nodes[size_t(i - 1)]->m_record : nullptr);
}

void TContainerList::InsertPendingRecords()
{
    if (!m_windowCreated || !m_pending)
        return;
    // In vector order, so each predecessor is placed before the node after it.
    for (const auto& node : m_nodes)
        InsertRecord(node.get());
    m_pending = false;
}

void TContainerList::Clear()
{
    // A mark press that refers to a node about to go is dropped first.
    m_markPress.reset();
    // One layout for the whole removal instead of one per record.
    BeginUpdate();
    // Every record is this list's: they go all at once, and the entries have none to remove.
    if (m_windowCreated && !m_nodes.empty()) {
        // RemoveAllRecords frees every record, so each node's pointer is cleared and its
        // destructor has nothing to remove.
        RemoveAllRecords(pm::CMA_FREE);
        for (const auto& node : m_nodes)
            node->m_record = nullptr;
    }
    while (!m_nodes.empty()) {
        // Out of the list before it goes, last first.
        std::unique_ptr<TContainerListNode> last = std::move(m_nodes.back());
        m_nodes.pop_back();
    }
    // m_dragNode would dangle, and a waiting cursor name no longer applies.
    m_dragNode = nullptr;
    m_cursorWaits.reset();
    EndUpdate();
}

TContainerListNode* TContainerList::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_nodes[size_t(Index)].get();
}

TContainerListNode* TContainerList::NodeOfRecord(const pm::ContainerRecord* Record) const
{
    // Only the node whose slot in m_nodes holds that same pointer is returned; records of other
    // lists give null.
    if (!Record || !Record->userData)
        return nullptr;
    auto* node = static_cast<TContainerListNode*>(Record->userData);
    const int32_t i = node->m_index;
    // Only a live entry of this list counts.
    return i >= 0 && i < GetCount() && m_nodes[size_t(i)].get() == node ? node : nullptr;
}

int32_t TContainerList::GetItemIndex() const
{
    if (!m_windowCreated)
        return -1;
    // The selected record is mapped back to its node; no record, or a record of another list,
    // gives -1.
    const TContainerListNode* node = NodeOfRecord(QueryRecordEmphasis(nullptr, pm::CRA_SELECTED));
    return node ? node->m_index : -1;
}

void TContainerList::SelectItem(int32_t Index)
{
    // A missing window or a bad index is ignored without raising.
    if (!m_windowCreated || Index < 0 || Index >= GetCount())
        return;
    SetRecordEmphasis(m_nodes[size_t(Index)]->m_record, true, pm::CRA_SELECTED);
}

int32_t TContainerList::GetCursorIndex() const
{
    if (!m_windowCreated)
        return -1;
    const TContainerListNode* node = NodeOfRecord(QueryRecordEmphasis(nullptr, pm::CRA_CURSORED));
    return node ? node->m_index : -1;
}

int32_t TContainerList::IndexOfText(const QString& Text, int32_t Otherwise) const
{
    // A linear search over the hidden texts; the first match wins.
    for (const auto& node : m_nodes)
        if (node->Text == Text)
            return node->m_index;
    // Example: in a list of five, Otherwise 7 gives 4 and -1 gives 0.
    return std::clamp(Otherwise, 0, GetCount() - 1);
}

void TContainerList::PlaceCursor(const QString& Text)
{
    if (!m_windowCreated) {
        // Remembered until SetupShow calls back here; a later call replaces an earlier name.
        m_cursorWaits = Text;
        return;
    }
    m_cursorWaits.reset();
    if (!m_nodes.empty())
        SetRecordEmphasis(m_nodes[size_t(Text.isEmpty() ? 0 : IndexOfText(Text, 0))]->m_record, true, pm::CRA_CURSORED);
}

void TContainerList::TakeCursorItem()
{
    if (!m_windowCreated)
        return;
    // Acts only when nothing is selected; an existing selection stays.
    if (!QueryRecordEmphasis(nullptr, pm::CRA_SELECTED))
        if (pm::ContainerRecord* cursored = QueryRecordEmphasis(nullptr, pm::CRA_CURSORED))
            SetRecordEmphasis(cursored, true, pm::CRA_SELECTED);
}

TContainerList::TView TContainerList::SaveView() const
{
    TView view;
    // GetItemIndex gives -1 without a window, so a view saved before the first show records no
    // selection.
    view.Index = GetCount() > 0 ? GetItemIndex() : -1;
    if (view.Index >= 0)
        view.Text = GetItem(view.Index)->Text;
    view.CursorIndex = GetCursorIndex();
    if (view.CursorIndex >= 0)
        view.CursorText = GetItem(view.CursorIndex)->Text;
    // The scroll positions are stored as raw scroll-bar values.
    view.Scrolled = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return view;
}

void TContainerList::RestoreView(const TView& View)
{
    // An entry with the same text comes first; otherwise the saved index is used, clamped to the
    // current count.
    if (View.Index >= 0 && GetCount() > 0)
        SelectItem(IndexOfText(View.Text, View.Index));
    if (View.CursorIndex >= 0 && GetCount() > 0)
        SetRecordEmphasis(m_nodes[size_t(IndexOfText(View.CursorText, View.CursorIndex))]->m_record, true,
                          pm::CRA_CURSORED);
    // Selecting scrolls to the entry; the list stays where the user left it.
    horizontalScrollBar()->setValue(View.Scrolled.x());
    verticalScrollBar()->setValue(View.Scrolled.y());
}

void TContainerList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is ignored, so keypad arrows count as plain keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    const bool jump = key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Read before the base class handles the key, because the key moves the cursor.
    pm::ContainerRecord* cursored = m_windowCreated ? QueryRecordEmphasis(nullptr, pm::CRA_CURSORED) : nullptr;
    // Lists with multiple selection, and keys pressed with modifiers, are left entirely to the
    // container.
    const bool unselected = !MultipleSel && plain && cursored && !QueryRecordEmphasis(nullptr, pm::CRA_SELECTED);
    // A listing's cursor stands on an item that nothing has selected yet: an arrow moves on
    // from it, as from any current item, and selects the item it lands on; so does a jump.
    pm::TContainer::keyPressEvent(event);
    if (unselected && (arrow || jump))
        TakeCursorItem();
}

TContainerListNode* TContainerList::ItemAtPos(pm::TPoint Point) const
{
    // A linear scan in index order; unplaced nodes are skipped.
    for (const auto& node : m_nodes)
        if (node->m_record && node->GetRecordRect().Contains(Point))
            return node.get();
    return nullptr;
}

void TContainerList::BeginUpdate()
{
    // Only the outermost call turns drawing off; without a window the count still rises, and
    // SetupShow applies it.
    if (m_updateCount == 0 && m_windowCreated)
        EnableWindowUpdate(false);
    ++m_updateCount;
}

void TContainerList::EndUpdate()
{
    // Example: Begin, Begin, End leaves the count at 1 and drawing off; the second End turns
    // drawing on and repaints.
    --m_updateCount;
    if (m_updateCount == 0) {
        if (m_windowCreated)
            EnableWindowUpdate(true);
        viewport()->update();
    }
}

TContainerListNode* TContainerList::ReAddNode(const TContainerListNode& Old)
{
    // The cached image is passed back in, and AddBitmap finds it by content, so the same
    // TListBitmap is shared.
    return AddNode(Old.GetCaption(), Old.Value, Old.m_bitmap ? &Old.m_bitmap->Image() : nullptr);
}

void TContainerList::SetSorted(bool Value)
{
    if (Value == m_sorted)
        return;
    m_sorted = Value;
    if (!Value || m_nodes.empty())
        return;
    BeginUpdate();
    // The old nodes are moved aside, and m_nodes is rebuilt by sorted re-adding.
    std::vector<std::unique_ptr<TContainerListNode>> old = std::move(m_nodes);
    m_nodes.clear();
    // These would point at nodes destroyed below.
    m_dragNode = nullptr;
    m_markPress.reset();
    while (!old.empty()) {
        // Each old node is destroyed just after its replacement is added, which removes the old
        // node's record.
        ReAddNode(*old.back());
        old.pop_back();
    }
    EndUpdate();
}

void TContainerList::SetBorderStyle(TBorderStyle Value)
{
    m_borderStyle = Value;
    // Only bsSingle draws a border.
    SetBorder(Value == bsSingle);
    update();
}

void TContainerList::InvalidateRecord(TContainerListNode* Node)
{
    if (m_windowCreated && Node && Node->m_record)
        pm::TContainer::InvalidateRecord(Node->m_record);
}

void TContainerList::ApplyContainerInfo()
{
    if (m_windowCreated)
        SetCnrInfo(pm::CNRINFO{ViewAttributes(), BitmapSize}, pm::CMA_FLWINDOWATTR | pm::CMA_SLBITMAPORICON);
}

// The window is made as the control is first shown: its style, the view, then the records
// of the entries added so far.
void TContainerList::SetupShow()
{
    // MultipleSel is read here, at the first show.
    SetContainerStyle(pm::CCS_AUTOPOSITION | (MultipleSel ? pm::CCS_MULTIPLESEL : pm::CCS_SINGLESEL));
    m_windowCreated = true;
    // An update bracket opened before the window existed is applied now.
    if (m_updateCount > 0)
        EnableWindowUpdate(false);
    ApplyContainerInfo();
    BitmapsChanged();
    InsertPendingRecords();
    m_pending = false;
    // Taken out first: placing the cursor forgets the waiting name, which the call reads.
    if (std::optional<QString> waits = std::exchange(m_cursorWaits, std::nullopt))
        PlaceCursor(*waits);
}

void TContainerList::showEvent(QShowEvent* event)
{
    // Only the first show builds the window.
    if (!m_windowCreated)
        SetupShow();
    pm::TContainer::showEvent(event);
}

void TContainerList::ControlNotification(int Code, pm::ContainerRecord* Record)
{
    switch (Code) {
    case pm::CN_ENTER:
        // Records not of this list are ignored.
        if (TContainerListNode* node = NodeOfRecord(Record)) {
            const int32_t index = node->m_index;
            ItemSelect(index);
            if (OnItemSelect)
                OnItemSelect(this, index);
        }
        break;
    case pm::CN_SCROLL:
        // With a border, the control is repainted after each scroll.
        if (m_borderStyle == bsSingle)
            update();
        break;
    case pm::CN_CONTEXTMENU:
        if (PopupMenu)
            PopupMenu->popup(mapToGlobal(pm::QtPoint(this, m_clickPoint)));
        break;
    default:
        break;
    }
}

void TContainerList::MouseClick(pm::TMouseButton Button, pm::TShiftState Shift, int32_t X, int32_t Y)
{
    // The handler runs before ClickPoint changes, so it still sees the previous point there.
    if (OnMouseClick)
        OnMouseClick(this, Button, Shift, X, Y);
    m_clickPoint = {X, Y};
}

void TContainerList::mousePressEvent(QMouseEvent* event)
{
    // Any earlier mark press is dropped; a new one is recorded only for a left press, with exactly
    // Ctrl or Shift held, on an entry.
    m_markPress.reset();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->button() == Qt::LeftButton && (mods == Qt::ControlModifier || mods == Qt::ShiftModifier)) {
        if (TContainerListNode* node = ItemAtPos(pm::MouseInfoOf(event, this).pos)) {
            // Read before the base class handles the press and moves the current entry; the
            // qualified call bypasses any override. Without a selection, the cursor's entry is the
            // origin.
            const int32_t selected = m_windowCreated ? TContainerList::GetItemIndex() : -1;
            m_markPress = TMarkPress{node, selected >= 0 ? selected : GetCursorIndex(), mods == Qt::ShiftModifier};
        }
    }
    pm::TContainer::mousePressEvent(event);
    const pm::TMouseInfo m = pm::MouseInfoOf(event, this);
    // The context menu follows the press of the right button; it opens where that was.
    if (event->button() == Qt::RightButton)
        m_clickPoint = m.pos;
    if (event->button() == Qt::LeftButton) {
        // Only a left press in automatic mode arms a drag; the point is kept in viewport
        // coordinates to measure the movement.
        m_dragArmed = DragMode == dmAutomatic;
        m_dragPress = event->position().toPoint();
    }
    if (OnMouseDown)
        OnMouseDown(this, m.button, m.shift, m.pos.x, m.pos.y);
}

void TContainerList::mouseMoveEvent(QMouseEvent* event)
{
    // Example: if the start distance were 10, a move of (6,5) has a Manhattan length of 11 and
    // starts the drag.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag takes the rest of the gesture: its release never reaches the control.
        m_dragArmed = false;
        m_markPress.reset();
        // The drag starts where the button went down, not at the current point.
        const pm::TPoint p = ControlPoint(m_dragPress);
        BeginDrag(p.x, p.y);
        return;
    }
    pm::TContainer::mouseMoveEvent(event);
}

void TContainerList::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragArmed = false;
    // Taken out before the base class runs, so the mark press ends with this release whatever
    // happens next.
    const std::optional<TMarkPress> marking = std::exchange(m_markPress, std::nullopt);
    pm::TContainer::mouseReleaseEvent(event);
    const pm::TMouseInfo m = pm::MouseInfoOf(event, this);
    // A click counts only when the button is released inside the widget.
    if (rect().contains(pm::QtPoint(this, m.pos)))
        MouseClick(m.button, m.shift, m.pos.x, m.pos.y);
    // Released on the entry it was pressed on, which is still listed.
    if (marking && event->button() == Qt::LeftButton && OnMarkClick && ItemAtPos(m.pos) == marking->node)
        OnMarkClick(this, marking->node->m_index, marking->from, marking->range);
}

// --- painting and drag feedback --------------------------------------------------------

void TContainerList::paintEvent(QPaintEvent* event)
{
    // The marks and the drag frame are drawn over the container's own painting.
    pm::TContainer::paintEvent(event);
    QPainter painter(viewport());
    // Control coordinates, as the record rectangles are given.
    painter.translate(-viewport()->geometry().topLeft());
    pm::TCanvas canvas(painter, this);
    PaintMarks(canvas);
    if (m_dragRectShown) {
        canvas.SetPenMode(pm::pmNot);
        canvas.SetPenColor(pm::clBlack);
        canvas.SetPenStyle(pm::psDot);
        canvas.SetBrushStyle(pm::bsClear);
        canvas.Rectangle(m_dragRect);
        canvas.SetPenMode(pm::pmCopy);
    }
}

// Drawing and erasing are the same operation: the frame is inverted at the next paint.
void TContainerList::DrawDragRect()
{
    // Only the frame's rectangle is repainted, mapped from control coordinates into viewport
    // coordinates.
    viewport()->update(pm::QtRect(this, m_dragRect).translated(-viewport()->geometry().topLeft()));
}

void TContainerList::eraseDragRect()
{
    // Nothing to repaint when no frame is shown.
    if (!m_dragRectShown)
        return;
    m_dragRectShown = false;
    DrawDragRect();
}

void TContainerList::moveDragRect(TContainerListNode* node)
{
    // The old frame's area is repainted first, then the new one.
    eraseDragRect();
    m_dragRect = node->GetRecordRect();
    m_dragRectShown = true;
    DrawDragRect();
}

void TContainerList::DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)
{
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
    if (!ShowDragRects)
        return;
    // A frame shows only for an accepted drag over an entry.
    TContainerListNode* node = Accept ? ItemAtPos({X, Y}) : nullptr;
    if (node) {
        // The frame moves on entry, or when a move reaches another entry; moves within the same
        // entry leave it.
        if (State == dsDragEnter || (State == dsDragMove && node != m_dragNode))
            moveDragRect(node);
        else if (State == dsDragLeave)
            eraseDragRect();
    } else {
        eraseDragRect();
    }
    // Remembered so the next move can tell whether the entry changed.
    m_dragNode = node;
}

void TContainerList::DragDrop(QObject* Source, int32_t X, int32_t Y)
{
    // The frame is gone before the handler runs.
    eraseDragRect();
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

// --- drag source --------------------------------------------------------------------------

void TContainerList::CanDrag(int32_t X, int32_t Y, bool& Accept)
{
    if (OnCanDrag)
        OnCanDrag(this, X, Y, Accept);
}

void TContainerList::StartDrag(pm::TDragData& DragData)
{
    if (OnStartDrag)
        OnStartDrag(this, DragData);
}

void TContainerList::EndDrag(QObject* Target, int32_t X, int32_t Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TContainerList::BeginDrag(int32_t X, int32_t Y)
{
    // Accept starts true, so drags are allowed when no handler refuses them.
    bool accept = true;
    CanDrag(X, Y, accept);
    if (!accept)
        return;
    pm::TDragData data;
    StartDrag(data);
    if (data.IsEmpty())
        return;
    QStringList files;
    if (OnDragFiles)
        OnDragFiles(this, files);
    // The control may be destroyed while ExecDrag runs; the guarded pointer is then null and
    // nothing more is touched.
    QPointer<TContainerList> alive(this);
    const pm::TDragEnd end = pm::ExecDrag(this, data, files);
    if (!alive)
        return;
    // The end follows whatever became of the drag (even one that could not start), so that
    // what the start prepared is given back.
    const pm::TPoint at = ControlPoint(viewport()->mapFromGlobal(QCursor::pos()));
    EndDrag(end.Target, at.x, at.y);
}

// --- drop target --------------------------------------------------------------------------

void TContainerList::dragEnterEvent(QDragEnterEvent* event)
{
    // Kept because the leave event carries no position.
    m_lastDragPos = ControlPoint(event->position().toPoint());
    bool accept = false;
    DragOver(m_incoming.Source(event), m_lastDragPos.x, m_lastDragPos.y, dsDragEnter, accept);
    // Taken in any case, so that the moves keep coming and may yet be accepted.
    event->accept();
    if (!accept)
        event->setDropAction(Qt::IgnoreAction);
}

void TContainerList::dragMoveEvent(QDragMoveEvent* event)
{
    m_lastDragPos = ControlPoint(event->position().toPoint());
    bool accept = false;
    DragOver(m_incoming.Source(event), m_lastDragPos.x, m_lastDragPos.y, dsDragMove, accept);
    // Each move decides acceptance afresh.
    event->setAccepted(accept);
}

void TContainerList::dragLeaveEvent(QDragLeaveEvent*)
{
    // Qt names no source at the leave: the drag object, when there is one, is the source.
    const std::unique_ptr<pm::TExternalDragObject> source = m_incoming.Take();
    bool accept = false;
    DragOver(source.get(), m_lastDragPos.x, m_lastDragPos.y, dsDragLeave, accept);
}

void TContainerList::dropEvent(QDropEvent* event)
{
    const pm::TPoint p = ControlPoint(event->position().toPoint());
    QObject* source = m_incoming.Source(event);
    // The drag object is taken here, so it lives until DragDrop returns and goes when the function
    // ends.
    const std::unique_ptr<pm::TExternalDragObject> held = m_incoming.Take();
    DragDrop(source, p.x, p.y);
    event->acceptProposedAction();
}

} // namespace qor
