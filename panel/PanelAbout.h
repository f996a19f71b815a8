#pragma once
// The panel's about text "~ABOUT": the product with its version and the panel's own two
// lines, which the library's about box shows on its first tab.

#include <QStringList>

namespace tolvane {

// The eight lines, translated now: empty, the suite's name + " v.0.2", empty, two lines of
// the suite, empty, two lines of the panel.
QStringList PanelAboutLines();

} // namespace tolvane
