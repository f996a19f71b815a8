/*
 * Declares the about box form: its widgets are public pointers filled once by the constructor, and
 * a private step run at the end of the constructor sets the border style.
 */
#pragma once
// The dictionary's about box `TAboutForm`.

#include "platform/pm/Form.h"

class QFrame;
class QLabel;
class QPushButton;

namespace mereth {

class TAboutForm : public pm::TForm {
    Q_OBJECT
public:
    TAboutForm();
    ~TAboutForm() override;

    QLabel* Image1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* bOK;

private:
    void AboutFormOnCreate();
};

} // namespace mereth
