#pragma once
// The linked message box and one-line prompt: other designs than the library's. Here OK
// is the message box's default button, its picture is a bitmap, and the prompt starts
// empty and answers "" unless OK was chosen.

#include "linked-dialogs/QordlgsFrame.h"

#include "platform/pm/Form.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

class TMsgDlg : public pm::TForm {
    Q_OBJECT
public:
    explicit TMsgDlg(QWidget* Owner);

    QLabel* LABEL1;
    QPushButton* BOK;
    QPushButton* BCANCEL;
    TImage* PIMG;
};

class TPromptDlg : public pm::TForm {
    Q_OBJECT
public:
    explicit TPromptDlg(QWidget* Owner);

    QLabel* LABEL1;
    QPushButton* BOK;
    QPushButton* BCANCEL;
    QLineEdit* EDRESULT;
};

// 0 when the box was closed with OK (or Enter), otherwise 1. The glyph (nullptr: none) is
// copied; the caller keeps its own.
uint16_t ExecMsgDlg(const QString& Text, const QString& Caption, const QImage* Glyph);

// The typed text when the prompt was closed with OK, otherwise "".
QString ExecPromptDlg(const QString& Prompt, const QString& Caption);

} // namespace qor
