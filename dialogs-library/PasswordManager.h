#pragma once
// The password manager: a new user name and password, and whether logon is used at all.
// OK writes or deletes the password file (settings/PasswordFile.h).

#include "platform/pm/Form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

extern "C" {
// Ordinal 12.
void QORAUTHORIZATIONMANAGER();
}

namespace qordlgs {

using FnQORAUTHORIZATIONMANAGER = void (*)();

class TPassChange : public pm::TForm {
    Q_OBJECT
public:
    explicit TPassChange(QWidget* owner = nullptr);
    ~TPassChange() override;

    QPushButton* bOK;
    QPushButton* bCancel;
    QCheckBox* chPass;
    QFrame* Bevel1;
    QLabel* newname;
    QLabel* newpass;
    QLineEdit* edName;
    QLineEdit* edPass;
    QLineEdit* edPass2;
    QLabel* Label1;

    void bCancelOnClick();
    void bOKOnClick();
    void PassChangeOnCreate();
};

// The form while QORAUTHORIZATIONMANAGER runs.
extern TPassChange* PassChange;

} // namespace qordlgs
