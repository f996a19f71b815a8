#pragma once
// A key the session gives one program whichever window has the keyboard: grabbed on the
// root window, its press reaches the program and nothing else. A key another program holds
// already (a window manager's own binding) stays theirs: `Taken` says so, for the program to
// tell its user; without an X connection (offscreen) nothing is grabbed and nothing is taken.
// Caps Lock and Num Lock do not change the key.

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class QWindow;

namespace os2::x11 {

class TGlobalKey : public QAbstractNativeEventFilter {
public:
    // Told each press with its server time in milliseconds.
    using Pressed = std::function<void(uint32_t time)>;
    // The keys it knows: Escape, Space, Menu, F1 .. F12, and letters and digits.
    TGlobalKey(Qt::Key key, Qt::KeyboardModifiers modifiers, Pressed pressed);
    ~TGlobalKey() override;
    TGlobalKey(const TGlobalKey&) = delete;
    TGlobalKey& operator=(const TGlobalKey&) = delete;

    bool Grabbed() const { return m_grabbed; }
    // The server refused the grab: another program holds the key.
    bool Taken() const { return m_taken; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Pressed m_pressed;
    uint8_t m_keyCode = 0;
    uint16_t m_modifiers = 0;
    bool m_grabbed = false;
    bool m_taken = false;
};

// Hands the keyboard to a shown window, as of a server time (a key's press): also a panel
// window, which a window manager never activates.
bool TakeKeyboardFocus(QWindow* window, uint32_t time);

} // namespace os2::x11
