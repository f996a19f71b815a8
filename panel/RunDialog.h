#pragma once
// The panel's run dialog `TRunForm` (form name RunForm): a combo box for the program to
// start with its history, OK and Cancel, a picture, and the "..." button that browses for a
// program file. Created once, hidden, after the bar; shown without being modal by the panel
// menu's run button. The bar gives it its frame (a dialog border out of the window list)
// before it is first shown.
//
// Every showing translates its texts again, puts it in the screen's lower-right corner and
// gives the combo box the keyboard, its last text selected. OK is the default button: Enter
// after a typed command runs it; "..." browses only when pressed itself. OK starts the whole text as a program name (nothing in it is taken as parameters), in the
// folder the text names, and keeps the text in the list, which lasts as long as the panel.
// OK with an empty text, Cancel and Esc only hide it.

#include "platform/pm/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tolvane {

class TMainForm;

class TRunForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TRunForm(TMainForm* mainForm);
    ~TRunForm() override;

    TMainForm* const MainForm;

    QComboBox* cbFName = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;  // "..."

    // The dialog's own 48 x 48 picture.
    static QImage RunPicture();

    // Handlers.
    void RunFormOnCreate();
    void RunFormOnShow();
    void BitBtn1OnClick();
    void BitBtn2OnClick();
    void Label2OnClick();
    void RunFormOnTranslateShortCut(pm::TKeyCode& KeyCode);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tolvane
