// The case list: files and folders collected from any folders (l_case), the marks of the
// listed items that are in it, its commands and the Space key of the file list.
//
// Not there yet: the case stays empty, and the commands stay disabled.
#include "file-manager/MainForm.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareCaseList()
{
    for (QAction* item : {mVCaseShow, mVCaseAddAll, mVCaseAdd, mVCaseClear})
        item->setEnabled(false);
}

void TMainForm::mVCaseShowOnClick() {}

void TMainForm::mVCaseAddAllOnClick() {}

void TMainForm::mVCaseAddOnClick() {}

void TMainForm::mVCaseClearOnClick() {}

// Called by every listing; a listing of many items wants the case's paths looked up by
// hash, not by a scan of the list box per item.
void TMainForm::MarkCaseItems() {}

void TMainForm::SpaceInFileList() {}

} // namespace brenvik
