/*
 * Paints a section bar on a shown form and checks single pixels of grabbed pictures. The pixels
 * cover the bevel in its resting, hot, pressed, wide and non-flat forms, text colours, a section's
 * picture with the disabled checkerboard, tiled backgrounds, and owner-drawn sections. PaintedBar
 * sets fixed colours and a non-antialiased bold font so that each checked pixel has one exact
 * expected value. It also moves the pointer off the bar so that no section starts out hot. PmPixel
 * reads points in PM coordinates, where row 0 is the bar's bottom row.
 */
#include "controls/SectionBar.h"

#include "controls/tests/BoxesTestSupport.h"
#include "controls/tests/SectionBarTestSupport.h"

#include "platform/pm/PmFonts.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace qor;
using qor::testing::Grab;
using qor::testing::PmPixel;

namespace {

// Plain 24-bit RGB values, without alpha, to compare with what PmPixel returns.
constexpr QRgb barColour = 0x336699;
constexpr QRgb white = 0xFFFFFF;
constexpr QRgb grey = 0x808080;
constexpr QRgb black = 0x000000;

// A 300 by 50 bar on a form with the three sections; section 0 spans x 0 to 60 and its
// rectangle is (0, 1, 60, 49).
struct PaintedBar {
    PaintedBar()
    {
        form.resize(300, 80);
        bar = new TCoolBar2(&form);
        pm::SetColor(bar, barColour);
        pm::SetPenColor(bar, pm::clBlack);
        QFont font = pm::PmFont(QStringLiteral("WarpSans"), 9, pm::faBold);
        font.setStyleStrategy(QFont::NoAntialias);  // text pixels in their exact colour
        bar->setFont(font);
        qor::testing::AddThreeSections(bar);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The pointer off the bar, wherever an earlier test left it: a move to where the
        // pointer already is reaches no widget.
        QTest::mouseMove(&form, QPoint(150, 70));
    }
    QPoint Over(int section) const { return qor::testing::OverSection(bar, section); }
    // Pixels of one colour within columns x0..x1 and rows 2..47.
    int Count(const QImage& image, int x0, int x1, QRgb rgb) const
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = 2; y <= 47; ++y)
                n += PmPixel(image, x, y) == rgb;
        return n;
    }
    // Returns the first column, scanning left to right, that holds the colour anywhere in rows 2
    // to 47, or -1.
    int LeftmostColumn(const QImage& image, int x0, int x1, QRgb rgb) const
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = 2; y <= 47; ++y)
                if (PmPixel(image, x, y) == rgb)
                    return x;
        return -1;
    }

    QWidget form;
    TCoolBar2* bar = nullptr;
};

// One pixel from each edge of section 0's outline and of its inner bevel.
struct Ring {
    QRgb outlineTop, outlineLeft, top, left, bottom, right;
};

Ring RingOfSectionZero(const QImage& shot)
{
    // Row 49 and column 0 are the outline. Row 48 and column 1 are the top and left bevel. Row 2
    // and column 59 are the bottom and right bevel.
    return {PmPixel(shot, 30, 49), PmPixel(shot, 0, 25), PmPixel(shot, 30, 48),
            PmPixel(shot, 1, 25), PmPixel(shot, 30, 2), PmPixel(shot, 59, 25)};
}

} // namespace

