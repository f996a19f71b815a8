/*
 * Presents a container to screen readers as a list whose children are its inserted records. Each
 * record gets one item object, made on first request and cached by record pointer. Items hold only
 * the record and look up their row again on every query, so a record that was removed reads as
 * gone at once, with no notice needed. NotifyRecordEmphasis sends a selection event only when a
 * record's selected state, as readsSelected judges it, changes.
 */
#include "platform/pm/ContainerAccessible.h"

#include "platform/pm/Accessibility.h"
#include "platform/pm/ContainerModel.h"

#include <QAbstractItemModel>
#include <QWidget>

namespace pm {

namespace {

// Whether a record with this emphasis reads as selected in this container.
bool readsSelected(const TContainer* container, uint32_t emphasis)
{
    // In-use emphasis reads as selected whatever the selection style.
    if (emphasis & CRA_INUSE)
        return true;
    // With CCS_SINGLESEL the highlight follows the cursor, which is reported as the focus, so
    // CRA_SELECTED alone is not read as a selection there.
    return (emphasis & CRA_SELECTED) && !(container->ContainerStyle() & CCS_SINGLESEL);
}

class ContainerItemAccessible : public TAccessibleLeaf {
public:
    ContainerItemAccessible(TContainer* container, ContainerRecord* record) : TAccessibleLeaf(container), m_record(record) {}

    // Validity is the row lookup, so it turns false once the record is no longer inserted in this
    // container.
    bool isValid() const override { return row() >= 0; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        // The icon view may break a caption into lines; it is read as one name.
        QString name = m_record->caption;
        // "\r\n" must be replaced before a lone '\n', or a stray '\r' would be left before the
        // space.
        name.replace(QLatin1String("\r\n"), QLatin1String(" "));
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return name;
    }

    QRect rect() const override
    {
        const int r = row();
        return r < 0 ? QRect() : CellOnScreen(container(), cell(r));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        const int r = row();
        if (r < 0)
            return Gone();
        QAccessible::State s = CellState(container(), cell(r));
        s.selected = readsSelected(container(), m_record->Emphasis());
        // Only the cursored record is focused, and only while the container itself has the focus.
        s.focused = (m_record->Emphasis() & CRA_CURSORED) && container()->hasFocus();
        return s;
    }

    ContainerRecord* Record() const { return m_record; }

private:
    TContainer* container() const { return static_cast<TContainer*>(Control()); }
    int row() const { return container() ? container()->IndexOfRecord(m_record) : -1; }
    QRect cell(int r) const { return container()->visualRect(container()->model()->index(r, 0)); }

    ContainerRecord* m_record;
};

} // namespace

TContainerAccessible::TContainerAccessible(TContainer* container) : QAccessibleWidget(container, QAccessible::List) {}

TContainerAccessible::~TContainerAccessible() = default;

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
    // The factory runs only when no item has been made for this record yet.
    return m_items.Item(record, [&] { return new ContainerItemAccessible(Container(), record); });
}

QAccessibleInterface* TContainerAccessible::child(int index) const
{
    return ItemOf(Container()->RecordAt(index));
}

int TContainerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const ContainerItemAccessible*>(child);
    // Interfaces of other kinds are not children here and give -1.
    return item ? Container()->IndexOfRecord(item->Record()) : -1;
}

QAccessibleInterface* TContainerAccessible::childAt(int x, int y) const
{
    // The reader passes screen coordinates, while indexAt expects viewport coordinates.
    const QPoint inViewport = Container()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = Container()->indexAt(inViewport);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TContainerAccessible::focusChild() const
{
    if (!Container()->hasFocus())
        return nullptr;
    // Starts the search at the first record, since `after` is null.
    return ItemOf(Container()->QueryRecordEmphasis(nullptr, CRA_CURSORED));
}

void NotifyRecordEmphasis(TContainer* container, ContainerRecord* record, uint32_t before)
{
    // Skips all lookups and item creation when no screen reader is listening.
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
