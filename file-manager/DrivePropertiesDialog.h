#pragma once
// The drive properties dialog `TPropForm2`: the size, used and free space of one drive in
// kilobytes, and a disc whose yellow sector is the free share and whose blue rest the used
// one. Made once with the main window; the properties command fills it for a drive
// shortcut and shows it modally. It only shows.
//
// Sizes are 64-bit (drives beyond 2 TiB); a drive that cannot be queried reads -1, 0 and
// -1, and its disc, like that of a drive of no size at all, is drawn empty (all yellow).

#include "file-manager/DialogParts.h"

#include <cstdint>

class QLabel;
class QPushButton;

namespace qor {
class TBevel;
class TShape;
} // namespace qor

namespace brenvik {

class TPropForm2 : public pm::TForm {
    Q_OBJECT
public:
    explicit TPropForm2(QWidget* owner);

    TPaintBox* pBox2;
    qor::TShape* Shape1;
    QLabel* LName;
    qor::TBevel* Bevel1;
    qor::TShape* Shape2;
    QLabel* LSize;
    QLabel* LSize1;
    qor::TShape* Shape4;
    QLabel* LUsed;
    QLabel* LUsed1;
    qor::TShape* Shape3;
    QLabel* LFree;
    QLabel* LFree1;
    qor::TShape* Shape5;
    TPaintBox* pBox;
    QPushButton* btnCancel;

    // The drive's size and free space in kilobytes, -1 when it cannot be queried.
    int64_t TotalKB = -1;
    int64_t FreeKB = -1;
    // The icon of the file list's current item, taken as the dialog is shown.
    pm::HPOINTER ItemIcon = pm::NULLHANDLE;

    // Fills the dialog for the drive shortcut `name` and the drive (1 for A:).
    void FillForDrive(const QString& name, int drive);

    void PropForm2OnShow();
    void pBox2OnPaint(pm::TCanvas& canvas);
    void pBoxOnPaint(pm::TCanvas& canvas);
    void btnCancelOnClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace brenvik
