#pragma once
// What a user would see wrong in the layout of a shown form: a title wider than the title bar
// the window gives it, a label whose text is wider or taller than the part of it that shows,
// a table's text wider than its column, and two controls that cover each other.

#include <QStringList>

class QWidget;

namespace qor::testing {

// One line per fault, naming the controls by their object names; empty when none.
// Decorations (the class library's bevels: plain frames) may lie under controls; hidden
// controls and controls outside their parent's area do not count. The walk stays out of
// Qt's compound controls (edit fields, lists, tab bars), whose parts are theirs.
QStringList LayoutFaults(const QWidget* form);

} // namespace qor::testing
