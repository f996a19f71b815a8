#pragma once
// The container window of Presentation Manager (WC_CONTAINER), as the suite's list
// controls use it, on QListView.
//
// Records are allocated by the container, filled by the caller (caption, bitmap or icon,
// back-reference to the caller's own item), inserted first, after another record, at the
// end or in sorted order, invalidated after a change, removed and freed. The container
// owns every record it allocated until it is freed (RemoveRecord with CMA_FREE,
// FreeRecord, or the container's end).
//
// Views (`CNRINFO.flWindowAttr`): CV_ICON (picture above the name, in rows),
// CV_NAME (picture left of the name, one column; with CV_FLOW in columns across),
// CV_TEXT (the name alone; with CV_FLOW in columns), CV_DETAIL (one line per record:
// picture, name, then the record's detail fields in columns). CA_DRAWICON draws the
// records' icons, CA_DRAWBITMAP their bitmaps, at `slBitmapOrIcon` (the system's icon
// size when 0 by 0).
//
// Emphasis: CRA_SELECTED (highlighted), CRA_CURSORED (the keyboard cursor, at most one
// record), CRA_INUSE (hatched picture), CRA_TARGET (framed). With CCS_SINGLESEL at most
// one record is selected, and moving the cursor moves the selection; with
// CCS_MULTIPLESEL a click or Space toggles a record; with CCS_EXTENDSEL a click selects
// one record, Ctrl+click toggles and Shift+click selects a range.
//
// Notifications (signals): `enter` (CN_ENTER: a double click, or Enter on the cursored
// record), `scrolled` (CN_SCROLL), `contextMenu` (CN_CONTEXTMENU: right button or the
// menu key) and `emphasisChanged` (CN_EMPHASIS).
//
// Positions and record rectangles are in the control's PM coordinates: origin at the
// lower-left corner of the whole control (frame included), y upwards, edges inclusive.
//
// Controls built on the container derive from it: their mouse handlers call the base
// handler (which selects and moves the cursor), and what they draw over the records (marks,
// drag frames) they paint in paintEvent after the base.
//
// `EnableWindowUpdate(false)` (WinEnableWindowUpdate) suspends drawing and layout; records
// inserted and removed meanwhile are laid out once when it is enabled again. While
// updates are suspended the container takes no mouse or keyboard input and record
// rectangles are empty.

#include "platform/pm/Geometry.h"
#include "platform/pm/IconHandles.h"

#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pm {

class ContainerModel;
class ContainerDelegate;

// View attributes (CNRINFO.flWindowAttr).
enum : uint32_t {
    CV_TEXT = 0x00000001,
    CV_NAME = 0x00000002,
    CV_ICON = 0x00000004,
    CV_DETAIL = 0x00000008,
    CV_FLOW = 0x00000010,
    CV_MINI = 0x00000020,
    CA_DRAWBITMAP = 0x00020000,
    CA_DRAWICON = 0x00040000,
};
// Which fields CM_SETCNRINFO applies.
enum : uint32_t {
    CMA_FLWINDOWATTR = 0x04,
    CMA_SLBITMAPORICON = 0x80,
};
// Record positions and rectangle extents.
enum : uint32_t {
    CMA_FIRST = 0x0010,
    CMA_LAST = 0x0020,
    CMA_END = 0x0040,
    CMA_ICON = 0x0800,
    CMA_TEXT = 0x1000,
};
// Flags of RemoveRecord.
enum : uint32_t {
    CMA_FREE = 0x1,
    CMA_INVALIDATE = 0x2,
};
// Record emphasis.
enum : uint32_t {
    CRA_SELECTED = 0x01,
    CRA_TARGET = 0x02,
    CRA_CURSORED = 0x04,
    CRA_INUSE = 0x08,
};
// Container styles.
enum : uint32_t {
    CCS_EXTENDSEL = 0x01,
    CCS_MULTIPLESEL = 0x02,
    CCS_SINGLESEL = 0x04,
    CCS_AUTOPOSITION = 0x08,
};
// Notification codes, for callers that dispatch by code.
enum : int {
    CN_ENTER = 106,
    CN_EMPHASIS = 108,
    CN_SCROLL = 110,
    CN_CONTEXTMENU = 119,
};

