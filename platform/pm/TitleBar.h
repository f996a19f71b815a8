#pragma once
// What a window's title bar needs to show its title whole.

class QWidget;

namespace pm {

// The width a window needs (its frame's borders aside) for its title bar to show the whole
// title beside the frame's picture and buttons, the window manager's title font taken as the
// application's, a third larger and bold, at the resolution of the window's screen; 0 for a
// window without a title bar or title.
int TitleBarWidth(const QWidget* window);

} // namespace pm
