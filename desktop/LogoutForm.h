#pragma once
// The logout form `TLogoutForm`: whether to turn the computer off, suspend it or put it on
// standby. The desktop makes it at start, hidden, and shuts the system down through the
// library's dialog instead. Its buttons only leave their answer in `LogoutChoice` and
// close the form: nothing here acts on it.

#include "platform/pm/Form.h"

#include <cstdint>

class QLabel;
class QPushButton;

namespace qor {
class TBevel;
class TExplorerButton;
class TImage;
} // namespace qor

namespace wex {

class TLogoutForm : public pm::TForm {
    Q_OBJECT
public:
    TLogoutForm();
    ~TLogoutForm() override;

    enum TLogoutChoice : int16_t { lcCancel = 0, lcTurnOff = 1, lcSuspend = 2, lcStandby = 3 };

    QLabel* Label1;
    qor::TBevel* Bevel1;
    qor::TBevel* Bevel2;
    qor::TImage* lnImage1;
    qor::TBevel* Bevel3;
    QPushButton* bTurnoff;
    QPushButton* bSuspend;
    QPushButton* bStandby;
    qor::TExplorerButton* bCancel;

    // The last button pressed; 0 until one is.
    int16_t LogoutChoice = lcCancel;

    void LogoutFormOnShow();
    void bCancelOnClick();
    void bTurnoffOnClick();
    void bSuspendOnClick();
    void bStandbyOnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Choose(TLogoutChoice choice);
};

} // namespace wex
