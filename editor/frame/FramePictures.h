#pragma once
// The frame's pictures: its icon and those of its buttons. They are drawn here, on 16 by 16
// pixels, rather than taken from the style's icon theme, whose look-up cost the program's
// start more than the rest of its frame.

#include <QIcon>

namespace editor {

// MoreRight and MoreDown: the button of a menu or tool bar too narrow for its items.
enum class TFramePicture { Frame, New, Open, Save, Undo, Redo, Tile, Cascade, Help, MoreRight, MoreDown };

QIcon FramePicture(TFramePicture picture);

} // namespace editor
