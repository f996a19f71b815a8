/*
 * Shows ContainerRecords from a ContainerModel in a QListView, drawn by ContainerDelegate, with
 * selection and cursor kept in the records' own emphasis bits instead of Qt's selection model.
 * Each record is measured when inserted or invalidated. Maps tally how many records have each text
 * width and line count, so one uniform grid cell fits the widest and tallest record and can shrink
 * when these are removed. The cell is recomputed lazily before each items layout. m_settingCurrent
 * marks current-index moves made by the code itself, so currentChanged does not treat them as user
 * navigation. While window updates are disabled the model is suspended, and input and geometry
 * queries are ignored.
 */
#include "platform/pm/Container.h"

#include "platform/pm/Accessibility.h"
#include "platform/pm/ContainerAccessible.h"
#include "platform/pm/ContainerModel.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/SysValues.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <optional>

namespace pm {

namespace {

constexpr int pad = 3;       // around a record within its cell
constexpr int gap = 4;       // between picture and text
// An icon's text wider than this, or than the picture plus padding if that is wider, is given at
// least two lines. For example, 200 pixels of text under a 32-pixel icon gets a 150-pixel-wide,
// two-line text area.
constexpr int iconTextCap = 150; // widest text under an icon before it wraps


} // namespace


TContainer::TContainer(QWidget* parent, uint32_t style)
    : QListView(parent), m_style(style), m_model(std::make_unique<ContainerModel>()),
      m_delegate(std::make_unique<ContainerDelegate>(this))
{
    RegisterAccessibleOnce<TContainer, &TContainerAccessible::Make>();
    setModel(m_model.get());
    setItemDelegate(m_delegate.get());
    // Selection lives in record emphasis (m_selected and CRA_SELECTED), so Qt's own selection is
    // switched off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // Every record occupies the same grid cell, computed by cellSize() from the largest text width
    // and line count of all records.
    setUniformItemSizes(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    SetColor(this, clWindow);
    SetPenColor(this, clWindowText);
    m_info.flWindowAttr = CV_ICON;
    applyView();
    // Each scroll bar keeps its previous value in the dynamic property "pmLast", so `scrolled`
    // carries a delta. The property starts unset, which reads as 0. A vertical move from 10 to 40
    // emits scrolled(0, 30).
    auto notifyScroll = [this](QScrollBar* bar, bool vertical) {
        connect(bar, &QScrollBar::valueChanged, this, [this, bar, vertical](int value) {
            const int last = bar->property("pmLast").toInt();
            bar->setProperty("pmLast", value);
            if (value != last)
                emit scrolled(vertical ? 0 : value - last, vertical ? value - last : 0);
        });
    };
    notifyScroll(horizontalScrollBar(), false);
    notifyScroll(verticalScrollBar(), true);
}

TContainer::~TContainer()
{
    // Detaches the model from the view before m_model deletes it, which happens before the
    // QListView base is destroyed.
    setModel(nullptr);
}

void TContainer::SetContainerStyle(uint32_t style)
{
    m_style = style;
    // Keeps only the selected record that comes first in row order, because QueryRecordEmphasis
    // with no `after` returns the lowest selected row.
    if (style & CCS_SINGLESEL) {
        ContainerRecord* keep = QueryRecordEmphasis(nullptr, CRA_SELECTED);
        selectOnly(keep);
    }
}

// Only the fields named in `mask` are copied, but the view is re-applied every time.
void TContainer::SetCnrInfo(const CNRINFO& info, uint32_t mask)
{
    if (mask & CMA_FLWINDOWATTR)
        m_info.flWindowAttr = info.flWindowAttr;
    if (mask & CMA_SLBITMAPORICON)
        m_info.slBitmapOrIcon = info.slBitmapOrIcon;
    applyView();
}

void TContainer::SetDetailColumnWidths(const QList<int>& widths)
{
    m_detailWidths = widths;
    relayout();
}

// An explicit size is used only when both dimensions are positive; a missing dimension falls back
// to the system icon width, halved in the mini view. For example, SV_CXICON 32 with CV_MINI and a
// 0x0 size gives 16x16.
QSize TContainer::PictureSize() const
{
    QSize s = m_info.slBitmapOrIcon;
    if (s.width() > 0 && s.height() > 0)
        return s;
    const int icon = WinQuerySysValue(SV_CXICON) / ((m_info.flWindowAttr & CV_MINI) ? 2 : 1);
    return QSize(s.width() > 0 ? s.width() : icon, s.height() > 0 ? s.height() : icon);
}

// CV_ICON is tested first, so it wins over CV_DETAIL. Icons flow left to right and wrap into rows;
// the detail view is one column; the other views run top to bottom and wrap into columns only with
// CV_FLOW.
void TContainer::applyView()
{
    const uint32_t a = m_info.flWindowAttr;
    if (a & CV_ICON) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
    } else if (a & CV_DETAIL) {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(a & CV_FLOW);
    }
    relayout();
    viewport()->update();
}

// --- measuring -------------------------------------------------------------------------

void TContainer::measure(ContainerRecord* r) const
{
    // m_advances has one slot per 256-character block, indexed by the high byte of a UTF-16 unit.
    // Each slot lazily holds 256 advances, with -1 meaning not measured yet. The slots are cleared
    // when the font changes.
    if (m_advances.empty())
        m_advances.resize(256);
    // Asked of the font only for a character not measured before.
    std::optional<QFontMetrics> fm;
    const auto metrics = [&]() -> const QFontMetrics& {
        if (!fm)
            fm.emplace(font());
        return *fm;
    };
    int widest = 0;
    int width = 0;
    int lines = 1;
    const QString& text = r->caption;
    const char16_t* units = QStringView(text).utf16();
    const qsizetype size = text.size();
    // The first block (Latin) at hand: most names are of nothing else.
    auto& latinMade = m_advances[0];
    if (!latinMade) {
        latinMade = std::make_unique<std::array<int16_t, 256>>();
        latinMade->fill(-1);
    }
    int16_t* latin = latinMade->data();
    // The block of the character before, most often the next one's too.
    std::array<int16_t, 256>* block = nullptr;
    unsigned blockOf = 0x100;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        // Latin-1 characters other than line breaks take the fast path through block 0.
        if (c < 0x100 && c != u'\n' && c != u'\r') {
            int16_t a = latin[c];
            if (a < 0)
                a = latin[c] = int16_t(metrics().horizontalAdvance(QChar(c)));
            width += a;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            // "\r\n" counts as a single break. Each break closes a line, and the widest finished
            // line is kept.
            if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n')
                ++i;
            widest = std::max(widest, width);
            width = 0;
            ++lines;
            continue;
        }
        // A surrogate pair is measured as one string each time, because it does not fit a
        // 256-entry block cache. A high surrogate in the last position falls through to the block
        // path.
        if (QChar::isHighSurrogate(c) && i + 1 < size) {
            width += metrics().horizontalAdvance(text.mid(i, 2));
            ++i;
            continue;
        }
        if (unsigned(c >> 8) != blockOf) {
            blockOf = c >> 8;
            auto& made = m_advances[blockOf];
            if (!made) {
                made = std::make_unique<std::array<int16_t, 256>>();
                made->fill(-1);
            }
            block = made.get();
        }
        int16_t& a = (*block)[c & 0xFF];
        if (a < 0)
            a = int16_t(metrics().horizontalAdvance(QChar(c)));
        width += a;
    }
    // Kerning may make a text a little wider or narrower than its characters.
    r->m_textWidth = std::max(widest, width) + (text.isEmpty() ? 0 : 2);
    r->m_lines = lines;
    // Growth of a maximum is applied at once. Shrinking is handled only through the tallies and
    // m_extentDirty. The const_cast is needed because measure() is const but must schedule a
    // layout.
    if (r->m_textWidth > m_maxTextWidth || lines > m_maxLines) {
        m_maxTextWidth = std::max(m_maxTextWidth, r->m_textWidth);
        m_maxLines = std::max(m_maxLines, lines);
        const_cast<TContainer*>(this)->relayout();
    }
}

