/*
 * Grabs one key combination on the X root window and calls a callback when it is pressed, wherever
 * the focus is. The constructor turns the Qt key into a keysym and finds a keycode for it in the
 * server's keyboard map. It then grabs that keycode under each Caps Lock and Num Lock combination
 * and installs itself as a native event filter. The destructor releases the grabs and the filter.
 * TakeKeyboardFocus moves the focus to a shown window at a given server time.
 */
#include "platform/x11/GlobalKey.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstdlib>
#include <initializer_list>

namespace os2::x11 {

namespace {

// The X key symbol of a key; 0 for one this does not know.
uint32_t keySymbolOf(Qt::Key key)
{
    // Letters map to lowercase keysyms, e.g. Key_C gives 'c'. Digits and space share their Latin-1
    // values with Qt, and F1 to F12 run upward from 0xFFBE.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0xFFBE + uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xFF1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Menu:
        return 0xFF67;
    default:
        return 0;
    }
}

uint8_t keyCodeOf(xcb_connection_t* connection, uint32_t symbol)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = uint8_t(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    uint8_t code = 0;
    // The map holds perCode keysyms per keycode, so index i belongs to keycode first + i /
    // perCode. For example, with first 8, perCode 7 and a match at i = 15, the keycode is 10. The
    // first match wins, and 0 means none.
    for (int i = 0; i < count * perCode && code == 0; ++i) {
        if (symbols[i] == symbol)
            code = uint8_t(first + i / perCode);
    }
    std::free(reply);
    return code;
}

uint16_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    // Alt and Meta are taken as Mod1 and Mod4; a server that maps them elsewhere will not match.
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Caps Lock and Num Lock, which the grab must not depend on.
constexpr uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

TGlobalKey::TGlobalKey(Qt::Key key, Qt::KeyboardModifiers modifiers, Pressed pressed)
    : m_pressed(std::move(pressed)), m_modifiers(modifierMask(modifiers))
{
    xcb_connection_t* connection = Connection();
    const uint32_t symbol = keySymbolOf(key);
    if (!connection || symbol == 0)
        return;
    m_keyCode = keyCodeOf(connection, symbol);
    if (m_keyCode == 0)
        return;
    m_grabbed = true;
    // All four lock variants are grabbed so the key works in any lock state. If any grab returns
    // an error, all four are released and m_taken records the conflict.
    for (const uint16_t lock : locks) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 0, RootWindow(), m_modifiers | lock,
                                                              m_keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            m_grabbed = false;
            std::free(error);
        }
    }
    if (!m_grabbed) {
        m_taken = true;
        for (const uint16_t lock : locks)
            xcb_ungrab_key(connection, m_keyCode, RootWindow(), m_modifiers | lock);
        xcb_flush(connection);
        return;
    }
    // The filter is installed only after a full grab, which is why the destructor returns early
    // when m_grabbed is false.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

TGlobalKey::~TGlobalKey()
{
    if (!m_grabbed)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = Connection()) {
        for (const uint16_t lock : locks)
            xcb_ungrab_key(connection, m_keyCode, RootWindow(), m_modifiers | lock);
        xcb_flush(connection);
    }
}

bool TGlobalKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent with SendEvent; masking it lets those count too.
    const uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Lock bits are dropped to match the four grabs, and the other modifiers must match exactly.
    const uint16_t state = key->state & ~uint16_t(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    if (key->event != RootWindow() || key->detail != m_keyCode || state != m_modifiers)
        return false;
    // Releases are consumed as well, so no window sees either half of the combination. The
    // callback receives the press's server time.
    if (type == XCB_KEY_PRESS && m_pressed)
        m_pressed(key->time);
    return true;
}

bool TakeKeyboardFocus(QWindow* window, uint32_t time)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window || !window->isVisible())
        return false;
    // The time, such as one passed to the pressed callback, orders this focus change against
    // others.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), time);
    xcb_flush(connection);
    return true;
}

} // namespace os2::x11
