#pragma once
// The choose-folder dialog: a drive box, a folder tree list and a button that creates a
// new folder inside the folder shown.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace qor {
class TCustomDirectoryListBox;
class TCustomDriveComboBox;
} // namespace qor

namespace qordlgs {

class TDirDialog : public pm::TForm {
    Q_OBJECT
public:
    TDirDialog();

    qor::TCustomDirectoryListBox* dirs;
    QPushButton* bOK;
    QPushButton* bCancel;
    QLabel* Label1;
    qor::TCustomDriveComboBox* Drives;
    QPushButton* bNew;
    QLabel* Label2;

    void DirDialogOnCreate();
    void DirDialogOnResize();
    void bNewOnClick();
    void bOKOnClick();
    void bCancelOnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The running dialog while an export shows it.
extern TDirDialog* DirDialog;

// A folder name joined to the folder shown: at a drive root shown as "C:" the name goes
// into the root ("C:\name"), never against the drive's current folder.
QString JoinFolder(const QString& Folder, const QString& Name);

// The folder shown when the dialog was left with OK ("C:" at a drive root), else "".
QString ChooseDirDialog(const QString& Caption, const QString& Prompt);

} // namespace qordlgs

extern "C" {
// Ordinal 11.
QorShortString* QORCHOOSEDIRDIALOG(const QorShortString* Caption, const QorShortString* Prompt,
                                   QorShortString* Result);
}
