/*
 * Self-drawn controls share these two keyboard helpers: one draws the dotted focus frame, the
 * other tells whether a key opens a context menu; neither keeps state.
 */
#include "platform/pm/FocusCues.h"

#include <QKeyEvent>
#include <QPainter>

namespace pm {

void DrawFocusFrame(QPainter& painter, const QRect& frame, const QColor& ink)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
}

bool OpensContextMenu(const QKeyEvent& key)
{
    // The keypad flag is masked out, so Shift+F10 still matches when it is reported with that
    // flag.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier)
           || (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

} // namespace pm
