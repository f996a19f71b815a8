// How the file list shows its items: the five views, zooming, the tile captions, and the
// status of the selected item.
#include "file-manager/MainForm.h"

#include "file-manager/ListingRules.h"
#include "file-manager/StatusBar.h"

#include "platform/pm/PmFonts.h"

#include <QAction>

namespace brenvik {

namespace {

const QString WarpSans = QStringLiteral("WarpSans");

} // namespace

void TMainForm::ChooseView(QAction* item, int pictureSize, const QString& face, int points, uint32_t attributes)
{
    if (item->isChecked())
        return;
    for (QAction* mode : {mIcons, mFlow, mTile, mSmallIcons, mAsText})
        mode->setChecked(mode == item);
    vFiles->BitmapSize = QSize(pictureSize, pictureSize);
    vFiles->setFont(pm::PmFont(face, points));
    vFiles->SetCnrInfo(pm::CNRINFO{attributes | pm::CA_DRAWICON, vFiles->BitmapSize},
                       pm::CMA_FLWINDOWATTR | pm::CMA_SLBITMAPORICON);
    vFiles->viewport()->update();
    LoadList();
}

void TMainForm::mIconsOnClick()
{
    ChooseView(mIcons, IconSize, WarpSans, 9, pm::CV_ICON);
}

void TMainForm::mFlowOnClick()
{
    ChooseView(mFlow, IconSize, WarpSans, 9, pm::CV_NAME | pm::CV_FLOW);
}

void TMainForm::mTileOnClick()
{
    ChooseView(mTile, IconSize, QStringLiteral("Courier"), 8, pm::CV_ICON);
}

void TMainForm::mSmallIconsOnClick()
{
    ChooseView(mSmallIcons, IconSize / 2, WarpSans, 9, pm::CV_NAME | pm::CV_FLOW);
}

void TMainForm::mAsTextOnClick()
{
    ChooseView(mAsText, IconSize, WarpSans, 9, pm::CV_TEXT | pm::CV_FLOW);
}

void TMainForm::Zoom(int step)
{
    // Pictures never get smaller than one step.
    const int side = std::max(IconSize / 2, vFiles->BitmapSize.width() + step);
    vFiles->BitmapSize = QSize(side, std::max(IconSize / 2, vFiles->BitmapSize.height() + step));
    const uint32_t attributes = mFlow->isChecked() ? pm::CV_NAME | pm::CV_FLOW
        : mAsText->isChecked()                     ? pm::CV_TEXT | pm::CV_FLOW
                                                   : uint32_t(pm::CV_ICON);
    vFiles->SetCnrInfo(pm::CNRINFO{attributes | pm::CA_DRAWICON, vFiles->BitmapSize},
                       pm::CMA_FLWINDOWATTR | pm::CMA_SLBITMAPORICON);
    vFiles->viewport()->update();
    LoadList();
}

void TMainForm::mZoomPlusOnClick()
{
    Zoom(IconSize / 2);
}

void TMainForm::mZoomMinusOnClick()
{
    Zoom(-(IconSize / 2));
}

QString TMainForm::TileCaption(const QString& Name, bool hasTwin) const
{
    return brenvik::TileCaption(Name, mTile->isChecked(), hasTwin);
}

void TMainForm::UpdateItemStatus()
{
    const int32_t index = vFiles->GetItemIndex();
    if (index < 0)
        return;
    const TListViewNode* item = vFiles->GetItem(index);
    ShowSelectedSize();
    // An item previewed last is not previewed again while it stays selected; a file of the
    // same name in another folder is another item.
    const QString path = CurrentFolder + item->Text;
    if (path != PreviewItemName) {
        PreviewShown = false;
        ShowPreview();
        PreviewItemName = path;
    }
}

void TMainForm::ShowSelectedSize()
{
    if (ToolBar1->height() <= 0)
        return;
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    ToolBar1->SetPanelText(1, index < 0 ? QString() : ItemSizeText(vFiles->GetItem(index)->Value));
}

void TMainForm::vFilesOnMouseDown(pm::TMouseButton, pm::TShiftState, int32_t X, int32_t Y)
{
    // Any button: the right one selects the item before its menu opens.
    if (TListViewNode* item = vFiles->ItemAtPos({X, Y})) {
        vFiles->SelectItem(item->Index());
        UpdateItemStatus();
    }
}

void TMainForm::vFilesOnMouseUp() {}

} // namespace brenvik
