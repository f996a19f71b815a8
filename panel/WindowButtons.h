#pragma once
// The panel's strip of window buttons: one button per window of the session, in the order the
// windows came, the active one pressed. A click (or Return or Space on a focused button) on
// the active window minimises it; on any other it raises that window, restored when
// minimised, as task bars do.
//
// The strip shows what it is given (WindowButtonStates); the panel feeds it from the window
// manager through os2::TaskWindowsWatch.

#include "platform/x11/TaskWindows.h"

#include <QVector>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

namespace tolvane {

struct WindowButtonState {
    WId id = 0;
    QString caption;
    bool pressed = false;
    bool minimized = false;
    friend bool operator==(const WindowButtonState&, const WindowButtonState&) = default;
};

// The buttons for these windows: the panel's own left out, the active one pressed.
QVector<WindowButtonState> WindowButtonStates(const os2::TaskWindows& windows);

class TWindowButtons : public QWidget {
    Q_OBJECT

public:
    // What a click asks of the window manager: to raise a window, or to minimise it.
    struct Actions {
        std::function<void(WId)> raise;
        std::function<void(WId)> minimize;
    };
    explicit TWindowButtons(Actions actions, QWidget* parent = nullptr);

    void ShowWindows(const os2::TaskWindows& windows);
    const QVector<WindowButtonState>& States() const { return m_states; }
    QToolButton* Button(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Actions m_actions;
    QVector<WindowButtonState> m_states;
    QVector<QToolButton*> m_buttons;
    QHBoxLayout* m_layout = nullptr;

    void buttonOnClick(int index);
};

} // namespace tolvane
