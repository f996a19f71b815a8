#pragma once
// The logon window the desktop shows at start while a password file exists: it closes only
// on the expected name and password, and offers restart and turn-off instead.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

#include <cstdint>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

extern "C" {
// Ordinal 9. Password is the password file's line 2 as stored: a hash, or an older file's
// plain password. Returns 0, and only after a correct logon.
uint16_t LOGINDLG(const QorShortString* UserName, const QorShortString* Password, bool ShowReboot, bool ShowShutdown);
}

namespace qordlgs {

using FnLOGINDLG = uint16_t (*)(const QorShortString*, const QorShortString*, bool, bool);

class TLoginForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* owner = nullptr);
    ~TLoginForm() override;

    QFrame* Bevel1;
    QFrame* Bevel2;
    QLineEdit* edName;
    QLineEdit* edPass;
    QLabel* name;
    QLabel* password;
    QAbstractButton* bReboot;
    QAbstractButton* bShutdown;
    QAbstractButton* bLogin;
    QLabel* restart;
    QLabel* shutdown;
    QLabel* login;
    QLabel* qor;
    QLabel* version;
    QLabel* Image1;
    QLabel* wellcome;
    QPushButton* bGo;

    void edPassOnEnter();
    void bRebootOnClick();
    void bShutdownOnClick();
    void bLoginOnClick();
    void LoginFormOnCreate();

public slots:
    // There is no way out but the right name and password.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_loggedIn = false;
};

// The form while LOGINDLG runs.
extern TLoginForm* LoginForm;
// The expected name and password line, for the time of one LOGINDLG call.
extern QString LoginUserName;
extern QString LoginPassword;

// LOGINDLG's body.
void RunLoginDialog(const QString& userName, const QString& passwordLine, bool showReboot, bool showShutdown);

} // namespace qordlgs
