#pragma once
// The shutdown dialog: leave the session, turn off, restart or put the machine to sleep (the
// last three by starting an outside program).

#include "platform/pm/Form.h"

#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

extern "C" {
// Ordinal 16: always 0; the caller learns nothing of the choice.
uint16_t QORSHUTDOWNDLG();
}

namespace qordlgs {

using FnQORSHUTDOWNDLG = uint16_t (*)();

class TShutdownForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TShutdownForm(QWidget* owner = nullptr);

    QFrame* Bevel1;
    QLabel* Image1;
    QLabel* qor1;
    QLabel* version1;
    QGroupBox* gBox;
    QRadioButton* rbLogout;
    QRadioButton* rbShutdown;
    QRadioButton* rbRestart;
    QRadioButton* rbSuspend;
    QPushButton* bOK;
    QPushButton* bCancel;

    void bOKOnClick();
    void bCancelOnClick();
    void ShutdownFormOnCreate();
};

// The form while QORSHUTDOWNDLG runs.
extern TShutdownForm* ShutdownForm;

} // namespace qordlgs
