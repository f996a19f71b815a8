#include "platform/x11/SessionName.h"

#include "platform/x11/X11Connection.h"

#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

namespace os2 {

WId ClaimSessionName(const char* name, QWindow* window)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !window)
        return 0;
    const xcb_atom_t selection = x11::Atom((std::string("_QOR_") + name).c_str());
    // Looked at and taken under one grab, so that two copies started at once cannot both
    // find the name free.
    xcb_grab_server(c);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    if (owner == XCB_NONE)
        xcb_set_selection_owner(c, xcb_window_t(window->winId()), selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    xcb_flush(c);
    return owner == XCB_NONE || owner == xcb_window_t(window->winId()) ? 0 : WId(owner);
}

} // namespace os2
