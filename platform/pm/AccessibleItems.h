#pragma once
// The items of a control that paints its own content, as a screen reader reads them. Each
// item is a leaf read through its control (its name, place and state come from the control
// each time it is asked), made on first use, registered with Qt, and kept while the
// control's interface lives: a reader may hold an item's id between two questions.

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

namespace pm {

class TAccessibleLeaf : public QAccessibleInterface {
public:
    explicit TAccessibleLeaf(QWidget* control) : m_control(control) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QWidget* Control() const { return m_control.data(); }

    // The state of an item whose line or record is gone.
    static QAccessible::State Gone()
    {
        QAccessible::State s;
        s.invalid = true;
        return s;
    }

    // The state of a selectable item shown in `cell` of the view's viewport: hidden where
    // the view is, or where the cell is scrolled out of sight.
    static QAccessible::State CellState(const QAbstractScrollArea* view, const QRect& cell);
    // `cell` of the view's viewport, in screen coordinates.
    static QRect CellOnScreen(const QAbstractScrollArea* view, const QRect& cell);

private:
    QPointer<QWidget> m_control;
};

// The items of one control by their key (a line, a record, an object's number).
template <class Key>
class TAccessibleItems {
public:
    TAccessibleItems() = default;
    ~TAccessibleItems()
    {
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }
    TAccessibleItems(const TAccessibleItems&) = delete;
    TAccessibleItems& operator=(const TAccessibleItems&) = delete;

    // The item of `key`, made by `make` the first time it is asked for.
    QAccessibleInterface* Item(const Key& key, const std::function<QAccessibleInterface*()>& make)
    {
        auto it = m_ids.constFind(key);
        if (it == m_ids.cend())
            it = m_ids.insert(key, QAccessible::registerAccessibleInterface(make()));
        return QAccessible::accessibleInterface(it.value());
    }
    // The key of an item made here.
    std::optional<Key> KeyOf(const QAccessibleInterface* item) const
    {
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == item)
                return it.key();
        }
        return std::nullopt;
    }

private:
    QHash<Key, QAccessible::Id> m_ids;
};

} // namespace pm
