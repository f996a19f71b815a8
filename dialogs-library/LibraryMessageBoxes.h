#pragma once
// The library's message boxes: one OK button, or OK and Cancel with Cancel the default.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;

namespace pm {
class TCanvas;
struct TRect;
} // namespace pm

namespace qordlgs {

namespace dialogs {
class TPaintBox;
}
using dialogs::TPaintBox;

class TMsgForm : public pm::TForm {
    Q_OBJECT
public:
    TMsgForm();

    QPushButton* bCancel;
    QLabel* MsgLab;
    TPaintBox* pBox;
    QPushButton* bOK;

    void pBoxOnPaint(TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect& rect);
    void MsgFormOnCreate();

    // A pointer handle of the platform's icon table, drawn, never freed (0: none).
    uint32_t IconHandle = 0;
};

// The running box while an export shows it.
extern TMsgForm* MsgForm;

// The boxes as the library's own dialogs call them.
// One OK button (Enter, Esc and a click close it); always 0.
uint16_t MessageBoxOk(const QString& Text, const QString& Caption, uint32_t Icon);
// OK and Cancel, Cancel the default and cancel button: 0 after OK, 1 otherwise.
uint16_t MessageBoxOkCancel(const QString& Text, const QString& Caption, uint32_t Icon);

} // namespace qordlgs

extern "C" {
// Ordinal 2.
uint16_t QORMESSAGEBOXOK(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
// Ordinal 3.
uint16_t QORMESSAGEBOX(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
}
