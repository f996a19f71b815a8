/*
 * Tests check how TExplorerButton paints and reacts, by grabbing its picture and sampling pixels:
 * the colour at the middle of each frame edge and at the centre. The button rests flat in its
 * parent's colour. It turns hot, with a raised frame, while the pointer is over it in an active
 * program, and shows a sunken frame while pressed; its hover timer runs only while it is hot. The
 * centre shows the glyph at rest, the up picture when hot and the down picture when pressed, each
 * falling back to the glyph when missing or empty. A second group of tests checks TSpeedButton's
 * caption centring and its accessible name.
 */
#include "controls/tests/BoxesTestSupport.h"

#include "controls/XplorBtn.h"
#include "platform/testing/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::testing;

namespace {

// The parent colour differs from the frame colours, so a ring showing it proves the frame is drawn
// flat.
constexpr QRgb parentColour = 0x336699;
constexpr QRgb red = 0xFF0000;
constexpr QRgb green = 0x00FF00;
constexpr QRgb blue = 0x0000FF;
// Both points are in button coordinates: centre lies inside the default 40×40 button, while x = 70
// lies past its right edge.
const QPoint centre(20, 20);
const QPoint outside(70, 20);   // on the form, right of the button

// The colours of the four edges of a ring `inset` pixels inside the picture.
struct Ring {
    QRgb top, left, bottom, right;
};

// Each edge is sampled at its midpoint, so inset 0 is the outermost ring and inset 1 the next ring
// in. For a 40×40 grab at inset 1, top is pixel (20,1) and right is (38,20). Masking with 0xFFFFFF
// drops the alpha byte so the values compare with the plain RGB constants.
Ring RingAt(const QImage& image, int inset)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 2, inset) & 0xFFFFFF, image.pixel(inset, h / 2) & 0xFFFFFF,
            image.pixel(w / 2, h - 1 - inset) & 0xFFFFFF, image.pixel(w - 1 - inset, h / 2) & 0xFFFFFF};
}

// A raised frame has the light colour top and left and the dark colour bottom and right. A sunken
// frame swaps the two, and a flat frame has one colour on all four edges.
void ExpectRing(const QImage& image, int inset, QRgb topLeft, QRgb bottomRight, const char* what)
{
    const Ring r = RingAt(image, inset);
    EXPECT_EQ(r.top, topLeft) << what;
    EXPECT_EQ(r.left, topLeft) << what;
    EXPECT_EQ(r.bottom, bottomRight) << what;
    EXPECT_EQ(r.right, bottomRight) << what;
}

QRgb GlyphPixel(const QImage& image)
{
    return image.pixel(centre) & 0xFFFFFF;
}

class ExplorerButtonTest : public ::testing::Test {
protected:
    // The glyph shows red at its centre, so GlyphPixel tells which picture is drawn. Leave at the
    // end ensures no pointer left over from an earlier test starts the button hot.
    void SetUp() override
    {
        form.resize(120, 60);
        pm::SetColor(&form, static_cast<pm::TColor>(parentColour));
        button = new TExplorerButton(&form);
        button->move(10, 10);
        button->SetGlyph(PictureOnWhite(12, red));
        ASSERT_TRUE(ShowActive(form));
        Leave();
    }

    // Under X11 the pointer's events arrive a little later than the move is asked for.
    void Hover(TExplorerButton* b = nullptr)
    {
        b = b ? b : button;
        QTest::mouseMove(b, centre);
        // The wait's result is ignored because some tests expect the button never to turn hot
        // (disabled, inactive program). Those tests check Hot themselves.
        static_cast<void>(QTest::qWaitFor([b] { return b->Hot(); }, 300));
    }
    void Leave(TExplorerButton* b = nullptr)
    {
        b = b ? b : button;
        // (115,55) is near the form's bottom-right corner, clear of every button and field the
        // tests place, which reach at most x = 110 and y = 50.
        QTest::mouseMove(&form, QPoint(115, 55));
        static_cast<void>(QTest::qWaitFor([b] { return !b->underMouse(); }, 300));
    }

    QWidget form;
    TExplorerButton* button = nullptr;
};

} // namespace