QSize TContainer::cellSize() const
{
    // The maxima are read from the largest key present in each tally map. With no records this
    // gives width 0 and 1 line.
    if (m_extentDirty) {
        m_extentDirty = false;
        m_maxTextWidth = m_widthCounts.empty() ? 0 : std::max(0, m_widthCounts.rbegin()->first);
        m_maxLines = m_lineCounts.empty() ? 1 : std::max(1, m_lineCounts.rbegin()->first);
    }
    const uint32_t a = m_info.flWindowAttr;
    const QSize pic = PictureSize();
    const int lineH = QFontMetrics(font()).height();
    const int textW = std::max(m_maxTextWidth, 8);
    if (a & CV_ICON) {
        const int cap = std::max(iconTextCap, pic.width() + 2 * pad);
        // Example: a 32x32 picture, 16-pixel lines and 200-pixel text on one line. The cap is 150,
        // the text takes 2 lines, and the cell is 156 wide and 3+32+2+32+3 = 72 high.
        const int lines = std::min(4, std::max(m_maxLines, textW > cap ? 2 : 1));
        return QSize(std::max(pic.width(), std::min(textW, cap)) + 2 * pad,
                     pad + pic.height() + 2 + lines * lineH + pad);
    }
    const int textH = m_maxLines * lineH;
    if (a & CV_DETAIL) {
        int fields = 0;
        for (int w : m_detailWidths)
            fields += w;
        // Detail row: padding, picture, gap, a name column as wide as the widest text, two gaps,
        // then the sum of the field column widths.
        return QSize(pad + pic.width() + gap + textW + 2 * gap + fields + pad,
                     std::max(pic.height(), lineH) + 2 * pad);
    }
    if (a & CV_NAME)
        return QSize(pad + pic.width() + gap + textW + pad, std::max(pic.height(), textH) + 2 * pad);
    // Text-only views reserve no picture.
    return QSize(pad + textW + pad, textH + 2 * pad);
}

