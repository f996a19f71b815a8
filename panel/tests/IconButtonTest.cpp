// The panel's icon button: where its icon stands, what it draws without one, and the hover
// and held states it shares with the explorer buttons.
#include "panel/XplorBtn2I.h"

#include "platform/pm/IconHandles.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/Waiting.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using namespace tolvane;

namespace {

constexpr QRgb parentColour = 0x336699;
constexpr QRgb red = 0xFF0000;

// The bounds of the icon's pixels in PM coordinates (y up from the lower-left pixel).
struct Bounds {
    // The starting values lie past any image edge, so the first red pixel found sets all four
    // sides; right stays -1 only when no red pixel was seen, which is what empty() checks.
    int left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
    bool empty() const { return right < 0; }
};

// Scans every pixel and keeps the smallest and largest x and flipped y of the red ones; the alpha
// byte is masked off so only the colour counts.
Bounds RedBounds(const QImage& image)
{
    Bounds b;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != red)
                continue;
            // Qt rows count down from the top, so the row is flipped: in a 40-high image, row 39
            // becomes PM row 0, the lower edge.
            const int pmY = image.height() - 1 - y;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.bottom = std::min(b.bottom, pmY);
            b.top = std::max(b.top, pmY);
        }
    }
    return b;
}

class PanelIconButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A solid red 32x32 picture becomes the icon, so every red pixel in a grab belongs to the
        // icon and nothing else.
        QPixmap picture(32, 32);
        picture.fill(QColor::fromRgb(red));
        icon = pm::LoadIconHandle(QIcon(picture));
        form.resize(200, 100);
        // The form's colour is set apart from red and white so the button's inside can be checked
        // against it where nothing is drawn.
        pm::SetColor(&form, static_cast<pm::TColor>(parentColour));
        button = new TExplorerButton2I(&form);
        button->move(10, 10);
        // A non-empty glyph is set before the icon, since without one the icon is not drawn at
        // all; a single white pixel keeps it from adding red.
        placeholder = QImage(1, 1, QImage::Format_RGB32);
        placeholder.fill(Qt::white);
        button->SetGlyph(placeholder);
        button->SetIcon(icon);
        form.show();
        form.activateWindow();
        // The window must be active, because the hot state only appears while the program has the
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The fixture frees the handle itself; the last case shows the button leaves it alive.
    void TearDown() override { pm::WinFreeFileIcon(icon); }

    // Converting to RGB32 gives pixel values that compare directly with the colour constants once
    // alpha is masked.
    QImage shot() { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget form;
    TExplorerButton2I* button = nullptr;
    QImage placeholder;
    pm::HPOINTER icon = 0;
};

} // namespace

TEST_F(PanelIconButton, SetupGivesNameSizeAndNoIcon)
{
    // A button made without a parent, so its defaults show before the fixture's resize, glyph and
    // icon apply.
    TExplorerButton2I b;
    EXPECT_EQ(b.objectName(), QStringLiteral("ExplorerButton2I"));
    EXPECT_TRUE(b.text().isEmpty());
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.HoverTimer()->interval(), 50);
    EXPECT_EQ(b.SysIconSize, 32);
    EXPECT_FALSE(b.Mini);
    EXPECT_EQ(b.Icon(), pm::NULLHANDLE);
    EXPECT_FALSE(b.Hot());
    EXPECT_FALSE(b.Held());
}

