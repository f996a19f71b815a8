// File jobs: copy, move and delete of the case (or the current item) and the case's paste,
// written as the copier's job list and handed to the copier.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include "controls/XplorBtn.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareJobs()
{
    for (QAction* item : {mCopy2, mMove2, mDel2, mCopy, mMove, mDel, mVCasePasteInCurrent})
        item->setEnabled(false);
    for (qor::TExplorerButton* button : {bCopy, bMove, bDelete})
        button->setEnabled(false);
}

void TMainForm::bCopyOnClick() {}

void TMainForm::bMoveOnClick() {}

void TMainForm::bDeleteOnClick() {}

void TMainForm::mVCasePasteInCurrentOnClick() {}

void TMainForm::RunFileJob() {}

} // namespace brenvik
