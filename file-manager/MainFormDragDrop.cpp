// Drag and drop: the file list drags its current item to other windows and programs of the
// suite (the drag item block), and takes their drops.
//
// Not there yet: no drag starts (the drag data stay empty) and no drop is taken.
#include "file-manager/MainForm.h"

namespace brenvik {

void TMainForm::PrepareDragDrop() {}

void TMainForm::vFilesOnCanDrag(int32_t, int32_t, bool&) {}

void TMainForm::vFilesOnStartDrag(pm::TDragData&) {}

void TMainForm::vFilesOnDragOver(QObject*, int32_t, int32_t, qor::TContainerList::TDragState, bool& Accept)
{
    Accept = false;
}

void TMainForm::vFilesOnDragDrop(QObject*, int32_t, int32_t) {}

void TMainForm::vFilesOnEndDrag(QObject*, int32_t, int32_t) {}

} // namespace brenvik
