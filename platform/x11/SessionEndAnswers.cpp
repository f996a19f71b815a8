/*
 * Speaks the session-end protocol on the program's X connection. AnswerSessionEnd reads the
 * asker's window from the root property and sends it a 32-bit client message. IsSessionEndPing and
 * CloseRequestWindow only classify an incoming xcb event and are meant for a native event filter.
 * The atom is looked up on each answer but only once for the ping check.
 */
#include "platform/x11/SessionEndAnswers.h"

#include "platform/x11/X11Connection.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace os2::x11 {

bool AnswerSessionEnd(SessionEndAnswer answer, uint32_t serial)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const xcb_atom_t atom = Atom(kSessionEndAtom);
    if (atom == XCB_NONE)
        return false;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, RootWindow(), atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t asker = XCB_NONE;
    // A missing property or one of another type gives format 0 or no value, so asker stays
    // XCB_NONE and nothing is sent.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&asker, xcb_get_property_value(reply), 4);
    free(reply);
    if (asker == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = asker;
    message.type = atom;
    // The layout is process id, answer, serial. A ping carries 0 in the first slot, so the ping
    // check tells pings from answers by that word.
    message.data.data32[0] = uint32_t(getpid());
    message.data.data32[1] = uint32_t(answer);
    message.data.data32[2] = serial;
    // No event mask: the message goes to the client that made the window.
    xcb_send_event(c, 0, asker, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

bool IsSessionEndPing(const void* xcbEvent, uint32_t* serial)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!event || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    // Static, so the atom is asked for on the first event only and then kept for the life of the
    // connection.
    static const xcb_atom_t sessionEnd = Atom(kSessionEndAtom);
    if (message->format != 32 || message->type != sessionEnd || message->data.data32[0] != 0)
        return false;
    *serial = message->data.data32[1];
    return true;
}

uint32_t CloseRequestWindow(const void* xcbEvent)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!event || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return XCB_NONE;
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    if (message->format != 32)
        return XCB_NONE;
    // Asked once: the event came on the application's one connection.
    static const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
    static const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
    if (message->type != protocols || message->data.data32[0] != deleteWindow)
        return XCB_NONE;
    return message->window;
}

} // namespace os2::x11
