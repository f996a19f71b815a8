// The desktop by keys, as peer desktops are used: the arrows move the current icon to the
// nearest icon that way, Return opens it, the menu key or Shift+F10 opens the desktop menu
// at it, and a letter goes to the next icon whose caption starts with it. The current icon
// is selected alone and, once a key chose it, framed by a dotted line around its caption.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopAccessible.h"
#include "desktop/DesktopIcons.h"
#include "desktop/IconNavigation.h"

#include "platform/pm/FocusCues.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace wex {

namespace {

bool directionOf(int key, TIconDirection* direction)
{
    switch (key) {
    case Qt::Key_Left:
        *direction = TIconDirection::Left;
        return true;
    case Qt::Key_Right:
        *direction = TIconDirection::Right;
        return true;
    case Qt::Key_Up:
        *direction = TIconDirection::Up;
        return true;
    case Qt::Key_Down:
        *direction = TIconDirection::Down;
        return true;
    default:
        return false;
    }
}

} // namespace

QRect TMainForm::CurrentFrame(int n) const
{
    if (n < 1 || n > ObjectCount())
        return {};
    return Objects[n - 1].CaptionLabel->geometry();
}

void TMainForm::SetCurrentObject(int n, bool byKeys)
{
    if (n < 0 || n > ObjectCount())
        n = 0;
    const QRect before = m_currentShown ? CurrentFrame(m_current) : QRect();
    m_current = n;
    m_currentShown = byKeys && n > 0;
    if (!before.isEmpty())
        repaint(before);
    if (m_currentShown)
        repaint(CurrentFrame(n));
    TellCurrentObject(this);
}

void TMainForm::SelectObjectAlone(int n)
{
    // Deselects every icon and repaints them all with their captions, as a click on the
    // bare desktop does.
    MainFormOnClick();
    if (n < 1 || n > ObjectCount())
        return;
    Objects[n - 1].Icon->Selected = true;
    Objects[n - 1].Icon->repaint();
}

void TMainForm::OpenMenuByKeys()
{
    EnsureCaptions();
    const QRect at = CurrentFrame(m_current);
    const QPoint place = at.isEmpty() ? QPoint(0, 0) : at.center();
    if (IsTrash(m_current)) {
        OpenTrashMenu(mapToGlobal(place), true);
        return;
    }
    PopupMenu1->popup(mapToGlobal(place));
    if (!PopupMenu1->actions().isEmpty())
        PopupMenu1->setActiveAction(PopupMenu1->actions().constFirst());
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (pm::OpensContextMenu(*event)) {
        OpenMenuByKeys();
        return;
    }
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    TIconDirection direction = TIconDirection::Left;
    int next = 0;
    if (directionOf(key, &direction)) {
        QVector<QPoint> centres;
        centres.reserve(ObjectCount());
        for (const TDesktopObject& object : Objects)
            centres << object.Icon->geometry().center();
        next = IconInDirection(centres, m_current - 1, direction) + 1;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_current >= 1 && m_current <= ObjectCount())
            DIONDBLCLICK(Objects[m_current - 1].Icon.get());
        return;
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() && !event->text().at(0).isSpace()) {
        QStringList captions;
        captions.reserve(ObjectCount());
        for (const TDesktopObject& object : Objects)
            captions << object.CaptionLabel->ShownText();
        next = IconByLetter(captions, m_current - 1, event->text().at(0)) + 1;
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key that leaves the current icon where it is changes nothing, and tells nothing.
    if (next > 0 && !(next == m_current && m_currentShown)) {
        // Selected alone, as a click selects it; a screen reader hears the move once.
        SelectObjectAlone(next);
        SetCurrentObject(next, true);
    }
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key is taken as a key already; the event the platform adds for it would
    // open the menu a second time, at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    // The menu opened before the first frame was followed up gets its captions first.
    EnsureCaptions();
    // The Trash has a menu of its own, and is selected as a click selects it.
    if (const int trash = TrashAt(event->pos())) {
        DIONCLICK(Objects[trash - 1].Icon.get());
        OpenTrashMenu(event->globalPos(), false);
        return;
    }
    PopupMenu1->popup(event->globalPos());
}

void TMainForm::PaintCurrentFrame(QPainter& painter, const QRect& area)
{
    const QRect frame = m_currentShown ? CurrentFrame(m_current) : QRect();
    if (frame.isEmpty() || !frame.intersects(area))
        return;
    pm::DrawFocusFrame(painter, frame, pm::ToQColor(Objects[m_current - 1].CaptionLabel->PenColor()));
}

} // namespace wex
