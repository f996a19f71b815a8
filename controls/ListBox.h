#pragma once
// The class library's list box, on QListWidget.
//
// Each line has a text and a 32-bit value (the class library's object slot). Lines are
// added at the end, or in sorted order (case ignored) when `Sorted` is on; with
// `Duplicates` off a text already present is not added again. One line is current
// (`ItemIndex`); with `MultiSelect` any number are selected.
//
// Handlers, in the class library's terms: `MouseDown` for every button press (the right
// button never changes the selection, as in the system's list box), `ItemSelect` when the
// user opens a line (double click, or Enter), `ItemFocus` when the current line moves,
// `WindowCreated` once, when the list is first shown. Owner-drawn lists
// (`lbOwnerdrawFixed`) paint each line in `DrawItem`; every line is as high as
// `MeasureItem` makes it.
//
// Positions (`MouseDown`, `ItemAtPos`, `ItemRect`, the rectangles of `DrawItem`) are PM
// coordinates of the list's item area: origin at its lower-left pixel, y upwards.

#include "platform/pm/Canvas.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/Mouse.h"

#include <QListWidget>

namespace qor {

enum TListBoxStyle { lbStandard = 0, lbOwnerdrawFixed = 1 };

// State bits of a line handed to `DrawItem`.
enum : unsigned { odSelected = 0x01 };

class ListBoxDelegate;

class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    int Count() const { return count(); }
    QString ItemText(int index) const;
    // The item's text as the list draws it: as names are shown when its texts are names.
    QString ShownItemText(int index) const;
    int32_t ItemValue(int index) const;
    void SetItemValue(int index, int32_t value);
    // Adds a line by the rules above and returns its index; with `Duplicates` off an
    // existing line of that text takes the value and its index is returned.
    int Add(const QString& text, int32_t value = 0);
    // The first line with exactly this text, -1 when none.
    int IndexOf(const QString& text) const;
    virtual void ClearItems();

    int ItemIndex() const;
    // Makes a line current (-1: none); in a single-selection list it is also selected.
    void SetItemIndex(int index);
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool Duplicates() const { return m_duplicates; }
    void SetDuplicates(bool duplicates) { m_duplicates = duplicates; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool extendedSelect);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return m_style; }
    void SetStyle(TListBoxStyle style);
    // Items whose texts are paths or names: drawn as names are shown (`os2::ShownName`),
    // their texts kept as they are.
    void SetTextsAreNames(bool names) { m_textsAreNames = names; }

    // While an update runs the list does not repaint; updates nest.
    void BeginUpdate();
    void EndUpdate();

    int ItemAtPos(pm::TPoint pos) const;
    pm::TRect ItemRect(int index) const;

    // Whether the list's window exists (it has been shown once).
    bool HandleAllocated() const { return m_windowCreated; }

    // Owner drawing of one line; the canvas covers the item area.
    virtual void DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state);
    // The height of a line: `ItemHeight` unless a descendant says otherwise.
    virtual void MeasureItem(int index, int& height);

signals:
    void OnItemSelect(int Index);
    void OnItemFocus(int Index);
    void OnMouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);

protected:
    virtual void WindowCreated() {}
    // Fires `OnMouseDown`; the platform's own handling of the press has already run.
    virtual void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    // Fires `OnItemSelect`.
    virtual void ItemSelect(int index);
    // Fires `OnItemFocus`.
    virtual void ItemFocus(int index);

    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListBoxDelegate;
    void applySelectionMode();

    ListBoxDelegate* m_delegate;
    bool m_sorted = false;
    bool m_duplicates = true;
    bool m_multiSelect = false;
    bool m_extendedSelect = false;
    int m_itemHeight;
    TListBoxStyle m_style = lbStandard;
    bool m_textsAreNames = false;
    int m_updateCount = 0;
    bool m_windowCreated = false;
};

} // namespace qor
