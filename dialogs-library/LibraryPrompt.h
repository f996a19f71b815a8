#pragma once
// The library's prompt: one line of input preset with a default text.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qordlgs {

class TPromptForm : public pm::TForm {
    Q_OBJECT
public:
    TPromptForm();

    QLabel* Label1;
    QPushButton* bOK;
    QPushButton* bCancel;
    QLineEdit* edResult;

    void bCancelOnClick();
    void bOKOnClick();
    void PromptFormOnCreate();
};

// The running prompt while an export shows it.
extern TPromptForm* PromptForm;

// The text of the edit field when the prompt closed: what was typed (or Default) after OK
// or Enter, "" after Cancel or Esc. At most 255 bytes of UTF-8 once it crosses the boundary.
QString PromptDialog(const QString& Prompt, const QString& Caption, const QString& Default);

} // namespace qordlgs

extern "C" {
// Ordinal 4. Returns Result, or null when the text typed does not fit a short string
// (Result then holds as much of it as fits): a caller never takes a cut text for the
// answer.
QorShortString* QORPROMPTDIALOG(const QorShortString* Prompt, const QorShortString* Caption,
                                const QorShortString* Default, QorShortString* Result);
}
