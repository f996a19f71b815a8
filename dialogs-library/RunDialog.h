#pragma once
// The run dialog: the user types a program or a folder, or picks a program with the
// browse button.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

extern "C" {
// Ordinal 14: the typed text, empty unless the dialog was closed with OK. A, B and C are
// accepted and never used.
QorShortString* RUNDIALOGS(const QorShortString* A, const QorShortString* B, uint32_t C, QorShortString* result);
// Ordinal 15: as 14, and then opens the folder in the file manager or starts the program;
// the result is the text acted on.
QorShortString* RUNDIALOGR(const QorShortString* A, const QorShortString* B, uint32_t C, QorShortString* result);
}

namespace qordlgs {

namespace dialogs {
class TPaintBox;
}

using FnRUNDIALOGS = QorShortString* (*)(const QorShortString*, const QorShortString*, uint32_t, QorShortString*);
using FnRUNDIALOGR = FnRUNDIALOGS;

class TRunForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TRunForm(QWidget* owner = nullptr);

    dialogs::TPaintBox* pBox;
    QPushButton* bOK;
    QPushButton* bCancel;
    QLabel* Label1;
    QLineEdit* edName;
    QPushButton* bView;

    void bCancelOnClick();
    void bViewOnClick();
    void bOKOnClick();
    void RunFormOnCreate();
};

// The form while an export runs.
extern TRunForm* RunForm;

// Shows the dialog; the typed text when it was closed with OK, else "".
QString RunDialog();

// Whether a typed text names a folder (one trailing "\" ignored).
bool NamesFolder(const QString& text);

// Opens a folder in the file manager or starts a program, and reports a start that fails.
// Returns the text acted on ("\" appended to a folder).
QString RunTyped(const QString& text);

} // namespace qordlgs
