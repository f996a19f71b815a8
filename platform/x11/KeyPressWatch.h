#pragma once
// The key presses the X server sends the program, seen before Qt hands them to a window (also
// those Qt drops for a window a modal one blocks), with the server's time of each. A watch may
// take a press, and then its release, from every window. The modifier keys (Shift, Ctrl, Alt,
// ...) are not its to take: they go where they go, and the key they modify is the press.
// Without an X connection (offscreen) it sees nothing.

#include <QAbstractNativeEventFilter>

#include <bitset>
#include <cstdint>
#include <functional>

namespace os2::x11 {

class TKeyPressWatch : public QAbstractNativeEventFilter {
public:
    // Asked for each key press with its server time in milliseconds: true takes it.
    using Take = std::function<bool(uint32_t time)>;
    explicit TKeyPressWatch(Take take);
    ~TKeyPressWatch() override;
    TKeyPressWatch(const TKeyPressWatch&) = delete;
    TKeyPressWatch& operator=(const TKeyPressWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Take m_take;
    std::bitset<256> m_modifiers; // the key codes of the modifier keys
    std::bitset<256> m_taken;     // key codes whose press was taken, until their release
};

} // namespace os2::x11
