/*
 * Checks that DrawHeaderSection paints a header section pixel for pixel as the Fusion style's
 * CE_HeaderSection does, over section positions, orientations, sizes and palettes, in two image
 * formats. Each picture starts from the same coloured ground, and the section sits inside a
 * margin, so any stroke outside the section's rectangle shows as a difference too. A second test
 * checks that a section marked as a drag target is refused with false and left unpainted. A third
 * paints in child processes and reads, through the exit status, how many pooled threads were alive
 * afterwards, once for Fusion and once for TArrowStyle.
 */
#include "platform/pm/HeaderSection.h"
#include "platform/pm/ExtensionArrows.h"
#include "platform/testing/Processes.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace pm;

namespace {

std::unique_ptr<QStyle> Fusion()
{
    // QStyleFactory::create hands back a new style that the caller owns; the unique_ptr deletes it
    // when the caller's scope ends.
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Where two pictures of one size differ: the rows, for a failure's message.
std::string DifferentRows(const QImage& a, const QImage& b)
{
    // Records at most one entry per row, the first differing column, since the break moves on to
    // the next row: differences at (4,3), (9,3) and (0,7) give "3(x4) 7(x0) ".
    std::string rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows += std::to_string(y) + "(x" + std::to_string(x) + ") ";
                break;
            }
    return rows;
}

QImage Blank(QSize size, QImage::Format format)
{
    // A QImage made this way holds undefined pixels; filling it with one colour makes both
    // pictures start equal, so pixels neither painter touches compare equal.
    QImage image(size, format);
    image.fill(QColor(0x12, 0x80, 0xE0));
    return image;
}

// One parameter set. An invalid (default) QColor for button means the option keeps its default
// palette; name becomes the case's name through the lambda after the values.
struct HeaderCase {
    QSize size;
    Qt::Orientation orientation;
    QStyleOptionHeader::SectionPosition position;
    QColor button;
    QColor window;
    const char* name;
};

class HeaderSectionTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderSectionTest, DrawsWhatFusionDraws)
{
    const HeaderCase& c = GetParam();
    QStyleOptionHeader option;
    // The rectangle starts at (7,5) on a canvas 14 by 10 larger, so a margin of 7 on the left and
    // right and 5 on the top and bottom surrounds the section.
    option.rect = QRect(QPoint(7, 5), c.size);
    option.orientation = c.orientation;
    option.position = c.position;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    // Only the palette cases set colours, and they set Button and Window together.
    if (c.button.isValid()) {
        option.palette.setColor(QPalette::Button, c.button);
        option.palette.setColor(QPalette::Window, c.window);
    }
    const auto fusion = Fusion();
    const QSize canvas = c.size + QSize(14, 10);
    // The same section is compared on an opaque and on a premultiplied-alpha image, as the painter
    // may take different paths for each format.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage expected = Blank(canvas, format);
        {
            // The inner braces end the QPainter before the images are compared, so all its
            // painting is done by then.
            QPainter p(&expected);
            fusion->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
        }
        QImage own = Blank(canvas, format);
        {
            QPainter p(&own);
            p.setBrushOrigin(3, 2);  // a widget's painter may have one; the gradient ignores it
            // A false return means nothing was drawn, so the test stops here rather than comparing
            // against a blank image.
            ASSERT_TRUE(DrawHeaderSection(option, &p));
        }
        // QImage equality compares size, format and every pixel; the message names the format and
        // the rows that differ.
        EXPECT_EQ(own, expected) << "format " << format << ", rows " << DifferentRows(own, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, HeaderSectionTest,
    ::testing::Values(
        HeaderCase{{150, 22}, Qt::Horizontal, QStyleOptionHeader::Beginning, {}, {}, "FirstColumn"},
        HeaderCase{{97, 22}, Qt::Horizontal, QStyleOptionHeader::Middle, {}, {}, "MiddleColumn"},
        HeaderCase{{300, 22}, Qt::Horizontal, QStyleOptionHeader::End, {}, {}, "LastColumn"},
        HeaderCase{{400, 30}, Qt::Horizontal, QStyleOptionHeader::OnlyOneSection, {}, {}, "OnlyColumn"},
        HeaderCase{{40, 130}, Qt::Horizontal, QStyleOptionHeader::Middle, {}, {}, "TallColumn"},
        HeaderCase{{60, 22}, Qt::Vertical, QStyleOptionHeader::Middle, {}, {}, "Row"},
        HeaderCase{{30, 200}, Qt::Vertical, QStyleOptionHeader::End, {}, {}, "TallRow"},
        HeaderCase{{150, 22}, Qt::Horizontal, QStyleOptionHeader::Middle, QColor(0x40, 0x30, 0x80),
                   QColor(0x20, 0x20, 0x20), "DarkPalette"},
        HeaderCase{{150, 22}, Qt::Horizontal, QStyleOptionHeader::Beginning, QColor(0xD4, 0xD0, 0xC8),
                   QColor(0xCC, 0xCC, 0xCC), "GreyPalette"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(HeaderSection, LeavesADropTargetToTheStyle)
{
    QStyleOptionHeaderV2 option;
    option.rect = QRect(0, 0, 150, 22);
    option.isSectionDragTarget = true;
    QImage image = Blank(QSize(150, 22), QImage::Format_RGB32);
    // The copy shares its data with image; painting into image detaches it, so untouched keeps the
    // ground as it was before painting.
    const QImage untouched = image;
    QPainter p(&image);
    EXPECT_FALSE(DrawHeaderSection(option, &p));
    // The painter is ended before the comparison so that any painting it did is in the image.
    p.end();
    EXPECT_EQ(image, untouched);
}

// Paints a 300-column header section with STYLE and ends the process with the number of
// pooled threads then alive.
[[noreturn]] void PaintAndExitWithPooledThreads(const QStyle& style)
{
    // If pooled threads are already alive before painting, the process exits with 100, which
    // neither expectation in the test below accepts.
    const int before = qor::testing::PooledThreadsOfThisProcess();
    QImage image = Blank(QSize(400, 40), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QStyleOptionHeader header;
    header.rect = QRect(20, 0, 300, 22);
    header.position = QStyleOptionHeader::Beginning;
    style.drawControl(QStyle::CE_HeaderSection, &header, &p, nullptr);
    p.end();
    // std::_Exit ends the process at once, without destructors or exit handlers, so the status
    // carries the thread count measured right after painting.
    std::_Exit(before == 0 ? qor::testing::PooledThreadsOfThisProcess() : 100);
}

// Each in a process of its own: pooled threads, once started, stay a while.
TEST(HeaderSection, PaintsWithoutStartingPooledThreads)
{
    // The threadsafe style runs the child in a fresh run of the test binary, so it starts without
    // threads that earlier tests in this process left.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One call of Fusion starts them: the case is one that shows the fault.
    EXPECT_EXIT(PaintAndExitWithPooledThreads(*Fusion()),
                [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) > 0 && WEXITSTATUS(status) < 100; },
                "");
    // The arrow style must paint the same section without any pooled thread alive afterwards.
    EXPECT_EXIT(PaintAndExitWithPooledThreads(TArrowStyle()), ::testing::ExitedWithCode(0), "");
}

} // namespace