// Each map goes from a width or line count to the number of inserted records having it. A key is
// erased when its count reaches zero, so rbegin() is always the largest value present. Callers
// must subtract using the same m_textWidth and m_lines that were added, which is why
// InvalidateRecord subtracts before re-measuring.
void TContainer::countExtent(const ContainerRecord* record, int step)
{
    for (auto [counts, key] : {std::pair(&m_widthCounts, record->m_textWidth), std::pair(&m_lineCounts, record->m_lines)}) {
        const auto at = counts->try_emplace(key, 0).first;
        at->second += step;
        if (at->second <= 0)
            counts->erase(at);
    }
}

// Rebuilds both tallies from the current rows, after they have all been re-measured.
void TContainer::recountExtents()
{
    m_widthCounts.clear();
    m_lineCounts.clear();
    for (const ContainerRecord* r : m_model->rows())
        countExtent(r, 1);
}

// m_cellDirty both marks the cell for recomputation in cell() and keeps repeated calls from
// scheduling more than one delayed layout.
void TContainer::relayout()
{
    if (m_cellDirty)
        return;
    m_cellDirty = true;
    scheduleDelayedItemsLayout();
}

QSize TContainer::cell() const
{
    if (m_cellDirty) {
        m_cellDirty = false;
        const QSize size = cellSize();
        if (size != m_cell) {
            auto* self = const_cast<TContainer*>(this);
            self->m_cell = size;
            // Lays the records out again later, unless a layout is under way.
            self->setGridSize(size);
        }
    }
    return m_cell;
}

// Override so the grid cell is settled before QListView lays the records out.
void TContainer::doItemsLayout()
{
    // Records with no cell yet take the measured one; an empty container measures nothing.
    if (m_model->count() > 0)
        (void)cell();
    QListView::doItemsLayout();
}

// Places the picture and text inside a record's cell using that record's own text size. The
// picture is centred above the text in icon view, and to the left of the text in name and detail
// views.
TContainer::Geometry TContainer::RecordGeometry(const ContainerRecord* r, const QRect& cell) const
{
    Geometry g;
    const uint32_t a = m_info.flWindowAttr;
    const QSize pic = PictureSize();
    const int lineH = QFontMetrics(font()).height();
    const int textW = std::max(r->m_textWidth, 1);
    if (a & CV_ICON) {
        const int left = cell.left() + (cell.width() - pic.width()) / 2;
        g.picture = QRect(QPoint(left, cell.top() + pad), pic);
        const int w = std::min(textW, cell.width() - 2 * pad);
        const int lines = std::min(4, std::max(r->m_lines, textW > w ? 2 : 1));
        // The text starts 3 pixels below the picture's last row, because QRect::bottom() is
        // inclusive; this matches the 2-pixel gap reserved in cellSize().
        g.text = QRect(cell.left() + (cell.width() - w) / 2, g.picture.bottom() + 3, w, lines * lineH);
        return g;
    }
    const int textH = r->m_lines * lineH;
    int x = cell.left() + pad;
    if (a & (CV_NAME | CV_DETAIL)) {
        g.picture = QRect(QPoint(x, cell.top() + (cell.height() - pic.height()) / 2), pic);
        x += pic.width() + gap;
    }
    g.text = QRect(x, cell.top() + (cell.height() - textH) / 2, textW, textH);
    if (a & CV_DETAIL) {
        // Field columns start after the widest text, not after this record's text, so columns line
        // up. Each field rect is `gap` narrower than its column: widths {60, 80} give fields 56
        // and 76 wide, 60 pixels apart.
        int fx = x + std::max(m_maxTextWidth, 8) + 2 * gap;
        for (int w : m_detailWidths) {
            g.fields << QRect(fx, g.text.top(), w - gap, lineH);
            fx += w;
        }
    }
    return g;
}

