#pragma once
// The window list: every window of the session, minimised or not, in the order they came.
// Return or a double-click raises the chosen window and closes the list; Escape closes it.
// The form shows what it is given and asks for the raise through a callback, so that it
// needs no window manager of its own.

#include "platform/x11/TaskWindows.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace windowlist {

class TWindowListForm : public QWidget {
    Q_OBJECT

public:
    using RaiseWindow = std::function<void(WId)>;
    explicit TWindowListForm(RaiseWindow raise, QWidget* parent = nullptr);

    // Shows these windows (the list's own left out), keeping the chosen one where it stays.
    void ShowWindows(const os2::TaskWindows& windows);

    QListWidget* lbWindows = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RaiseWindow m_raise;

    void lbWindowsOnChoose(QListWidgetItem* item);
};

// The text of a window's line: its title, or a stand-in for a window without one, a mark
// when it is minimised, and its desktop when there are several (`desktops`).
QString WindowLine(const os2::TaskWindow& window, quint32 desktops = 1);

} // namespace windowlist
