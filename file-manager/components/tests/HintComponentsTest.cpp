/*
 * Tests the hint components: the wrapper WrapHintText, the TCustomHint and TBalloonHint settings
 * objects, and the hint windows that read them. The last component made becomes the active one.
 * Windows take colours, shadow, outline and shape from it, and it takes tool-tips over from
 * QToolTip until it is destroyed. The fixture resets the shared application origin and colours
 * around each test. Pixel checks grab a window and read it through PmPixel so rows count from the
 * bottom, as the pm rectangles do. A pinned, unantialiased font keeps text sizes predictable.
 */
#include "file-manager/components/HintComponents.h"
#include "file-manager/components/HintWindow.h"
#include "platform/pm/ExtensionArrows.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using namespace brenvik;

namespace {

// Every character 10 pixels wide.
int TenPerCharacter(const QString& s)
{
    // A fixed-width measure, so wrap widths are plain arithmetic: "aaa " is 40.
    return int(s.size()) * 10;
}

QFont PinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // Without antialiasing, text pixels are exactly the pen or the background colour, so
    // exact-colour checks are not spoiled by blended edges.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QRgb PmPixel(const QImage& image, int x, int y)
{
    // Turns a bottom-up pm y into the image's top-down row: in a 30-row image, y 0 is row 29.
    return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

class HintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetApplicationHintOrigin(hoBelow);
        SetApplicationHintColor(pm::clInfo);
        SetApplicationHintPenColor(pm::clInfoText);
    }
    // Only the origin is restored, because DefaultsCopyTheApplicationsSettings changes it through
    // SetOrigin.
    void TearDown() override { SetApplicationHintOrigin(hoBelow); }

    // The one-line size of a text in the pinned font.
    static QSize OneLine(const QString& text)
    {
        const QFontMetrics fm(PinnedFont());
        // Height is ascent plus descent, without leading.
        return {fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
    }
};

} // namespace

TEST(HintWrapping, BreaksAfterTheLastFittingBreakCharacter)
{
    struct Case {
        const char* what;
        const char* text;
        int limit;
        QStringList lines;
        int width;
    };
    // "aaa bbb ccc" at 75: "aaa bbb" (70) fits, but the cut goes after its last blank, so the
    // first line is "aaa " (40). A word with no break character is cut at the limit, 4 characters
    // at 45. Limits of 0 or below still place one character a line, with width 0.
    const Case cases[] = {
        {"blanks stay at the line's end", "aaa bbb ccc", 75, {"aaa ", "bbb ", "ccc"}, 40},
        {"punctuation", "one,two.three", 75, {"one,", "two.", "three"}, 50},
        {"the other break characters", "why?yes!ok]x", 45, {"why?", "yes!", "ok]", "x"}, 40},
        {"a word wider than the limit", "abcdefghij", 45, {"abcd", "efgh", "ij"}, 40},
        {"the next line starts right after the cut", "aaa  bbb", 50, {"aaa ", " ", "bbb"}, 40},
        {"a limit of 0: one character a line", "abc", 0, {"a", "b", "c"}, 0},
        {"a negative limit", "ab", -10, {"a", "b"}, 0},
    };
    for (const Case& c : cases) {
        const TWrappedText w = WrapHintText(QString::fromLatin1(c.text), c.limit, TenPerCharacter, 14);
        EXPECT_EQ(w.lines, c.lines) << c.what;
        EXPECT_EQ(w.width, c.width) << c.what;
        // Height is the line height passed in, 14, times the line count.
        EXPECT_EQ(w.height, 14 * int(c.lines.size())) << c.what;
    }
}

TEST_F(HintTest, ShadowSizeOutsideItsRangeIsIgnored)
{
    TCustomHint hint;
    // The default is 10; values outside 0 to 50 keep the previous value, and both ends are
    // accepted.
    EXPECT_EQ(hint.ShadowSize(), 10);
    for (const int ignored : {60, 51, -1}) {
        hint.SetShadowSize(ignored);
        EXPECT_EQ(hint.ShadowSize(), 10) << ignored;
    }
    hint.SetShadowSize(50);
    EXPECT_EQ(hint.ShadowSize(), 50);
    hint.SetShadowSize(0);
    EXPECT_EQ(hint.ShadowSize(), 0);
}

