#pragma once
// The file properties dialog `TPropForm`: the name, folder, size, date and program of a
// file or folder, and its attributes. Made once with the main window and shown without
// blocking it; the properties command fills it anew each time.
//
// Only read-only can be changed here: hidden follows the name, system is never set and
// every file is archived, so those three boxes show what they read, disabled. A double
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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_path;
    bool m_readOnlyShown = false;
};

} // namespace brenvik
