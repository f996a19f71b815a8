#pragma once
// A menu's item as a screen reader reads it: named by its caption alone. The suite's
// captions carry their shortcut after a tab ("New window\tCtrl+N"), as the menu shows it;
// the bus has a place of its own for it (the item's key binding), where it is told instead.

class QAccessibleInterface;
class QObject;

namespace pm {

// For QAction: the item of the menu or menu bar that shows the action.
QAccessibleInterface* MakeMenuItemAccessible(QObject* object);

} // namespace pm
