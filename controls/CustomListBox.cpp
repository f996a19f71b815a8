/*
 * Right-button presses pick the line under the pointer before the base handler runs. A left press
 * without Shift or Ctrl in a multi-select list also makes the pressed line current.
 * `SaveSelection` records the selected lines and the current line by text and calls `BeginUpdate`;
 * `RestoreSelection` reselects by text and calls `EndUpdate`, so the two calls must come in pairs
 * around a refill.
 */
#include "controls/CustomListBox.h"

namespace qor {

TCustomListBox::TCustomListBox(QWidget* parent) : TListBox(parent) {}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    if (Button == pm::mbRight) {
        m_clickedIndex = ItemAtPos({X, Y});
        // A right press on a line that is already selected leaves a multiple selection as it is,
        // so a menu can act on all of it. A right press on an unselected line moves the selection
        // to that line.
        if (m_clickedIndex != -1 && !IsSelected(m_clickedIndex))
            SetItemIndex(m_clickedIndex);
        TListBox::MouseDown(Button, Shift, X, Y);
        return;
    }
    TListBox::MouseDown(Button, Shift, X, Y);
    // `ItemAtPos`'s result is passed on as it is, including its -1 when the press hit no line.
    if (MultiSelect() && !(Shift & (pm::ssShift | pm::ssCtrl)))
        SetItemIndex(ItemAtPos({X, Y}));
}

void TCustomListBox::SaveSelection()
{
    m_savedSelection.clear();
    for (int i = 0; i < Count(); ++i)
        if (IsSelected(i))
            m_savedSelection.append(ItemText(i));
    const int current = ItemIndex();
    // The current line is restored only if, after the refill, some line has exactly this text.
    m_savedCurrent = (current >= 0 && current < Count()) ? ItemText(current) : QStringLiteral("---");
    BeginUpdate();
}

void TCustomListBox::RestoreSelection()
{
    // `IndexOf` gives one line per text, so among lines with equal text only the one it returns is
    // reselected.
    for (const QString& text : std::as_const(m_savedSelection)) {
        const int i = IndexOf(text);
        if (i >= 0)
            SetSelected(i, true);
    }
    m_savedSelection.clear();
    const int current = IndexOf(m_savedCurrent);
    if (current >= 0)
        SetItemIndex(current);
    EndUpdate();
}

} // namespace qor
