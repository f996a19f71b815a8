#pragma once
// The disk-usage window: one row per logical drive with capacity, used and free space and
// a bar whose teal part is the used share; Refresh measures again.

#include "platform/pm/Form.h"

#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QPushButton;

namespace pm {
class TCanvas;
struct TRect;
} // namespace pm

namespace qordlgs {

namespace dialogs {
class TPaintBox;
}

// Sizes are 64-bit kilobytes: drives of several terabytes overflow 32 bits.
struct DriveInfo {
    QString Letter;      // the drive letter in capitals
    int64_t SizeKB = -1; // -1 when the query fails
    int64_t FreeKB = -1;
};

// What the last refresh measured and the last paint laid out, for this process.
extern int16_t DriveCount;
extern DriveInfo DriveTable[26];
extern int16_t RowHeight;
extern int16_t BoxWidth;
extern QString DriveText;
extern QString CapacityText;
extern QString UsedText;
extern QString FreeText;
extern QString KbText;

// Capacity and free space of a drive (1 for A:) in kilobytes, -1 when it cannot be queried.
int64_t DiskSizeKB(uint32_t Drive);
int64_t DiskFreeKB(uint32_t Drive);
// Bytes to kilobytes, rounded to the nearest, halves up.
int64_t BytesToKB(uint64_t bytes);

// The four texts of a drive's row: drive, capacity, used, free.
struct DriveRowTexts {
    QString Drive;
    QString Capacity;
    QString Used;
    QString Free;
};
DriveRowTexts RowTexts(const DriveInfo& info);
// The width of a drive's teal part in a bar `barWidth` pixels long.
int UsedBarWidth(const DriveInfo& info, int barWidth);

class TDiskFreeForm : public pm::TForm {
    Q_OBJECT
public:
    TDiskFreeForm();

    QPushButton* bOK;
    dialogs::TPaintBox* pBox;
    QFrame* Bevel1;
    QPushButton* bRefresh;
    QComboBox* Drives;

    void DiskFreeFormOnShow();
    void bRefreshOnClick();
    void bOKOnClick();
    void pBoxOnPaint(dialogs::TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect& rect);

    // Where the four texts of the rows begin in the paint box: drive, capacity, used, free.
    // The design's places, scaled to the font; a column moves aside when the texts of the
    // drives measured would run into the next one or out of the box.
    std::array<int, 4> ColumnLefts() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// The open window while QORDISKFREE runs.
extern TDiskFreeForm* DiskFreeForm;

void ShowDiskFree();

} // namespace qordlgs

extern "C" {
// Ordinal 18.
void QORDISKFREE();
}
