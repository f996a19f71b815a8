#pragma once
// The good-bye form `TShutdownForm`: a small window with a farewell text. The desktop makes
// it at start, hidden, with its texts translated then, and gives it no title bar when it
// starts up; nothing of the desktop shows it.

#include "platform/pm/Form.h"

class QLabel;

namespace qor {
class TBevel;
class TImage;
} // namespace qor

namespace wex {

class TShutdownForm : public pm::TForm {
    Q_OBJECT
public:
    TShutdownForm();
    ~TShutdownForm() override;

    qor::TImage* Image1;
    qor::TBevel* Bevel1;
    QLabel* Label1;
    QLabel* Label2;

    void ShutdownFormOnCreate();
    void ShutdownFormOnShow();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace wex
