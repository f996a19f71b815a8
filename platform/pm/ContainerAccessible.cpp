#include "platform/pm/ContainerAccessible.h"

#include "platform/pm/Accessibility.h"
#include "platform/pm/ContainerModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace pm {

namespace {

// Whether a record with this emphasis reads as selected in this container.
bool readsSelected(const TContainer* container, uint32_t emphasis)
{
    if (emphasis & CRA_INUSE)
        return true;
    return (emphasis & CRA_SELECTED) && !(container->ContainerStyle() & CCS_SINGLESEL);
}

class ContainerItemAccessible : public QAccessibleInterface {
public:
    ContainerItemAccessible(TContainer* container, ContainerRecord* record) : m_container(container), m_record(record) {}

    bool isValid() const override { return row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_container ? m_container->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_container ? QAccessible::queryAccessibleInterface(m_container.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        // The icon view may break a caption into lines; it is read as one name.
        QString name = m_record->caption;
        name.replace(QLatin1String("\r\n"), QLatin1String(" "));
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return name;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int r = row();
        if (r < 0)
            return QRect();
        const QRect cell = m_container->visualRect(m_container->model()->index(r, 0));
        return QRect(m_container->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const int r = row();
        if (r < 0) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = readsSelected(m_container, m_record->Emphasis());
        s.focused = (m_record->Emphasis() & CRA_CURSORED) && m_container->hasFocus();
        const QRect cell = m_container->visualRect(m_container->model()->index(r, 0));
        s.invisible = !m_container->isVisible() || !m_container->viewport()->rect().intersects(cell);
        s.offscreen = s.invisible;
        return s;
    }

    ContainerRecord* Record() const { return m_record; }

private:
    int row() const { return m_container ? m_container->IndexOfRecord(m_record) : -1; }

    QPointer<TContainer> m_container;
    ContainerRecord* m_record;
};

} // namespace

TContainerAccessible::TContainerAccessible(TContainer* container) : QAccessibleWidget(container, QAccessible::List) {}

TContainerAccessible::~TContainerAccessible()
{
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TContainerAccessible::Make(QObject* object)
{
    auto* container = qobject_cast<TContainer*>(object);
    return container ? new TContainerAccessible(container) : nullptr;
}

int TContainerAccessible::childCount() const
{
    return Container()->RecordCount();
}

QAccessibleInterface* TContainerAccessible::ItemOf(ContainerRecord* record) const
{
    if (!record || Container()->IndexOfRecord(record) < 0)
        return nullptr;
    const auto found = m_items.constFind(record);
    if (found != m_items.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* item = new ContainerItemAccessible(Container(), record);
    m_items.insert(record, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface* TContainerAccessible::child(int index) const
{
    return ItemOf(Container()->RecordAt(index));
}

int TContainerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const ContainerItemAccessible*>(child);
    return item ? Container()->IndexOfRecord(item->Record()) : -1;
}

QAccessibleInterface* TContainerAccessible::childAt(int x, int y) const
{
    const QPoint inViewport = Container()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = Container()->indexAt(inViewport);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TContainerAccessible::focusChild() const
{
    if (!Container()->hasFocus())
        return nullptr;
    return ItemOf(Container()->QueryRecordEmphasis(nullptr, CRA_CURSORED));
}

void NotifyRecordEmphasis(TContainer* container, ContainerRecord* record, uint32_t before)
{
    if (!ReaderListens())
        return;
    auto* list = dynamic_cast<TContainerAccessible*>(QAccessible::queryAccessibleInterface(container));
    QAccessibleInterface* item = list ? list->ItemOf(record) : nullptr;
    if (!item)
        return;
    // The focus follows the view's current item, which the view announces itself.
    if (readsSelected(container, before) != readsSelected(container, record->Emphasis())) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(item, changed);
        TellReader(&event);
    }
}

} // namespace pm
