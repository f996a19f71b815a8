// Text and glyphs read on what they are drawn on, under a light palette and a dark one.
#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/Form.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/TitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace pm;

namespace {

// The contrast figures WCAG 2 gives for these pairs.
TEST(Contrast, RatiosAsWcagGivesThem)
{
    struct Case {
        QRgb a;
        QRgb b;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0x000000, 21.0},
        {0x777777, 0x777777, 1.0},
        {0x767676, 0xFFFFFF, 4.54}, // the lightest grey that still reads on white
        {0x777777, 0xFFFFFF, 4.48},
        {0x303030, 0x353535, 1.08}, // dark grey glyphs on a dark button
        {0xFF0000, 0xFFFFFF, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.a, 16).toStdString() + " on " + QString::number(c.b, 16).toStdString());
        EXPECT_NEAR(ContrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.01);
    }
}

QPalette LightPalette()
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(0xEFEFEF));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Window, QColor(0xEFEFEF));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    return p;
}

QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(0x353535));
    p.setColor(QPalette::ButtonText, QColor(0xF0F0F0));
    p.setColor(QPalette::Window, QColor(0x2A2A2A));
    p.setColor(QPalette::WindowText, QColor(0xF0F0F0));
    p.setColor(QPalette::Base, QColor(0x1E1E1E));
    p.setColor(QPalette::Text, QColor(0xF0F0F0));
    return p;
}

// The colour of the picture's opaque pixels that contrasts least with `background`, and
// how many there are.
std::pair<QColor, int> WeakestInk(const QIcon& icon, const QColor& background)
{
    const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor weakest;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 255)
                continue;
            ++count;
            if (!weakest.isValid() || ContrastRatio(QColor(p), background) < ContrastRatio(weakest, background))
                weakest = QColor(p);
        }
    return {weakest, count};
}

struct PaletteCase {
    const char* name;
    QPalette (*palette)();
};

class GlyphContrast : public ::testing::TestWithParam<PaletteCase> {};

// Every title-bar button and extension arrow the style draws reads on the palette's buttons,
// whether the style is handed the palette (a control's option) or takes the application's
// (the buttons of a maximised document window in the menu bar are asked for without one).
TEST_P(GlyphContrast, TitleBarGlyphsReadOnTheirButtons)
{
    const QPalette palette = GetParam().palette();
    const QColor button = palette.color(QPalette::Button);
    const TArrowStyle style;
    QStyleOption option;
    option.palette = palette;
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarNormalButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMenuButton, QStyle::SP_ToolBarHorizontalExtensionButton,
          QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const QStyleOption* given : {static_cast<const QStyleOption*>(&option), static_cast<const QStyleOption*>(nullptr)}) {
            SCOPED_TRACE(std::to_string(int(which)) + (given ? " with the palette" : " with the application's"));
            const auto [ink, count] = WeakestInk(style.standardIcon(which, given, nullptr), button);
            ASSERT_GT(count, 0);
            EXPECT_GE(ContrastRatio(ink, button), ReadableContrast) << ink.name().toStdString();
        }
    }
    QApplication::setPalette(before);
}

