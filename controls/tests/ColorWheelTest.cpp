#include "controls/ColorHelpers.h"
#include "controls/ColorWheel.h"
#include "platform/pm/Accessibility.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TestScreen.h"

#include <QAccessible>

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qor;
using pm::TPoint;

namespace {

void press(QWidget* w, TPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w, button, {}, pm::QtPoint(w, p));
}

void release(QWidget* w, TPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(w, button, {}, pm::QtPoint(w, p));
}

// A 100 by 100 wheel (margins 5, inner area 90 by 90, centre at inner 45, 45) and its bar,
// shown side by side.
struct Pickers {
    Pickers()
    {
        form.resize(220, 110);
        wheel = new TColorWheel(&form);
        bar = new TValueBar(&form);
        bar->move(110, 0);
        wheel->SetValueBar(bar);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QWidget form;
    TColorWheel* wheel;
    TValueBar* bar;
};

QRgb pixel(QWidget* w, TPoint p)
{
    const QImage image = w->grab().toImage();
    return image.pixel(pm::QtPoint(w, p)) & 0xFFFFFF;
}

} // namespace

TEST(ColorWheel, Defaults)
{
    TColorWheel wheel;
    EXPECT_EQ(wheel.objectName(), QStringLiteral("ColorWheel"));
    EXPECT_EQ(wheel.size(), QSize(100, 100));
    EXPECT_EQ(wheel.MarginWidth(), 5);
    EXPECT_EQ(wheel.CursorSize(), 5);
    EXPECT_EQ(wheel.WhiteAreaPercent(), 10);
    EXPECT_EQ(wheel.Hue(), 0);
    EXPECT_EQ(wheel.Saturation(), 0.0);
    EXPECT_EQ(wheel.ValueBar(), nullptr);
    TValueBar bar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("ValueBar"));
    EXPECT_EQ(bar.MarginWidth(), 5);
    EXPECT_EQ(bar.CursorHeight(), 10);
    EXPECT_FALSE(bar.Dither());
    EXPECT_EQ(bar.SelectedColor(), pm::clBlack);
}

TEST(ColorWheel, PressGivesHueAndSaturation)
{
    const double above = (85.0 - 45.0) / 45.0 * 1.1 - 0.1;
    const struct { const char* where; TPoint at; int32_t hue; double saturation; } cases[] = {
        {"centre", {50, 50}, 1152, 0.0},
        {"above", {50, 90}, 384, above},
        {"below", {50, 10}, 1152, above},
        {"right rim", {95, 50}, 0, 1.0},
        {"left rim", {5, 50}, 768, 1.0},
        {"beyond the rim", {99, 50}, 0, 1.0},
        {"upper right corner", {99, 99}, 192, 1.0},
        {"just below the rightward axis", {95, 49}, 1531, 1.0},
        {"inside the white centre", {52, 50}, 0, 0.0},
    };
    Pickers p;
    for (const auto& c : cases) {
        press(p.wheel, c.at);
        release(p.wheel, c.at);
        EXPECT_EQ(p.wheel->Hue(), c.hue) << c.where;
        EXPECT_NEAR(p.wheel->Saturation(), c.saturation, 1e-12) << c.where;
    }
}

TEST(ColorWheel, HueStaysWithinRange)
{
    TColorWheel wheel;
    wheel.resize(2010, 2010); // inner area 2000: half axes of 1000
    int32_t hue = -1;
    double saturation = -1;
    // An angle a quarter step short of a full turn rounds to red.
    wheel.PointToHueSaturation(2000, 999, hue, saturation);
    EXPECT_EQ(hue, 0);
    wheel.resize(40, 30);
    for (int x = -5; x < 45; ++x)
        for (int y = -5; y < 35; ++y) {
            wheel.PointToHueSaturation(x, y, hue, saturation);
            ASSERT_GE(hue, 0);
            ASSERT_LE(hue, 1535);
            ASSERT_GE(saturation, 0.0);
        }
}

