/*
 * Tests two list boxes. For the custom list box it checks how a right click changes the current
 * line and the selection, and how the selection is saved and restored across a refill. For the
 * bitmap list box it checks the copies it keeps of its pictures, where a line's picture and
 * caption are drawn, and how names are drawn. The fixture puts a three-line list ("a", "b", "c")
 * on a shown form. The bitmap tests draw single lines into an image through DrawLine and compare
 * pixels.
 */
#include "controls/tests/BoxesTestSupport.h"

#include "controls/BmpList.h"
#include "controls/CustomListBox.h"
#include "platform/pm/PmFonts.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::testing;

namespace {

QList<int> SelectedLines(const TListBox& list)
{
    QList<int> lines;
    for (int i = 0; i < list.Count(); ++i)
        if (list.IsSelected(i))
            lines << i;
    return lines;
}

class ListBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 300);
        list = new TCustomListBox(&form);
        list->resize(200, 200);
        for (const char* t : {"a", "b", "c"})
            list->Add(QString::fromUtf8(t));
        // The later mouse clicks need a shown, active form, so a failure here stops the test.
        ASSERT_TRUE(ShowActive(form));
    }

    // Clicks on the viewport rather than the list itself, with no modifier keys.
    void RightClick(const QPoint& at) { QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at); }

    QWidget form;
    // The form owns the list as its parent, so the fixture never deletes it.
    TCustomListBox* list = nullptr;
};

// Draws one line of a bitmap list into a picture 100 by 20, white ground.
QImage DrawLine(TBitmapListBox& list, int index)
{
    QImage line = SolidPicture(100, 20, 0xFFFFFF);
    QPainter p(&line);
    {
        // The canvas lives in its own block so that it ends before the picture is returned; it is
        // given the line's height, 20.
        pm::TCanvas canvas(p, line.height());
        canvas.SetFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
        // The rectangle covers the whole 100 by 20 picture, 0..99 by 0..19.
        list.DrawItem(canvas, index, {0, 0, 99, 19}, 0);
    }
    return line;
}

} // namespace

TEST_F(ListBoxesTest, RightButtonMakesTheLineCurrentBeforeTheEvent)
{
    list->SetItemIndex(1);
    // -2 is neither a line nor -1, so the check below fails if the handler never sees a right
    // button.
    int currentAtEvent = -2;
    QObject::connect(list, &TListBox::OnMouseDown, list,
            [&](pm::TMouseButton button, pm::TShiftState, int, int) {
                if (button == pm::mbRight)
                    currentAtEvent = list->ItemIndex();
            });
    // The handler reads ItemIndex inside OnMouseDown, so 2 here shows the line became current
    // before the event fired.
    RightClick(LineCentre(*list, 2));
    EXPECT_EQ(list->ClickedIndex(), 2);
    EXPECT_EQ(currentAtEvent, 2);
    EXPECT_EQ(SelectedLines(*list), QList<int>({2}));

    // Below the last line: nothing under the pointer, the selection stays.
    RightClick(QPoint(100, 190));
    EXPECT_EQ(list->ClickedIndex(), -1);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(SelectedLines(*list), QList<int>({2}));
}

TEST_F(ListBoxesTest, RightButtonOnASelectedLineLeavesAMultipleSelectionAlone)
{
    list->SetMultiSelect(true);
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    list->SetItemIndex(2);
    RightClick(LineCentre(*list, 0));
    EXPECT_EQ(list->ClickedIndex(), 0);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(SelectedLines(*list), QList<int>({0, 2}));

    // A plain left click makes the clicked line current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LineCentre(*list, 1));
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListBoxesTest, SaveAndRestoreSelectionAcrossARefill)
{
    list->SetMultiSelect(true);
    list->Add(QStringLiteral("d"));
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->SetItemIndex(3);
    list->SaveSelection();
    EXPECT_EQ(list->SavedSelection(), QStringList({"b", "d"}));
    EXPECT_EQ(list->SavedCurrent(), QStringLiteral("d"));
    EXPECT_FALSE(list->updatesEnabled()) << "no repainting between the two";

    list->ClearItems();
    for (const char* t : {"a", "d", "d", "e"})
        list->Add(QString::fromUtf8(t));
    list->RestoreSelection();
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_EQ(SelectedLines(*list), QList<int>({1})) << "b is gone; only the first d";
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->SavedSelection().isEmpty());

    list->ClearItems();
    // On an empty list the saved current text is "---", and restoring still turns repainting back
    // on.
    list->SaveSelection();
    EXPECT_EQ(list->SavedCurrent(), QStringLiteral("---"));
    list->RestoreSelection();
    EXPECT_TRUE(list->updatesEnabled());
}