// The glyphs of a document window's own title bar read on their buttons, active or not: the
// style draws them black or white whatever the palette and the highlight behind them.
TEST_P(GlyphContrast, DocumentTitleBarGlyphsReadActiveOrNot)
{
    const QPalette palette = GetParam().palette();
    const TArrowStyle style;
    for (const int state : {0, int(QStyle::State_Active)}) {
        SCOPED_TRACE(state ? "active" : "inactive");
        QStyleOptionTitleBar bar;
        bar.palette = palette;
        bar.text = QStringLiteral("Document");
        bar.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        bar.subControls = QStyle::SC_All;
        bar.titleBarState = state;
        bar.state = state ? QStyle::State_Enabled | QStyle::State_Active : QStyle::State_Enabled;
        bar.rect = QRect(0, 0, 240, style.pixelMetric(QStyle::PM_TitleBarHeight, &bar, nullptr));
        QImage image(bar.rect.size(), QImage::Format_ARGB32);
        image.fill(palette.color(QPalette::Window));
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, nullptr);
        painter.end();
        for (const QStyle::SubControl button :
             {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton, QStyle::SC_TitleBarCloseButton}) {
            SCOPED_TRACE("button " + std::to_string(int(button)));
            const QRect face = style.subControlRect(QStyle::CC_TitleBar, &bar, button, nullptr).adjusted(2, 2, -2, -2);
            ASSERT_FALSE(face.isEmpty());
            // The button's face is the colour most of it shows; its glyph is what stands out most.
            QHash<QRgb, int> counts;
            for (int y = face.top(); y <= face.bottom(); ++y)
                for (int x = face.left(); x <= face.right(); ++x)
                    ++counts[image.pixel(x, y)];
            QRgb background = counts.cbegin().key();
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(background))
                    background = it.key();
            double strongest = 1;
            for (int y = face.top(); y <= face.bottom(); ++y)
                for (int x = face.left(); x <= face.right(); ++x)
                    strongest = std::max(strongest, ContrastRatio(QColor(image.pixel(x, y)), QColor(background)));
            EXPECT_GE(strongest, ReadableContrast) << "on " << QColor(background).name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, GlyphContrast,
                         ::testing::Values(PaletteCase{"light", &LightPalette}, PaletteCase{"dark", &DarkPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a light palette the glyphs keep their dark grey.
TEST(Contrast, LightPaletteKeepsTheDarkGreyInk)
{
    EXPECT_EQ(ButtonGlyphInk(LightPalette()), QColor(0x30, 0x30, 0x30));
}

// A control given a light background of its own reads under a dark palette: its text colour
// follows the background unless the control has a text colour of its own.
TEST(Contrast, ControlOfItsOwnColourKeepsItsTextReadable)
{
    struct Case {
        const char* name;
        QPalette (*palette)();
        TColor background;
        std::optional<TColor> pen;
        bool penFirst;
        QColor text;
    };
    const Case cases[] = {
        {"light palette on white", &LightPalette, clWhite, {}, false, Qt::black},
        {"dark palette on white", &DarkPalette, clWhite, {}, false, Qt::black},
        {"dark palette on navy", &DarkPalette, clNavy, {}, false, QColor(0xF0F0F0)},
        {"own pen after", &DarkPalette, clNavy, clYellow, false, Qt::yellow},
        {"own pen before", &DarkPalette, clWhite, clRed, true, Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label;
        label.setPalette(c.palette());
        if (c.pen && c.penFirst)
            SetPenColor(&label, *c.pen);
        SetColor(&label, c.background);
        if (c.pen && !c.penFirst)
            SetPenColor(&label, *c.pen);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(label.palette().color(role), c.text) << role;
        EXPECT_EQ(ColorOf(&label), c.background);
    }
}

} // namespace

namespace {

// The pixels where a window's picture with the focus on `focused` differs from its picture
// with the focus elsewhere, as pairs of the colour drawn with the focus and the one there
// without, and how often each pair is drawn.
QHash<QPair<QRgb, QRgb>, int> FocusMarks(QWidget& window, QWidget* focused, QWidget* elsewhere)
{
    focused->setFocus();
    const QImage with = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    elsewhere->setFocus();
    const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QPair<QRgb, QRgb>, int> pairs;
    const QRect area = focused->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                ++pairs[{with.pixel(x, y), without.pixel(x, y)}];
    return pairs;
}

} // namespace

// A form marks the control that has the keyboard from its first frame, before any key, in
// ink that stands at least 3:1 from what it is drawn on: the mark's most drawn colour against
// the colour the same pixels have without it, measured from the drawn pixels.
TEST_P(GlyphContrast, TheFocusIsSeenFromTheFirstFrame)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(GetParam().palette());
    UseArrowStyle();
    for (const char* kind : {"check box", "push button"}) {
        SCOPED_TRACE(kind);
        TForm form;
        form.resize(240, 120);
        QWidget* first = kind == std::string("check box") ? static_cast<QWidget*>(new QCheckBox(QStringLiteral("Hidden files"), &form))
                                                          : static_cast<QWidget*>(new QPushButton(QStringLiteral("Apply"), &form));
        first->setGeometry(20, 20, 160, 30);
        auto* other = new QLineEdit(&form);
        other->setGeometry(20, 70, 160, 24);
        first->setFocus();
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const auto marks = FocusMarks(form, first, other);
        ASSERT_FALSE(marks.isEmpty()) << "no mark of the focus before any key";
        auto most = marks.cbegin();
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            if (it.value() > most.value())
                most = it;
        const double ratio = ContrastRatio(QColor(most.key().first), QColor(most.key().second));
        EXPECT_GE(ratio, pm::GlyphContrast) << QColor(most.key().first).name().toStdString() << " on "
                                        << QColor(most.key().second).name().toStdString();
    }
    QApplication::setPalette(before);
}

// A glyph drawn for a light face keeps its strokes seen on a dark one, and stays as drawn
// on a light one.
TEST_P(GlyphContrast, ToolGlyphsAreSeenOnTheirFace)
{
    const QColor face = GetParam().palette().color(QPalette::Button);
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.fillRect(2, 2, 12, 12, QColor(0x207030)); // a green arrow's body
    p.fillRect(5, 5, 6, 6, Qt::white);           // a light part drawn to stand on it
    p.end();
    const QImage seen = SeenGlyphs(glyph, face);
    const auto [ink, count] = WeakestInk(QIcon(QPixmap::fromImage(seen.copy(2, 2, 12, 3))), face);
    ASSERT_GT(count, 0);
    EXPECT_GE(ContrastRatio(ink, face), pm::GlyphContrast) << ink.name().toStdString();
    EXPECT_EQ(seen.pixel(7, 7), glyph.pixel(7, 7));
    if (ContrastRatio(QColor(0x207030), face) >= pm::GlyphContrast) {
        EXPECT_EQ(seen, glyph);
    }
}

// Every colour of a glyph is judged as ContrastRatio judges it: a stroke seen on white and
// not on the face takes the face's ink, whatever the face, light, middling or dark.
TEST(SeenGlyphs, EachPixelByTheContrastOfItsColour)
{
    QImage glyph(16, 256, QImage::Format_ARGB32);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            glyph.setPixel(x, y, qRgb(y, (x * 17) & 0xFF, (x * 53 + y * 7) & 0xFF));
    glyph.setPixel(0, 0, qRgba(10, 10, 10, 0)); // transparent: stays
    for (const QColor face : {QColor(Qt::white), QColor(0xCCCCCC), QColor(0x808080), QColor(0x404040), QColor(Qt::black)}) {
        SCOPED_TRACE(face.name().toStdString());
        const QImage seen = SeenGlyphs(glyph, face);
        const QRgb ink = ContrastingInk(face).rgb();
        int differences = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb p = glyph.pixel(x, y);
                const QColor c = QColor::fromRgb(p);
                const bool takesInk = qAlpha(p) != 0 && ContrastRatio(Qt::white, c) >= pm::GlyphContrast
                    && ContrastRatio(face, c) < pm::GlyphContrast;
                const QRgb expected = takesInk ? ((ink & 0x00FFFFFFu) | (p & 0xFF000000u)) : p;
                differences += seen.pixel(x, y) != expected;
            }
        EXPECT_EQ(differences, 0);
    }
}
