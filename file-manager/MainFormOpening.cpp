// Opening items and the tools: entering a folder, starting a program, a file by its
// association, a shortcut by its type; the text viewer, the search program, the archiver
// and a second window.
//
// Not there yet: the commands stay disabled.
#include "file-manager/MainForm.h"

#include "controls/XplorBtn.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareOpening()
{
    for (QAction* item : {mOpen2, mOpen, mViewFile, mFind2, mFind, mArchive, mNewWindow})
        item->setEnabled(false);
    for (qor::TExplorerButton* button : {bFind, bNewWindow})
        button->setEnabled(false);
}

void TMainForm::OpenItem() {}

void TMainForm::OpenDataFile(const QString&) {}

void TMainForm::mOpenOnClick() {}

void TMainForm::vFilesOnItemSelect(int32_t) {}

void TMainForm::mOpenAsTextOnClick() {}

void TMainForm::bFindOnClick() {}

void TMainForm::mArchiveOnClick() {}

void TMainForm::bNewWindowOnClick() {}

} // namespace brenvik