struct CNRINFO {
    uint32_t flWindowAttr = CV_ICON;
    QSize slBitmapOrIcon;  // picture size; 0 by 0: the system's icon size
};

class ContainerRecord {
public:
    // The name shown in every view (the record's pszIcon, pszName and pszText); may hold
    // line breaks ("\r\n" or "\n") in the icon view.
    QString caption;
    QPixmap bitmap;             // drawn with CA_DRAWBITMAP (hbmBitmap)
    HPOINTER icon = NULLHANDLE; // drawn with CA_DRAWICON (hptrIcon)
    QStringList fields;         // columns of the detail view after the name
    void* userData = nullptr;   // the owner's back-reference to its own item

    uint32_t Emphasis() const { return m_emphasis; }
    bool IsInserted() const { return m_inserted; }

private:
    friend class TContainer;
    friend class ContainerModel;
    friend class ContainerDelegate;
    ContainerRecord() = default;
    const ContainerModel* m_model = nullptr; // the model that allocated it, while in use
    uint32_t m_emphasis = 0;
    bool m_inserted = false;
    int m_row = -1;        // a hint: checked before use
    int m_textWidth = -1;  // widest line of the caption, -1 until measured
    int m_lines = 1;
};

class TContainer : public QListView {
    Q_OBJECT
public:
    explicit TContainer(QWidget* parent = nullptr, uint32_t style = CCS_SINGLESEL | CCS_AUTOPOSITION);
    ~TContainer() override;

    uint32_t ContainerStyle() const { return m_style; }
    void SetContainerStyle(uint32_t style);

    // CM_SETCNRINFO with the fields named by `mask`; CM_QUERYCNRINFO.
    void SetCnrInfo(const CNRINFO& info, uint32_t mask);
    CNRINFO QueryCnrInfo() const { return m_info; }
    // The picture size in force (slBitmapOrIcon, or the system's icon size).
    QSize PictureSize() const;
    // Widths of the detail view's field columns.
    void SetDetailColumnWidths(const QList<int>& widths);

    // CM_ALLOCRECORD: a new empty record, owned by the container.
    ContainerRecord* AllocRecord();
    // CM_FREERECORD: frees a record that is not inserted; false otherwise.
    bool FreeRecord(ContainerRecord* record);

    // CM_INSERTRECORD after `after` (an inserted record), or first when `after` is null.
    bool InsertRecord(ContainerRecord* record, ContainerRecord* after);
    bool InsertRecordFirst(ContainerRecord* record) { return InsertRecord(record, nullptr); }
    bool InsertRecordLast(ContainerRecord* record);
    // Inserts in the order of `less`, after the records that compare equal. The default
    // compares captions byte by byte (UTF-8, case counts, the shorter first).
    using RecordLess = std::function<bool(const ContainerRecord&, const ContainerRecord&)>;
    bool InsertRecordSorted(ContainerRecord* record, const RecordLess& less = {});
    static bool CaptionLess(const ContainerRecord& a, const ContainerRecord& b);
    // The caption order: code points, which is the byte order of the captions' UTF-8.
    static bool CaptionTextLess(const QString& a, const QString& b);

    // CM_REMOVERECORD: takes the record out; CMA_FREE frees it, CMA_INVALIDATE repaints.
    bool RemoveRecord(ContainerRecord* record, uint32_t flags);
    // CM_REMOVERECORD with an array: takes out each record of this container (the others are
    // passed over) as one change of the view, however many they are; returns how many were
    // taken. The cursor, on one taken, moves as RemoveRecord moves it.
    int RemoveRecords(const std::vector<ContainerRecord*>& records, uint32_t flags);
    // Removes every record (and frees them with CMA_FREE).
    void RemoveAllRecords(uint32_t flags);
    // CM_INVALIDATERECORD: redraws a record after its fields changed; null: all records.
    void InvalidateRecord(ContainerRecord* record = nullptr);

