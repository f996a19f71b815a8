#pragma once
// Questions that come up by themselves (the start's offer of recovered documents) while the
// user may be typing. While a TKeysTypedAhead lives, a key pressed before the question is on
// screen with the focus answers nothing and goes into no text; nor does a key of typing that
// goes on (a character, Space or Enter less than a second after the one before). The question
// says how many keys were dropped. The first key after a pause answers as usual, as do Tab,
// Esc, the arrows, a key with Ctrl or Alt, and the mouse.

#include "platform/x11/KeyPressWatch.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace qor {

class TKeysTypedAhead : public QObject {
public:
    static constexpr uint32_t TypingGapMs = 1000;

    TKeysTypedAhead();
    ~TKeysTypedAhead() override;

    // A key press the program received at the X server's time (milliseconds), seen before it
    // reaches a window: whether it is dropped, for no question is on screen with the focus.
    // A question that is gets the press and judges it (eventFilter).
    bool Take(uint32_t time);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The question on screen with the focus: the application's active modal window.
    static QWidget* ShownQuestion();
    // A key of typing: a character, Space or Enter, without Ctrl or Alt.
    static bool TypingKey(const QKeyEvent* key);
    bool GoesOn(uint32_t time, QWidget* question) const;
    void Drop(uint32_t time, QWidget* question);

    std::optional<uint32_t> m_lastTyped; // the last key of typing, and whether it answered:
    bool m_lastPassed = false;           // then the next question starts afresh
    QPointer<QWidget> m_lastQuestion;
    QPointer<QWidget> m_question; // the question the count is of
    int m_dropped = 0;
    os2::x11::TKeyPressWatch m_watch;
};

} // namespace qor