TEST(SectionBarPaint, BevelFlatHotAndPressed)
{
    PaintedBar b;
    QImage shot = Grab(*b.bar);
    // The grey bottom row runs the bar's full width, past the last section.
    EXPECT_EQ(PmPixel(shot, 150, 0), grey);  // the bottom row
    EXPECT_EQ(PmPixel(shot, 299, 0), grey);
    Ring r = RingOfSectionZero(shot);
    EXPECT_EQ(r.outlineTop, barColour) << "flat and resting: no bevel";
    EXPECT_EQ(r.top, barColour);
    EXPECT_EQ(r.right, barColour);

    // Hovering outlines section 0 in black (column 60, row 1) and raises it: white top and left,
    // grey bottom and right, with the bar colour just inside.
    QTest::mouseMove(b.bar, b.Over(0));
    shot = Grab(*b.bar);
    r = RingOfSectionZero(shot);
    EXPECT_EQ(r.outlineTop, black) << "hot";
    EXPECT_EQ(r.outlineLeft, black);
    EXPECT_EQ(PmPixel(shot, 60, 25), black);
    EXPECT_EQ(PmPixel(shot, 30, 1), black);
    EXPECT_EQ(r.top, white);
    EXPECT_EQ(r.left, white);
    EXPECT_EQ(r.bottom, grey);
    EXPECT_EQ(r.right, grey);
    EXPECT_EQ(PmPixel(shot, 2, 25), barColour);
    EXPECT_EQ(PmPixel(shot, 61, 25), barColour);  // the gap

    // Pressing swaps the bevel colours so the section looks sunken; the outline stays black.
    QTest::mousePress(b.bar, Qt::LeftButton, {}, b.Over(0));
    shot = Grab(*b.bar);
    r = RingOfSectionZero(shot);
    EXPECT_EQ(r.outlineTop, black) << "pressed";
    EXPECT_EQ(r.top, grey);
    EXPECT_EQ(r.left, grey);
    EXPECT_EQ(r.bottom, white);
    EXPECT_EQ(r.right, white);
    QTest::mouseRelease(b.bar, Qt::LeftButton, {}, b.Over(0));

    // Wider bevels are two filled bands.
    b.bar->SetBevelWidth(3);
    shot = Grab(*b.bar);
    // With width 3 the white band fills columns 1 to 3 and the grey band ends at column 57 (60 -
    // 3); column 4 is back to the bar colour.
    EXPECT_EQ(PmPixel(shot, 0, 25), black);
    EXPECT_EQ(PmPixel(shot, 3, 25), white);
    EXPECT_EQ(PmPixel(shot, 30, 46), white);
    EXPECT_EQ(PmPixel(shot, 30, 4), grey);
    EXPECT_EQ(PmPixel(shot, 57, 25), grey);
    EXPECT_EQ(PmPixel(shot, 4, 25), barColour);

    // Not flat: every section has its bevel all the time.
    b.bar->SetBevelWidth(1);
    b.bar->SetFlat(false);
    // With Flat off and the pointer gone, section 1, which starts at column 62, still has its
    // outline and bevel.
    QTest::mouseMove(&b.form, QPoint(150, 70));
    shot = Grab(*b.bar);
    EXPECT_EQ(PmPixel(shot, 62, 25), black);
    EXPECT_EQ(PmPixel(shot, 63, 25), white);
    EXPECT_EQ(PmPixel(shot, 101, 25), grey);
}

TEST(SectionBarPaint, TextColoursAndATextWiderThanItsSection)
{
    PaintedBar b;
    // Section 1 is disabled. Section 2 gets a text wider than the section, which runs from column
    // 104 to 152.
    b.bar->Sections()->Items(1)->SetDisabled(true);
    b.bar->Sections()->Items(2)->SetText(QStringLiteral("WWWWWWWWWW"));
    QImage shot = Grab(*b.bar);
    // At rest, section 0's text is black and no pixel has the hot colour, 0x0000FF.
    EXPECT_GT(b.Count(shot, 2, 58, black), 0);
    EXPECT_EQ(b.Count(shot, 2, 58, 0x0000FF), 0);
    EXPECT_GT(b.Count(shot, 64, 100, grey), 0) << "a disabled section's text is grey";
    EXPECT_EQ(b.Count(shot, 64, 100, black), 0);
    const int textStart = b.LeftmostColumn(shot, 104, 154, black);
    EXPECT_GE(textStart, 107) << "3 pixels inside the section's left edge";
    EXPECT_LE(textStart, 109);

    QTest::mouseMove(b.bar, b.Over(0));
    shot = Grab(*b.bar);
    // Hovering turns the text blue. After SetHotColor the same number of pixels turn red, so only
    // the colour changed.
    const int hot = b.Count(shot, 2, 58, 0x0000FF);
    EXPECT_GT(hot, 0);
    b.bar->SetHotColor(pm::clRed);
    shot = Grab(*b.bar);
    EXPECT_EQ(b.Count(shot, 2, 58, 0xFF0000), hot);
}

TEST(SectionBarPaint, PicturesAndTheDisabledCheckerboard)
{
    PaintedBar b;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(0xFFFF0000);
    TImageList images;
    images.Add(red);
    b.bar->SetImages(&images);
    TCoolSection2* s = b.bar->Sections()->Items(0);
    s->SetText(QString());
    s->SetImageIndex(0);
    // Centred, no text: the picture's lower-left corner at (0 + (60 - 8) / 2, 1 + (48 - 11) / 2 + 3).
    QImage shot = Grab(*b.bar);
    // Worked through: x = 0 + 52 / 2 = 26 and y = 1 + 37 / 2 + 3 = 22, so the red square fills
    // columns 26 to 33 and rows 22 to 29.
    EXPECT_EQ(PmPixel(shot, 26, 22), 0xFF0000u);
    EXPECT_EQ(PmPixel(shot, 27, 22), 0xFF0000u);
    EXPECT_EQ(PmPixel(shot, 33, 29), 0xFF0000u);
    EXPECT_EQ(PmPixel(shot, 34, 22), barColour);

    // When disabled, pixels whose offset from the picture's lower-left corner has an even sum turn
    // black: (26, 22) and (27, 23) are black, while (27, 22) stays red.
    s->SetDisabled(true);
    shot = Grab(*b.bar);
    EXPECT_EQ(PmPixel(shot, 26, 22), black);
    EXPECT_EQ(PmPixel(shot, 27, 22), 0xFF0000u);
    EXPECT_EQ(PmPixel(shot, 27, 23), black);

    // Without an image list no picture is drawn.
    b.bar->SetImages(nullptr);
    shot = Grab(*b.bar);
    EXPECT_EQ(PmPixel(shot, 27, 22), barColour);
}

