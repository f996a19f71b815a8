#include "platform/pm/Container.h"
#include "platform/pm/ContainerModel.h"
#include "platform/pm/IconHandles.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace pm;

namespace {

struct Item {
    QString name;
};

// A shown container in the flowed name view, as the file lists use it.
struct Fixture {
    explicit Fixture(uint32_t style = CCS_SINGLESEL | CCS_AUTOPOSITION) : c(nullptr, style)
    {
        c.resize(400, 300);
        c.SetCnrInfo(CNRINFO{CV_NAME | CV_FLOW | CA_DRAWBITMAP, QSize(16, 18)}, CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&c));
    }

    ContainerRecord* add(const QString& caption, ContainerRecord* after = nullptr, bool sorted = false)
    {
        items.push_back(std::make_unique<Item>(Item{caption}));
        ContainerRecord* r = c.AllocRecord();
        r->caption = caption;
        r->userData = items.back().get();
        QPixmap bitmap(16, 18);
        bitmap.fill(Qt::blue);
        r->bitmap = bitmap;
        if (sorted)
            c.InsertRecordSorted(r);
        else if (after)
            c.InsertRecord(r, after);
        else
            c.InsertRecordLast(r);
        return r;
    }

    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < c.RecordCount(); ++i)
            list << c.RecordAt(i)->caption;
        return list;
    }

    // The centre of a record's text, as a point of the view's viewport for mouse events.
    QPoint viewportPoint(const ContainerRecord* r) const
    {
        const TRect rect = c.QueryRecordRect(r, CMA_TEXT);
        const QPoint qt = QtPoint(&c, TPoint{(rect.Left + rect.Right) / 2, (rect.Bottom + rect.Top) / 2});
        return qt - c.viewport()->geometry().topLeft();
    }

    TContainer c;
    std::vector<std::unique_ptr<Item>> items;
};

} // namespace

