#pragma once
// A list box whose right-button press selects the line under the pointer first (so that
// a pop-up menu acts on it), and which keeps its selection by line text across a refill:
// `SaveSelection`, clear and refill, `RestoreSelection`. The list does not repaint between
// the two.

#include "controls/ListBox.h"

#include <QStringList>

namespace qor {

class TCustomListBox : public TListBox {
    Q_OBJECT
public:
    explicit TCustomListBox(QWidget* parent = nullptr);
    ~TCustomListBox() override;

    // The line under the pointer at the last right-button press, -1 when there was none.
    int ClickedIndex() const { return m_clickedIndex; }
    const QStringList& SavedSelection() const { return m_savedSelection; }
    // The current line's text at `SaveSelection`, "---" when there was none.
    QString SavedCurrent() const { return m_savedCurrent; }

    void SaveSelection();
    void RestoreSelection();

protected:
    void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) override;

private:
    int m_clickedIndex = -1;
    QStringList m_savedSelection;
    QString m_savedCurrent;
};

} // namespace qor
