/*
 * Exposes a QAction to screen readers as one item of the menu or menu bar that shows it.
 * MakeMenuItemAccessible picks that widget from the action's associated objects and builds a
 * MenuItemAccessible holding guarded pointers to the widget and the action; every method checks
 * those pointers, since either may be destroyed while the interface lives. The item's name is its
 * caption up to any tab, without mnemonic marks. Its accelerator is the action's shortcut, or else
 * the caption's text after the tab. A submenu appears as the item's single child, and the item
 * offers either a press action or a show-menu action.
 */
#include "platform/pm/MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace pm {

namespace {

// The literal "&&" is parked as \x01 so that removing single "&" marks leaves it; "Save &As &&
// Close" gives "Save As & Close".
QString withoutMnemonics(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

    bool isValid() const override { return m_owner && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner.data()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        // Only index 0 exists, and only when the action carries a submenu.
        return index == 0 && m_action && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu())
                                                           : nullptr;
    }
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return QString();
        const QString caption = m_action->text();
        // For "New window\tCtrl+N" the Name is "New window" and the Accelerator is the action's
        // own shortcut when it has one, else "Ctrl+N".
        const qsizetype tab = caption.indexOf(u'\t');
        if (t == QAccessible::Name)
            return withoutMnemonics(tab < 0 ? caption : caption.left(tab));
        if (t == QAccessible::Accelerator)
            return !m_action->shortcut().isEmpty() ? m_action->shortcut().toString(QKeySequence::NativeText)
                                                   : tab < 0 ? QString() : caption.mid(tab + 1);
        return QString();
    }
    // Texts come from the action's caption, so writes are ignored.
    void setText(QAccessible::Text, const QString&) override {}

    // The action's geometry is in the owner's coordinates and is mapped to the screen; the rect is
    // empty when the owner is neither a menu nor a menu bar, or when the action has no laid-out
    // place.
    QRect rect() const override
    {
        QRect at;
        if (auto* menu = qobject_cast<QMenu*>(m_owner.data()))
            at = menu->actionGeometry(m_action);
        else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()))
            at = bar->actionGeometry(m_action);
        return at.isValid() ? QRect(m_owner->mapToGlobal(at.topLeft()), at.size()) : QRect();
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A lost owner or action reports only invalid, so the lines below can dereference both.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.disabled = !m_action->isEnabled();
        s.invisible = !m_action->isVisible() || !m_owner->isVisible();
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.hasPopup = m_action->menu() != nullptr;
        QAction* active = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(m_owner.data()))
            active = menu->activeAction();
        else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()))
            active = bar->activeAction();
        // The owner's active action counts as both focus and hot tracking.
        s.focused = s.hotTracked = active == m_action;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; other interface types get null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        // Separators and disabled items offer no action; an item with a submenu offers showMenu
        // instead of press.
        if (!m_action || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return m_action->menu() ? QStringList{showMenuAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!m_action || !m_action->isEnabled())
            return;
        if (name == pressAction())
            m_action->trigger();
        else if (name == showMenuAction()) {
            // Showing a submenu means making this action the owner's active one, which lets the
            // menu or bar open it.
            if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()))
                bar->setActiveAction(m_action);
            else if (auto* menu = qobject_cast<QMenu*>(m_owner.data()))
                menu->setActiveAction(m_action);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        const QString key = text(QAccessible::Accelerator);
        // Only the press action has a key binding, and only when an accelerator text exists.
        return name == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

private:
    // Guarded pointers become null when the widget or action is destroyed, which isValid and each
    // method test.
    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};

} // namespace

// Returns null for anything that is not an action, or for an action that no menu or menu bar
// shows.
QAccessibleInterface* MakeMenuItemAccessible(QObject* object)
{
    auto* action = qobject_cast<QAction*>(object);
    if (!action)
        return nullptr;
    // The menu that shows it, else the menu bar: one item for the action, as the reader
    // meets it.
    QWidget* owner = nullptr;
    for (QObject* shown : action->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(shown); widget && (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget))) {
            // The first menu or bar found is kept unless a later one is visible while the kept one
            // is not.
            if (!owner || (widget->isVisible() && !owner->isVisible()))
                owner = widget;
        }
    }
    return owner ? new MenuItemAccessible(owner, action) : nullptr;
}

} // namespace pm