TEST(Container, InsertedFirstAfterLastAndSorted)
{
    Fixture f;
    ContainerRecord* b = f.add(QStringLiteral("b"));
    f.add(QStringLiteral("d"));
    f.add(QStringLiteral("c"), b);
    ContainerRecord* first = f.c.AllocRecord();
    first->caption = QStringLiteral("a");
    ASSERT_TRUE(f.c.InsertRecordFirst(first));
    EXPECT_EQ(f.captions(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(f.c.InsertRecordLast(first)); // already inserted
    EXPECT_EQ(f.c.IndexOfRecord(b), 1);
    EXPECT_EQ(static_cast<Item*>(b->userData)->name, QStringLiteral("b"));

    // Sorted: byte order, capitals first, equal captions after the earlier ones.
    Fixture s;
    ContainerRecord* a1 = s.add(QStringLiteral("b"), nullptr, true);
    s.add(QStringLiteral("B"), nullptr, true);
    a1 = s.add(QStringLiteral("a"), nullptr, true);
    ContainerRecord* a2 = s.add(QStringLiteral("a"), nullptr, true);
    s.add(QStringLiteral("Ж"), nullptr, true);
    s.add(QStringLiteral("a.txt"), nullptr, true);
    EXPECT_EQ(s.captions(), (QStringList{"B", "a", "a", "a.txt", "b", "Ж"}));
    EXPECT_LT(s.c.IndexOfRecord(a1), s.c.IndexOfRecord(a2));
}

TEST(Container, RecordRectanglesAndHitTests)
{
    Fixture f;
    ContainerRecord* one = f.add(QStringLiteral("first.txt"));
    ContainerRecord* two = f.add(QStringLiteral("second.txt"));
    const TRect r1 = f.c.QueryRecordRect(one);
    const TRect r2 = f.c.QueryRecordRect(two);
    const TRect pic = f.c.QueryRecordRect(one, CMA_ICON);
    const TRect text = f.c.QueryRecordRect(one, CMA_TEXT);
    ASSERT_FALSE(r1.IsEmpty());
    // The first record stands at the top left; the next one below it, in the same column.
    EXPECT_LT(r1.Left, 10);
    EXPECT_GT(r1.Top, f.c.height() - 12);
    EXPECT_LT(r2.Top, r1.Bottom);
    EXPECT_EQ(r2.Left, r1.Left);
    // Picture left of the text; together they make the record's rectangle.
    EXPECT_EQ(pic.Width(), 16);
    EXPECT_EQ(pic.Height(), 18);
    EXPECT_LT(pic.Right, text.Left);
    EXPECT_EQ(r1.Left, pic.Left);
    EXPECT_EQ(r1.Right, text.Right);

    EXPECT_EQ(f.c.RecordFromPoint({text.Left, text.Bottom}), one); // edges count
    EXPECT_EQ(f.c.RecordFromPoint({text.Right, text.Top}), one);
    EXPECT_EQ(f.c.RecordFromPoint({pic.Left + 2, pic.Bottom + 2}), one);
    EXPECT_EQ(f.c.RecordFromPoint({(r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2}), two);
    EXPECT_EQ(f.c.RecordFromPoint({300, 10}), nullptr);

    // A 2-pixel frame moves the records in, and they keep clear of it.
    f.c.SetBorder(true);
    const TRect framed = f.c.QueryRecordRect(one);
    EXPECT_EQ(framed.Left, r1.Left + 2);
    EXPECT_EQ(framed.Top, r1.Top - 2);

    // Icon view: picture above the text.
    f.c.SetCnrInfo(CNRINFO{CV_ICON | CA_DRAWICON, QSize(32, 32)}, CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
    const TRect ipic = f.c.QueryRecordRect(one, CMA_ICON);
    const TRect itext = f.c.QueryRecordRect(one, CMA_TEXT);
    EXPECT_EQ(ipic.Width(), 32);
    EXPECT_LT(itext.Top, ipic.Bottom);
    EXPECT_GT(f.c.QueryRecordRect(two).Left, ipic.Right); // the next one to the right
}

TEST(Container, EmphasisFromCallsAndClicks)
{
    Fixture f;
    ContainerRecord* a = f.add(QStringLiteral("alpha"));
    ContainerRecord* b = f.add(QStringLiteral("beta"));
    ContainerRecord* c = f.add(QStringLiteral("gamma"));
    QSignalSpy changes(&f.c, &TContainer::emphasisChanged);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), nullptr);

    ASSERT_TRUE(f.c.SetRecordEmphasis(b, true, CRA_SELECTED));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), b);
    EXPECT_GE(changes.count(), 1);
    // Single selection: selecting another record takes it from the first.
    f.c.SetRecordEmphasis(c, true, CRA_SELECTED);
    EXPECT_FALSE(b->Emphasis() & CRA_SELECTED);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), c);

    // In-use emphasis is independent of the selection.
    f.c.SetRecordEmphasis(a, true, CRA_INUSE);
    f.c.SetRecordEmphasis(c, true, CRA_INUSE);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_INUSE), a);
    EXPECT_EQ(f.c.QueryRecordEmphasis(a, CRA_INUSE), c);
    f.c.SetRecordEmphasis(a, false, CRA_INUSE);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_INUSE), c);

    // A click selects and puts the cursor on the record; a click on empty space changes nothing.
    QTest::mouseClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(a));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), a);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_CURSORED), a);
    EXPECT_FALSE(c->Emphasis() & CRA_SELECTED);
    QTest::mouseClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), a);

    // The cursor keys move cursor and selection.
    f.c.setFocus();
    QTest::keyClick(&f.c, Qt::Key_Down);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_CURSORED), b);
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), b);

    // Removing a selected record takes its emphasis with it.
    ASSERT_TRUE(f.c.RemoveRecord(b, CMA_FREE | CMA_INVALIDATE));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), nullptr);
    EXPECT_EQ(f.c.RecordCount(), 2);
}

