#pragma once
// The frame's pictures: its icon and those of its buttons, 16 by 16 pixels (the icon also 32
// by 32), icon files stored with the program (pictures/) rather than taken from the style's
// icon theme, whose look-up cost the program's start more than the rest of its frame.

#include <QIcon>

namespace editor {

enum class TFramePicture { Frame, New, Open, Save, Undo, Redo, Tile, Cascade, Help };

QIcon FramePicture(TFramePicture picture);
// The same, its strokes seen on `background` (a dark palette's tool bar): pm::SeenGlyphs.
QIcon FramePicture(TFramePicture picture, const QColor& background);

} // namespace editor
