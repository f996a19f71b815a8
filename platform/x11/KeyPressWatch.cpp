/*
 * Reads the server's modifier map once, then sits as a native event filter on the application so
 * that every xcb key event passes here before Qt hands it to a window. A press asks the Take
 * callback and remembers the answer under its key code. The release of that key is swallowed
 * exactly when its press was. Key codes of modifier keys pass through untouched in both
 * directions.
 */
#include "platform/x11/KeyPressWatch.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace os2::x11 {

TKeyPressWatch::TKeyPressWatch(Take take) : m_take(std::move(take))
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    if (xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        // The list holds eight modifiers times the keycodes per modifier, and a zero marks an
        // unused slot, not a key.
        for (int i = 0; i < xcb_get_modifier_mapping_keycodes_length(reply); ++i)
            if (codes[i] != 0)
                m_modifiers[codes[i]] = true;
        std::free(reply);
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

TKeyPressWatch::~TKeyPressWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool TKeyPressWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client, so it is masked off and such key events
    // are handled too.
    const uint8_t type = event->response_type & 0x7F;
    if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
        && m_modifiers[static_cast<const xcb_key_press_event_t*>(message)->detail])
        return false;
    if (type == XCB_KEY_PRESS) {
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const bool take = m_take(key->time);
        // Remembered so that the release goes wherever its press went: a window never gets a
        // release without its press.
        m_taken[key->detail] = take;
        return take;
    }
    if (type == XCB_KEY_RELEASE) {
        const auto* key = static_cast<const xcb_key_release_event_t*>(message);
        const bool taken = m_taken[key->detail];
        m_taken[key->detail] = false;
        return taken;
    }
    return false;
}

} // namespace os2::x11