TEST(BitmapListBox, KeepsItsOwnCopiesUntilCleared)
{
    TBitmapListBox list;
    EXPECT_EQ(list.Style(), lbOwnerdrawFixed);
    QImage mine = SolidPicture(8, 8, 0xFF0000);
    // Each call returns the new line's index. Only the two non-null pictures are stored, and
    // filling mine black afterwards leaves the stored one red, so the list holds copies.
    EXPECT_EQ(list.AddBitmapItem(QStringLiteral("one"), &mine), 0);
    EXPECT_EQ(list.AddBitmapItem(QStringLiteral("two"), &mine), 1);
    EXPECT_EQ(list.AddBitmapItem(QStringLiteral("none"), nullptr), 2);
    mine.fill(Qt::black);
    ASSERT_EQ(list.Bitmaps().size(), 2);
    EXPECT_EQ(list.Bitmaps().at(0).pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // ItemValue is the line's index into Bitmaps, or -1 for a line added without a picture.
    EXPECT_EQ(list.ItemValue(1), 1);
    EXPECT_EQ(list.ItemValue(2), -1);

    // Without duplicates the line already there takes the new picture.
    list.SetDuplicates(false);
    EXPECT_EQ(list.AddBitmapItem(QStringLiteral("one"), &mine), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemValue(0), 2);
    EXPECT_EQ(list.Bitmaps().size(), 3);

    list.ClearItems();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Bitmaps().isEmpty());
}

TEST(BitmapListBox, TallPictureScaledOrDrawnFromTheLineBottom)
{
    TBitmapListBox list;
    const QImage tall = SolidPicture(32, 32, 0xFF0000);
    list.AddBitmapItem(QString(), &tall);
    constexpr QRgb red = 0xFF0000;

    // Scaled, the 32 by 32 red square covers columns 2..18 and rows 1..17, and stays clear of
    // column 19 and rows 0 and 18.
    list.SetScaleBitmap(true);
    QImage line = DrawLine(list, 0);
    // 17 by 17 from (2, 1): ends below the line's top edge, square kept.
    EXPECT_EQ(PmPixel(line, 2, 1), red);
    EXPECT_EQ(PmPixel(line, 18, 17), red);
    EXPECT_NE(PmPixel(line, 19, 1), red);
    EXPECT_NE(PmPixel(line, 2, 18), red);
    EXPECT_NE(PmPixel(line, 2, 0), red);

    // Unscaled, it runs at full width from column 2 to 33 and fills rows 1 to 19, where the line
    // ends; column 34 and row 0 stay background.
    list.SetScaleBitmap(false);
    line = DrawLine(list, 0);
    EXPECT_EQ(PmPixel(line, 2, 1), red);
    EXPECT_EQ(PmPixel(line, 33, 19), red);
    EXPECT_NE(PmPixel(line, 34, 10), red);
    EXPECT_NE(PmPixel(line, 10, 0), red);
}

TEST(BitmapListBox, CaptionStandsAfterThePictureOrTwoPixelsIn)
{
    TBitmapListBox list;
    const QImage small = SolidPicture(10, 10, 0x00FF00);
    list.AddBitmapItem(QStringLiteral("\u2588"), nullptr);
    list.AddBitmapItem(QStringLiteral("\u2588"), &small);
    // Scans column by column from the left and returns the first column holding a pixel with grey
    // level below 64, or -1 if there is none.
    const auto firstTextColumn = [](const QImage& line) {
        for (int x = 0; x < line.width(); ++x)
            for (int y = 0; y < line.height(); ++y)
                if (qGray(line.pixel(x, y)) < 64)
                    return x;
        return -1;
    };
    EXPECT_EQ(firstTextColumn(DrawLine(list, 0)), 2);
    // With the 10-pixel picture drawn at column 2, the caption starts after it plus a 5-pixel gap:
    // 2 + 10 + 5 = 17.
    EXPECT_EQ(firstTextColumn(DrawLine(list, 1)), 2 + 10 + 5);
}

// A list whose texts are names (the programs of the open-with dialog) draws each as names
// are shown: a character that turns the text around is spelt out, never obeyed.
TEST(BitmapListBox, NamesDrawAsShown)
{
    const QString name = QStringLiteral("ab\u202Ecd.exe");
    TBitmapListBox names;
    names.SetTextsAreNames(true);
    names.AddBitmapItem(name, nullptr);
    TBitmapListBox plain;
    plain.AddBitmapItem(QStringLiteral("ab\\u202Ecd.exe"), nullptr);
    plain.AddBitmapItem(name, nullptr);
    EXPECT_EQ(names.ItemText(0), name);
    EXPECT_EQ(DrawLine(names, 0), DrawLine(plain, 0));
    EXPECT_NE(DrawLine(names, 0), DrawLine(plain, 1));
}
