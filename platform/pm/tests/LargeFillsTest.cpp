#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/LargeFills.h"
#include "platform/testing/PooledThreads.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

using namespace pm;
using qor::testing::PoolChange;
using qor::testing::PoolChangeBetween;
using qor::testing::PooledThreads;

namespace {

enum class Part { ToolBar, Header, ScrollBar };

// What the style draws for one case, on a plain ground so that every stroke shows.
struct PaintCase {
    const char* name;
    Part part;
    Qt::Orientation orientation;
    Qt::ToolBarArea area;
    int position; // of a tool bar's line, a header's section, or a scroll bar's value
    QSize size;
    int ratio;
    bool dragTarget = false;
    QStyle::SubControl pressed = QStyle::SC_None; // a scroll bar's part under the pointer, held down
    bool disabled = false;
};

// A scroll bar's widget as it shows itself in `style`: its value, of 0 ... 100, at
// `c.position`, the part `c.pressed` held down by the pointer.
QImage ScrollBarShown(const QStyle& style, const PaintCase& c)
{
    QScrollBar bar(c.orientation);
    bar.setStyle(const_cast<QStyle*>(&style));
    bar.resize(c.size);
    bar.setRange(0, c.disabled ? 0 : 100);
    bar.setPageStep(20);
    bar.setValue(c.position);
    bar.setEnabled(!c.disabled);
    if (c.pressed != QStyle::SC_None) {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = c.orientation;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.sliderPosition = option.sliderValue = bar.value();
        const QPoint at = style.subControlRect(QStyle::CC_ScrollBar, &option, c.pressed, &bar).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
        // A line button pressed moves the bar; where it stops does not matter here.
    }
    return bar.grab().toImage();
}

QImage Drawn(const QStyle& style, const PaintCase& c, QWidget* widget)
{
    if (c.part == Part::ScrollBar)
        return ScrollBarShown(style, c);
    QImage image((c.size + QSize(3, 3)) * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(QColor(0x20, 0x90, 0x40));
    QPainter painter(&image);
    if (c.part == Part::ToolBar) {
        QStyleOptionToolBar option;
        option.initFrom(widget);
        option.rect = QRect(QPoint(0, 0), c.size);
        option.state = c.orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
        option.toolBarArea = c.area;
        option.positionOfLine = QStyleOptionToolBar::ToolBarPosition(c.position);
        style.drawControl(QStyle::CE_ToolBar, &option, &painter, widget);
    } else {
        QStyleOptionHeaderV2 option;
        option.initFrom(widget);
        option.rect = QRect(QPoint(1, 2), c.size);
        option.orientation = c.orientation;
        option.position = QStyleOptionHeader::SectionPosition(c.position);
        option.isSectionDragTarget = c.dragTarget;
        style.drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
    }
    painter.end();
    return image;
}

class LargeFillTest : public ::testing::TestWithParam<PaintCase> {};

// Drawn in pieces, a tool bar or a scroll bar is the very picture its style draws whole; a
// header section drawn by rectangles is the one the style strokes.
TEST_P(LargeFillTest, SamePictureAsTheStyle)
{
    const PaintCase& c = GetParam();
    const TArrowStyle style;
    // The style draws a tool bar's edges only for a main window's bar.
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(c.area == Qt::NoToolBarArea ? Qt::TopToolBarArea : c.area, bar);
    QHeaderView header(c.orientation);
    QWidget* widget = c.part == Part::ToolBar ? static_cast<QWidget*>(bar) : &header;

    const QImage own = Drawn(style, c, widget);
    const QImage base = Drawn(*style.baseStyle(), c, widget);
    // Something was drawn: more than the ground shows.
    QImage ground(own.size(), own.format());
    ground.fill(c.part == Part::ScrollBar ? base.pixel(0, 0) : qRgb(0x20, 0x90, 0x40));
    ASSERT_NE(base, ground);
    EXPECT_EQ(own, base);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeFillTest,
    ::testing::Values(
        PaintCase{"TopToolBar", Part::ToolBar, Qt::Horizontal, Qt::TopToolBarArea, QStyleOptionToolBar::OnlyOne,
                  {803, 28}, 1},
        PaintCase{"TopToolBarFirstOfTwo", Part::ToolBar, Qt::Horizontal, Qt::TopToolBarArea,
                  QStyleOptionToolBar::Beginning, {500, 30}, 1},
        PaintCase{"BottomToolBar", Part::ToolBar, Qt::Horizontal, Qt::BottomToolBarArea,
                  QStyleOptionToolBar::OnlyOne, {803, 21}, 1},
        PaintCase{"BottomToolBarEnd", Part::ToolBar, Qt::Horizontal, Qt::BottomToolBarArea, QStyleOptionToolBar::End,
                  {640, 21}, 2},
        PaintCase{"LeftToolBar", Part::ToolBar, Qt::Vertical, Qt::LeftToolBarArea, QStyleOptionToolBar::End,
                  {28, 417}, 1},
        PaintCase{"TopToolBarDoubled", Part::ToolBar, Qt::Horizontal, Qt::TopToolBarArea,
                  QStyleOptionToolBar::OnlyOne, {803, 28}, 2},
        PaintCase{"HeaderFirst", Part::Header, Qt::Horizontal, Qt::NoToolBarArea, QStyleOptionHeader::Beginning,
                  {150, 22}, 1},
        PaintCase{"HeaderLast", Part::Header, Qt::Horizontal, Qt::NoToolBarArea, QStyleOptionHeader::End,
                  {150, 22}, 1},
        PaintCase{"HeaderOnlyDoubled", Part::Header, Qt::Horizontal, Qt::NoToolBarArea,
                  QStyleOptionHeader::OnlyOneSection, {211, 19}, 2},
        PaintCase{"HeaderDragTarget", Part::Header, Qt::Horizontal, Qt::NoToolBarArea, QStyleOptionHeader::Middle,
                  {150, 22}, 1, true},
        PaintCase{"RowHeader", Part::Header, Qt::Vertical, Qt::NoToolBarArea, QStyleOptionHeader::Middle, {30, 200},
                  1},
        PaintCase{"ScrollBarAtTop", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 0, {16, 417}, 1},
        PaintCase{"ScrollBarMiddleUnevenLength", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 37, {15, 301}, 1},
        PaintCase{"ScrollBarAtBottomWide", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 100, {40, 265}, 1},
        PaintCase{"ScrollBarSliderPressed", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 60, {16, 250}, 1,
                  false, QStyle::SC_ScrollBarSlider},
        PaintCase{"ScrollBarLinePressed", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 30, {16, 250}, 1,
                  false, QStyle::SC_ScrollBarAddLine},
        PaintCase{"ScrollBarNothingToScroll", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 0, {16, 220}, 1,
                  true},
        PaintCase{"ScrollBarAcross", Part::ScrollBar, Qt::Horizontal, Qt::NoToolBarArea, 50, {533, 16}, 1},
        PaintCase{"ScrollBarShorterThanAPiece", Part::ScrollBar, Qt::Vertical, Qt::NoToolBarArea, 50, {16, 80}, 1}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

// A paint device that keeps the pictures drawn on it, by their cache keys.
class PictureLog : public QPaintDevice {
public:
    QList<qint64> drawn;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDevicePixelRatio:
            return 1;
        default:
            return 96; // the dots per inch
        }
    }

private:
    struct Engine : QPaintEngine {
        explicit Engine(QList<qint64>* drawn) : QPaintEngine(AllFeatures), drawn(drawn) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap& pixmap, const QRectF&) override { drawn->append(pixmap.cacheKey()); }
        Type type() const override { return User; }
        QList<qint64>* drawn;
    };
    mutable Engine m_engine{&drawn};
};

// A header section drawn again is the picture drawn before, copied, as the style keeps its
// own; a section that differs in anything its picture shows is drawn anew, the picture the
// style draws for it.
TEST(LargeFills, HeaderSectionPictureKept)
{
    const TArrowStyle style;
    QHeaderView header(Qt::Horizontal);
    QStyleOptionHeaderV2 plain;
    plain.initFrom(&header);
    plain.rect = QRect(1, 2, 150, 22);
    plain.orientation = Qt::Horizontal;
    plain.position = QStyleOptionHeader::Middle;
    QPixmapCache::clear();
    PictureLog log;
    {
        QPainter painter(&log);
        style.drawControl(QStyle::CE_HeaderSection, &plain, &painter, &header);
        style.drawControl(QStyle::CE_HeaderSection, &plain, &painter, &header);
    }
    ASSERT_EQ(log.drawn.size(), 2);
    EXPECT_EQ(log.drawn[0], log.drawn[1]) << "drawn anew";

    const struct {
        const char* name;
        std::function<void(QStyleOptionHeaderV2&)> change;
    } cases[] = {
        {"wider", [](QStyleOptionHeaderV2& o) { o.rect.setWidth(151); }},
        {"taller", [](QStyleOptionHeaderV2& o) { o.rect.setHeight(23); }},
        {"last", [](QStyleOptionHeaderV2& o) { o.position = QStyleOptionHeader::End; }},
        {"of rows", [](QStyleOptionHeaderV2& o) { o.orientation = Qt::Vertical; }},
        {"drag target", [](QStyleOptionHeaderV2& o) { o.isSectionDragTarget = true; }},
        {"other colours", [](QStyleOptionHeaderV2& o) { o.palette.setColor(QPalette::Button, QColor(0x80, 0x20, 0x20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionHeaderV2 option = plain;
        c.change(option);
        const auto drawn = [&](const QStyle& by) {
            QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0x20, 0x90, 0x40));
            QPainter painter(&image);
            by.drawControl(QStyle::CE_HeaderSection, &option, &painter, &header);
            painter.end();
            return image;
        };
        EXPECT_EQ(drawn(style), drawn(*style.baseStyle()));
    }
}

// What painting a program's first frame came to.
enum { kPaintedAlone = 0, kPoolThreadMade = 1, kPoolThreadRan = 2, kNothingPainted = 3 };

// A program's first frame: a main window with a tool bar, a table's headers and a text's
// scroll bar, large enough that a stroke or a gradient of theirs spans hundreds of pixels.
int PaintFirstFrame()
{
    UseArrowStyle();
    QMainWindow window;
    window.resize(900, 700);
    auto* bar = new QToolBar(&window);
    bar->addAction(QStringLiteral("Open"));
    window.addToolBar(Qt::TopToolBarArea, bar);
    // No rows yet: their grid lines are the view's own drawing.
    auto* table = new QTableWidget(0, 3, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Mail")});
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, 120);
    auto* text = new QTextEdit;
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* central = new QWidget(&window);
    auto* columns = new QHBoxLayout(central);
    columns->addWidget(table);
    columns->addWidget(text);
    window.setCentralWidget(central);

    const std::map<QString, QByteArray> before = PooledThreads();
    const QPixmap frame = window.grab();
    const PoolChange change = PoolChangeBetween(before, PooledThreads());
    if (frame.isNull())
        return kNothingPainted;
    return change == PoolChange::ThreadMade ? kPoolThreadMade
           : change == PoolChange::ThreadRan ? kPoolThreadRan
                                             : kPaintedAlone;
}

// The first frame is painted on the painting thread alone: no thread of a pool is made for
// it, or woken. In a process of its own, so that no pool thread an earlier case left (and
// that ends after a while idle) is there to be seen.
TEST(LargeFills, FirstFramePaintedOnThePaintingThreadAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(PaintFirstFrame()), ::testing::ExitedWithCode(kPaintedAlone), "")
        << "1: a pool thread was made while painting; 2: one ran while painting; 3: nothing was painted";
}

} // namespace
