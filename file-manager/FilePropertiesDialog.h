#pragma once
// The file properties dialog `TPropForm`: the name, folder, size, date and program of a
// file or folder, and its attributes. Made once with the main window and shown without
// blocking it; the properties command fills it anew each time.
//
// Of the attributes only read-only can be changed here: hidden follows the name, system is
// never set and every file is archived, so those three boxes show what they read, disabled.
// Below them the host's owner and group, and the read, write and execute permissions of the
// owner, the group and the others, which the owner may change; the read-only box and the
// write boxes follow each other. A double
// click on a folder's size line counts the folder (the main window's GetFolderSize); the
// window stays usable meanwhile, a second double click does nothing, and hiding the dialog
// ends the count.

#include "file-manager/DialogParts.h"
#include "file-manager/ItemProperties.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qor {
class TBevel;
class TShape;
} // namespace qor

namespace brenvik {

class TPropForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TPropForm(QWidget* owner);

    TPaintBox* pBox;
    qor::TShape* Shape1;
    QLabel* LName;
    qor::TBevel* Bevel1;
    QLabel* LDir;
    QLabel* LSize;
    QLabel* LChDate;
    qor::TBevel* Bevel2;
    QLabel* LProg;
    qor::TBevel* Bevel3;
    QCheckBox* chSystem;
    QCheckBox* chReadOnly;
    QCheckBox* chHidden;
    QCheckBox* chArchiv;
    qor::TBevel* Bevel4;
    QLabel* LOwner;
    QLabel* LPermissionColumns[3];
    QLabel* LPermissionRows[3];
    // [who][what]: who 0 owner, 1 group, 2 others; what 0 read, 1 write, 2 execute.
    QCheckBox* chPermission[3][3];
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The icon of the file list's current item, taken as the dialog is shown.
    pm::HPOINTER ItemIcon = pm::NULLHANDLE;

    // Fills the dialog for the item `name` of `folder` (ending with "\").
    void Fill(const QString& folder, const QString& name, const TItemProperties& properties);

    void PropFormOnShow();
    void pBoxOnPaint(pm::TCanvas& canvas);
    void LSizeOnDblClick();
    void OkOnClick();
    void CancelOnClick();
    void ReadOnlyOnClick();
    void PermissionOnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    unsigned PermissionBitsShown() const;

    QString m_path;
    bool m_readOnlyShown = false;
    // The bits as read; none when they could not be read.
    unsigned m_modeShown = 0;
};

} // namespace brenvik