TEST_F(ExplorerButtonTest, SetupGivesNameSizeAndStoppedTimer)
{
    // The button has no parent, so only construction sets these values: 40×40, no text, and a 50
    // ms hover timer that is not yet running.
    TExplorerButton b;
    EXPECT_EQ(b.objectName(), QStringLiteral("ExplorerButton"));
    EXPECT_TRUE(b.text().isEmpty());
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.HoverTimer()->interval(), 50);
    EXPECT_FALSE(b.HoverTimer()->isActive());
    EXPECT_FALSE(b.Hot());
    EXPECT_FALSE(b.Held());
}

TEST_F(ExplorerButtonTest, RestingHotHeldPressedAndBackDrawnAtTheFrame)
{
    const QImage up = PictureOnWhite(12, green);
    button->SetGlyphUp(&up);
    const QImage down = PictureOnWhite(12, blue);
    button->SetGlyphDown(&down);
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    // At rest, the two outer rings show the parent's colour, so no frame is visible.
    QImage shot = Grab(*button);
    ExpectRing(shot, 0, parentColour, parentColour, "resting");
    ExpectRing(shot, 1, parentColour, parentColour, "resting, inner ring");
    EXPECT_EQ(GlyphPixel(shot), red);
    EXPECT_FALSE(button->HoverTimer()->isActive());

    // Hovering starts the hover timer, raises the frame and replaces the glyph with the up
    // picture.
    Hover();
    EXPECT_TRUE(button->Hot());
    EXPECT_TRUE(button->HoverTimer()->isActive());
    shot = Grab(*button);
    ExpectRing(shot, 0, Rgb(pm::clBtnHighlight), Rgb(pm::clBtnShadow), "hot");
    EXPECT_EQ(GlyphPixel(shot), green);

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button->Held());
    shot = Grab(*button);
    ExpectRing(shot, 0, Rgb(pm::clBtnShadow), Rgb(pm::clBtnHighlight), "pressed");
    EXPECT_EQ(GlyphPixel(shot), blue);

    // Dragged off while held: no longer pressed, still raised.
    QTest::mouseMove(button, outside);
    shot = Grab(*button);
    ExpectRing(shot, 0, Rgb(pm::clBtnHighlight), Rgb(pm::clBtnShadow), "held, dragged off");
    EXPECT_EQ(GlyphPixel(shot), green);

    // A release outside the button emits no click, and the button only returns to rest once the
    // pointer has also left.
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(button->Held());
    Leave();
    EXPECT_FALSE(button->Hot());
    EXPECT_FALSE(button->HoverTimer()->isActive());
    shot = Grab(*button);
    ExpectRing(shot, 0, parentColour, parentColour, "back to resting");
    EXPECT_EQ(GlyphPixel(shot), red);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ExplorerButtonTest, HeldButtonStaysHotUntilReleasedAndTheTimerFindsThePointerGone)
{
    Hover();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QTest::mouseMove(button, outside);
    // The spy is attached after the drag, so every tick it counts happens with the pointer already
    // outside. Two ticks show the timer has looked more than once and still kept the button hot.
    QSignalSpy ticks(button->HoverTimer(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 2; }, kWaitLimitMs));
    EXPECT_TRUE(button->Hot());
    EXPECT_TRUE(button->HoverTimer()->isActive());
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
    Leave();
    EXPECT_FALSE(button->Hot());
}

TEST_F(ExplorerButtonTest, ClickFiresOnRelease)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    Hover();
    // mouseClick presses and releases at the centre. clicked is emitted once, and Held is cleared
    // after the release.
    QTest::mouseClick(button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->Held());
}

