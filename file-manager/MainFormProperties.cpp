// The properties of the current item: the file, drive and shortcut properties dialogs.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include "controls/XplorBtn.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareProperties()
{
    for (QAction* item : {mProperties2, mProperies})
        item->setEnabled(false);
    bProperties->setEnabled(false);
}

void TMainForm::bPropertiesOnClick() {}

} // namespace brenvik
