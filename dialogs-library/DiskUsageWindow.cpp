/*
 * Shows a modal window that measures each logical drive and paints one row per drive, with its
 * texts and a usage bar. The constructor fills a hidden combo box with drive letters taken from
 * the system's drive bitmap. Each non-spontaneous show translates the labels into the shared
 * strings and then refreshes. A refresh reads the letters back from that box, fills DriveTable and
 * DriveCount with sizes, and repaints the paint box. Painting reads only those globals, so rows
 * appear only after a refresh has run.
 */
#include "dialogs-library/DiskUsageWindow.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"

#include "platform/pm/Canvas.h"
#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qordlgs {

using dialogs::TPaintBox;

// Refresh writes the count and the table, and paint writes the row height and box width. There are
// at most 26 drives, one per letter A to Z.
int16_t DriveCount = 0;
DriveInfo DriveTable[26];
int16_t RowHeight = 0;
int16_t BoxWidth = 0;
// Filled from translations on each show and read by RowTexts, so rows built before the first show
// have empty labels.
QString DriveText;
QString CapacityText;
QString UsedText;
QString FreeText;
QString KbText;
TDiskFreeForm* DiskFreeForm = nullptr;

namespace {

constexpr pm::TColor teal = pm::RGBColor(0, 128, 128);

} // namespace

// The remainder decides the rounding: 1536 bytes gives 1 + 1 = 2 KB, while 1535 bytes (remainder
// 511) gives 1 KB.
int64_t BytesToKB(uint64_t bytes)
{
    return int64_t(bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0));
}

// Any error from the file-system query gives -1 in place of a size, and the row texts print that
// -1 as it is.
int64_t DiskSizeKB(uint32_t Drive)
{
    os2::FsInfo info;
    if (os2::DosQueryFSInfo(Drive, &info) != os2::NO_ERROR)
        return -1;
    return BytesToKB(info.totalBytes);
}

// Makes its own query, separate from DiskSizeKB, so each drive costs two queries per refresh.
int64_t DiskFreeKB(uint32_t Drive)
{
    os2::FsInfo info;
    if (os2::DosQueryFSInfo(Drive, &info) != os2::NO_ERROR)
        return -1;
    return BytesToKB(info.freeBytes);
}

// Used space is derived as size minus free: 1000 KB capacity with 400 free shows "Used: 600 Kb".
DriveRowTexts RowTexts(const DriveInfo& info)
{
    const QString space = QStringLiteral(" ");
    const int64_t used = info.SizeKB - info.FreeKB;
    return {DriveText + space + info.Letter + QStringLiteral(":"),
            CapacityText + space + QString::number(info.SizeKB) + space + KbText,
            UsedText + space + QString::number(used) + space + KbText,
            FreeText + space + QString::number(info.FreeKB) + space + KbText};
}

// Rounds the used share to the nearest pixel: 600 used of 1000 KB on a 481-pixel bar gives
// lround(288.6) = 289.
int UsedBarWidth(const DriveInfo& info, int barWidth)
{
    // A drive that could not be measured (-1) or has no capacity shows no used part.
    if (info.SizeKB <= 0)
        return 0;
    const double used = double(info.SizeKB - info.FreeKB);
    return int(std::lround(used / double(info.SizeKB) * barWidth));
}