// As made, Tab passes the button by. Given a focus policy, Tab reaches it, it shows that it has
// the focus, and Space, Enter and Return press it.
TEST_F(ExplorerButtonTest, WithAFocusPolicyTabReachesItAndKeysPressIt)
{
    // The line edit is the only other widget that takes focus. Tab from it stays on it while the
    // button refuses focus, and wraps to the button once it accepts Tab focus.
    auto* field = new QLineEdit(&form);
    field->setGeometry(60, 10, 50, 20);
    field->show();
    const QImage resting = Grab(*button);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field);

    button->setFocusPolicy(Qt::TabFocus);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    const QImage focused = Grab(*button);
    // The focused picture differs from the resting one, while the frame stays flat and the glyph
    // stays red, so focus is drawn somewhere other than the sampled ring and centre.
    EXPECT_NE(focused, resting);
    EXPECT_EQ(GlyphPixel(focused), red);
    ExpectRing(focused, 0, parentColour, parentColour, "focused, still flat");

    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // Keypad Enter arrives with KeypadModifier. Ctrl+Return and ordinary letters do not press the
    // button.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    } cases[] = {
        {Qt::Key_Space, {}, 1},
        {Qt::Key_Return, {}, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_A, {}, 0},
    };
    for (const auto& c : cases) {
        // The spy keeps counting across cases, so each case checks only the clicks it added.
        const int before = int(clicks.count());
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(clicks.count() - before, c.clicks) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);

    field->setFocus();
    // Once the focus leaves, the picture is again identical to the one grabbed before the button
    // ever had the focus.
    EXPECT_EQ(Grab(*button), resting);
}

TEST_F(ExplorerButtonTest, PictureChoiceFallsBackToGlyph)
{
    // None leaves a picture uncreated. Empty calls the reader, which creates an empty picture. Set
    // assigns a green or blue picture. The table shows that an empty picture falls back to the
    // glyph just as a missing one does.
    enum Kind { None, Empty, Set };
    struct Case {
        Kind up, down;
        QRgb hot, pressed;
    } cases[] = {
        {None, None, red, red},
        {Empty, Empty, red, red},
        {Set, None, green, red},
        {None, Set, red, blue},
        {Set, Set, green, blue},
    };
    for (const Case& c : cases) {
        // A fresh button for each case keeps pictures from one case out of the next. It sits where
        // the field of the keyboard test would be and is deleted at the end of the loop.
        auto* b = new TExplorerButton(&form);
        b->move(60, 10);
        b->SetGlyph(PictureOnWhite(12, red));
        if (c.up == Empty)
            b->GetGlyphUp();
        if (c.up == Set)
            b->GetGlyphUp() = PictureOnWhite(12, green);
        if (c.down == Empty)
            b->GetGlyphDown();
        if (c.down == Set)
            b->GetGlyphDown() = PictureOnWhite(12, blue);
        b->show();
        Hover(b);
        EXPECT_EQ(GlyphPixel(Grab(*b)), c.hot) << int(c.up) << int(c.down);
        QTest::mousePress(b, Qt::LeftButton, {}, centre);
        EXPECT_EQ(GlyphPixel(Grab(*b)), c.pressed) << int(c.up) << int(c.down);
        QTest::mouseRelease(b, Qt::LeftButton, {}, centre);
        // Leave runs before delete so the next case's button does not start under the pointer.
        Leave(b);
        delete b;
    }
}

TEST_F(ExplorerButtonTest, DisabledButtonUnderThePointerStaysFlat)
{
    button->GetGlyphUp() = PictureOnWhite(12, green);
    // A disabled button under the pointer draws neither the raised frame nor the up picture.
    button->setEnabled(false);
    Hover();
    const QImage shot = Grab(*button);
    ExpectRing(shot, 0, parentColour, parentColour, "disabled");
    EXPECT_EQ(GlyphPixel(shot), red);
}

TEST_F(ExplorerButtonTest, InactiveProgramNeitherHighlightsNorStartsTheTimer)
{
    // With no active window, hovering neither makes the button hot nor starts its timer. The form
    // is made active again at the end.
    QApplication::setActiveWindow(nullptr);
    Hover();
    EXPECT_FALSE(button->Hot());
    EXPECT_FALSE(button->HoverTimer()->isActive());
    ExpectRing(Grab(*button), 0, parentColour, parentColour, "inactive");
    ASSERT_TRUE(ShowActive(form));
}

