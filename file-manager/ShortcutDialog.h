#pragma once
// The shortcut dialog `TPropForm3`: shows the target of one shortcut file (type, object,
// working folder, parameters), lets the user edit it and writes the file. Made once with
// the main window and shown modally, filled either for an existing shortcut file (the
// properties command) or for a new one (the new-shortcut command).
//
// Saving an existing file rewrites it; a new one never replaces a file but takes the next
// free name ("Name (2)"), shown in its name line. A file that cannot be written (a field
// holding a line break, a read-only file or folder) is reported, and the dialog stays open
// with what the user typed.

#include "file-manager/DialogParts.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {
class TBevel;
class TShape;
} // namespace qor

namespace brenvik {

class TPropForm3 : public pm::TForm {
    Q_OBJECT
public:
    explicit TPropForm3(QWidget* owner);

    qor::TShape* Shape1;
    TPaintBox* pBox;
    QLabel* LName;
    qor::TBevel* Bevel1;
    QLabel* LDir;
    qor::TBevel* Bevel2;
    QLabel* LData;
    QLabel* LFName;
    QLineEdit* edName;
    QLabel* LFPath;
    QLineEdit* edPath;
    QPushButton* bChoose;
    QLabel* LFParam;
    QLineEdit* edParams;
    qor::TBevel* Bevel3;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The type word written as line 3; kept between uses.
    QString LinkType;
    // The icon of the file list's current item, taken as the dialog is shown.
    pm::HPOINTER ItemIcon = pm::NULLHANDLE;
    // OK makes a new file (never replacing one) instead of rewriting LDir + LName.
    bool CreatesNew() const { return !m_newName.isEmpty(); }

    // Fills the dialog from the shortcut file `name` in `folder` (ending with "\"), for
    // rewriting it.
    void FillFromFile(const QString& folder, const QString& name);
    // Names a new shortcut file in `folder`: `name`, or the next free "name (N)". The
    // caller fills the type and the fields.
    void NameNewFile(const QString& folder, const QString& name);

    void PropForm3OnShow();
    void pBoxOnPaint(pm::TCanvas& canvas);
    void bChooseOnClick();
    void btnOKOnClick();
    void btnCancelOnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetPlace(const QString& folder, const QString& name);

    QString m_folder;  // the shortcut file's folder and name
    QString m_name;
    QString m_newName; // the name a new file is made under, before any number
};

} // namespace brenvik