// Many records taken out at once: the others close up in their order and stand where hit
// tests find them; the cursor, on one taken, goes to the first record kept after it, else
// to the last kept before it; a selected record taken takes its emphasis along; a record
// not in the container is passed over.
TEST(Container, ManyRecordsRemovedAtOnce)
{
    const struct {
        std::vector<int> taken;
        int cursor;
        const char* cursorAfter;
        const char* kept;
    } cases[] = {
        {{1, 3, 5}, 3, "r4", "r0 r2 r4 r6 r7 r8 r9"},
        {{9, 7, 8}, 8, "r6", "r0 r1 r2 r3 r4 r5 r6"},
        {{0, 1, 2}, 5, "r5", "r3 r4 r5 r6 r7 r8 r9"},
        {{4}, 4, "r5", "r0 r1 r2 r3 r5 r6 r7 r8 r9"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kept);
        Fixture f;
        std::vector<ContainerRecord*> records;
        for (int i = 0; i < 10; ++i)
            records.push_back(f.add(QStringLiteral("r%1").arg(i)));
        f.c.SetRecordEmphasis(records[size_t(test.cursor)], true, CRA_CURSORED | CRA_SELECTED);
        std::vector<ContainerRecord*> taken;
        for (int i : test.taken)
            taken.push_back(records[size_t(i)]);
        // One not in the container, which is left alone.
        ContainerRecord* stray = f.c.AllocRecord();
        taken.push_back(stray);

        EXPECT_EQ(f.c.RemoveRecords(taken, CMA_FREE | CMA_INVALIDATE), int(test.taken.size()));
        EXPECT_EQ(f.captions().join(u' '), QLatin1String(test.kept));
        for (int i = 0; i < f.c.RecordCount(); ++i)
            EXPECT_EQ(f.c.IndexOfRecord(f.c.RecordAt(i)), i);
        const ContainerRecord* cursor = f.c.QueryRecordEmphasis(nullptr, CRA_CURSORED);
        EXPECT_EQ(cursor ? cursor->caption : QString(), QLatin1String(test.cursorAfter));
        // The selection goes with its record, and stays on one kept.
        const bool selectedTaken = std::find(test.taken.cbegin(), test.taken.cend(), test.cursor) != test.taken.cend();
        EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), selectedTaken ? nullptr : records[size_t(test.cursor)]);
        // Laid out again: the first kept at the top left, the next below it.
        if (f.c.RecordCount() > 1) {
            const TRect first = f.c.QueryRecordRect(f.c.RecordAt(0));
            const TRect second = f.c.QueryRecordRect(f.c.RecordAt(1));
            EXPECT_GT(first.Top, f.c.height() - 12);
            EXPECT_EQ(second.Left, first.Left);
            EXPECT_LT(second.Top, first.Bottom);
            const TRect text = f.c.QueryRecordRect(f.c.RecordAt(1), CMA_TEXT);
            EXPECT_EQ(f.c.RecordFromPoint({(text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2}), f.c.RecordAt(1));
        }
        EXPECT_TRUE(f.c.FreeRecord(stray));
    }
}

// The cells are as wide as the widest caption inserted: while one as wide stays, the cells
// stay; once the last goes (removed, alone or with others, or its caption changed), they
// narrow to the widest left.
TEST(Container, CellsFitTheWidestCaptionLeft)
{
    Fixture f;
    const QString longest = QStringLiteral("a much longer caption than the others");
    ContainerRecord* shortest = f.add(QStringLiteral("short"));
    ContainerRecord* wide = f.add(longest);
    f.add(QStringLiteral("a middle caption"));
    ContainerRecord* twin = f.add(longest);
    const auto cellWidth = [&] {
        (void)f.c.QueryRecordRect(f.c.RecordAt(0));
        return f.c.gridSize().width();
    };
    const int widest = cellWidth();
    ASSERT_GT(widest, 0);

    EXPECT_TRUE(f.c.RemoveRecord(wide, CMA_FREE | CMA_INVALIDATE));
    EXPECT_EQ(cellWidth(), widest);
    EXPECT_EQ(f.c.RemoveRecords({twin}, CMA_FREE | CMA_INVALIDATE), 1);
    const int middle = cellWidth();
    EXPECT_LT(middle, widest);

    ContainerRecord* again = f.add(longest);
    EXPECT_EQ(cellWidth(), widest);
    again->caption = QStringLiteral("tiny");
    f.c.InvalidateRecord(again);
    EXPECT_EQ(cellWidth(), middle);

    f.c.RemoveAllRecords(CMA_FREE);
    shortest = f.add(QStringLiteral("short"));
    EXPECT_LT(cellWidth(), middle);
    EXPECT_EQ(f.c.RecordAt(0), shortest);
}

TEST(Container, MultipleSelectionToggles)
{
    Fixture f(CCS_MULTIPLESEL);
    ContainerRecord* a = f.add(QStringLiteral("alpha"));
    ContainerRecord* b = f.add(QStringLiteral("beta"));
    QTest::mouseClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(a));
    QTest::mouseClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(b));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), a);
    EXPECT_EQ(f.c.QueryRecordEmphasis(a, CRA_SELECTED), b);
    QTest::mouseClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(a));
    EXPECT_EQ(f.c.QueryRecordEmphasis(nullptr, CRA_SELECTED), b);
}