TEST(ColorWheel, WhiteAreaPercent)
{
    TColorWheel wheel;
    const struct { int32_t set; int32_t stored; } cases[] = {{70, 50}, {-5, 0}, {25, 25}, {50, 50}, {0, 0}};
    for (const auto& c : cases) {
        wheel.SetWhiteAreaPercent(c.set);
        EXPECT_EQ(wheel.WhiteAreaPercent(), c.stored) << c.set;
    }
    // Without a white area the saturation is the distance on the unit ellipse.
    int32_t hue = 0;
    double saturation = 0;
    wheel.PointToHueSaturation(45 + 27, 45, hue, saturation);
    EXPECT_DOUBLE_EQ(saturation, 0.6);
    wheel.SetMarginWidth(-3); // stored as given
    EXPECT_EQ(wheel.MarginWidth(), -3);
}

// An inner area of 0 or 1 pixel has half axes of 0: a press there must still give a hue
// in range and a saturation of at most 1.
TEST(ColorWheel, TinyInnerAreaPress)
{
    for (const int size : {10, 11, 12}) {
        QWidget form;
        TColorWheel* wheel = new TColorWheel(&form);
        wheel->resize(size, size);
        form.resize(size, size);
        form.show();
        for (const TPoint at : {TPoint{5, 5}, TPoint{0, 0}, TPoint{size - 1, 3}}) {
            press(wheel, at);
            release(wheel, at);
            EXPECT_GE(wheel->Hue(), 0) << size;
            EXPECT_LE(wheel->Hue(), 1535) << size;
            EXPECT_FALSE(std::isnan(wheel->Saturation())) << size;
            EXPECT_LE(wheel->Saturation(), 1.0) << size;
        }
        wheel->grab(); // paints without dividing by zero
    }
}

TEST(ColorWheel, BarFollowsWheel)
{
    Pickers p;
    int wheelChanges = 0;
    int barChanges = 0;
    p.wheel->OnChange = [&](QObject* sender) { EXPECT_EQ(sender, p.wheel); ++wheelChanges; };
    p.bar->OnChange = [&](QObject* sender) { EXPECT_EQ(sender, p.bar); ++barChanges; };

    press(p.wheel, {95, 50});
    release(p.wheel, {95, 50});
    EXPECT_EQ(p.bar->Hue(), 0);
    EXPECT_EQ(p.bar->Saturation(), 1.0);
    EXPECT_EQ(wheelChanges, 1);
    EXPECT_EQ(barChanges, 1);
    p.bar->SetValue(1.0);
    EXPECT_EQ(p.bar->SelectedColor(), pm::clRed);

    // The bar receives the 8-bit colour's hue and saturation, not the wheel's own.
    press(p.wheel, {66, 63});
    release(p.wheel, {66, 63});
    int32_t hue = 0;
    double saturation = 0;
    RGBToHSV(HSVToRGB(p.wheel->Hue(), p.wheel->Saturation(), 1.0), hue, saturation);
    EXPECT_NE(p.bar->Saturation(), p.wheel->Saturation());
    EXPECT_EQ(p.bar->Hue(), hue);
    EXPECT_EQ(p.bar->Saturation(), saturation);
    EXPECT_EQ(p.bar->SelectedColor(), HSVToRGB(hue, saturation, 1.0));

    // A freed bar unlinks itself; the wheel goes on picking and reporting.
    delete p.bar;
    EXPECT_EQ(p.wheel->ValueBar(), nullptr);
    press(p.wheel, {50, 90});
    release(p.wheel, {50, 90});
    EXPECT_EQ(p.wheel->Hue(), 384);
    EXPECT_EQ(wheelChanges, 3);
}

