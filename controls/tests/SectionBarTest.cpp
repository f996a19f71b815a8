/*
 * Tests the section bar's defaults, the copying of section settings, and the writing and reading
 * of its per-section "rnCoolHeaders" resource, including damaged data. It also tests SectionLeft
 * and SectionAt geometry, hot tracking with its hover timer, clicks on disabled and unclickable
 * sections, resizing from a section's edge, the choice of picture, and the layout of text and
 * picture. Le32 and Record build the exact expected bytes: a little-endian count followed by one
 * 13-byte record per section. BarOnForm puts three sections on a form with section 1 disabled.
 * Tests that send mouse events call Show first.
 */
#include "controls/SectionBar.h"

#include "controls/FormResources.h"
#include "controls/tests/SectionBarTestSupport.h"
#include "platform/testing/Waiting.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qor;

namespace {

// Four bytes, lowest first; for example Le32(1) is 01 00 00 00.
QByteArray Le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// 4 + 4 + 4 + 1 = 13 bytes: image, hot image and disabled image indexes, then the disabled flag as
// one byte.
QByteArray Record(qint32 image, qint32 hot, qint32 disabledImage, char disabled)
{
    return Le32(image) + Le32(hot) + Le32(disabledImage) + QByteArray(1, disabled);
}

// A bar on a form with the three sections, "Two" disabled.
struct BarOnForm {
    BarOnForm()
    {
        form.resize(300, 80);
        bar = new TCoolBar2(&form);
        qor::testing::AddThreeSections(bar);
        bar->Sections()->Items(1)->SetDisabled(true);
    }
    bool Show()
    {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
    QPoint Over(int section) const { return qor::testing::OverSection(bar, section); }
    // The bar's PM point in its Qt coordinates.
    QPoint At(int x, int y) const { return pm::QtPoint(bar, {x, y}); }
    TCoolSection2* Section(int i) const { return bar->Sections()->Items(i); }

    QWidget form;
    TCoolBar2* bar = nullptr;
};

} // namespace

TEST(SectionBar, NewBarAndSectionDefaults)
{
    QWidget form;
    form.resize(300, 100);
    TCoolBar2 bar(&form);
    EXPECT_EQ(bar.objectName(), QStringLiteral("CoolBar"));
    // The bar is 50 high and sits at the top of its parent across the parent's full 300-pixel
    // width.
    EXPECT_EQ(bar.height(), 50);
    EXPECT_EQ(bar.y(), 0);
    EXPECT_EQ(bar.width(), 300);  // aligned to the top of its parent
    EXPECT_EQ(bar.Spacing(), 1);
    EXPECT_EQ(bar.BevelWidth(), 1);
    EXPECT_TRUE(bar.Flat());
    EXPECT_EQ(bar.HotColor(), 0x0000FF);
    EXPECT_EQ(bar.HotSection(), nullptr);
    // The hover timer ticks every 50 ms but does not run until a section becomes hot.
    EXPECT_EQ(bar.HoverTimer()->interval(), 50);
    EXPECT_FALSE(bar.HoverTimer()->isActive());
    EXPECT_EQ(bar.Sections()->Count(), 0);

    const TCoolSection2* s = bar.Sections()->Add();
    EXPECT_EQ(s->Width(), 60);
    EXPECT_EQ(s->Alignment(), taCenter);
    EXPECT_FALSE(s->AllowSize());
    EXPECT_TRUE(s->AllowClick());
    EXPECT_EQ(s->ImageIndex(), -1);
    EXPECT_EQ(s->HotImageIndex(), -1);
    EXPECT_EQ(s->DisabledImageIndex(), -1);
    EXPECT_FALSE(s->Disabled());
}

TEST(SectionBar, AssignCopiesTheOwnFieldsFromAnotherCoolSection)
{
    TCoolBar2 bar;
    TCoolSection2* source = bar.Sections()->Add();
    source->SetText(QStringLiteral("Source"));
    source->SetWidth(80);
    source->SetImageIndex(1);
    source->SetHotImageIndex(2);
    source->SetDisabledImageIndex(3);
    source->SetDisabled(true);
    TCoolSection2* copy = bar.Sections()->Add();
    // From another cool section, the text, width, all three image indexes and the disabled flag
    // all come across.
    copy->Assign(*source);
    EXPECT_EQ(copy->Text(), QStringLiteral("Source"));
    EXPECT_EQ(copy->Width(), 80);
    EXPECT_EQ(copy->ImageIndex(), 1);
    EXPECT_EQ(copy->HotImageIndex(), 2);
    EXPECT_EQ(copy->DisabledImageIndex(), 3);
    EXPECT_TRUE(copy->Disabled());

    // From a plain header section only the header's settings come.
    THeaderControl header;
    THeaderSection* plain = header.Sections()->Add();
    plain->SetText(QStringLiteral("Plain"));
    copy->Assign(*plain);
    EXPECT_EQ(copy->Text(), QStringLiteral("Plain"));
    // 100 is the plain section's width. The image index and disabled flag keep their earlier
    // values because a plain header section has none of them.
    EXPECT_EQ(copy->Width(), 100);
    EXPECT_EQ(copy->ImageIndex(), 1);
    EXPECT_TRUE(copy->Disabled());
}

TEST(SectionBar, CoolHeadersForOneAndThreeSectionsReadBack)
{
    TCoolBar2 one;
    TCoolSection2* only = one.Sections()->Add();
    only->SetText(QStringLiteral("Only"));
    only->SetImageIndex(2);
    only->SetHotImageIndex(5);
    only->SetDisabled(true);
    TResourceStream stream;
    // The plain headers are written first, then the cool headers.
    ASSERT_TRUE(one.WriteResource(stream));
    ASSERT_EQ(stream.Entries().size(), 2);
    EXPECT_EQ(stream.Entries()[0].name, QStringLiteral("rnHeaders"));
    EXPECT_EQ(stream.Entries()[1].name, QStringLiteral("rnCoolHeaders"));
    // A count of 1, then image 2, hot image 5, no disabled image (-1) and disabled 1.
    EXPECT_EQ(stream.Entries()[1].data, Le32(1) + Record(2, 5, -1, 1));

    TCoolBar2 three;
    for (int i = 0; i < 3; ++i) {
        TCoolSection2* s = three.Sections()->Add();
        s->SetText(QStringLiteral("Section %1").arg(i));
        s->SetWidth(50 + i);
        s->SetImageIndex(i);
        s->SetHotImageIndex(10 + i);
        s->SetDisabledImageIndex(i == 1 ? 20 : -1);
        s->SetDisabled(i == 2);
    }
    TResourceStream stream3;
    ASSERT_TRUE(three.WriteResource(stream3));
    ASSERT_EQ(stream3.Entries().size(), 2);
    EXPECT_EQ(stream3.Entries()[1].data,
              Le32(3) + Record(0, 10, -1, 0) + Record(1, 11, 20, 0) + Record(2, 12, -1, 1));

    // Read back in the stored order: the sections, then their own fields.
    TCoolBar2 back;
    // Entries are read back in their stored order, so "rnHeaders" creates the sections before
    // "rnCoolHeaders" fills in their own fields.
    for (const TResource& r : TResourceStream::Parse(stream3.Serialize()))
        EXPECT_TRUE(back.ReadResource(r.name, r.data)) << r.name.toStdString();
    ASSERT_EQ(back.Sections()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TCoolSection2* s = back.Sections()->Items(i);
        EXPECT_EQ(s->Text(), QStringLiteral("Section %1").arg(i));
        EXPECT_EQ(s->Width(), 50 + i);
        EXPECT_EQ(s->Alignment(), taCenter);
        EXPECT_FALSE(s->AllowSize());
        EXPECT_EQ(s->ImageIndex(), i);
        EXPECT_EQ(s->HotImageIndex(), 10 + i);
        EXPECT_EQ(s->DisabledImageIndex(), i == 1 ? 20 : -1);
        EXPECT_EQ(s->Disabled(), i == 2);
    }
    // A name the bar does not know is refused.
    EXPECT_FALSE(back.ReadResource(QStringLiteral("rnGlyph"), QByteArray()));
}

TEST(SectionBar, CoolHeadersWrittenOnlyAfterTheSectionsAndOnlyWithSections)
{
    TCoolBar2 empty;
    TResourceStream nothing;
    // With no sections, writing succeeds and adds no entry.
    EXPECT_TRUE(empty.WriteResource(nothing));
    EXPECT_TRUE(nothing.Entries().isEmpty());

    TCoolBar2 bar;
    bar.Sections()->Add()->SetText(QStringLiteral("A rather long section text"));
    TResourceStream full(8);  // takes neither resource
    // Writing fails and leaves no partial entry behind.
    EXPECT_FALSE(bar.WriteResource(full));
    EXPECT_TRUE(full.Entries().isEmpty());
}

TEST(SectionBar, DamagedCoolHeadersNeverReadOrWritePastEitherEnd)
{
    struct Case {
        const char* what;
        QByteArray data;
        int expectedImage[2];  // ImageIndex of the two sections afterwards
    };
    // Each case starts from two fresh sections with ImageIndex -1, not disabled. A record applied
    // to a section sets its index to 7 or 8 and disables it, so -1 afterwards means the section
    // was left alone. Extra records are ignored. A count larger than the data stops after the last
    // whole record. A negative count, fewer than four bytes, or no data changes nothing.
    // ReadResource still returns true and the section count stays 2.
    const QByteArray two = Record(7, 7, 7, 1) + Record(8, 8, 8, 1);
    const Case cases[] = {
        {"more records than sections", Le32(5) + two + Record(9, 9, 9, 1) + Record(9, 9, 9, 1) + Record(9, 9, 9, 1),
         {7, 8}},
        {"a count beyond the data", Le32(3) + Record(7, 7, 7, 1) + QByteArray(5, '\x55'), {7, -1}},
        {"a negative count", Le32(-1) + two, {-1, -1}},
        {"a huge count", Le32(0x7FFFFFFF) + Record(7, 7, 7, 1), {7, -1}},
        {"no whole count", QByteArray("\x02\x00", 2), {-1, -1}},
        {"nothing", QByteArray(), {-1, -1}},
    };
    for (const Case& c : cases) {
        TCoolBar2 bar;
        bar.Sections()->Add();
        bar.Sections()->Add();
        EXPECT_TRUE(bar.ReadResource(QStringLiteral("rnCoolHeaders"), c.data)) << c.what;
        ASSERT_EQ(bar.Sections()->Count(), 2) << c.what;
        for (int i = 0; i < 2; ++i) {
            const TCoolSection2* s = bar.Sections()->Items(i);
            EXPECT_EQ(s->ImageIndex(), c.expectedImage[i]) << c.what << " section " << i;
            EXPECT_EQ(s->Disabled(), c.expectedImage[i] != -1) << c.what << " section " << i;
        }
    }
}

TEST(SectionBar, SectionLeftsAndSectionAtTheEdges)
{
    BarOnForm f;
    TCoolBar2* bar = f.bar;
    const int h = bar->height();
    // Section 0 is 60 wide and spacing 1 leaves a 2-pixel gap, so section 1 starts at 62. It is 40
    // wide (62 to 102), so section 2 starts at 104.
    EXPECT_EQ(bar->SectionLeft(f.Section(0)), 0);
    EXPECT_EQ(bar->SectionLeft(f.Section(1)), 62);
    EXPECT_EQ(bar->SectionLeft(f.Section(2)), 104);

    struct Probe {
        int x, y, section;  // -1: none
    };
    const Probe probes[] = {
        {1, 20, -1}, {2, 20, 0}, {58, 20, 0}, {59, 20, -1},  // x strictly inside left + 1 .. right - 1
        {60, 20, -1}, {61, 20, -1}, {63, 20, -1}, {64, 20, 1}, {100, 20, 1}, {101, 20, -1},
        {106, 20, 2}, {152, 20, 2}, {153, 20, -1}, {250, 20, -1},
        {30, 1, -1}, {30, 2, 0}, {30, h - 2, 0}, {30, h - 1, -1},  // y strictly inside 1 .. height - 1
    };
    for (const Probe& p : probes) {
        const THeaderSection* expected = p.section < 0 ? nullptr : f.Section(p.section);
        EXPECT_EQ(bar->SectionAt(p.x, p.y), expected) << p.x << "," << p.y;
    }

    bar->SetSpacing(5);
    // The gap is spacing + 1, so spacing 5 gives 0 + 60 + 6 + 40 + 6 = 112.
    EXPECT_EQ(bar->SectionLeft(f.Section(2)), 0 + 60 + 6 + 40 + 6);
}

TEST(SectionBar, HotTrackingSkipsDisabledSectionsAndEndsWithTheTimer)
{
    BarOnForm f;
    ASSERT_TRUE(f.Show());
    TCoolBar2* bar = f.bar;

    // On a flat bar, hovering makes the section hot and starts the hover timer.
    QTest::mouseMove(bar, f.Over(0));
    EXPECT_EQ(bar->HotSection(), f.Section(0));
    EXPECT_TRUE(bar->HoverTimer()->isActive());

    // Straight onto the disabled section: the first stays hot.
    QTest::mouseMove(bar, f.Over(1));
    EXPECT_EQ(bar->HotSection(), f.Section(0));

    QTest::mouseMove(bar, f.Over(2));
    EXPECT_EQ(bar->HotSection(), f.Section(2));

    // Between sections nothing is hot.
    QTest::mouseMove(bar, f.At(102, 20));
    EXPECT_EQ(bar->HotSection(), nullptr);

    // The pointer leaves the bar: the timer clears the hot section and stops.
    QTest::mouseMove(bar, f.Over(0));
    ASSERT_EQ(bar->HotSection(), f.Section(0));
    QTest::mouseMove(&f.form, QPoint(150, 70));
    // Waits up to the test wait limit for a timer tick to find the pointer gone.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->HotSection() == nullptr; }, qor::testing::kWaitLimitMs));
    EXPECT_FALSE(bar->HoverTimer()->isActive());
}

TEST(SectionBar, BarThatIsNotFlatStaysHotAfterThePointerLeaves)
{
    BarOnForm f;
    // When the bar is not flat, the timer never starts, so nothing clears the hot section.
    f.bar->SetFlat(false);
    ASSERT_TRUE(f.Show());
    QTest::mouseMove(f.bar, f.Over(2));
    EXPECT_EQ(f.bar->HotSection(), f.Section(2));
    EXPECT_FALSE(f.bar->HoverTimer()->isActive());
    QTest::mouseMove(&f.form, QPoint(150, 70));
    // Waits until Qt no longer sees the pointer over the bar before checking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.bar->underMouse(); }, qor::testing::kWaitLimitMs));
    EXPECT_EQ(f.bar->HotSection(), f.Section(2));
}

TEST(SectionBar, DisabledSectionsTakeNoClicksNorDoubleClicks)
{
    BarOnForm f;
    ASSERT_TRUE(f.Show());
    QSignalSpy clicks(f.bar, &THeaderControl::OnSectionClick);
    QSignalSpy doubleClicks(f.bar, &THeaderControl::OnDblClick);
    QSignalSpy downs(f.bar, &THeaderControl::OnMouseDown);

    // Clicking disabled section 1 sends no section click.
    QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.Over(1));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(downs.count(), 1);  // the control's own event still fires, once
    QTest::mouseDClick(f.bar, Qt::LeftButton, {}, f.Over(1));
    EXPECT_EQ(doubleClicks.count(), 0);
    // A double click in the gap between sections is ignored too.
    QTest::mouseDClick(f.bar, Qt::LeftButton, {}, f.At(102, 20));  // between sections
    EXPECT_EQ(doubleClicks.count(), 0);

