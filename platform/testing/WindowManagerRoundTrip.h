#pragma once
// One round trip through the window manager: it answers a frame-extents request for a window
// of ours, never shown, by setting that window's frame extents. Once it has answered, it has
// handled everything asked of it before, a click it held to focus a window among them.

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace qor::testing {

// `waitFor` polls its condition until it holds (true) or its time has run out (false).
inline bool WindowManagerRoundTrip(xcb_connection_t* c, xcb_window_t root, xcb_atom_t requestExtents,
                                   xcb_atom_t frameExtents, const std::function<bool(const std::function<bool()>&)>& waitFor)
{
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = requestExtents;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    const bool answered = waitFor([&] {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, frameExtents, XCB_ATOM_ANY, 0, 4), nullptr);
        const bool set = reply && reply->value_len > 0;
        free(reply);
        return set;
    });
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return answered;
}

} // namespace qor::testing
