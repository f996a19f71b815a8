#pragma once
// The address book's settings dialog `TSettForm`: thirteen fields for the texts the user
// may replace, each button-hint field beside the picture of its button. It holds no code
// of its own: the main window reads the fields after OK. Created once with the main window
// and kept to the end, so what was typed stays in it, also after Cancel. The fields start
// with the English defaults, never with the texts in use.

#include "small-programs/galvim/InterfaceTexts.h"

#include "platform/pm/Form.h"

#include <array>

class QFrame;
class QLineEdit;
class QPushButton;

namespace qor {
class TExplorerButton;
}

namespace galvim {

class TSettForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TSettForm(QWidget* owner = nullptr);

    QLineEdit* edForm;
    QLineEdit* edAdd;
    QLineEdit* edDel;
    QLineEdit* edSave;
    QLineEdit* edDiscard;
    QLineEdit* edSettings;
    QLineEdit* edExit;
    QLineEdit* edCaption;
    QLineEdit* edAbout;
    QLineEdit* edFIO;
    QLineEdit* edMail;
    QLineEdit* edTel;
    QLineEdit* edInfo;
    qor::TExplorerButton* ExplorerButton1;
    qor::TExplorerButton* ExplorerButton2;
    qor::TExplorerButton* ExplorerButton3;
    qor::TExplorerButton* ExplorerButton4;
    qor::TExplorerButton* ExplorerButton5;
    qor::TExplorerButton* ExplorerButton6;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QPushButton* bOK;
    QPushButton* bCancel;

    // The thirteen fields in the order of the texts file.
    std::array<QLineEdit*, TextLineCount> Fields() const;
    TInterfaceTexts Texts() const;

private:
    void NameForReaders();
};

} // namespace galvim