TEST_F(ExplorerButtonTest, HotEndsWhenTheProgramLosesTheFocus)
{
    Hover();
    ASSERT_TRUE(button->Hot());
    // Losing activation ends Hot and stops the timer with no pointer movement at all, which is why
    // the test waits for Hot to clear.
    QApplication::setActiveWindow(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->Hot(); }, qor::testing::kWaitLimitMs));
    EXPECT_FALSE(button->HoverTimer()->isActive());
    ASSERT_TRUE(ShowActive(form));
}

TEST_F(ExplorerButtonTest, GlyphReadersCreateEmptyPicturesAndWritersCopy)
{
    TExplorerButton b;
    // HasGlyphDown is false until the reader is called, and the call itself creates an empty
    // picture.
    EXPECT_FALSE(b.HasGlyphDown());
    EXPECT_TRUE(b.GetGlyphDown().isNull());
    EXPECT_TRUE(b.HasGlyphDown());
    // An empty glyph paints nothing, so the centre shows the button's own colour.
    b.SetGlyph(b.GetGlyphDown());
    EXPECT_EQ(GlyphPixel(Grab(b)), Rgb(pm::ColorOf(&b))) << "an empty glyph shows nothing";

    QImage mine = PictureOnWhite(12, green);
    button->SetGlyphUp(&mine);
    // SetGlyphUp copies the picture: blackening the caller's image afterwards still leaves a green
    // up picture.
    mine.fill(Qt::black);
    Hover();
    EXPECT_EQ(GlyphPixel(Grab(*button)), green);
    // Passing nullptr removes the up picture, so the hot button falls back to the red glyph.
    button->SetGlyphUp(nullptr);
    EXPECT_FALSE(button->HasGlyphUp());
    EXPECT_EQ(GlyphPixel(Grab(*button)), red);
}

TEST_F(ExplorerButtonTest, ButtonWithoutParentDrawsItsFlatFrameInTheDesktopColour)
{
    TExplorerButton b;
    const QImage shot = Grab(b);
    // Without a parent, the flat frame takes the desktop colour clBackGround instead of a parent's
    // colour.
    ExpectRing(shot, 0, Rgb(pm::clBackGround), Rgb(pm::clBackGround), "no parent");
    ExpectRing(shot, 1, Rgb(pm::clBackGround), Rgb(pm::clBackGround), "no parent, inner ring");
}

TEST_F(ExplorerButtonTest, FrameInsetDrawsTheRaisedFrameOnePixelFurtherIn)
{
    // An inset of 1 moves the raised and sunken frames one ring inward and leaves the outer ring
    // in the parent's colour.
    button->SetFrameInset(1);
    Hover();
    QImage shot = Grab(*button);
    ExpectRing(shot, 0, parentColour, parentColour, "outer ring keeps the face");
    ExpectRing(shot, 1, Rgb(pm::clBtnHighlight), Rgb(pm::clBtnShadow), "hot, inset");
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    shot = Grab(*button);
    ExpectRing(shot, 1, Rgb(pm::clBtnShadow), Rgb(pm::clBtnHighlight), "pressed, inset");
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
}

TEST_F(ExplorerButtonTest, FormDataKeepsAllThreePictures)
{
    button->GetGlyphUp() = PictureOnWhite(12, green);
    button->GetGlyphDown() = PictureOnWhite(12, blue);
    TResourceStream stream;
    ASSERT_TRUE(button->WriteResource(stream));
    QStringList names;
    for (const TResource& r : stream.Entries())
        names << r.name;
    // Three resources come out, in this order, one for each picture.
    EXPECT_EQ(names, QStringList({"rnGlyph", "rnGlyphDown", "rnGlyphUp"}));

    TExplorerButton copy;
    // In the round trip through Serialize and Parse, a fresh button reads each resource back.
    // Pixel (6,6) of each 12-pixel picture then shows its colour.
    for (const TResource& r : TResourceStream::Parse(stream.Serialize()))
        EXPECT_TRUE(copy.ReadResource(r.name, r.data)) << r.name.toStdString();
    EXPECT_EQ(copy.Glyph().pixel(6, 6) & 0xFFFFFF, red);
    EXPECT_EQ(copy.GetGlyphUp().pixel(6, 6) & 0xFFFFFF, green);
    EXPECT_EQ(copy.GetGlyphDown().pixel(6, 6) & 0xFFFFFF, blue);

    // A resource of length 0 leaves the picture alone; unknown names are not taken.
    EXPECT_TRUE(copy.ReadResource(QStringLiteral("rnGlyphUp"), QByteArray()));
    EXPECT_EQ(copy.GetGlyphUp().pixel(6, 6) & 0xFFFFFF, green);
    EXPECT_FALSE(copy.ReadResource(QStringLiteral("rnOther"), QByteArray("x")));

    // Writing stops at the first resource the stream refuses.
    TResourceStream full(stream.Entries().at(0).data.size());
    EXPECT_FALSE(button->WriteResource(full));
    EXPECT_EQ(full.Entries().size(), 1);

    // An internal part of another component stores none of its pictures.
    TResourceStream part;
    button->SetInternalPart(true);
    EXPECT_TRUE(button->WriteResource(part));
    EXPECT_TRUE(part.Entries().isEmpty());
}

