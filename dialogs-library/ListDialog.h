#pragma once
// The library's list dialog: pick one line of a list the caller gives.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace qordlgs {

class TListForm : public pm::TForm {
    Q_OBJECT
public:
    TListForm();

    QPushButton* bOK;
    QListWidget* List;
    QLabel* Label1;

    void bOKOnClick();
    void ListFormOnCreate();
};

// The running dialog while an export shows it.
extern TListForm* ListForm;

// The selected line when the dialog has closed (OK, Enter, Esc or the window frame), or ""
// when no line is selected.
QString ListDialog(const QString& Caption, const QString& Prompt, const QStringList& Items);

} // namespace qordlgs

extern "C" {
// Ordinal 13. The items are an open array: its highest index (-1 when empty) and its first
// element.
QorShortString* QORLISTDIALOG(const QorShortString* Caption, const QorShortString* Prompt, int32_t ItemsHigh,
                              const QorShortString* Items, QorShortString* Result);
}
