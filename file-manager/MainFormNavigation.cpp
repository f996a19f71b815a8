// Navigation and history: back and forward, up, the user's home and drives folders, the
// drives of the drive box, and the folder chosen in the folder tree.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include "controls/XplorBtn.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareNavigation()
{
    for (QAction* item : {mGoUp, mGoBack, mGoForv, mNextDrive, mPrevDrive, mGotoDisks, mGotoHome})
        item->setEnabled(false);
    for (qor::TExplorerButton* button : {bBack, bForward, bUp})
        button->setEnabled(false);
}

void TMainForm::bBackOnClick() {}

void TMainForm::bForwardOnClick() {}

void TMainForm::bUpOnClick() {}

void TMainForm::mNextDriveOnClick() {}

void TMainForm::mPrevDriveOnClick() {}

void TMainForm::mGotoDisksOnClick() {}

void TMainForm::mGotoHomeOnClick() {}

void TMainForm::DirsOnClick() {}

void TMainForm::DirsOnItemFocus(int) {}

void TMainForm::DirsOnItemSelect(int) {}

void TMainForm::DrivesOnChange() {}

} // namespace brenvik
