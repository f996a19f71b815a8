#pragma once
// The container window as a screen reader reads it: a list whose items are its records, in
// order, each named by its caption. A marked record (in-use emphasis, the suite's mark) is
// selected, and so is one the user selected in a container that selects several; in one
// that selects a single record the highlight follows the cursor, which is read as the focus.
// The record under the cursor is the focused item while the container has the focus.

#include "platform/pm/AccessibleItems.h"
#include "platform/pm/Container.h"

#include <QAccessibleWidget>

namespace pm {

class TContainerAccessible : public QAccessibleWidget {
public:
    explicit TContainerAccessible(TContainer* container);
    ~TContainerAccessible() override;

    static QAccessibleInterface* Make(QObject* object);

    QAccessible::Role role() const override { return QAccessible::List; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    TContainer* Container() const { return static_cast<TContainer*>(widget()); }
    // The item of an inserted record, made on first use.
    QAccessibleInterface* ItemOf(ContainerRecord* record) const;

private:
    mutable TAccessibleItems<ContainerRecord*> m_items;
};

// Tells a screen reader that a record's emphasis changed from `before` to what it is now.
void NotifyRecordEmphasis(TContainer* container, ContainerRecord* record, uint32_t before);

} // namespace pm