    // The press records the pressed section. The release sends the click, with the section as the
    // signal's second argument, and clears it.
    QTest::mousePress(f.bar, Qt::LeftButton, {}, f.Over(0));
    EXPECT_EQ(f.bar->PressedSection(), f.Section(0));
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, f.Over(0));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).value<THeaderSection*>(), f.Section(0));
    EXPECT_EQ(f.bar->PressedSection(), nullptr);
    // The test's double click comes without its release.
    QTest::mouseDClick(f.bar, Qt::LeftButton, {}, f.Over(2));
    EXPECT_EQ(doubleClicks.count(), 1);
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, f.Over(2));

    // Sections that do not allow clicks take none either.
    f.Section(2)->SetAllowClick(false);
    const int before = clicks.count();
    QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.Over(2));
    QTest::mouseDClick(f.bar, Qt::LeftButton, {}, f.Over(2));
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, f.Over(2));
    EXPECT_EQ(clicks.count(), before);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST(SectionBar, PressNearASizableRightEdgeResizes)
{
    BarOnForm f;
    // Even a disabled section is resized from its edge.
    f.Section(1)->SetAllowSize(true);
    ASSERT_TRUE(f.Show());
    QSignalSpy resized(f.bar, &THeaderControl::OnSectionResize);
    QSignalSpy clicks(f.bar, &THeaderControl::OnSectionClick);

    // Section 1 runs from 62 to 102; its edge takes presses at 101 to 103, at any height.
    QTest::mousePress(f.bar, Qt::LeftButton, {}, f.At(103, 1));
    QTest::mouseMove(f.bar, f.At(120, 20));
    EXPECT_EQ(f.Section(1)->Width(), 58);
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, f.At(120, 20));
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.bar->SectionLeft(f.Section(2)), 62 + 58 + 2);

    // Section 0 does not allow sizing: a press at its edge does nothing.
    QTest::mousePress(f.bar, Qt::LeftButton, {}, f.At(60, 20));
    QTest::mouseMove(f.bar, f.At(80, 20));
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, f.At(80, 20));
    EXPECT_EQ(f.Section(0)->Width(), 60);
    EXPECT_EQ(resized.count(), 1);
}