// --- records ---------------------------------------------------------------------------

ContainerRecord* TContainer::AllocRecord()
{
    return m_model->alloc();
}

bool TContainer::FreeRecord(ContainerRecord* record)
{
    return m_model->free(record);
}

// Fails for a null or already inserted record, or when `after` is not in this container. A null
// `after` inserts at the front. The record is measured before the model shows it and counted
// after.
bool TContainer::InsertRecord(ContainerRecord* record, ContainerRecord* after)
{
    if (!record || record->m_inserted)
        return false;
    int row = 0;
    if (after) {
        const int a = m_model->rowOf(after);
        if (a < 0)
            return false;
        row = a + 1;
    }
    measure(record);
    m_model->insertAt(row, record);
    countExtent(record, 1);
    return true;
}

// Same as InsertRecord, but appends after the last row.
bool TContainer::InsertRecordLast(ContainerRecord* record)
{
    if (!record || record->m_inserted)
        return false;
    measure(record);
    m_model->insertAt(m_model->count(), record);
    countExtent(record, 1);
    return true;
}

// Code point order, which is the byte order of the captions' UTF-8: UTF-16 units compare
// the same way except that surrogates belong above U+E000..U+FFFF.
bool TContainer::CaptionTextLess(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // Only when both units are at least 0xD800 can raw order be wrong. Surrogates D800–DFFF
        // move up to F800–FFFF and E000–FFFF move down to D800–F7FF. For example, 0xD800 against
        // 0xE000 becomes 0xF800 against 0xD800, so the surrogate sorts last.
        if (x >= 0xD800 && y >= 0xD800) {
            x = char16_t(x < 0xE000 ? x + 0x2000 : x - 0x800);
            y = char16_t(y < 0xE000 ? y + 0x2000 : y - 0x800);
        }
        return x < y;
    }
    // A caption that is a prefix of another sorts first.
    return a.size() < b.size();
}

bool TContainer::CaptionLess(const ContainerRecord& a, const ContainerRecord& b)
{
    return CaptionTextLess(a.caption, b.caption);
}

// Assumes the rows are already sorted by the same order. upper_bound places the record after every
// record equal to it, so equal captions keep their insertion order.
bool TContainer::InsertRecordSorted(ContainerRecord* record, const RecordLess& less)
{
    if (!record || record->m_inserted)
        return false;
    const auto& rows = m_model->rows();
    const RecordLess& order = less ? less : RecordLess(&TContainer::CaptionLess);
    const auto it = std::upper_bound(rows.begin(), rows.end(), record,
                                     [&](const ContainerRecord* x, const ContainerRecord* y) { return order(*x, *y); });
    measure(record);
    m_model->insertAt(int(it - rows.begin()), record);
    countExtent(record, 1);
    return true;
}

// Drops the record from the container's emphasis state and clears its bits, without repainting or
// notifications.
void TContainer::forget(ContainerRecord* record)
{
    m_selected.remove(record);
    if (m_cursored == record)
        m_cursored = nullptr;
    if (m_anchor == record)
        m_anchor = nullptr;
    record->m_emphasis = 0;
}