TEST(SectionBarPaint, BackgroundTilesMoveOnlyUnderAPressedSection)
{
    PaintedBar b;
    // 2 by 2, from the lower-left pixel: red, green / blue, yellow above them.
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 1, 0xFFFF0000);
    tile.setPixel(1, 1, 0xFF00FF00);
    tile.setPixel(0, 0, 0xFF0000FF);
    tile.setPixel(1, 0, 0xFFFFFF00);
    b.bar->SetBackgroundBitmap(tile);
    QImage shot = Grab(*b.bar);
    // The tile is anchored so that even columns and rows get red, which holds in the gap and right
    // of the sections too.
    EXPECT_EQ(PmPixel(shot, 10, 10), 0xFF0000u);
    EXPECT_EQ(PmPixel(shot, 11, 10), 0x00FF00u);
    EXPECT_EQ(PmPixel(shot, 10, 11), 0x0000FFu);
    EXPECT_EQ(PmPixel(shot, 61, 10), 0x00FF00u);  // the gap
    EXPECT_EQ(PmPixel(shot, 250, 11), 0x0000FFu); // right of the sections

    // The offset changes nothing while no section is pressed.
    b.bar->SetBackgroundOffset(7);
    EXPECT_EQ(Grab(*b.bar), shot);

    QTest::mouseMove(b.bar, b.Over(0));
    QTest::mousePress(b.bar, Qt::LeftButton, {}, b.Over(0));
    shot = Grab(*b.bar);
    // Under pressed section 0 the tiles shift one pixel right and one down, so (10, 10) now shows
    // the tile's upper-right yellow. The gap at column 61 does not move.
    EXPECT_EQ(PmPixel(shot, 10, 10), 0xFFFF00u);  // the picture one pixel right and down
    EXPECT_EQ(PmPixel(shot, 11, 10), 0x0000FFu);
    EXPECT_EQ(PmPixel(shot, 61, 10), 0x00FF00u);
    QTest::mouseRelease(b.bar, Qt::LeftButton, {}, b.Over(0));

    // An empty image removes the tiles, leaving the bar colour.
    b.bar->SetBackgroundBitmap(QImage());
    EXPECT_EQ(PmPixel(Grab(*b.bar), 10, 10), barColour);
}

TEST(SectionBarPaint, OwnerDrawnSectionsGetTheirStates)
{
    PaintedBar b;
    TCoolSection2* s = b.bar->Sections()->Items(0);
    s->SetStyle(hsOwnerDraw);
    QImage shot = Grab(*b.bar);
    EXPECT_GT(b.Count(shot, 2, 58, black), 0) << "without a handler the bar draws it";

    struct Call {
        TCoolSection2* section;
        pm::TRect rc;
        bool pressed, hot, enabled;
    };
    QVector<Call> calls;
    // The handler records every call and fills the rectangle red.
    b.bar->OnDrawSection = [&](TCoolBar2* bar, TCoolSection2* section, pm::TCanvas& canvas, const pm::TRect& rc,
                               bool Pressed, bool Hot, bool Enabled) {
        EXPECT_EQ(bar, b.bar);
        calls.append({section, rc, Pressed, Hot, Enabled});
        canvas.FillRect(rc, pm::clRed);
    };
    QTest::mouseMove(b.bar, b.Over(0));
    QTest::mousePress(b.bar, Qt::LeftButton, {}, b.Over(0));
    // Calls made by repaints during the press are dropped, so only the grab's paint is counted.
    calls.clear();
    shot = Grab(*b.bar);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].section, s);
    EXPECT_EQ(calls[0].rc, (pm::TRect{0, 1, 60, 49}));
    EXPECT_TRUE(calls[0].pressed);
    EXPECT_TRUE(calls[0].hot);
    EXPECT_TRUE(calls[0].enabled);
    EXPECT_EQ(PmPixel(shot, 30, 25), 0xFF0000u);
    // The handler painted only inside section 0's rectangle; the gap keeps the bar colour.
    EXPECT_EQ(PmPixel(shot, 61, 25), barColour);
    QTest::mouseRelease(b.bar, Qt::LeftButton, {}, b.Over(0));
}
