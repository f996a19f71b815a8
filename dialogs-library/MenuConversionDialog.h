#pragma once
// The front end of the outside script WPS2QOR, which turns the WarpCenter menu into the
// panel's menu.

#include "platform/pm/Form.h"

#include "platform/os/Os2Types.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

extern "C" {
// Ordinal 17.
void QORWPS2QOR();
}

namespace qordlgs {

using FnQORWPS2QOR = void (*)();

class TWPS2QORForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TWPS2QORForm(QWidget* owner = nullptr);
    ~TWPS2QORForm() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QFrame* Bevel1;
    QPushButton* bConvert;
    QPushButton* bCancel;
    QLabel* Label6;

    void bConvertOnClick();
    void WPS2QORFormOnCreate();

    // Whether a run started by Convert is still going.
    bool Running() const { return m_run != 0; }

private:
    void watchRun();

    os2::ULONG m_run = 0;
    QTimer* m_watch;
};

// The form while QORWPS2QOR runs.
extern TWPS2QORForm* WPS2QORForm;

// The script's folder below the home folder, "<home>\Utils\WPS2QOR\".
QString Wps2QorFolder();

} // namespace qordlgs