// Returns false for a record not in this container.
bool TContainer::RemoveRecord(ContainerRecord* record, uint32_t flags)
{
    const int row = m_model->rowOf(record);
    if (row < 0)
        return false;
    forget(record);
    // The view moves its current item off a removed record: that moves the cursor, never
    // the selection.
    m_settingCurrent = true;
    m_model->removeAt(row);
    m_settingCurrent = false;
    countExtent(record, -1);
    // When the removed record held the cursor, the cursor follows the current index the view
    // chose.
    if (!m_cursored && !m_model->suspended())
        setCursored(m_model->at(currentIndex().row()));
    // Uses >= because another record may share the maximum. The maxima are then recomputed from
    // the tallies at the next cellSize().
    if (record->m_textWidth >= m_maxTextWidth || record->m_lines >= m_maxLines)
        m_extentDirty = true;
    // Freed last, since the extent checks above still read the record.
    if (flags & CMA_FREE)
        m_model->free(record);
    // While updates are disabled, EnableWindowUpdate(true) relays out and repaints anyway.
    if ((flags & CMA_INVALIDATE) && m_updatesEnabled) {
        relayout();
        viewport()->update();
    }
    return true;
}

// Ignores records not in the container and collapses duplicates; returns how many were removed.
// The cursor's target is found before removal, while rows still have their old numbers. With rows
// 0–4, cursor at 2 and rows 2 and 3 removed, the cursor goes to row 4; with rows 2–4 removed, it
// goes to row 1.
int TContainer::RemoveRecords(const std::vector<ContainerRecord*>& records, uint32_t flags)
{
    std::vector<int> rows;
    rows.reserve(records.size());
    for (ContainerRecord* record : records) {
        const int row = m_model->rowOf(record);
        if (row >= 0)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return 0;
    // Where the cursor goes when its record is taken: to the first record kept after it,
    // else to the last kept before it, as the view moves its current item off a removed row.
    ContainerRecord* cursorTo = m_cursored;
    const int cursorRow = m_cursored ? m_model->rowOf(m_cursored) : -1;
    const auto isTaken = [&rows](int row) { return std::binary_search(rows.cbegin(), rows.cend(), row); };
    if (cursorRow >= 0 && isTaken(cursorRow)) {
        cursorTo = nullptr;
        for (int row = cursorRow + 1; row < m_model->count() && !cursorTo; ++row)
            cursorTo = isTaken(row) ? nullptr : m_model->at(row);
        for (int row = cursorRow - 1; row >= 0 && !cursorTo; --row)
            cursorTo = isTaken(row) ? nullptr : m_model->at(row);
    }
    bool widest = false;
    std::vector<ContainerRecord*> taken;
    taken.reserve(rows.size());
    for (int row : rows) {
        ContainerRecord* record = m_model->at(row);
        forget(record);
        widest = widest || record->m_textWidth >= m_maxTextWidth || record->m_lines >= m_maxLines;
        countExtent(record, -1);
        taken.push_back(record);
    }
    m_settingCurrent = true;
    m_model->removeRows(rows);
    m_settingCurrent = false;
    if (widest)
        m_extentDirty = true;
    // When no record is left, cursorTo is null and m_cursored was already cleared by forget().
    if (cursorTo && cursorTo != m_cursored && !m_model->suspended())
        setCursored(cursorTo);
    if (flags & CMA_FREE) {
        for (ContainerRecord* record : taken)
            m_model->free(record);
    }
    if ((flags & CMA_INVALIDATE) && m_updatesEnabled) {
        relayout();
        viewport()->update();
    }
    return int(rows.size());
}

// Updates are disabled during the removal so the model is suspended, and they are re-enabled only
// if they were enabled on entry. Emphasis is cleared directly, so no emphasisChanged signals are
// sent.
void TContainer::RemoveAllRecords(uint32_t flags)
{
    const bool wasEnabled = m_updatesEnabled;
    EnableWindowUpdate(false);
    // All at once: no record keeps an emphasis, nothing is selected or cursored any more.
    for (ContainerRecord* r : m_model->rows())
        r->m_emphasis = 0;
    m_selected.clear();
    m_cursored = nullptr;
    m_anchor = nullptr;
    m_model->removeAll(flags & CMA_FREE);
    m_widthCounts.clear();
    m_lineCounts.clear();
    m_extentDirty = true;
    if (wasEnabled)
        EnableWindowUpdate(true);
}

void TContainer::InvalidateRecord(ContainerRecord* record)
{
    // A null record re-measures every record and rebuilds the tallies.
    if (!record) {
        for (ContainerRecord* r : m_model->rows())
            measure(r);
        recountExtents();
        m_extentDirty = true;
        relayout();
        viewport()->update();
        return;
    }
    const int row = m_model->rowOf(record);
    if (row < 0)
        return;
    // The record is taken out of the tallies under its old measures and put back under its new
    // ones. measure() already handles growth, so a relayout is forced here only when the record
    // held the widest text and got narrower.
    const int oldWidth = record->m_textWidth;
    countExtent(record, -1);
    measure(record);
    countExtent(record, 1);
    if (oldWidth >= m_maxTextWidth && record->m_textWidth < oldWidth) {
        m_extentDirty = true;
        relayout();
    }
    m_model->changed(row);
}

int TContainer::RecordCount() const
{
    return m_model->count();
}

ContainerRecord* TContainer::RecordAt(int index) const
{
    return m_model->at(index);
}

int TContainer::IndexOfRecord(const ContainerRecord* record) const
{
    return m_model->rowOf(record);
}

// --- emphasis --------------------------------------------------------------------------

void TContainer::setEmphasisBits(ContainerRecord* record, uint32_t bits, bool on)
{
    // An unchanged value returns early, so no repaint or signal is sent. m_selected is kept equal
    // to the set of records with CRA_SELECTED.
    const uint32_t old = record->m_emphasis;
    record->m_emphasis = on ? (old | bits) : (old & ~bits);
    if (record->m_emphasis == old)
        return;
    if (bits & CRA_SELECTED) {
        if (on)
            m_selected.insert(record);
        else
            m_selected.remove(record);
    }
    if (m_updatesEnabled) {
        const int row = m_model->rowOf(record);
        if (row >= 0)
            viewport()->update(visualRect(m_model->index(row)));
    }
    // Notification gets the old bits, and the signal gets the bits asked for, not only those that
    // changed.
    NotifyRecordEmphasis(this, record, old);
    emit emphasisChanged(record, bits);
}

void TContainer::selectOnly(ContainerRecord* record)
{
    // Iterates a copy because setEmphasisBits removes records from m_selected. A null record
    // deselects everything.
    const QSet<ContainerRecord*> others = m_selected;
    for (ContainerRecord* r : others)
        if (r != record)
            setEmphasisBits(r, CRA_SELECTED, false);
    if (record)
        setEmphasisBits(record, CRA_SELECTED, true);
}

// Moves CRA_CURSORED from the old record to the new one and aligns the view's current index under
// m_settingCurrent. While the model is suspended the index is left alone; EnableWindowUpdate
// re-aligns it on resume.
void TContainer::setCursored(ContainerRecord* record)
{
    if (m_cursored == record)
        return;
    if (m_cursored)
        setEmphasisBits(m_cursored, CRA_CURSORED, false);
    m_cursored = record;
    if (record) {
        setEmphasisBits(record, CRA_CURSORED, true);
        const int row = m_model->rowOf(record);
        if (row >= 0 && currentIndex().row() != row && !m_model->suspended()) {
            m_settingCurrent = true;
            setCurrentIndex(m_model->index(row));
            m_settingCurrent = false;
        }
    }
}

// The record must be in the container. The cursor is handled first, then selection, then the
// remaining bits directly. In single-selection mode, turning selection on deselects all other
// records.
bool TContainer::SetRecordEmphasis(ContainerRecord* record, bool on, uint32_t emphasis)
{
    if (!record || m_model->rowOf(record) < 0)
        return false;
    if (emphasis & CRA_CURSORED) {
        if (on)
            setCursored(record);
        else if (m_cursored == record)
            setCursored(nullptr);
    }
    if (emphasis & CRA_SELECTED) {
        if (on && (m_style & CCS_SINGLESEL))
            selectOnly(record);
        else
            setEmphasisBits(record, CRA_SELECTED, on);
    }
    const uint32_t rest = emphasis & ~(CRA_CURSORED | CRA_SELECTED);
    if (rest)
        setEmphasisBits(record, rest, on);
    return true;
}

// An `after` not in the container yields null. The result is the first record at or after row
// `from` that has all the asked bits. Example: rows A, B, C with A and C selected; asking after A
// starts at row 1 and returns C.
ContainerRecord* TContainer::QueryRecordEmphasis(ContainerRecord* after, uint32_t emphasis) const
{
    const int from = after ? m_model->rowOf(after) + 1 : 0;
    if (after && from == 0)
        return nullptr;
    if (emphasis == CRA_SELECTED) {
        ContainerRecord* best = nullptr;
        int bestRow = -1;
        // m_selected is unordered, so the lowest qualifying row is searched for instead of taking
        // the first one found.
        for (ContainerRecord* r : m_selected) {
            const int row = m_model->rowOf(r);
            if (row >= from && (bestRow < 0 || row < bestRow)) {
                best = r;
                bestRow = row;
            }
        }
        return best;
    }
    if (emphasis == CRA_CURSORED)
        return m_cursored && m_model->rowOf(m_cursored) >= from ? m_cursored : nullptr;
    const auto& rows = m_model->rows();
    for (size_t i = size_t(from); i < rows.size(); ++i)
        if ((rows[i]->m_emphasis & emphasis) == emphasis)
            return rows[i];
    return nullptr;
}

// --- geometry --------------------------------------------------------------------------

TPoint TContainer::ControlPoint(QPoint viewportPos) const
{
    // Viewport coordinates are offset by the viewport's position in the widget, such as a frame,
    // then turned into PM coordinates.
    return PmPoint(this, viewportPos + viewport()->geometry().topLeft());
}

// Returns an empty rectangle when the record is not inserted, updates are disabled, or the record
// has no valid visual rect. A pending layout is run first so the rect is current. CMA_ICON selects
// the picture, CMA_TEXT the text, and both give their union.
TRect TContainer::QueryRecordRect(const ContainerRecord* record, uint32_t extent) const
{
    const int row = m_model->rowOf(record);
    if (row < 0 || !m_updatesEnabled)
        return TRect{};
    const_cast<TContainer*>(this)->executeDelayedItemsLayout();
    const QRect cell = visualRect(m_model->index(row));
    if (!cell.isValid())
        return TRect{};
    const Geometry g = RecordGeometry(record, cell);
    QRect r;
    if ((extent & CMA_ICON) && !g.picture.isEmpty())
        r = g.picture;
    if (extent & CMA_TEXT)
        r = r.isNull() ? g.text : r.united(g.text);
    if (r.isNull())
        return TRect{};
    return PmRect(this, r.translated(viewport()->geometry().topLeft()));
}

// Only the picture or text counts as a hit; the empty rest of a cell yields null.
ContainerRecord* TContainer::recordAtViewport(QPoint pos) const
{
    if (!m_updatesEnabled)
        return nullptr;
    const_cast<TContainer*>(this)->executeDelayedItemsLayout();
    const QModelIndex index = indexAt(pos);
    ContainerRecord* r = m_model->at(index.row());
    if (!r)
        return nullptr;
    const Geometry g = RecordGeometry(r, visualRect(index));
    return g.picture.contains(pos) || g.text.contains(pos) ? r : nullptr;
}

ContainerRecord* TContainer::RecordFromPoint(TPoint point) const
{
    return recordAtViewport(QtPoint(this, point) - viewport()->geometry().topLeft());
}

void TContainer::ScrollToRecord(const ContainerRecord* record)
{
    const int row = m_model->rowOf(record);
    if (row >= 0)
        scrollTo(m_model->index(row));
}

// Disabling stops viewport painting and suspends the model. Enabling resumes it, relays out, and
// puts the view's current index back on the cursored record under the guard, since setCursored
// skipped that while suspended.
void TContainer::EnableWindowUpdate(bool enable)
{
    if (enable == m_updatesEnabled)
        return;
    m_updatesEnabled = enable;
    if (!enable) {
        viewport()->setUpdatesEnabled(false);
        m_model->suspend();
        return;
    }
    m_model->resume();
    relayout();
    if (m_cursored) {
        m_settingCurrent = true;
        setCurrentIndex(m_model->index(m_model->rowOf(m_cursored)));
        m_settingCurrent = false;
    }
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

void TContainer::SetBorder(bool single)
{
    if (single) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

// --- input -----------------------------------------------------------------------------

void TContainer::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // Only user navigation, such as arrow keys handled by QListView, gets past this guard. Moves
    // made by the code itself are already reflected in the emphasis.
    if (m_settingCurrent || m_model->suspended())
        return;
    ContainerRecord* r = m_model->at(current.row());
    if (!r)
        return;
    setCursored(r);
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    // Extended selection: Shift replaces the selection with the range from the anchor, Ctrl moves
    // only the cursor, and a plain move selects just the new record and makes it the anchor.
    // Multiple selection moves only the cursor; Space toggles selection.
    if (m_style & CCS_SINGLESEL) {
        selectOnly(r);
    } else if (m_style & CCS_EXTENDSEL) {
        if (mods & Qt::ShiftModifier) {
            // A range from the anchor.
            const int a = m_anchor ? m_model->rowOf(m_anchor) : current.row();
            const int lo = std::min(a, current.row());
            const int hi = std::max(a, current.row());
            selectOnly(nullptr);
            for (int i = lo; i <= hi; ++i)
                setEmphasisBits(m_model->at(i), CRA_SELECTED, true);
        } else if (!(mods & Qt::ControlModifier)) {
            selectOnly(r);
            m_anchor = r;
        }
    }
}

void TContainer::mousePressEvent(QMouseEvent* event)
{
    if (!m_updatesEnabled)
        return;
    const QPoint pos = event->position().toPoint();
    ContainerRecord* r = recordAtViewport(pos);
    // Other buttons are consumed without touching cursor or selection; menus come through
    // contextMenuEvent.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base class may move the current index; the guard keeps currentChanged from applying
    // keyboard selection rules, since the click's selection is applied below.
    m_settingCurrent = true;
    QListView::mousePressEvent(event);
    m_settingCurrent = false;
    if (!r)
        return;
    setCursored(r);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Multiple selection toggles the record. Extended selection toggles it with Ctrl and sets the
    // anchor, or selects the anchor's range with Shift. Otherwise only this record is selected and
    // it becomes the anchor.
    if (m_style & CCS_MULTIPLESEL) {
        setEmphasisBits(r, CRA_SELECTED, !(r->m_emphasis & CRA_SELECTED));
    } else if ((m_style & CCS_EXTENDSEL) && ctrl) {
        setEmphasisBits(r, CRA_SELECTED, !(r->m_emphasis & CRA_SELECTED));
        m_anchor = r;
    } else if ((m_style & CCS_EXTENDSEL) && shift && m_anchor) {
        const int a = m_model->rowOf(m_anchor);
        const int b = m_model->rowOf(r);
        selectOnly(nullptr);
        for (int i = std::min(a, b); i <= std::max(a, b); ++i)
            setEmphasisBits(m_model->at(i), CRA_SELECTED, true);
    } else {
        selectOnly(r);
        m_anchor = r;
    }
}

void TContainer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_updatesEnabled)
        QListView::mouseMoveEvent(event);
}