// The caption is measured once and kept: a new caption or a new font is measured again, so
// that the caption stays centred whatever came before.
TEST(SpeedButtonCaption, StaysCentredAfterEachChangeOfCaptionOrFont)
{
    QWidget form;
    form.resize(260, 60);
    pm::SetColor(&form, static_cast<pm::TColor>(0xFFFFFF));
    auto* button = new TSpeedButton(&form);
    button->setGeometry(0, 0, 260, 60);
    pm::SetPenColor(button, pm::clBlack);
    // A fixed family and pixel size keep the measured caption independent of the system font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    button->setFont(font);

    // The inked columns and rows of the caption in the button's picture.
    const auto ink = [button] {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect box;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const struct {
        const char* caption;
        int pixelSize;
    } steps[] = {
        {"ab", 12},
        {"A much longer caption", 12},  // measured again: wider
        {"A much longer caption", 20},  // a new font: wider and taller
        {"ab", 20},
        {"ab", 12},
    };
    int lastWidth = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.caption) + " at " + std::to_string(s.pixelSize));
        button->SetCaption(QString::fromLatin1(s.caption));
        font.setPixelSize(s.pixelSize);
        button->setFont(font);
        const QRect box = ink();
        ASSERT_FALSE(box.isEmpty());
        // The box centre must lie within 3 pixels of the button's horizontal middle, 130, and
        // within 4 of its vertical middle, 30. The height must lie strictly between half the pixel
        // size and the pixel size plus 4, so 7 to 15 for size 12.
        EXPECT_NEAR(box.center().x(), 130, 3);
        EXPECT_NEAR(box.center().y(), 30, 4);
        EXPECT_GT(box.height(), s.pixelSize / 2);
        EXPECT_LT(box.height(), s.pixelSize + 4);
        // Each step changes either the caption or the font, so the inked width must differ from
        // the step before. A measurement reused from an earlier step would fail here or in the
        // centring checks.
        EXPECT_NE(box.width(), lastWidth);
        lastWidth = box.width();
    }
}

// A screen reader reads a button by what a sighted user reads on it: its caption, or, where
// it shows a picture alone, its hint.
TEST(SpeedButtonName, ThePictureAloneIsNamedByItsHint)
{
    // Each case gives a caption, a hint and the name a screen reader should read. An empty caption
    // means the button shows its picture alone.
    struct Case {
        const char* caption;
        const char* hint;
        const char* name;
    } cases[] = {
        {"", "Copy the marked files", "Copy the marked files"},
        {"Go", "Look the word up", "Go"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        TSpeedButton button;
        button.setToolTip(QString::fromUtf8(c.hint));
        button.SetCaption(QString::fromUtf8(c.caption));
        QAccessibleInterface* readers = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(readers, nullptr);
        EXPECT_EQ(readers->text(QAccessible::Name), QString::fromUtf8(c.name));
        // A hint given after the caption-less picture names it too.
        if (!*c.caption) {
            button.setToolTip(QStringLiteral("Another hint"));
            EXPECT_EQ(readers->text(QAccessible::Name), QStringLiteral("Another hint"));
        }
    }
}