TEST(ColorWheel, DragBeyondTheWheelKeepsPicking)
{
    Pickers p;
    press(p.wheel, {50, 50});
    QTest::mouseMove(p.wheel, pm::QtPoint(p.wheel, TPoint{50, 105}));
    EXPECT_EQ(p.wheel->Hue(), 384);
    EXPECT_EQ(p.wheel->Saturation(), 1.0);
    release(p.wheel, {50, 105});
    QTest::mouseMove(p.wheel, pm::QtPoint(p.wheel, TPoint{95, 50}));
    EXPECT_EQ(p.wheel->Hue(), 384);
}

// The cross-hair inverts the disc under it; moved away, it leaves the disc as it was.
TEST(ColorWheel, CrossHairInvertsWithoutSpoilingTheDisc)
{
    Pickers p;
    // Initially at the centre (white): the arm right of the centre is inverted to black.
    EXPECT_EQ(pixel(p.wheel, {53, 50}), 0x000000u);
    EXPECT_EQ(pixel(p.wheel, {52, 53}), 0xFFFFFFu);
    // Beyond the disc the background shows.
    EXPECT_EQ(pixel(p.wheel, {1, 1}), pm::ColorToRGB(pm::ColorOf(p.wheel)));
    // Near the right rim the disc is red.
    EXPECT_EQ(pixel(p.wheel, {93, 50}) & 0xFF0000u, 0xFF0000u);

    press(p.wheel, {50, 90});
    release(p.wheel, {50, 90});
    EXPECT_TRUE(p.wheel->CursorShown());
    const TPoint c = p.wheel->CursorPos();
    EXPECT_EQ(c.x, 50);
    EXPECT_EQ(c.y, 90);
    EXPECT_EQ(pixel(p.wheel, {53, 50}), 0xFFFFFFu);
    int32_t hue = 0;
    double saturation = 0;
    p.wheel->PointToHueSaturation(53 - 5, 90 - 5, hue, saturation);
    EXPECT_EQ(pixel(p.wheel, {53, 90}), uint32_t(~HSVToRGB(hue, saturation, 1.0)) & 0xFFFFFFu);
}

