#pragma once
// The add-word dialog `TAddWordForm`: an English word and its translation for the user's
// own dictionary.

#include "platform/pm/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mereth {

class TAddWordForm : public pm::TForm {
    Q_OBJECT
public:
    TAddWordForm();
    ~TAddWordForm() override;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edEng1;
    QLabel* Label3;
    QLineEdit* edRu1;
    QPushButton* bOK;
    QPushButton* bCancel;

private:
    void AddWordFormOnCreate();
};

} // namespace mereth
