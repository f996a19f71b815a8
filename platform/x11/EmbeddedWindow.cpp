/*
 * Gives keyboard focus to the window another program placed inside a suite window. It asks the X
 * server for that window's children and focuses the last one, which is topmost.
 */
#include "platform/x11/EmbeddedWindow.h"

#include "platform/x11/X11Connection.h"

#include <cstdlib>

namespace os2 {

bool FocusEmbeddedWindow(QWindow* window)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !window)
        return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window->winId())), nullptr);
    if (!tree)
        return false;
    const int count = xcb_query_tree_children_length(tree);
    // Children come bottom first.
    const xcb_window_t child = count > 0 ? xcb_query_tree_children(tree)[count - 1] : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    if (child == XCB_WINDOW_NONE)
        return false;
    // With PARENT as the revert target, focus passes to the suite's window if the child goes away.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
    xcb_flush(c);
    return true;
}

} // namespace os2
