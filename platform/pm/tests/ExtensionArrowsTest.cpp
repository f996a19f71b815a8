#include "platform/pm/ExtensionArrows.h"

#include "platform/pm/TitleBar.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pm;

namespace {

QImage Pixels(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The farthest ink from the left along a row (or, turned, from the top along a column).
int FarthestInk(const QImage& image, int line, bool turned)
{
    int farthest = -1;
    for (int i = 0; i < 16; ++i) {
        const QRgb p = turned ? image.pixel(line, i) : image.pixel(i, line);
        if (qAlpha(p) > 128)
            farthest = i;
    }
    return farthest;
}

struct ArrowCase {
    QStyle::StandardPixmap which;
    bool down;
    const char* name;
};

class ExtensionArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ExtensionArrowTest, PointsItsWayWithDarkInk)
{
    const TArrowStyle style;
    const QIcon icon = style.standardIcon(GetParam().which, nullptr, nullptr);
    ASSERT_FALSE(icon.isNull());
    // A picture of its own, not one named by a file or a theme.
    EXPECT_TRUE(icon.name().isEmpty());
    const QImage image = Pixels(icon);
    ASSERT_EQ(image.size(), QSize(16, 16));
    const bool turned = GetParam().down;
    // The tip lies on the middle line, beyond the ends of the strokes, which mirror each other.
    const int tip = FarthestInk(image, 8, turned);
    const int end = FarthestInk(image, 5, turned);
    EXPECT_GT(tip, end + 1);
    EXPECT_NEAR(FarthestInk(image, 11, turned), end, 1);
    // Across the arrow's way nothing is drawn beyond the chevrons' tips.
    EXPECT_LT(FarthestInk(image, 8, !turned), 12);
    const QRgb ink = image.pixel(turned ? 8 : tip, turned ? tip : 8);
    EXPECT_LT(qGray(ink), 0x60);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExtensionArrowTest,
                         ::testing::Values(ArrowCase{QStyle::SP_ToolBarHorizontalExtensionButton, false, "Right"},
                                           ArrowCase{QStyle::SP_ToolBarVerticalExtensionButton, true, "Down"}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST(ExtensionArrow, OtherPicturesAreTheStyles)
{
    const TArrowStyle style;
    QStyle* base = style.baseStyle();
    const QIcon own = style.standardIcon(QStyle::SP_DialogOkButton, nullptr, nullptr);
    const QIcon baseIcon = base->standardIcon(QStyle::SP_DialogOkButton, nullptr, nullptr);
    EXPECT_EQ(own.isNull(), baseIcon.isNull());
    EXPECT_EQ(Pixels(own), Pixels(baseIcon));
}

TEST(ExtensionArrow, MenuBarMadeAfterUseShowsTheDrawnArrow)
{
    UseArrowStyle();
    QStyle* installed = QApplication::style();
    ASSERT_NE(dynamic_cast<TArrowStyle*>(installed), nullptr);
    // Asked again, the application keeps the style it has.
    UseArrowStyle();
    EXPECT_EQ(QApplication::style(), installed);

    QWidget window;
    auto* bar = new QMenuBar(&window);
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(Pixels(more->icon()), Pixels(ExtensionArrow(false)));
}

// A document window's title-bar buttons are drawn, each its own picture in dark ink, and a
// document window made under the style shows them in its system menu.
TEST(ExtensionArrow, TitleBarButtonsAreDrawn)
{
    const TArrowStyle style;
    QList<QImage> seen;
    for (const QStyle::StandardPixmap which : {QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
                                               QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton,
                                               QStyle::SP_TitleBarMenuButton}) {
        SCOPED_TRACE(int(which));
        const QIcon icon = style.standardIcon(which, nullptr, nullptr);
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.name().isEmpty());
        const QImage image = Pixels(icon);
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ink += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 0x60 ? 1 : 0;
        EXPECT_GE(ink, 8);
        EXPECT_FALSE(seen.contains(image));
        seen << image;
    }

    UseArrowStyle();
    QMdiSubWindow sub;
    const QList<QAction*> actions = sub.systemMenu()->actions();
    const auto close = std::find_if(actions.begin(), actions.end(),
                                    [](const QAction* a) { return a->shortcut() == QKeySequence::Close; });
    ASSERT_NE(close, actions.end());
    EXPECT_EQ(Pixels((*close)->icon()), Pixels(TitleBarButtonPicture(QStyle::SP_TitleBarCloseButton, QApplication::palette())));
}

} // namespace
