#include "platform/pm/Canvas.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace pm;

namespace {

// A widget that paints with a canvas, so that tests check what the screen shows.
class PaintTarget : public QWidget {
public:
    std::function<void(TCanvas&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        TCanvas c(p, this);
        c.FillRect(ClientRect(this), clWhite);
        if (paint)
            paint(c);
    }
};

// The pixel at PM coordinates (x, y) of an image.
QRgb pmPixel(const QImage& image, int x, int y)
{
    return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

QImage grab(PaintTarget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(Canvas, InvertingCrossHairDrawnTwiceRestores)
{
    PaintTarget w;
    w.resize(40, 30);
    int crosses = 1;
    w.paint = [&](TCanvas& c) {
        c.FillRect({0, 0, 19, 29}, clRed);
        c.SetPenMode(pmNot);
        c.SetPenWidth(1);
        for (int i = 0; i < crosses; ++i) {
            c.Line(5, 10, 30, 10);   // across the red and the white half
            c.Line(10, 2, 10, 20);
        }
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QImage img = grab(w);
    EXPECT_EQ(pmPixel(img, 6, 10), 0x00FFFFu);   // red inverted
    EXPECT_EQ(pmPixel(img, 25, 10), 0x000000u);  // white inverted
    EXPECT_EQ(pmPixel(img, 10, 10), 0xFF0000u);  // the crossing is inverted twice
    EXPECT_EQ(pmPixel(img, 30, 10), 0x000000u);  // the end point is drawn
    EXPECT_EQ(pmPixel(img, 31, 10), 0xFFFFFFu);
    EXPECT_EQ(pmPixel(img, 6, 11), 0xFF0000u);

    crosses = 2;
    img = grab(w);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(pmPixel(img, x, 10), x < 20 ? 0xFF0000u : 0xFFFFFFu) << x;
}

TEST(Canvas, DottedInvertedFrame)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TCanvas c(p, img.height());
        c.SetPenMode(pmNot);
        c.SetPenStyle(psDot);
        c.SetBrushStyle(bsClear);
        c.Rectangle({2, 1, 17, 8});
    }
    // Dots along the bottom edge: every other pixel inverted.
    EXPECT_EQ(pmPixel(img, 2, 1), 0x000000u);
    EXPECT_EQ(pmPixel(img, 3, 1), 0xFFFFFFu);
    EXPECT_EQ(pmPixel(img, 4, 1), 0x000000u);
    EXPECT_EQ(pmPixel(img, 10, 4), 0xFFFFFFu); // the inside is left alone
    EXPECT_EQ(pmPixel(img, 1, 1), 0xFFFFFFu);
}

TEST(Canvas, MaskedBitmapShowsTheBackgroundThroughTheTransparentColour)
{
    // 3 by 2 picture; its lower-left pixel (magenta) is the transparent colour.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(0xFF0000FF);                   // blue
    picture.setPixel(0, 1, 0xFFFF00FF);         // lower-left: magenta
    picture.setPixel(2, 0, 0xFFFF00FF);         // upper-right: magenta as well
    const QImage mask = MakeTransparencyMask(picture, LowerLeftPixel(picture));
    EXPECT_EQ(mask.pixel(0, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(mask.pixel(1, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(picture.pixel(0, 1) & 0xFFFFFF, 0x000000u);

    PaintTarget w;
    w.resize(10, 10);
    w.paint = [&](TCanvas& c) {
        c.FillRect({0, 0, 9, 9}, clLime);
        c.DrawMasked(4, 3, picture, mask);
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage img = grab(w);
    EXPECT_EQ(pmPixel(img, 4, 3), 0x00FF00u);   // transparent: the background
    EXPECT_EQ(pmPixel(img, 5, 3), 0x0000FFu);
    EXPECT_EQ(pmPixel(img, 6, 3), 0x0000FFu);
    EXPECT_EQ(pmPixel(img, 4, 4), 0x0000FFu);
    EXPECT_EQ(pmPixel(img, 6, 4), 0x00FF00u);   // transparent
    EXPECT_EQ(pmPixel(img, 7, 3), 0x00FF00u);   // outside the picture
}

TEST(Canvas, KeyedPictureDrawsAsTheMaskedPicture)
{
    // Pictures with their transparent colour at the lower left, in the formats the suite's
    // pictures come in, drawn over a pattern on the formats a window's surface has.
    QImage plain(5, 4, QImage::Format_RGB32);
    plain.fill(0xFF0000FF);
    plain.setPixel(0, 3, 0xFFFF00FF);
    plain.setPixel(3, 1, 0xFFFF00FF);
    plain.setPixel(2, 2, 0xFF000000); // black stays black
    QImage icon(5, 4, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icon.setPixel(1, 1, 0xFF00FF00);
    icon.setPixel(2, 1, 0x80400000); // half clear: drawn as the mask draws it
    QImage indexed(5, 4, QImage::Format_Indexed8);
    indexed.setColorTable({0xFFFFFFFF, 0xFF808000});
    indexed.fill(0);
    indexed.setPixel(4, 0, 1);
    const struct {
        const char* name;
        QImage picture;
    } pictures[] = {{"plain", plain}, {"icon", icon}, {"indexed", indexed}};
    for (const QImage::Format surface : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& c : pictures) {
            SCOPED_TRACE(c.name);
            auto draw = [&](auto how) {
                QImage target(9, 8, surface);
                for (int y = 0; y < target.height(); ++y)
                    for (int x = 0; x < target.width(); ++x)
                        target.setPixel(x, y, (x + y) % 2 ? 0xFFFFFF00 : 0xFF008080);
                QPainter p(&target);
                TCanvas canvas(p, target.height());
                how(canvas);
                p.end();
                return target;
            };
            QImage picture = c.picture;
            const QRgb transparent = LowerLeftPixel(picture);
            const QImage masked = draw([&](TCanvas& canvas) {
                const QImage mask = MakeTransparencyMask(picture, transparent);
                canvas.DrawMasked(2, 3, picture, mask);
            });
            const QImage keyed = draw([&](TCanvas& canvas) {
                canvas.Draw(2, 3, MakeKeyedPicture(c.picture, transparent));
            });
            EXPECT_EQ(keyed, masked);
        }
    }
    EXPECT_TRUE(MakeKeyedPicture(QImage(), 0).isNull());
}

TEST(Fonts, CellFontIsTheNearestOfEverySize)
{
    // The search stops early; it must take the size that trying every size takes: cells
    // below, inside and beyond the sizes there are, and ties between sizes.
    const auto nearestOfAll = [](int width, int height) {
        int best = 0;
        int bestDistance = -1;
        for (int px = 6; px <= 48; ++px) {
            QFont f = PmFont(QStringLiteral("Courier"), 9);
            f.setPixelSize(px);
            const TFixedMetrics m = FixedMetrics(f);
            const int d = std::abs(m.CharWidth - width) + std::abs(m.CharHeight - height);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = px;
            }
        }
        return best;
    };
    const struct {
        int width, height;
    } cells[] = {{9, 16}, {1, 1}, {4, 30}, {30, 4}, {7, 13}, {8, 8}, {10, 20}, {12, 24}, {16, 9}, {29, 57}, {200, 200}};
    for (const auto& cell : cells) {
        const QFont found = FixedFontForCell(QStringLiteral("Courier"), cell.width, cell.height);
        EXPECT_EQ(found.pixelSize(), nearestOfAll(cell.width, cell.height)) << cell.width << "x" << cell.height;
        EXPECT_TRUE(QFontInfo(found).fixedPitch()) << cell.width << "x" << cell.height;
    }
}

TEST(Canvas, TextAtACellAndFrames)
{
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QFont font = FixedFontForCell(QStringLiteral("Courier"), 9, 16);
    const TFixedMetrics m = FixedMetrics(font);
    {
        QPainter p(&img);
        TCanvas c(p, img.height());
        c.SetFont(font);
        c.TextOutCells(10, 5, QStringLiteral("  "), clBlack, clNavy, m.CharWidth);
        c.ShadowedFrame({0, 0, 119, 39}, clBtnHighlight, clBtnShadow);
        c.SetPixel(0, 0, clRed);
    }
    // Blanks show only the background, over the whole cells.
    EXPECT_EQ(pmPixel(img, 10, 5), 0x000080u);
    EXPECT_EQ(pmPixel(img, 10 + 2 * m.CharWidth - 1, 5 + m.CharHeight - 1), 0x000080u);
    EXPECT_EQ(pmPixel(img, 10 + 2 * m.CharWidth, 5), 0xFFFFFFu);
    EXPECT_EQ(pmPixel(img, 10, 5 + m.CharHeight), 0xFFFFFFu);
    // The frame: top and left light, bottom and right dark; (0, 0) is the lower-left pixel.
    EXPECT_EQ(pmPixel(img, 50, 39), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pmPixel(img, 50, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pmPixel(img, 119, 20), ColorToRGB(clBtnShadow));
    EXPECT_EQ(img.pixel(0, 39) & 0xFFFFFF, 0xFF0000u);
}

TEST(Canvas, PathsAndPolygonsCoverTheirBoundaryAndCutTheClip)
{
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TCanvas c(p, img.height());
        c.SetBrushColor(clRed);
        c.BeginPath();
        c.MoveTo(2, 2);
        c.LineTo(7, 2);
        c.LineTo(7, 5);
        c.LineTo(2, 5);
        c.EndPath();
        c.FillPath();

        // A quarter disc: a line from the centre to the arc's start, the arc, and back.
        c.SetBrushColor(clBlue);
        c.BeginPath();
        c.MoveTo(20, 20);
        c.Arc(20, 20, 6, 0, 90);
        c.EndPath();
        c.FillPath();

        c.SetPenColor(clLime);
        c.SetBrushColor(clLime);
        c.Polygon({{0, 10}, {8, 10}, {0, 18}});

        // Everything but the rectangle turns black.
        c.BeginPath();
        c.MoveTo(2, 2);
        c.LineTo(7, 2);
        c.LineTo(7, 5);
        c.LineTo(2, 5);
        c.EndPath();
        c.ExcludeClipPath();
        c.FillRect({0, 0, 29, 6}, clBlack);
        c.DeleteClipRegion();
    }
    EXPECT_EQ(pmPixel(img, 2, 2), 0xFF0000u);
    EXPECT_EQ(pmPixel(img, 7, 5), 0xFF0000u);
    EXPECT_EQ(pmPixel(img, 1, 3), 0x000000u);
    EXPECT_EQ(pmPixel(img, 8, 5), 0x000000u);
    EXPECT_EQ(pmPixel(img, 4, 6), 0x000000u);

    EXPECT_EQ(pmPixel(img, 22, 22), 0x0000FFu);
    EXPECT_EQ(pmPixel(img, 26, 20), 0x0000FFu);  // the arc's start
    EXPECT_EQ(pmPixel(img, 20, 26), 0x0000FFu);  // its end
    EXPECT_EQ(pmPixel(img, 25, 25), 0xFFFFFFu);  // beyond the radius
    EXPECT_EQ(pmPixel(img, 18, 22), 0xFFFFFFu);  // left of the centre

    EXPECT_EQ(pmPixel(img, 1, 11), 0x00FF00u);
    EXPECT_EQ(pmPixel(img, 8, 10), 0x00FF00u);
    EXPECT_EQ(pmPixel(img, 0, 18), 0x00FF00u);
    EXPECT_EQ(pmPixel(img, 6, 16), 0xFFFFFFu);
}

TEST(Canvas, TiledPictureFollowsItsOrigin)
{
    // A 3 by 2 picture whose pixels tell their place: red grows to the right, green upwards.
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            picture.setPixel(x, 1 - y, qRgb(x * 100, y * 100, 0));
    QImage img(12, 9, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TCanvas c(p, img.height());
        c.TileImage({2, 1, 10, 7}, picture, 1, -1);
    }
    for (int x = 2; x <= 10; ++x)
        for (int y = 1; y <= 7; ++y)
            ASSERT_EQ(pmPixel(img, x, y), qRgb(((x - 1) % 3) * 100, ((y + 1) % 2) * 100, 0) & 0xFFFFFFu)
                << x << "," << y;
    EXPECT_EQ(pmPixel(img, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(pmPixel(img, 11, 7), 0xFFFFFFu);
    EXPECT_EQ(pmPixel(img, 5, 8), 0xFFFFFFu);
}

TEST(SysColors, SystemAndRgbColours)
{
    EXPECT_EQ(uint32_t(clWindow), 0x80000005u);
    EXPECT_EQ(clWindow, -2147483643);   // as a settings file stores it
    EXPECT_EQ(uint32_t(clInfo), 0x80000018u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(13553358), 0xCECECEu);
    EXPECT_EQ(ColorToRGB(RGBColor(1, 2, 3)), 0x010203u);
    EXPECT_EQ(ColorToRGB(SystemColor(999)), 0u);
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
}

// Windows and controls without a font of their own show the system font, 9-point WarpSans,
// in its pixel size: also those a desktop theme gave a font of their own by their class.
TEST(Fonts, SystemFontIsTheFontOfEveryWidgetWithoutItsOwn)
{
    const QFont before = QApplication::font();
    QFont themed(QStringLiteral("DejaVu Serif"));
    themed.setPointSize(14);
    for (const char* className : {"QMenu", "QMenuBar", "QMessageBox", "QTipLabel", "QPushButton"})
        QApplication::setFont(themed, className);

    UseSystemFont();
    const QFont system = PmFont(QStringLiteral("WarpSans"), 9);
    EXPECT_EQ(SystemFont(), system);
    EXPECT_EQ(QApplication::font(), system);

    QMenu menu;
    QMenuBar bar;
    QMessageBox box;
    QLabel label;
    QLineEdit edit;
    QPushButton button;
    QComboBox combo;
    QWidget form;
    form.setFont(system);
    QLineEdit field(&form);
    const struct {
        const char* name;
        QFont font;
    } cases[] = {
        {"menu", menu.font()},
        {"menu bar", bar.font()},
        {"message box", box.font()},
        {"label", label.font()},
        {"entry field", edit.font()},
        {"push button", button.font()},
        {"combination box", combo.font()},
        {"control of a form with the system font", field.font()},
        {"fly-over help", QToolTip::font()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font, system);
        const QFontInfo info(c.font);
        EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(info.pixelSize(), 12);
        EXPECT_FALSE(info.bold());
    }
    QApplication::setFont(before);
}

TEST(Fonts, FacesSizesAndFixedPitch)
{
    const QFont warp = PmFontFromName(QStringLiteral("WarpSans:9"));
    EXPECT_EQ(warp.pixelSize(), 12);
    EXPECT_FALSE(warp.fixedPitch());
    const QFont helv = PmFontFromName(QStringLiteral("10.Helv.Bold"));
    EXPECT_EQ(helv.pixelSize(), 13);
    EXPECT_TRUE(helv.bold());
    EXPECT_TRUE(PmFont(QStringLiteral("WarpSans Bold"), 9).bold());
    EXPECT_EQ(PmFontFromName(QStringLiteral("8.Helv")).pixelSize(), 11);
    EXPECT_TRUE(IsFixedPitchFace(QStringLiteral("System VIO")));
    EXPECT_TRUE(IsFixedPitchFace(QStringLiteral("courier")));
    EXPECT_FALSE(IsFixedPitchFace(QStringLiteral("System Proportional Non-ISO")));

    // A monospaced variable font need not say it is fixed-pitch: its widths tell.
    const struct {
        const char* family;
        bool fixed;
    } families[] = {{"DejaVu Sans Mono", true}, {"DejaVu Sans", false}, {"Noto Sans Mono", true}};
    for (const auto& f : families) {
        if (!QFontDatabase::hasFamily(QLatin1String(f.family)))
            continue; // a family of a font package this machine lacks
        QFont font(QLatin1String(f.family));
        font.setPixelSize(27);
        EXPECT_EQ(HasFixedPitch(font), f.fixed) << f.family;
    }

    const QFont fixed = FixedFontForCell(QStringLiteral("Courier"), 9, 16);
    const TFixedMetrics m = FixedMetrics(fixed);
    EXPECT_NEAR(m.CharWidth, 9, 1);
    EXPECT_NEAR(m.CharHeight, 16, 2);
    const QFontMetrics fm(fixed);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiiiiiiiii")), 10 * m.CharWidth);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW")), 10 * m.CharWidth);
}