// The table fits p = (height − icon size) / 2 − 1, plus one when pressed: 40 and 32 give 3, 36
// gives 1, 60 gives 13, and 20 with 32 gives −7. The visible edge is clipped to 1, and the right
// edge to width − 2 (38 for width 40, 18 for width 20), so the frame keeps one pixel on each side.
TEST_F(PanelIconButton, IconStandsAtTheSameOffsetInXAndYTakenFromTheHeight)
{
    struct Case {
        int width, height, sysIconSize;
        bool mini, pressed;
        int p;         // the rule's position
        int visible;   // where the icon shows: never left of or below the frame
        int right;     // its right-most pixel, clipped inside the frame
    } cases[] = {
        {40, 40, 32, false, false, 3, 3, 34},
        {40, 40, 32, false, true, 4, 4, 35},
        {36, 36, 32, false, false, 1, 1, 32},
        {36, 36, 32, false, true, 2, 2, 33},
        {20, 20, 16, true, false, 1, 1, 16},   // the mini form: half the system size
        {20, 20, 32, false, false, -7, 1, 18}, // larger than the button: clipped
        {40, 60, 32, false, false, 13, 13, 38},// from the height: past the right edge
    };
    for (const Case& c : cases) {
        button->resize(c.width, c.height);
        // IconPosition takes its inputs as arguments, but drawing reads the size and Mini from the
        // button, so both are set before the grab.
        button->SysIconSize = int16_t(c.sysIconSize);
        button->Mini = c.mini;
        EXPECT_EQ(TExplorerButton2I::IconPosition(c.height, c.sysIconSize, c.pressed), c.p);
        // The press is held across the grab so the pressed offset shows, then released so the next
        // case starts unpressed.
        if (c.pressed)
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(c.width / 2, c.height / 2));
        const Bounds b = RedBounds(shot());
        if (c.pressed)
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(c.width / 2, c.height / 2));
        ASSERT_FALSE(b.empty()) << c.height;
        EXPECT_EQ(b.left, c.visible) << c.width << "x" << c.height;
        EXPECT_EQ(b.bottom, c.visible) << c.width << "x" << c.height;
        EXPECT_EQ(b.right, c.right) << c.width << "x" << c.height;
    }
}

TEST_F(PanelIconButton, WithoutAnIconOrAGlyphTheInsideIsTheButtonColour)
{
    // With no icon handle there is no red, and the centre of the 40x40 button shows the form's
    // colour.
    button->SetIcon(pm::NULLHANDLE);
    QImage image = shot();
    EXPECT_TRUE(RedBounds(image).empty());
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, parentColour);

    // No glyph: the picture step does not run, so neither does the icon.
    button->SetIcon(icon);
    button->SetGlyph(QImage());
    EXPECT_TRUE(RedBounds(shot()).empty());
}

TEST_F(PanelIconButton, HeldOnlyForTheLeftButton)
{
    // Right and middle presses must not set the held state; each is released before the next
    // press.
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(button->Held());
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mousePress(button, Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_FALSE(button->Held());
    QTest::mouseRelease(button, Qt::MiddleButton, {}, QPoint(20, 20));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(button->Held());
    // A right button going up meanwhile leaves it held.
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(button->Held());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(button->Held());
}

TEST_F(PanelIconButton, HotOnlyWhileTheProgramHasTheFocus)
{
    QTest::mouseMove(button, QPoint(20, 20));
    // Hot is set by the hover timer rather than at once, so the check waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->Hot(); }, qor::testing::kWaitLimitMs));
    EXPECT_TRUE(button->HoverTimer()->isActive());
    const QImage image = shot();
    // The raised frame is light on the top row and dark on row 39, the bottom of a 40-high button.
    EXPECT_EQ(image.pixel(20, 0) & 0xFFFFFF, pm::ColorToRGB(pm::clBtnHighlight)) << "raised frame";
    EXPECT_EQ(image.pixel(20, 39) & 0xFFFFFF, pm::ColorToRGB(pm::clBtnShadow));
    // The far corner of the form lies outside the button, so the hot state must clear.
    QTest::mouseMove(&form, QPoint(190, 90));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->Hot(); }, qor::testing::kWaitLimitMs));

    // Another program has the focus: no hot state, no frame, no timer.
    QApplication::setActiveWindow(nullptr);
    QTest::mouseMove(button, QPoint(21, 21));
    EXPECT_FALSE(button->Hot());
    EXPECT_FALSE(button->HoverTimer()->isActive());
    // With no frame, the top row shows the form's colour.
    EXPECT_EQ(shot().pixel(20, 0) & 0xFFFFFF, parentColour);
}

TEST_F(PanelIconButton, SetIconRepaintsAndNeverFrees)
{
    // The live handle count is taken first, so the check after deleting the button shows it freed
    // nothing it was given.
    const int live = pm::LiveIconHandles();
    button->SetIcon(pm::NULLHANDLE);
    EXPECT_TRUE(RedBounds(shot()).empty());
    button->SetIcon(icon);
    EXPECT_FALSE(RedBounds(shot()).empty());
    delete button;
    button = nullptr;
    EXPECT_EQ(pm::LiveIconHandles(), live);
    EXPECT_TRUE(pm::IsIconHandle(icon));
}
