#pragma once
// The new-object dialog `TNewForm`: the nine fields of one desktop object, typed by hand.
// OK appends the object to desktop.progs and puts it on the desktop at once.
//
// The desktop makes one at start, hidden, and shows it without waiting for it: the desktop
// stays usable while it is open. It is never cleared: each showing presents what the fields
// held when it was last closed, with its texts translated again. Enter in a field clicks
// OK, Esc clicks Cancel.

#include "desktop/DesktopObject.h"

#include "platform/pm/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {
class TBevel;
class TExplorerButton;
} // namespace qor

namespace wex {

class TMainForm;

class TNewForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TNewForm(TMainForm* desktop);
    ~TNewForm() override;

    QLabel* Label1;
    QLabel* Label2;
    qor::TBevel* Bevel1;
    QLabel* LType;
    QComboBox* edType;
    QLabel* LCaption;
    QLineEdit* edText;
    QLabel* LBitmap;
    QLineEdit* edBitmap;
    qor::TExplorerButton* ExplorerButton1;
    QLabel* LCoords;
    QLineEdit* edX;
    QLabel* LPath1;
    QLineEdit* edY;
    QLabel* LPath2;
    QLabel* LName;
    QLineEdit* edName;
    qor::TExplorerButton* ebPath;
    QLabel* LPath;
    QLineEdit* edPath;
    QLabel* LParams;
    QLineEdit* edParams;
    QLabel* LParams1;
    QLineEdit* edSesType;
    qor::TBevel* Bevel2;
    QPushButton* bOk;
    QPushButton* bCancel;

    // The fields' texts as the object's nine lines.
    TDesktopObjectLines Lines() const;

    void NewFormOnShow();
    void ExplorerButton1OnClick();
    void ebPathOnClick();
    void bOkOnClick();
    void bCancelOnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainForm* m_desktop;
};

} // namespace wex
