#pragma once
// The desktop's own logon form `TLogonForm`: a user name and a password checked against
// the password file. The desktop makes it at start, hidden, and logs the user on through
// the library's logon dialog instead; shown, it works on its own.
//
// It reads the password file the password manager writes, through the one reader: line 1
// the user name, line 2 the password's hash (or an older file's plain password), checked
// by the library's verifier. The messages above and below stay the form's own, and the
// stored line is never shown. Without a password file the user counts as logged on and the
// form closes at once.

#include "platform/pm/Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {
class TBevel;
class TImage;
} // namespace qor

namespace wex {

class TLogonForm : public pm::TForm {
    Q_OBJECT
public:
    // loggedIn: the flag the form sets once the user has logged on.
    explicit TLogonForm(bool& loggedIn);
    ~TLogonForm() override;

    qor::TImage* lnImage;
    qor::TBevel* Bevel2;
    qor::TBevel* Bevel1;
    QLabel* labTopMsg;
    QLabel* labBottomMsg;
    QLabel* labName;
    QLineEdit* edName;
    QLabel* labPass;
    QLineEdit* edPass;
    QPushButton* bOK;
    QPushButton* bReboot;

    // What the password file held when the form was last shown.
    QString LogonUserName;
    QString LogonPassword;

    void LogonFormOnCreate();
    void LogonFormOnShow();
    void bOKOnClick();
    void bRebootOnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearFields();

    bool& m_loggedIn;
};

} // namespace wex