// On a screen of twice the pixels (a scale of 2) the disc is computed for the screen's pixels:
// its colour changes from one pixel to the next, not only every second pixel, as a disc of
// the size in units enlarged would.
TEST(ColorWheel, DiscAtTheScreensPixelRatio)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const qor::testing::ScopedEnv platform("QT_QPA_PLATFORM", qor::testing::TestScreenPlatform(QSize(800, 600), 2));
    EXPECT_EXIT(
        {
            Pickers p;
            const QImage shown = p.wheel->grab().toImage();
            if (shown.devicePixelRatio() != 2 || shown.size() != QSize(200, 200))
                std::_Exit(2);
            int differing = 0;
            for (int y = 10; y < 190; ++y)
                for (int x = 10; x < 190; x += 2)
                    differing += shown.pixel(x, y) != shown.pixel(x + 1, y) ? 1 : 0;
            std::_Exit(differing > 2000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ValueBar, RowToValue)
{
    TValueBar bar; // 100 high, margins 5: rows 5 to 94
    const struct { int32_t y; double value; } cases[] = {
        {5, 0.0}, {94, 1.0}, {0, 0.0}, {99, 1.0}, {50, 45.0 / 89.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(bar.YToValue(c.y), c.value) << c.y;

    bar.resize(100, 11); // a gradient of one row: row 5
    EXPECT_EQ(bar.BarHeight(), 1);
    EXPECT_EQ(bar.YToValue(6), 1.0);
    EXPECT_EQ(bar.YToValue(5), 0.0);
    EXPECT_EQ(bar.YToValue(4), 0.0);
    bar.resize(100, 10); // no row at all
    EXPECT_EQ(bar.YToValue(7), 1.0);
    EXPECT_EQ(bar.YToValue(5), 0.0);
}

TEST(ValueBar, Limits)
{
    TValueBar bar;
    bar.SetCursorHeight(1);
    EXPECT_EQ(bar.CursorHeight(), 3);
    bar.SetMarginWidth(-4);
    EXPECT_EQ(bar.MarginWidth(), 0);
    bar.SetHueSaturation(0, 1.0);
    bar.SetValue(1.5);
    EXPECT_EQ(bar.Value(), 1.5);
    EXPECT_EQ(bar.SelectedColor(), pm::clBlack);
    bar.SetDither(true);
    bar.SetValue(0.5);
    EXPECT_EQ(bar.SelectedColor(), 0x800000);
}

TEST(ValueBar, PressAndDragSetTheValue)
{
    Pickers p;
    int changes = 0;
    p.bar->OnChange = [&](QObject*) { ++changes; };
    press(p.bar, {50, 94});
    EXPECT_EQ(p.bar->Value(), 1.0);
    QTest::mouseMove(p.bar, pm::QtPoint(p.bar, TPoint{50, 5}));
    EXPECT_EQ(p.bar->Value(), 0.0);
    QTest::mouseMove(p.bar, pm::QtPoint(p.bar, TPoint{-30, 200})); // beyond the control
    EXPECT_EQ(p.bar->Value(), 1.0);
    release(p.bar, {-30, 200});
    EXPECT_EQ(changes, 3);
    // A one-row bar takes presses without dividing by zero.
    p.bar->resize(100, 11);
    press(p.bar, {50, 8}, Qt::RightButton);
    release(p.bar, {50, 8}, Qt::RightButton);
    EXPECT_EQ(p.bar->Value(), 1.0);
    p.bar->grab();
}

TEST(ValueBar, PaintsGradientAndBand)
{
    Pickers p;
    p.bar->SetHueSaturation(1024, 1.0); // blue
    p.bar->SetValue(0.0);
    EXPECT_EQ(pixel(p.bar, {50, 94}), 0x0000FFu);   // top row: full value
    EXPECT_EQ(pixel(p.bar, {50, 50}), uint32_t(HSVToRGB(1024, 1.0, 45.0 / 89.0)));
    // The band at the lowest row, across the whole width, in the selected colour (black).
    EXPECT_EQ(p.bar->CursorRow(), 5);
    EXPECT_EQ(pixel(p.bar, {1, 7}), 0x000000u);
    EXPECT_EQ(pixel(p.bar, {1, 50}), pm::ColorToRGB(pm::ColorOf(p.bar))); // margin
    p.bar->SetValue(1.0);
    EXPECT_EQ(p.bar->CursorRow(), 94);
    EXPECT_EQ(pixel(p.bar, {1, 92}), 0x0000FFu);
    EXPECT_EQ(pixel(p.bar, {50, 7}), uint32_t(HSVToRGB(1024, 1.0, 2.0 / 89.0)));
}

// A screen reader reads the wheel as a named colour chooser with its hue and saturation, and
// the bar as a named slider with its value in percent, told as it changes.
TEST(ColorWheelReader, TheWheelAndTheBarReadTheirValues)
{
    Pickers p;
    QAccessibleInterface* wheel = QAccessible::queryAccessibleInterface(p.wheel);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(p.bar);
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(wheel->role(), QAccessible::ColorChooser);
    EXPECT_EQ(bar->role(), QAccessible::Slider);
    EXPECT_FALSE(wheel->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(bar->text(QAccessible::Name).isEmpty());
    EXPECT_NE(bar->text(QAccessible::Name), wheel->text(QAccessible::Name));

    std::vector<std::pair<QObject*, QAccessible::Event>> told;
    pm::ListenForTests([&told](QAccessibleEvent* event) { told.emplace_back(event->object(), event->type()); });
    // Straight up from the centre to the rim: a quarter turn, full saturation.
    press(p.wheel, {50, 95});
    release(p.wheel, {50, 95});
    p.bar->SetValue(0.5);
    pm::ListenForTests({});
    for (QAccessible::Text read : {QAccessible::Value, QAccessible::Description}) {
        const QString value = wheel->text(read);
        EXPECT_TRUE(value.contains(QStringLiteral("90"))) << value.toStdString();
        EXPECT_TRUE(value.contains(QStringLiteral("100"))) << value.toStdString();
    }
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 50);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    const auto toldOf = [&told](QObject* about, QAccessible::Event type) {
        return std::count(told.begin(), told.end(), std::make_pair(about, type));
    };
    EXPECT_GE(toldOf(p.wheel, QAccessible::DescriptionChanged), 1);
    EXPECT_GE(toldOf(p.bar, QAccessible::ValueChanged), 1);

    // A reader may set the bar's value.
    bar->valueInterface()->setCurrentValue(25);
    EXPECT_DOUBLE_EQ(p.bar->Value(), 0.25);
}

// Tab reaches the wheel and then the bar, each framing itself while it has the focus; the
// wheel's arrows turn the hue and change the saturation, Page Up and Page Down the bar's
// value, and the bar follows every change. No mouse event.
TEST(ColorWheel, KeysPickAColour)
{
    Pickers p;
    auto* before = new QWidget(&p.form);
    before->setFocusPolicy(Qt::TabFocus);
    before->show();
    p.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.form));
    before->setFocus();
    const QImage resting = p.wheel->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(p.wheel->hasFocus());
    EXPECT_NE(p.wheel->grab().toImage(), resting) << "the focus shows";

    int changes = 0;
    p.wheel->OnChange = [&](QObject*) { ++changes; };
    const struct {
        Qt::Key key;
        int hue;
        double saturation;
        double value;
    } steps[] = {
        {Qt::Key_Up, 0, 0.05, 0.0},        {Qt::Key_Up, 0, 0.10, 0.0},     {Qt::Key_Right, 16, 0.10, 0.0},
        {Qt::Key_Left, 0, 0.10, 0.0},      {Qt::Key_Left, 1520, 0.10, 0.0}, {Qt::Key_Down, 1520, 0.05, 0.0},
        {Qt::Key_Down, 1520, 0.0, 0.0},    {Qt::Key_Down, 1520, 0.0, 0.0},  {Qt::Key_PageUp, 1520, 0.0, 0.05},
        {Qt::Key_PageDown, 1520, 0.0, 0.0}, {Qt::Key_PageDown, 1520, 0.0, 0.0},
    };
    for (const auto& s : steps) {
        QTest::keyClick(p.wheel, s.key);
        EXPECT_EQ(p.wheel->Hue(), s.hue) << "key " << s.key;
        EXPECT_NEAR(p.wheel->Saturation(), s.saturation, 1e-9) << "key " << s.key;
        EXPECT_NEAR(p.bar->Value(), s.value, 1e-9) << "key " << s.key;
    }
    EXPECT_EQ(changes, 8) << "every change of hue or saturation is told";
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(p.wheel, Qt::Key_Up);
    EXPECT_EQ(p.wheel->Saturation(), 1.0);
    EXPECT_EQ(p.bar->Saturation(), 1.0);

    QTest::keyClick(p.wheel, Qt::Key_Tab);
    ASSERT_TRUE(p.bar->hasFocus());
    const struct {
        Qt::Key key;
        double value;
    } barSteps[] = {{Qt::Key_Up, 0.05}, {Qt::Key_PageUp, 0.10}, {Qt::Key_Home, 1.0}, {Qt::Key_Up, 1.0},
                    {Qt::Key_Down, 0.95}, {Qt::Key_End, 0.0}, {Qt::Key_PageDown, 0.0}};
    for (const auto& s : barSteps) {
        QTest::keyClick(p.bar, s.key);
        EXPECT_NEAR(p.bar->Value(), s.value, 1e-9) << "key " << s.key;
    }
}
