// The information panel's upper part: the folder's description file, the preview of the
// selected picture (converted by the outside converter), saving the preview and converting
// pictures.
//
// Not there yet: the panel shows the logo, and the commands stay disabled.
#include "file-manager/MainForm.h"

#include <QAction>
#include <QMenu>

namespace brenvik {

void TMainForm::PrepareInfoPanel()
{
    for (QAction* item : {mShowPreview2, mSavePreview, mConvertImage->menuAction()})
        item->setEnabled(false);
}

// Called at the end of every listing.
void TMainForm::ShowFolderDescription() {}

// Called when another item is selected.
void TMainForm::ShowPreview() {}

void TMainForm::mShowPreview2OnClick() {}

void TMainForm::mSavePreviewOnClick() {}

void TMainForm::mConvertToOnClick(QAction*) {}

} // namespace brenvik