    int RecordCount() const;
    ContainerRecord* RecordAt(int index) const;       // null outside 0..count-1
    int IndexOfRecord(const ContainerRecord* record) const; // -1 when not inserted here

    // CM_SETRECORDEMPHASIS / CM_QUERYRECORDEMPHASIS (the first record after `after`, or
    // from the first when `after` is null, that has all the emphasis bits asked for).
    bool SetRecordEmphasis(ContainerRecord* record, bool on, uint32_t emphasis);
    ContainerRecord* QueryRecordEmphasis(ContainerRecord* after, uint32_t emphasis) const;

    // CM_QUERYRECORDRECT: the rectangle of a record's picture (CMA_ICON), of its text
    // (CMA_TEXT) or of both, in control coordinates; empty when it cannot be known.
    TRect QueryRecordRect(const ContainerRecord* record, uint32_t extent = CMA_ICON | CMA_TEXT) const;
    // The record whose picture or text holds a point of the control, or null.
    ContainerRecord* RecordFromPoint(TPoint point) const;
    // Scrolls so that the record is visible.
    void ScrollToRecord(const ContainerRecord* record);

    // A position from a mouse event of this view (viewport coordinates) in control
    // coordinates.
    TPoint ControlPoint(QPoint viewportPos) const;

    // WinEnableWindowUpdate.
    void EnableWindowUpdate(bool enable);
    bool IsWindowUpdateEnabled() const { return m_updatesEnabled; }

    // A 2-pixel sunken frame inside the control, which the records never paint over.
    void SetBorder(bool single);

signals:
    void enter(pm::ContainerRecord* record, bool byKeyboard);
    void scrolled(int dx, int dy);
    void contextMenu(pm::ContainerRecord* record, pm::TPoint controlPos);
    void emphasisChanged(pm::ContainerRecord* record, uint32_t emphasis);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    void doItemsLayout() override;

private:
    friend class ContainerDelegate;
    struct Geometry;
    Geometry RecordGeometry(const ContainerRecord* record, const QRect& cell) const;
    void measure(ContainerRecord* record) const;
    // The cell size is measured again at the next layout of the records.
    void relayout();
    void applyView();
    QSize cellSize() const;
    // The cell size, measured now if something changed it since.
    QSize cell() const;
    void setEmphasisBits(ContainerRecord* record, uint32_t bits, bool on);
    void selectOnly(ContainerRecord* record);
    void setCursored(ContainerRecord* record);
    ContainerRecord* recordAtViewport(QPoint pos) const;
    void forget(ContainerRecord* record);

    uint32_t m_style;
    CNRINFO m_info;
    QList<int> m_detailWidths;
    std::unique_ptr<ContainerModel> m_model;
    std::unique_ptr<ContainerDelegate> m_delegate;
    bool m_updatesEnabled = true;
    bool m_settingCurrent = false;
    ContainerRecord* m_cursored = nullptr;
    ContainerRecord* m_anchor = nullptr;
    mutable int m_maxTextWidth = 0;
    mutable int m_maxLines = 1;
    mutable bool m_extentDirty = false;
    // How many inserted records have each caption width and each number of lines: the
    // widest and the tallest are known again at once when one goes.
    std::map<int, int> m_widthCounts;
    std::map<int, int> m_lineCounts;
    void countExtent(const ContainerRecord* record, int step);
    void recountExtents();
    QSize m_cell;
    mutable bool m_cellDirty = true;
    QSet<ContainerRecord*> m_selected;
    // The advance of each character of the font, -1 until measured, in blocks of 256 made
    // when a character of the block is first measured: a few blocks for a folder's names.
    mutable std::vector<std::unique_ptr<std::array<int16_t, 256>>> m_advances;
};

} // namespace pm
