#pragma once
// The suite's colour chooser: a colour wheel and a value bar, a swatch of the colour
// picked, read-outs of its red, green and blue parts, OK and Cancel (also Escape). It always
// opens in the same state, the swatch and read-outs showing the colour the bar holds: the
// caller's colour is not shown, and nothing typed into the read-outs flows back into the pick.
//
// The shared library builds the same dialog (a small subclass): from its form data, with
// no font, no border icons and the caption set by the export.

#include "linked-dialogs/QordlgsFrame.h"

#include "platform/pm/Form.h"
#include "platform/pm/SysColors.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

class TColorWheel;
class TValueBar;

class TQORColorDlg : public pm::TForm {
    Q_OBJECT
public:
    explicit TQORColorDlg(QWidget* Owner);
    ~TQORColorDlg() override;

    TColorWheel* COLORWHEEL = nullptr;
    TValueBar* VALUEBAR = nullptr;
    TShape* SHAPE = nullptr;
    QLabel* LRED = nullptr;
    QLabel* LGREEN = nullptr;
    QLabel* LBLUE = nullptr;
    QLineEdit* EDRED = nullptr;
    QLineEdit* EDGREEN = nullptr;
    QLineEdit* EDBLUE = nullptr;
    TBevel* BEVEL = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCANCEL = nullptr;

    // After every pick: the swatch and the read-outs show the bar's colour.
    void ValueBarOnChange(QObject* Sender);
    // The read-outs' change handler: typed digits change nothing.
    void EditOnChange(QObject* Sender);

protected:
    // The library's build: only the start values of its form data.
    TQORColorDlg(QWidget* Owner, TDialogBuild Build);
    // Creates and places the components (the same in both builds).
    void CreateComponents();
};

// True after OK, Color then holding the colour picked (0x00RRGGBB); False otherwise, Color
// untouched. The colour Color holds on entry is never read.
bool ExecColorDlg(pm::TColor& Color);

// What ExecColorDlg and the library's export do with a dialog they created.
bool RunColorDlg(TQORColorDlg& Dialog, pm::TColor& Color);

} // namespace qor
