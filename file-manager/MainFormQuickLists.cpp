// The association editor and the quick-run and open-with menus: their files in the program
// folder's QORConf folder, the menus built from them at start, and their commands.
//
// Not there yet: the menus keep their fixed items, and the commands stay disabled.
#include "file-manager/MainForm.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareQuickLists()
{
    for (QAction* item : {mEditAssoc, mEditAssoc2, mQuickRunAdd, mQuickRunClear})
        item->setEnabled(false);
}

void TMainForm::LoadQuickRunMenu() {}

void TMainForm::LoadOpenWithMenu() {}

void TMainForm::mEditAssocOnClick() {}

void TMainForm::mQuickRunAddOnClick() {}

void TMainForm::mQuickRunClearOnClick() {}

void TMainForm::QUICKMENUCLICK(QAction*) {}

void TMainForm::OPENWITHMENUCLICK(QAction*) {}

} // namespace brenvik
