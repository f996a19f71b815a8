// The disk-usage window: rows measured from the drive table in 64-bit kilobytes, the bars,
// Refresh, and the export's modal run.
#include "dialogs-library/DiskUsageWindow.h"

#include "dialogs-library/Components.h"

#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qordlgs;

namespace {

class DiskFreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // C: the test's drive, D: a mapping whose folder is gone, Z: the host root.
        qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%1/gone;Z=/").arg(drive.root()).toUtf8());
    }

    std::unique_ptr<TDiskFreeForm> open()
    {
        auto form = std::make_unique<TDiskFreeForm>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    qor::testing::TempDrive drive;
};

bool isTeal(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0x008080;
}

} // namespace

TEST(DiskFree, KilobytesAreRoundedAndNeedMoreThan32Bits)
{
    struct Case {
        uint64_t bytes;
        int64_t kb;
    } cases[] = {
        {0, 0},
        {511, 0},
        {512, 1},
        {1023, 1},
        {1024, 1},
        {1536, 2},
        {1ull << 30, 1048576},
        {4ull << 40, 4294967296},            // 4 TiB
        {(16ull << 40) + 512, 17179869185},  // 16 TiB and half a kilobyte
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToKB(c.bytes), c.kb) << c.bytes;
}

TEST(DiskFree, RowTextsAndBarOfLargeDrives)
{
    DriveText = QStringLiteral("Drive");
    CapacityText = QStringLiteral("Capacity:");
    UsedText = QStringLiteral("Used:");
    FreeText = QStringLiteral("Free:");
    KbText = QStringLiteral("Kb");
    struct Case {
        DriveInfo info;
        const char* capacity;
        const char* used;
        const char* free;
        int bar; // of 481 pixels
    } cases[] = {
        {{QStringLiteral("C"), 1048576, 786432}, "Capacity: 1048576 Kb", "Used: 262144 Kb", "Free: 786432 Kb", 120},
        {{QStringLiteral("D"), 8589934592, 2147483648}, "Capacity: 8589934592 Kb", "Used: 6442450944 Kb",
         "Free: 2147483648 Kb", 361},
        {{QStringLiteral("E"), 0, 0}, "Capacity: 0 Kb", "Used: 0 Kb", "Free: 0 Kb", 0},
        {{QStringLiteral("F"), -1, -1}, "Capacity: -1 Kb", "Used: 0 Kb", "Free: -1 Kb", 0},
    };
    for (const Case& c : cases) {
        const DriveRowTexts texts = RowTexts(c.info);
        EXPECT_EQ(texts.Drive, QStringLiteral("Drive ") + c.info.Letter + u':');
        EXPECT_EQ(texts.Capacity, QString::fromLatin1(c.capacity));
        EXPECT_EQ(texts.Used, QString::fromLatin1(c.used));
        EXPECT_EQ(texts.Free, QString::fromLatin1(c.free));
        EXPECT_EQ(UsedBarWidth(c.info, 481), c.bar) << c.capacity;
    }
}

TEST_F(DiskFreeTest, RowsOfTheMappedDrives)
{
    // Other programs write to the same file system meanwhile: the free space the window
    // shows lies between what is free before and after it measures.
    const qint64 freeBefore = QStorageInfo(drive.root()).bytesAvailable() / 1024;
    auto form = open();
    const qint64 freeAfter = QStorageInfo(drive.root()).bytesAvailable() / 1024;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Drives space usage"));
    EXPECT_EQ(form->bRefresh->text(), QStringLiteral("Refresh"));
    EXPECT_FALSE(form->Drives->isVisible());
    ASSERT_EQ(DriveCount, 3);
    EXPECT_EQ(DriveTable[0].Letter, QStringLiteral("C"));
    EXPECT_EQ(DriveTable[1].Letter, QStringLiteral("D"));
    EXPECT_EQ(DriveTable[2].Letter, QStringLiteral("Z"));

    const QStorageInfo storage(drive.root());
    EXPECT_EQ(DriveTable[0].SizeKB, (storage.bytesTotal() + 512) / 1024);
    const qint64 slackKB = 64 * 1024;
    EXPECT_GE(DriveTable[0].FreeKB, std::min(freeBefore, freeAfter) - slackKB);
    EXPECT_LE(DriveTable[0].FreeKB, std::max(freeBefore, freeAfter) + slackKB);
    EXPECT_GT(DriveTable[0].SizeKB, 0);

    // A drive that cannot be queried: -1 both, nothing used.
    EXPECT_EQ(DriveTable[1].SizeKB, -1);
    EXPECT_EQ(DriveTable[1].FreeKB, -1);
    EXPECT_EQ(RowTexts(DriveTable[1]).Used, QStringLiteral("Used: 0 Kb"));

    // Refresh measures again.
    DriveTable[0].SizeKB = 7;
    QTest::mouseClick(form->bRefresh, Qt::LeftButton);
    EXPECT_EQ(DriveTable[0].SizeKB, (storage.bytesTotal() + 512) / 1024);
}

TEST_F(DiskFreeTest, BarsShowTheUsedShareTopDown)
{
    auto form = open();
    DriveCount = 2;
    DriveTable[0] = {QStringLiteral("C"), 1048576, 786432};
    DriveTable[1] = {QStringLiteral("D"), 0, 0};
    const QImage shot = form->pBox->grab().toImage();
    const int height = form->pBox->height();
    EXPECT_EQ(BoxWidth, form->pBox->width());
    EXPECT_EQ(RowHeight, std::max(40, height / 3));

    // First drive at the top: its bar between Top and Top + 5 - RowHeight / 2, counted upwards.
    const int top = 2 * RowHeight;
    const int middle = height - 1 - (top - RowHeight / 4);
    const int used = UsedBarWidth(DriveTable[0], BoxWidth - 10);
    EXPECT_EQ(used, (BoxWidth - 10 + 2) / 4);
    EXPECT_TRUE(isTeal(shot.pixel(used / 2, middle)));
    EXPECT_FALSE(isTeal(shot.pixel(used + 2, middle)));
    // The drive of size 0 has no used part.
    const int second = height - 1 - (RowHeight - RowHeight / 4);
    EXPECT_FALSE(isTeal(shot.pixel(2, second)));

    // Many drives: rows stay 40 pixels high.
    DriveCount = 26;
    for (DriveInfo& info : DriveTable)
        info = {QStringLiteral("X"), 100, 50};
    form->pBox->grab();
    EXPECT_EQ(RowHeight, 40);
}

TEST_F(DiskFreeTest, ExportRunsUntilOkOrEscape)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            ASSERT_NE(DiskFreeForm, nullptr);
            shown = DiskFreeForm->isVisible();
            QTimer::singleShot(5000, DiskFreeForm, [] { DiskFreeForm->SetModalResult(pm::cmClose); });
            QTest::keyClick(DiskFreeForm, key);
        });
        QORDISKFREE();
        EXPECT_TRUE(shown);
        EXPECT_EQ(DiskFreeForm, nullptr);
    }
}
