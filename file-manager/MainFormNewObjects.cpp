// New objects and renaming: new folders and files, shortcut files, duplicates, and renaming
// the current item.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include "controls/XplorBtn.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareNewObjects()
{
    for (QAction* item : {mRename2, mRename, mShortcut2, mShortcut, mFolder2, mFolder, mText2, mText, mHTM, mHTM2,
                          mIPF, mIPF2, mDuble})
        item->setEnabled(false);
    for (qor::TExplorerButton* button : {bNew, bRename})
        button->setEnabled(false);
}

void TMainForm::bNewOnClick() {}

void TMainForm::bRenameOnClick() {}

void TMainForm::mDubleOnClick() {}

void TMainForm::mShortcut2OnClick() {}

void TMainForm::mText2OnClick() {}

void TMainForm::mHTMOnClick() {}

void TMainForm::mIPFOnClick() {}

} // namespace brenvik
