/*
 * Joins a one-line word field above a list of items, laid out by resizeEvent. Focusing an item
 * writes its text into the field, after OnItemFocus has been emitted. Down in the field moves into
 * the list. m_filling keeps clearing and filling the list from counting as the user moving through
 * it.
 */
#include "small-programs/mereth/SimpleComboBox.h"

#include "controls/CustomListBox.h"

#include <QEvent>
#include <QKeyEvent>

namespace mereth {

namespace {

constexpr int EditHeight = 22;

} // namespace

TSimpleComboBox::TSimpleComboBox(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->installEventFilter(this);
    m_list = new qor::TCustomListBox(this);
    m_list->setObjectName(QStringLiteral("List"));
    connect(m_edit, &QLineEdit::textChanged, this, &TSimpleComboBox::OnChange);
    // A negative index means no item, and it is not passed on.
    connect(m_list, &qor::TListBox::OnItemSelect, this, [this](int index) {
        if (index >= 0)
            emit OnItemSelect(index);
    });
    connect(m_list, &qor::TListBox::OnItemFocus, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        // Emitted before the text changes, so a listener can prepare for the textChanged that
        // follows.
        emit OnItemFocus(index);
        m_edit->setText(m_list->ItemText(index));
    });
}

TSimpleComboBox::~TSimpleComboBox() = default;

QStringList TSimpleComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < m_list->Count(); ++i)
        items << m_list->ItemText(i);
    return items;
}

void TSimpleComboBox::ClearItems()
{
    // While set, focus moves that the list makes itself during clearing are ignored.
    m_filling = true;
    m_list->ClearItems();
    m_filling = false;
}

void TSimpleComboBox::AddItems(const QStringList& items)
{
    m_filling = true;
    for (const QString& item : items)
        m_list->Add(item);
    m_filling = false;
}

bool TSimpleComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Every time the field gains focus.
    if (watched == m_edit && event->type() == QEvent::FocusIn)
        emit OnEnter();
    // Down goes on from the field into the items below it, to the first when none is current.
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && m_list->Count() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        if (m_list->ItemIndex() < 0)
            m_list->SetItemIndex(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSimpleComboBox::resizeEvent(QResizeEvent* event)
{
    m_edit->setGeometry(0, 0, width(), EditHeight);
    // One row is left free below the 22-pixel field; its owner draws a line there.
    m_list->setGeometry(0, EditHeight + 1, width(), qMax(0, height() - EditHeight - 1));
    QWidget::resizeEvent(event);
}

} // namespace mereth