TEST_F(HintTest, DefaultsCopyTheApplicationsSettings)
{
    // Set before the hint is made, so the hint copies this colour when it is constructed.
    SetApplicationHintColor(0x123456);
    TCustomHint hint;
    EXPECT_EQ(hint.objectName(), QStringLiteral("CustomHint"));
    EXPECT_TRUE(hint.Outlined());
    EXPECT_EQ(hint.OutlineColor(), pm::clBlack);
    EXPECT_EQ(hint.ShadowStyle(), shsHatched);
    EXPECT_EQ(hint.ShadowColor(), pm::clBlack);
    EXPECT_EQ(hint.HintColor(), 0x123456);
    EXPECT_EQ(hint.HintPenColor(), pm::clInfoText);
    EXPECT_EQ(hint.MaxWidth(), 200);
    EXPECT_EQ(hint.Origin(), hoBelow);
    // Making a hint component makes it the active one.
    EXPECT_EQ(ActiveHint(), &hint);

    // SetOrigin writes through to the application's origin rather than keeping its own.
    hint.SetOrigin(hoAbove);
    EXPECT_EQ(ApplicationHintOrigin(), hoAbove);

    TBalloonHint balloon;
    EXPECT_EQ(balloon.objectName(), QStringLiteral("BalloonHint"));
    EXPECT_EQ(balloon.BalloonShape(), bshRounded);
    EXPECT_EQ(ActiveHint(), &balloon);
    EXPECT_EQ(ActiveBalloonHint(), &balloon);
    // Making the balloon leaves the origin as the custom hint set it.
    EXPECT_EQ(ApplicationHintOrigin(), hoAbove);
}

TEST_F(HintTest, WindowSizesForBothPlacementsAndTheBalloon)
{
    const QString text = QStringLiteral("Open the folder");
    const QSize line = OneLine(text);
    // Text plus 26 across and 20 down: a 90×15 line gives a 116×35 window.
    const int w = line.width() + 10 + 16;
    const int h = line.height() + 10 + 10;
    // A zero-size rectangle at the pointer, in pm screen coordinates.
    const pm::TRect pointer{300, 400, 300, 400};

    TCustomHint hint;
    TCustomHintWindow below;
    below.setFont(PinnedFont());
    below.ActivateHint(pointer, text);
    EXPECT_TRUE(below.isVisible());
    EXPECT_EQ(below.Caption(), text);
    // The top edge 15 pixels below the pointer.
    EXPECT_EQ(below.ScreenRect(), (pm::TRect{300, 400 - 15 - h, 300 + w - 1, 400 - 15 - 1}));

    hint.SetOrigin(hoAbove);
    TCustomHintWindow above;
    above.setFont(PinnedFont());
    above.ActivateHint(pointer, text);
    // With hoAbove, the window's bottom-left corner is on the pointer and the window extends
    // upward, since pm y grows upward.
    EXPECT_EQ(above.ScreenRect(), (pm::TRect{300, 400, 300 + w - 1, 400 + h - 1}));

    // A long text is wrapped: the widest line sets the width, the lines the height.
    const QString longText = QStringLiteral("Copies the selected files into the folder that the case holds");
    QStringList lines;
    int widest = 0, height = 0;
    // WrapText reports the lines, the widest line's width and the total height; ActivateHint sizes
    // the window from these.
    above.WrapText(longText, lines, widest, height);
    ASSERT_GT(lines.size(), 1);
    EXPECT_LT(widest, 190);
    // Joining the lines gives the text back, so wrapping drops no character, blanks included.
    EXPECT_EQ(lines.join(QString()), longText);
    above.ActivateHint(pointer, longText);
    // The wrapped sizes plus the same 26 and 20 pixels of margin give the window.
    EXPECT_EQ(above.ScreenRect(), (pm::TRect{300, 400, 300 + widest + 26 - 1, 400 + height + 20 - 1}));

    // The balloon: 8 wider and 15 higher, above the pointer, the tail's tip on it.
    TBalloonHint balloon;
    TBalloonHintWindow window;
    window.setFont(PinnedFont());
    window.ActivateHint(pointer, text);
    // With the same pointer and text, the balloon is 8 more across and 15 more up, its bottom-left
    // still on the pointer.
    EXPECT_EQ(window.ScreenRect(), (pm::TRect{300, 400, 300 + w + 8 - 1, 400 + h + 15 - 1}));

    // Kept on the screen.
    window.ActivateHint(pm::TRect{pm::ScreenWidth() - 5, 400, pm::ScreenWidth() - 5, 400}, text);
    // A pointer 5 pixels from the right edge pushes the window left until its right edge is the
    // screen's last column.
    EXPECT_EQ(window.ScreenRect().Right, pm::ScreenWidth() - 1);
}

