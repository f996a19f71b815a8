/*
 * Builds the list box on QListWidget, with each row carrying a 32-bit value under its own role.
 * Rows are placed by the sorted and duplicate rules, and opening, focus and presses reach virtual
 * handlers that fire signals. ListBoxDelegate links the view to the owner-draw hooks: it paints
 * through DrawItem for owner-drawn lists, shows texts as names when asked, and takes row height
 * from MeasureItem. Positions crossing the interface are converted between Qt and PM coordinates
 * with the viewport's height.
 */
#include "controls/ListBox.h"

#include "platform/os/HostNames.h"
#include "platform/pm/SysColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qor {

namespace {

// Role holding each row's value; a row without one reads back 0.
constexpr int ValueRole = Qt::UserRole;

} // namespace

class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(TListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_list->Style() != lbOwnerdrawFixed) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        // The canvas flips y by the viewport's height, so the rectangle given to DrawItem is
        // measured from the viewport's lower edge, as ItemRect's is.
        pm::TCanvas canvas(*painter, m_list->viewport()->height());
        canvas.SetFont(m_list->font());
        // Only selection is passed on as a state bit.
        const unsigned state = (option.state & QStyle::State_Selected) ? odSelected : 0u;
        m_list->DrawItem(canvas, index.row(), pm::PmRect(option.rect, m_list->viewport()->height()), state);
        painter->restore();
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Before the base turns line feeds into line breaks.
        return m_list->m_textsAreNames ? os2::ShownName(value.toString())
                                       : QStyledItemDelegate::displayText(value, locale);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Height starts at ItemHeight and MeasureItem may change it; the width stays the base
        // delegate's.
        int height = m_list->m_itemHeight;
        m_list->MeasureItem(index.row(), height);
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
    }

private:
    TListBox* m_list;
};

TListBox::TListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new ListBoxDelegate(this)),
      m_itemHeight(fontMetrics().height() + 2)
{
    setItemDelegate(m_delegate);
    // With uniform sizes the view lays out all rows at one height.
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    pm::SetColor(this, pm::clWindow);
    pm::SetPenColor(this, pm::clWindowText);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, pm::ToQColor(pm::clHighlight));
    p.setColor(QPalette::HighlightedText, pm::ToQColor(pm::clHighlightText));
    setPalette(p);
    applySelectionMode();
    // Every change of the current row, by the user or by code, reaches ItemFocus.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { ItemFocus(row); });
}

TListBox::~TListBox() = default;

QString TListBox::ItemText(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

QString TListBox::ShownItemText(int index) const
{
    return m_textsAreNames ? os2::ShownName(ItemText(index)) : ItemText(index);
}

int32_t TListBox::ItemValue(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(ValueRole).toInt() : 0;
}

void TListBox::SetItemValue(int index, int32_t value)
{
    if (QListWidgetItem* it = item(index)) {
        it->setData(ValueRole, value);
        if (m_style == lbOwnerdrawFixed)
            viewport()->update(visualItemRect(it));
    }
}

int TListBox::Add(const QString& text, int32_t value)
{
    // The duplicate check matches text exactly while sorting ignores case, so with Duplicates off
    // a text differing only in case is still added.
    if (!m_duplicates) {
        const int existing = IndexOf(text);
        if (existing >= 0) {
            SetItemValue(existing, value);
            return existing;
        }
    }
    int at = count();
    // Example: rows a, b, b, c and new text B. With lo 0 and hi 4, mid 2 compares b to B as equal,
    // so lo becomes 3. Then mid 3 finds c greater, so hi becomes 3. The line goes in at 3, after
    // both b rows.
    if (m_sorted) {
        // After the lines that sort equal, as the system's sorted insertion does.
        int lo = 0;
        int hi = count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (QString::compare(item(mid)->text(), text, Qt::CaseInsensitive) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
    }
    auto* it = new QListWidgetItem(text);
    it->setData(ValueRole, value);
    insertItem(at, it);
    return at;
}

int TListBox::IndexOf(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == text)
            return i;
    return -1;
}

void TListBox::ClearItems()
{
    clear();
}

int TListBox::ItemIndex() const
{
    return currentRow();
}

void TListBox::SetItemIndex(int index)
{
    // In a multi-selection list only the current row moves and the selection stays as it is.
    // Otherwise the target alone is selected, or the selection is cleared for an index outside
    // 0..Count()-1.
    const QModelIndex target = (index >= 0 && index < count()) ? model()->index(index, 0) : QModelIndex();
    if (m_multiSelect)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else if (target.isValid())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

bool TListBox::IsSelected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int index, bool selected)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    // Selecting in a single-selection list goes through SetItemIndex, so the line also becomes
    // current and any other is deselected.
    if (!m_multiSelect && selected)
        SetItemIndex(index);
    else
        it->setSelected(selected);
}