// The layout uses design coordinates. OK is both the default and the cancel button, so Enter and
// Escape both close the window.
TDiskFreeForm::TDiskFreeForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("DiskFreeForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("DiskFreeForm"));
    SetPosition(pm::poScreenCenter);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetClientSize(523, 445);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetWindowPos(bOK, 433, 10, 80, 26);
    pm::SetAlign(bOK, pm::alFixedRightBottom);
    SetDefaultButton(bOK);
    SetCancelButton(bOK);
    connect(bOK, &QPushButton::clicked, this, &TDiskFreeForm::bOKOnClick);

    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetColor(pBox, pm::clDlgWindow);
    pm::SetWindowPos(pBox, 21, 47, 491, 386);
    pm::SetAlign(pBox, pm::alFrame);
    // The paint box calls back into pBoxOnPaint on every repaint.
    pBox->OnPaint = [this](TPaintBox* sender, pm::TCanvas& canvas, const pm::TRect& rect) {
        pBoxOnPaint(sender, canvas, rect);
    };

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pm::SetWindowPos(Bevel1, 10, 46, 503, 388);
    pm::SetAlign(Bevel1, pm::alFrame);
    // Lowered so the sunken bevel lies behind the paint box it frames.
    Bevel1->lower();

    bRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    bRefresh->setObjectName(QStringLiteral("bRefresh"));
    pm::SetWindowPos(bRefresh, 333, 10, 90, 26);
    pm::SetAlign(bRefresh, pm::alFixedRightBottom);
    connect(bRefresh, &QPushButton::clicked, this, &TDiskFreeForm::bRefreshOnClick);

    setTabOrder(bOK, bRefresh);

    // The class library's drive box: one "X:" per logical drive, filled once.
    Drives = new QComboBox(this);
    Drives->setObjectName(QStringLiteral("Drives"));
    pm::SetWindowPos(Drives, 10, 21, 100, 22);
    // Never shown; it only holds the drive letters that a refresh reads back.
    Drives->hide();
    os2::ULONG current = 0;
    os2::ULONG map = 0;
    // In the returned bitmap, bit 0 stands for A:, bit 1 for B:, and so on; the current drive is
    // not used.
    os2::DosQueryCurrentDisk(&current, &map);
    // Each set bit adds one entry: bit 2 adds "C:".
    for (int bit = 0; bit < 26; ++bit)
        if (map & (1u << bit))
            Drives->addItem(QString(QChar(char16_t(u'A' + bit))) + QStringLiteral(":"));
}

void TDiskFreeForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous())
        DiskFreeFormOnShow();
}

// Re-reads every caption on each show, so a changed language takes effect, then measures the
// drives so the first paint has data.
void TDiskFreeForm::DiskFreeFormOnShow()
{
    setWindowTitle(qor::Translate(QStringLiteral("DisksFree1"), QStringLiteral("Drives space usage")));
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    bRefresh->setText(qor::Translate(QStringLiteral("RefreshButton"), QStringLiteral("Refresh")));
    DriveText = qor::Translate(QStringLiteral("dlgPropertiesDrive"), QStringLiteral("Drive"));
    CapacityText = qor::Translate(QStringLiteral("dlgPropertiesSize"), QStringLiteral("Capacity:"));
    UsedText = qor::Translate(QStringLiteral("dlgPropertiesUsed"), QStringLiteral("Used:"));
    FreeText = qor::Translate(QStringLiteral("dlgPropertiesFree"), QStringLiteral("Free:"));
    KbText = qor::Translate(QStringLiteral("statusKBytes"), QStringLiteral("Kb"));
    bRefreshOnClick();
}

void TDiskFreeForm::bRefreshOnClick()
{
    // Capped at the 26 slots of DriveTable.
    DriveCount = int16_t(std::min(Drives->count(), 26));
    for (int i = 0; i < DriveCount; ++i) {
        const QChar first = Drives->itemText(i).at(0);
        DriveInfo& info = DriveTable[i];
        info.Letter = first.toUpper();
        // Lower case minus 96 gives the one-based drive number: 'c' is 99, so C: becomes 3.
        const uint32_t drive = first.toLower().unicode() - 96;
        info.SizeKB = DiskSizeKB(drive);
        info.FreeKB = DiskFreeKB(drive);
    }
    pBox->update();
}

void TDiskFreeForm::bOKOnClick()
{
    close();
}