TEST_F(HintTest, SolidShadowBesideAndBelowTheBodyNeverOverIt)
{
    TCustomHint hint;
    hint.SetShadowStyle(shsSolid);
    hint.SetShadowColor(pm::clGray);
    hint.SetHintColor(0xFFFFE0);
    hint.SetHintPenColor(pm::clRed);
    TCustomHintWindow window;
    window.setFont(PinnedFont());
    window.ActivateHint(pm::TRect{200, 300, 200, 300}, QStringLiteral("Shadow"));
    const QImage shot = window.grab().toImage();
    const int W = shot.width();
    const int H = shot.height();
    const int ss = 10;
    // The body sits 10 pixels up from the bottom and ends 14 short of the right. The shadow is the
    // same rectangle moved 10 right and 10 down. Both leave 4 pixels free at the right and the
    // top.
    const pm::TRect body{0, ss, W - 1 - ss - 4, H - 1 - 4};
    const pm::TRect shadow{ss, 0, W - 1 - 4, H - 1 - ss - 4};
    int shadowPixels = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const QRgb p = PmPixel(shot, x, y);
            if (body.Contains({x, y})) {
                ASSERT_NE(p, 0x808080u) << "shadow over the body at " << x << "," << y;
                const bool edge = x == body.Left || x == body.Right || y == body.Bottom || y == body.Top;
                if (edge) {
                    ASSERT_EQ(p, 0x000000u) << "outline at " << x << "," << y;
                }
            } else if (shadow.Contains({x, y})) {
                ASSERT_EQ(p, 0x808080u) << "shadow at " << x << "," << y;
                ++shadowPixels;
            }
        }
    // Beside the body (right) and below it.
    EXPECT_EQ(shadowPixels, ss * (shadow.Height()) + (shadow.Width() - ss) * ss);
    // Two pixels inside the body's bottom-left corner is the hint colour, so the fill reaches past
    // the outline.
    EXPECT_EQ(PmPixel(shot, body.Left + 2, body.Bottom + 2), 0xFFFFE0u);

    // Without a shadow the body fills the window but 4 pixels at the right and the top.
    hint.SetShadowSize(0);
    window.ActivateHint(pm::TRect{200, 300, 200, 300}, QStringLiteral("Shadow"));
    const QImage flat = window.grab().toImage();
    // Corner pixels are outline, and one pixel further in is fill.
    EXPECT_EQ(PmPixel(flat, 0, 0), 0x000000u);
    EXPECT_EQ(PmPixel(flat, flat.width() - 5, flat.height() - 5), 0x000000u);
    EXPECT_EQ(PmPixel(flat, 1, 1), 0xFFFFE0u);
    EXPECT_EQ(PmPixel(flat, flat.width() - 6, flat.height() - 6), 0xFFFFE0u);
}

TEST_F(HintTest, HatchedShadowNeverCoversTheBody)
{
    TCustomHint hint;
    hint.SetHintColor(0xFFFFE0);
    hint.SetHintPenColor(pm::clRed);
    hint.SetOutlined(false);
    TCustomHintWindow window;
    window.setFont(PinnedFont());
    window.ActivateHint(pm::TRect{200, 300, 200, 300}, QStringLiteral("Hatched"));
    const QImage shot = window.grab().toImage();
    const int W = shot.width();
    const int H = shot.height();
    // Without an outline, black here can only be the hatch, since ShadowColor defaults to black
    // and the pen is red. So any black pixel inside the body would be shadow drawn over it.
    const pm::TRect body{0, 10, W - 1 - 14, H - 1 - 4};
    int hatch = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (body.Contains({x, y}))
                ASSERT_NE(PmPixel(shot, x, y), 0x000000u) << x << "," << y;
            else if (x >= 10 && x <= W - 5 && y <= H - 15)
                hatch += PmPixel(shot, x, y) == 0x000000u;
        }
    // At least one black pixel lies in the shadow's area outside the body, so the hatch is drawn
    // at all.
    EXPECT_GT(hatch, 0);
}