TEST(Container, EnterOnDoubleClickAndKeyContextMenuOnRightButton)
{
    Fixture f;
    f.add(QStringLiteral("alpha"));
    ContainerRecord* b = f.add(QStringLiteral("beta"));
    QSignalSpy enter(&f.c, &TContainer::enter);
    QSignalSpy menu(&f.c, &TContainer::contextMenu);

    QTest::mouseDClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(b));
    QTest::mouseRelease(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewportPoint(b));
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(0).value<ContainerRecord*>(), b);
    EXPECT_FALSE(enter.at(0).at(1).toBool());

    f.c.setFocus();
    QTest::keyClick(&f.c, Qt::Key_Return);
    ASSERT_EQ(enter.count(), 2);
    EXPECT_EQ(enter.at(1).at(0).value<ContainerRecord*>(), b); // the cursored record
    EXPECT_TRUE(enter.at(1).at(1).toBool());

    QTest::mouseDClick(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    QTest::mouseRelease(f.c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    ASSERT_EQ(enter.count(), 3);
    EXPECT_EQ(enter.at(2).at(0).value<ContainerRecord*>(), nullptr); // white space

    const QPoint at = f.viewportPoint(b);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.c.viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.c.viewport(), &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<ContainerRecord*>(), b);
    EXPECT_EQ(menu.at(0).at(1).value<TPoint>(), f.c.ControlPoint(at));
}

TEST(Container, UpdatesSuspendedAndResumed)
{
    Fixture f;
    f.add(QStringLiteral("old"));
    QSignalSpy scrolled(&f.c, &TContainer::scrolled);
    f.c.EnableWindowUpdate(false);
    f.c.RemoveAllRecords(CMA_FREE);
    ContainerRecord* last = nullptr;
    for (int i = 0; i < 2000; ++i)
        last = f.add(QStringLiteral("file%1.txt").arg(i, 4, 10, QLatin1Char('0')), last);
    EXPECT_TRUE(f.c.QueryRecordRect(last).IsEmpty()); // not laid out yet
    EXPECT_EQ(f.c.RecordCount(), 2000);
    f.c.EnableWindowUpdate(true);
    EXPECT_FALSE(f.c.QueryRecordRect(last).IsEmpty());
    EXPECT_EQ(f.c.RecordAt(0)->caption, QStringLiteral("file0000.txt"));

    // Scrolling to the last record tells the owner.
    f.c.ScrollToRecord(last);
    EXPECT_GE(scrolled.count(), 1);
    const TRect r = f.c.QueryRecordRect(last);
    EXPECT_GE(r.Left, 0);
    EXPECT_LT(r.Right, f.c.width());

    // A caption that grows widens the columns after InvalidateRecord.
    const int before = f.c.QueryRecordRect(last, CMA_TEXT).Width();
    last->caption = QStringLiteral("a much longer name than any other.txt");
    f.c.InvalidateRecord(last);
    EXPECT_GT(f.c.QueryRecordRect(last, CMA_TEXT).Width(), before);
}

// Icon captions: every line fits the caption's width whole; a word is broken only where it
// alone is too wide; what the lines cannot hold ends in an ellipsis.
TEST(Container, IconCaptionsWrapWholeAndEndWithAnEllipsis)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const struct {
        const char* caption;
        int widthOf;  // the width: that of this text
        int maxLines;
        const char* lines; // joined by "|"
    } cases[] = {
        {"readme.txt", 0, 4, "readme.txt"},
        {"two words", 0, 4, "two words"},
        {"quarterly report", 1, 4, "quarterly|report"},
        {"first\r\nsecond", 0, 4, "first|second"},
    };
    for (const auto& c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        const int width = c.widthOf == 0 ? fm.horizontalAdvance(caption) + 2 : fm.horizontalAdvance(QStringLiteral("quarterly")) + 2;
        EXPECT_EQ(pm::WrapCaption(caption, font, width, c.maxLines).join(u'|'), QString::fromLatin1(c.lines)) << c.caption;
    }
    // A name wider than the cell: broken inside the word, nothing lost, every line inside.
    const QString name = QStringLiteral("readme.txt");
    const int narrow = fm.horizontalAdvance(QStringLiteral("readm"));
    const QStringList wrapped = pm::WrapCaption(name, font, narrow, 4);
    EXPECT_GE(wrapped.size(), 2);
    EXPECT_EQ(wrapped.join(QString()), name);
    for (const QString& line : wrapped)
        EXPECT_LE(fm.horizontalAdvance(line), narrow) << line.toStdString();
    // Too long for the lines it may take: the last line ends with the ellipsis and fits.
    const QStringList cut = pm::WrapCaption(QStringLiteral("a very long name of a quarterly report.txt"), font, narrow, 2);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.back().endsWith(QChar(0x2026))) << cut.back().toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut.back()), narrow);
}