void TContainer::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_updatesEnabled)
        QListView::mouseReleaseEvent(event);
}

void TContainer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_updatesEnabled || event->button() != Qt::LeftButton)
        return;
    // The second press of a double click selects as the first one did.
    mousePressEvent(event);
    // The flag is false here and true from the Enter key. The record may be null when the pointer
    // is over no picture or text.
    emit enter(recordAtViewport(event->position().toPoint()), false);
}

void TContainer::keyPressEvent(QKeyEvent* event)
{
    if (!m_updatesEnabled)
        return;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        emit enter(m_cursored, true);
        return;
    }
    if (key == Qt::Key_Space && mods == Qt::NoModifier && (m_style & (CCS_MULTIPLESEL | CCS_EXTENDSEL)) && m_cursored) {
        setEmphasisBits(m_cursored, CRA_SELECTED, !(m_cursored->m_emphasis & CRA_SELECTED));
        return;
    }
    // Shift+F10 opens the menu at the centre of the cursored record's cell, or at the viewport's
    // origin when there is none.
    if (key == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        const int row = m_model->rowOf(m_cursored);
        const QRect cell = row >= 0 ? visualRect(m_model->index(row)) : QRect();
        emit contextMenu(m_cursored, ControlPoint(cell.isValid() ? cell.center() : QPoint(0, 0)));
        return;
    }
    QListView::keyPressEvent(event);
}

void TContainer::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_updatesEnabled)
        return;
    // A mouse-driven menu names the record under the pointer, which may be null; a keyboard-driven
    // one names the cursored record.
    ContainerRecord* r = event->reason() == QContextMenuEvent::Mouse ? recordAtViewport(event->pos()) : m_cursored;
    emit contextMenu(r, ControlPoint(event->pos()));
}

void TContainer::changeEvent(QEvent* event)
{
    // Cached advances belong to the old font, so they are flushed, the maxima reset, every record
    // re-measured and the tallies rebuilt before relayout.
    if (event->type() == QEvent::FontChange) {
        m_advances.clear();
        m_maxTextWidth = 0;
        m_maxLines = 1;
        for (ContainerRecord* r : m_model->rows())
            measure(r);
        recountExtents();
        relayout();
    }
    QListView::changeEvent(event);
}

} // namespace pm