void TDiskFreeForm::pBoxOnPaint(TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect&)
{
    const pm::TRect all = pm::ClientRect(Sender);
    // With no drives, only the background is painted.
    if (DriveCount == 0) {
        canvas.FillRect(all, pm::clDlgWindow);
        return;
    }
    // Rows share the height with one spare row, never less than 40 pixels each: 386 pixels with 4
    // drives gives 386 / 5 = 77.
    RowHeight = int16_t(std::max(40, Sender->height() / (DriveCount + 1)));
    BoxWidth = int16_t(Sender->width());
    canvas.FillRect(all, pm::clDlgWindow);

    const int barWidth = BoxWidth - 10;
    const std::array<int, 4> column = ColumnLefts();
    for (int i = 1; i <= DriveCount; ++i) {
        const DriveInfo& info = DriveTable[i - 1];
        // Y grows upward here, so tops count down from the highest row: with 4 drives and rows of
        // 77, the first drive's top is 308 and the last drive's top is 77.
        const int top = (DriveCount - i + 1) * RowHeight;
        // The bar's lower edge is half a row, less 5 pixels, below its top: 308 + 5 - 38 = 275.
        const int bottom = top + 5 - RowHeight / 2;
        // The system's rectangles end before their right and top coordinates.
        const int usedWidth = UsedBarWidth(info, barWidth);
        const pm::TRect used{0, bottom, usedWidth - 1, top - 1};
        canvas.FillRect(used, teal);
        canvas.SetPenColor(pm::PenColorOf(Sender));
        canvas.SetBrushStyle(pm::bsClear);
        canvas.Rectangle(pm::TRect{0, bottom, barWidth - 1, top - 1});
        canvas.SetBrushStyle(pm::bsSolid);
        // The raised frame goes around the teal used part only, not the whole bar.
        canvas.ShadowedFrame(used, pm::clWhite, pm::clBlack);

        // The texts go on the dialog colour, 2 pixels above the bar's top.
        canvas.SetBrushColor(pm::clDlgWindow);
        const DriveRowTexts texts = RowTexts(info);
        canvas.TextOut(column[0], top + 2, texts.Drive);
        canvas.TextOut(column[1], top + 2, texts.Capacity);
        canvas.TextOut(column[2], top + 2, texts.Used);
        canvas.TextOut(column[3], top + 2, texts.Free);
    }
}

// A first pass pulls columns 3 down to 1 left from the right edge. A second pass pushes columns 1
// to 3 right of the previous text plus the gap. Where both cannot hold, the second pass wins.
std::array<int, 4> TDiskFreeForm::ColumnLefts() const
{
    static constexpr int designLeft[4] = {12, 80, 220, 380};
    constexpr int gap = 6;
    const QFontMetrics fm(pBox->font());
    std::array<int, 4> width{};
    // Each column's width is that of its widest text over all measured drives.
    for (int i = 0; i < DriveCount; ++i) {
        const DriveRowTexts t = RowTexts(DriveTable[i]);
        const QString texts[4] = {t.Drive, t.Capacity, t.Used, t.Free};
        for (int c = 0; c < 4; ++c)
            width[c] = std::max(width[c], fm.horizontalAdvance(texts[c]));
    }
    std::array<int, 4> left{};
    for (int c = 0; c < 4; ++c)
        left[c] = ScaledX(designLeft[c]);
    // Back from the right edge as far as the last texts need, then never into the text before.
    int end = pBox->width() - gap;
    // Example: in a 491-pixel box, end starts at 485; a Free column 120 wide with a scaled place
    // of 380 gets min(380, 365) = 365.
    for (int c = 3; c > 0; --c) {
        left[c] = std::min(left[c], end - width[c]);
        end = left[c] - gap;
    }
    for (int c = 1; c < 4; ++c)
        left[c] = std::max(left[c], left[c - 1] + width[c - 1] + gap);
    return left;
}

// The guard is declared after the form, so DiskFreeForm is cleared before the form is deleted,
// even if ShowModal throws.
void ShowDiskFree()
{
    auto form = std::make_unique<TDiskFreeForm>();
    const auto restore = qScopeGuard([] { DiskFreeForm = nullptr; });
    DiskFreeForm = form.get();
    form->ShowModal();
}

} // namespace qordlgs

// An exception thrown by the window is swallowed by GuardedVoid and goes no further.
extern "C" void QORDISKFREE()
{
    qordlgs::GuardedVoid([] { qordlgs::ShowDiskFree(); });
}
