#include "panel/WindowButtons.h"

#include "platform/os/HostNames.h"
#include "settings/Translate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include <utility>

namespace tolvane {

QVector<WindowButtonState> WindowButtonStates(const os2::TaskWindows& windows)
{
    QVector<WindowButtonState> states;
    for (const os2::TaskWindow& window : windows.windows) {
        if (window.ownProcess)
            continue;
        const QString title = window.title.trimmed().isEmpty() ? qor::Translate("qpUntitledWindow", "(untitled)")
                                                               : os2::ShownName(window.title);
        // A window on another desktop is not the one in front, whatever the window manager
        // still calls active: its button brings it back rather than minimising it.
        const bool shown = window.desktop == os2::kAllDesktops || window.desktop == windows.currentDesktop;
        states << WindowButtonState{window.id, title, window.id == windows.active && !window.minimized && shown,
                                    window.minimized};
    }
    return states;
}

TWindowButtons::TWindowButtons(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setAccessibleName(qor::Translate("qpWindowButtons", "Open windows"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->addStretch(1);
}

QToolButton* TWindowButtons::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void TWindowButtons::ShowWindows(const os2::TaskWindows& windows)
{
    const QVector<WindowButtonState> states = WindowButtonStates(windows);
    if (states == m_states)
        return;
    // The buttons are kept and relabelled, so that the one with the focus keeps it; only
    // those whose window changed are touched (a window retitling fast changes one).
    const QVector<WindowButtonState> before = std::exchange(m_states, states);
    while (m_buttons.size() > m_states.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < m_states.size()) {
        auto* button = new QToolButton(this);
        const int index = int(m_buttons.size());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMaximumWidth(180);
        // The press shows what the window manager does, not the click itself.
        connect(button, &QToolButton::clicked, this, [this, index] { buttonOnClick(index); });
        button->installEventFilter(this);
        m_layout->insertWidget(index, button);
        m_buttons << button;
    }
    for (int i = 0; i < m_states.size(); ++i) {
        QToolButton* button = m_buttons[i];
        const WindowButtonState& state = m_states[i];
        const bool had = i < before.size();
        if (!had || before[i].caption != state.caption) {
            button->setText(button->fontMetrics().elidedText(state.caption, Qt::ElideRight, 170));
            button->setToolTip(state.caption);
        }
        if (!had || before[i].caption != state.caption || before[i].minimized != state.minimized)
            button->setAccessibleName(state.minimized
                                          ? qor::Translate("qpMinimizedWindow", "%1 (minimised)").arg(state.caption)
                                          : state.caption);
        button->setChecked(state.pressed);
    }
}

bool TWindowButtons::eventFilter(QObject* watched, QEvent* event)
{
    // Return presses a focused button as Space does.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TWindowButtons::buttonOnClick(int index)
{
    if (index < 0 || index >= m_states.size())
        return;
    const WindowButtonState& state = m_states[index];
    // Until the window manager tells otherwise, the button keeps what it showed.
    m_buttons[index]->setChecked(state.pressed);
    if (state.pressed)
        m_actions.minimize(state.id);
    else
        m_actions.raise(state.id);
}

} // namespace tolvane