TEST(SectionBar, PictureChoice)
{
    // A 4 by 4 opaque picture of one colour.
    const auto solid = [](QRgb rgb) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(rgb | 0xFF000000u);
        return image;
    };
    TImageList images;
    images.Add(solid(0xFF0000), solid(0xFFFFFF));  // 0: red, with a mask
    images.Add(solid(0x00FF00));                   // 1: green
    images.Add(solid(0x0000FF));                   // 2: blue
    images.Add(QImage());                          // 3: empty
    TImageList none;

    TCoolBar2 bar;
    TCoolSection2* s = bar.Sections()->Add();
    struct Case {
        const char* what;
        const TImageList* list;
        int image, hot, disabledImage;
        bool enabled, hotNow;
        QRgb expected;  // the picture's colour; 0: no picture
        bool checkered;
    };
    // A hot picture is used only when enabled and valid. When disabled, a valid disabled picture
    // wins even while hot. With no disabled index, the normal picture is used with the
    // checkerboard. With an empty disabled picture, the normal picture is used without it. An
    // invalid or empty normal picture gives nothing.
    const Case cases[] = {
        {"no image list", nullptr, 0, 1, 2, true, true, 0, false},
        {"an empty image list", &none, 0, 1, 2, true, true, 0, false},
        {"resting", &images, 0, 1, 2, true, false, 0xFF0000, false},
        {"hot", &images, 0, 1, 2, true, true, 0x00FF00, false},
        {"hot without a valid hot picture", &images, 0, 9, 2, true, true, 0xFF0000, false},
        {"disabled", &images, 0, 1, 2, false, false, 0x0000FF, false},
        {"disabled and hot", &images, 0, 1, 2, false, true, 0x0000FF, false},
        {"disabled without its own picture", &images, 0, 1, -1, false, false, 0xFF0000, true},
        {"disabled with an empty picture", &images, 0, 1, 3, false, false, 0xFF0000, false},
        {"disabled with no valid index", &images, 4, 1, -1, false, false, 0, false},
        {"an empty picture", &images, 3, -1, -1, true, false, 0, false},
    };
    for (const Case& c : cases) {
        s->SetImageIndex(c.image);
        s->SetHotImageIndex(c.hot);
        s->SetDisabledImageIndex(c.disabledImage);
        const TSectionPicture p = ChooseSectionPicture(c.list, *s, c.enabled, c.hotNow);
        if (c.expected == 0) {
            EXPECT_TRUE(p.picture.isNull()) << c.what;
            EXPECT_TRUE(p.mask.isNull()) << c.what;
            continue;
        }
        ASSERT_FALSE(p.picture.isNull()) << c.what;
        // (0, 0) from the lower-left pixel is even, (1, 0) odd.
        const QRgb lowerLeft = p.picture.pixel(0, 3) & 0xFFFFFF;
        const QRgb nextToIt = p.picture.pixel(1, 3) & 0xFFFFFF;
        EXPECT_EQ(nextToIt, c.expected) << c.what;
        EXPECT_EQ(lowerLeft, c.checkered ? 0u : c.expected) << c.what;
        EXPECT_EQ(p.picture.pixel(1, 2) & 0xFFFFFF, c.checkered ? 0u : c.expected) << c.what;
        if (c.checkered) {
            EXPECT_EQ(p.mask.pixel(0, 3) & 0xFFFFFF, 0u) << c.what;
            EXPECT_EQ(p.mask.pixel(1, 3) & 0xFFFFFF, 0xFFFFFFu) << c.what;
        }
    }
}

