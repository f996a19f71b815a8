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
// The same box owned by a program's window and in its colour, as the file manager and the
// desktop show their messages.
uint16_t ExecMsgDlgOwnerColor(QWidget* Owner, const QString& Text, const QString& Caption, const QImage* Glyph);
// The same box for a question whose OK loses something for good: Cancel is its default
// button and has the keyboard, so that a Return typed by habit keeps everything.
uint16_t AskForGoodOwnerColor(QWidget* Owner, const QString& Text, const QString& Caption, const QImage* Glyph);

// A start that failed, told as the file manager and the desktop tell it when general.cfg
// has execerrors=1: the program and the error code, titled "Start error", in the owner's
// box. Nothing is shown with any other value; true when the box was shown.
bool ReportFailedStart(QWidget* Owner, const QString& Exe, uint32_t rc, const QImage* Glyph);

// The typed text when the prompt was closed with OK, otherwise "".
QString ExecPromptDlg(const QString& Prompt, const QString& Caption);

} // namespace qor