TEST_F(HintTest, BalloonShapesOutlineTheTail)
{
    for (const TBalloonShape shape : {bshRounded, bshRectangle}) {
        TBalloonHint balloon;
        balloon.SetBalloonShape(shape);
        balloon.SetShadowSize(0);
        balloon.SetHintColor(0xFFFFE0);
        balloon.SetOutlineColor(pm::clRed);
        TBalloonHintWindow window;
        window.setFont(PinnedFont());
        window.ActivateHint(pm::TRect{200, 300, 200, 300}, QStringLiteral("Balloon"));
        const QImage shot = window.grab().toImage();
        const int W = shot.width();
        const int H = shot.height();
        // The tail's tip at the lower-left corner, its base on the body's bottom edge.
        EXPECT_EQ(PmPixel(shot, 0, 0), 0xFF0000u) << shape;
        EXPECT_EQ(PmPixel(shot, 15, 13), 0xFFFFE0u) << shape;  // inside the tail
        // At mid-width the body's bottom edge is at y 15 with fill right above it, so the tail
        // adds 15 rows beneath the body.
        EXPECT_EQ(PmPixel(shot, W / 2, 15), 0xFF0000u) << shape;
        EXPECT_EQ(PmPixel(shot, W / 2, 16), 0xFFFFE0u) << shape;
        EXPECT_EQ(PmPixel(shot, W - 5, H - 14), 0xFF0000u) << shape;  // between the corners
        // The body's corner is square or round.
        const QRgb corner = PmPixel(shot, W - 5, H - 5);
        if (shape == bshRectangle)
            EXPECT_EQ(corner, 0xFF0000u);
        else
            EXPECT_NE(corner, 0xFF0000u);
    }
}

TEST_F(HintTest, ActiveComponentTakesTheToolTipsUntilItIsDestroyed)
{
    QWidget form;
    form.setGeometry(100, 400, 200, 100);  // room above the pointer for the hint
    QWidget* control = new QWidget(&form);
    control->setGeometry(10, 10, 80, 30);
    control->setToolTip(QStringLiteral("Save the file"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto askForHint = [&] {
        const QPoint pos(20, 15);
        QHelpEvent event(QEvent::ToolTip, pos, control->mapToGlobal(pos));
        QApplication::sendEvent(control, &event);
    };

    // Two components; the balloon, made last, is the active one, so the hint shown is a balloon
    // window.
    auto older = std::make_unique<TCustomHint>();
    auto balloon = std::make_unique<TBalloonHint>();
    askForHint();
    THintWindow* shown = ShownHintWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<TBalloonHintWindow*>(shown), nullptr);
    EXPECT_EQ(shown->Caption(), QStringLiteral("Save the file"));
    // The component shows the hint instead of QToolTip.
    EXPECT_FALSE(QToolTip::isVisible());
    // The tail's tip on the pointer.
    const pm::TPoint pointer = pm::PmScreenPoint(control->mapToGlobal(QPoint(20, 15)));
    EXPECT_EQ(shown->ScreenRect().Left, pointer.x);
    EXPECT_EQ(shown->ScreenRect().Bottom, pointer.y);

    // A key press, Shift here, hides the shown hint.
    QTest::keyClick(&form, Qt::Key_Shift);
    EXPECT_EQ(ShownHintWindow(), nullptr);

    // The active component goes: no window reads it, and not the older one either; Qt's
    // tool-tips come back.
    askForHint();
    // A window made while the balloon is active, and shown before it goes.
    TCustomHintWindow own;
    own.ActivateHint(pm::TRect{10, 10, 10, 10}, QStringLiteral("x"));
    EXPECT_TRUE(own.isVisible());
    // Destroying the active component clears both active pointers and hides the shown hint; the
    // older TCustomHint does not become active again.
    balloon.reset();
    EXPECT_EQ(ActiveHint(), nullptr);
    EXPECT_EQ(ActiveBalloonHint(), nullptr);
    EXPECT_FALSE(HasHintWindowClass());
    EXPECT_EQ(ShownHintWindow(), nullptr);
    askForHint();
    EXPECT_EQ(ShownHintWindow(), nullptr);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Save the file"));
    QToolTip::hideText();

    // A window made while a component was active neither paints nor shows a hint now.
    own.grab();
    own.ActivateHint(pm::TRect{10, 10, 10, 10}, QStringLiteral("y"));
    EXPECT_FALSE(own.isVisible());
    older.reset();
}

TEST(HintPause, KeepsTheDrawnExtensionArrows)
{
    // Changing the hint pause, to 0 as well, must leave the menu bar's extension button showing
    // the arrow set up by this style.
    pm::UseArrowStyle();
    for (const int pause : {300, 0}) {
        SetApplicationHintPause(pause);
        EXPECT_EQ(ApplicationHintPause(), pause);
        QWidget window;
        auto* bar = new QMenuBar(&window);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(more, nullptr);
        // Icons are compared as 16×16 images, since QIcon has no value comparison.
        const auto pixels = [](const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); };
        EXPECT_EQ(pixels(more->icon()), pixels(pm::ExtensionArrow(false))) << "pause " << pause;
    }
}