TEST(SectionBar, ImageListGoneClearsTheLink)
{
    TCoolBar2 bar;
    auto images = std::make_unique<TImageList>();
    bar.SetImages(images.get());
    EXPECT_EQ(bar.Images(), images.get());
    // Deleting the image list clears the bar's link to it, so no dangling pointer is left.
    images.reset();
    EXPECT_EQ(bar.Images(), nullptr);
}

TEST(SectionBar, TextAndPicturePositions)
{
    const pm::TRect rc{10, 1, 69, 49};  // 59 by 48 between the edges
    const QSize text(20, 12);
    const QSize picture(16, 16);
    const QSize none(0, 0);
    struct Case {
        const char* what;
        TAlignment alignment;
        QSize text, picture;
        bool pressed;
        pm::TPoint textAt, pictureAt;
    };
    // Without a picture, alignment makes no difference: x = 10 + (59 - 20) / 2 = 29 and y = 1 +
    // (48 - 12) / 2 = 19. Centred with a picture, text, a 3-pixel gap and the picture total 31
    // high. The text goes at y = 1 + (48 - 31) / 2 = 9 and the picture at 9 + 12 + 3 = 24, with
    // the picture x at 10 + (59 - 16) / 2 = 31. Pressing moves the text one pixel right and down.
    // A text wider than the section starts 3 pixels in, at 13.
    const Case cases[] = {
        {"left, no picture", taLeftJustify, text, none, false, {29, 19}, {}},
        {"right, no picture", taRightJustify, text, none, false, {29, 19}, {}},
        {"centre, no picture", taCenter, text, none, false, {29, 19}, {}},
        {"left: picture right of the text", taLeftJustify, text, picture, false, {20, 19}, {42, 19}},
        {"right: picture left of the text", taRightJustify, text, picture, false, {36, 19}, {17, 19}},
        {"centre: picture above the text", taCenter, text, picture, false, {29, 9}, {31, 24}},
        {"centre, pressed", taCenter, text, picture, true, {30, 8}, {32, 23}},
        {"left, pressed", taLeftJustify, text, picture, true, {21, 18}, {42, 19}},
        {"a text wider than the section", taCenter, QSize(100, 12), none, false, {13, 19}, {}},
        {"a picture taller than the section", taCenter, text, QSize(16, 60), false, {29, 4}, {31, 19}},
        {"no text", taLeftJustify, none, picture, false, {30, 25}, {32, 25}},
    };
    for (const Case& c : cases) {
        const TSectionLayout at = LayOutSection(rc, c.alignment, c.text, c.picture, c.pressed);
        EXPECT_EQ(at.text, c.textAt) << c.what << ": text at " << at.text.x << "," << at.text.y;
        // With no picture, the returned picture position is not checked.
        if (!c.picture.isEmpty()) {
            EXPECT_EQ(at.picture, c.pictureAt) << c.what << ": picture at " << at.picture.x << "," << at.picture.y;
        }
    }
}
