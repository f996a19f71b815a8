/*
 * Answers a leaf's window and parent through its control, which may already be gone, and works out
 * a cell's visibility and screen place from its scroll view's viewport.
 */
#include "platform/pm/AccessibleItems.h"

#include <QWidget>
#include <QWindow>

namespace pm {

QWindow* TAccessibleLeaf::window() const
{
    return m_control ? m_control->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TAccessibleLeaf::parent() const
{
    return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
}

QAccessible::State TAccessibleLeaf::CellState(const QAbstractScrollArea* view, const QRect& cell)
{
    QAccessible::State s;
    s.selectable = true;
    s.focusable = true;
    // A cell is hidden when the view is hidden or when the cell lies wholly outside the viewport's
    // rectangle, as when it is scrolled past; offscreen always matches invisible.
    s.invisible = !view->isVisible() || !view->viewport()->rect().intersects(cell);
    s.offscreen = s.invisible;
    return s;
}

QRect TAccessibleLeaf::CellOnScreen(const QAbstractScrollArea* view, const QRect& cell)
{
    return QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

} // namespace pm