void TListBox::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    // Switching sorting off leaves rows where they are; later Adds append.
    if (!sorted || count() < 2)
        return;
    // Lines already there are put in order once, keeping their values.
    QList<QListWidgetItem*> items;
    while (count() > 0)
        items.append(takeItem(0));
    // The stable sort keeps lines whose texts compare equal in their earlier order.
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem* it : items)
        addItem(it);
}

void TListBox::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    applySelectionMode();
}

void TListBox::SetExtendedSelect(bool extendedSelect)
{
    m_extendedSelect = extendedSelect;
    applySelectionMode();
}

void TListBox::applySelectionMode()
{
    // ExtendedSelect matters only with MultiSelect on: ExtendedSelection extends with Shift and
    // Ctrl, while MultiSelection toggles each clicked line.
    if (!m_multiSelect)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else
        setSelectionMode(m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::MultiSelection);
}

void TListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
}

void TListBox::SetStyle(TListBoxStyle style)
{
    m_style = style;
    doItemsLayout();
    viewport()->update();
}

void TListBox::BeginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TListBox::EndUpdate()
{
    // An EndUpdate with no open BeginUpdate is ignored, so the count never goes negative.
    if (m_updateCount > 0 && --m_updateCount == 0)
        setUpdatesEnabled(true);
}

int TListBox::ItemAtPos(pm::TPoint pos) const
{
    // The PM point is converted to a viewport position first; -1 when no line is there.
    const QListWidgetItem* it = itemAt(pm::QtPoint(viewport(), pos));
    return it ? row(it) : -1;
}

pm::TRect TListBox::ItemRect(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? pm::PmRect(viewport(), visualItemRect(it)) : pm::TRect{};
}

void TListBox::DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state)
{
    const bool selected = state & odSelected;
    canvas.FillRect(rect, selected ? pm::clHighlight : pm::ColorOf(this));
    canvas.SetBrushMode(pm::bmTransparent);
    canvas.SetPenColor(selected ? pm::clHighlightText : pm::PenColorOf(this));
    // Text starts two pixels in and is centred vertically: in an 18-pixel line with 14-pixel text
    // it is placed at the bottom plus 2.
    canvas.TextOut(rect.Left + 2, rect.Bottom + (rect.Height() - canvas.TextHeight()) / 2, ShownItemText(index));
}

void TListBox::MeasureItem(int, int&) {}

void TListBox::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    emit OnMouseDown(Button, Shift, X, Y);
}

void TListBox::ItemSelect(int index)
{
    emit OnItemSelect(index);
}

void TListBox::ItemFocus(int index)
{
    emit OnItemFocus(index);
}

void TListBox::showEvent(QShowEvent* event)
{
    // WindowCreated runs on the first show only.
    if (!m_windowCreated) {
        m_windowCreated = true;
        WindowCreated();
    }
    QListWidget::showEvent(event);
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // The system's list box leaves its selection alone on a right-button press.
    if (event->button() != Qt::RightButton)
        QListWidget::mousePressEvent(event);
    else
        event->accept();
    const pm::TMouseInfo info = pm::MouseInfoOf(event, viewport());
    MouseDown(info.button, info.shift, info.pos.x, info.pos.y);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Only a left double click over a line opens it.
    if (event->button() != Qt::LeftButton)
        return;
    const QListWidgetItem* it = itemAt(event->position().toPoint());
    if (it)
        ItemSelect(row(it));
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter, plain or with Shift, is consumed even when no line is current; with Ctrl or
    // Alt it goes to the base handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        if (currentRow() >= 0)
            ItemSelect(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace qor
