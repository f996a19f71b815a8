#pragma once
// What the dictionary's two windows build alike: pop-up menu items, the flat buttons, the
// hidden button Enter presses, and the blue frames around their fields.

#include "small-programs/mereth/Pictures.h"

#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace qor {
class TExplorerButton;
}

namespace mereth {

// Appends an item, with a separator line after the menu's last item.
QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption, bool checkable = false);

// A flat button placed by its left and top edges, with its picture and hint; Tab reaches it.
qor::TExplorerButton* NewExplorerButton(QWidget* parent, const char* name, const QRect& bounds, const QString& hint,
                                        TPicture picture);

// The button Enter in the word field presses: outside the window, never focused.
QPushButton* NewEnterButton(QWidget* parent, const char* name);

// Draws a one-pixel frame in the windows' blue (colour 255) just outside `inner`.
void DrawBlueFrame(QWidget* window, const QRect& inner);

} // namespace mereth
