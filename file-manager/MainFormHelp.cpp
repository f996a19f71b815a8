// Help and about: the help viewer and the library's about box.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareHelp()
{
    for (QAction* item : {mShowHelp, mAbout})
        item->setEnabled(false);
}

void TMainForm::mShowHelpOnClick() {}

void TMainForm::mAboutOnClick() {}

} // namespace brenvik
