/*
 * Tests the spin controls: the two built-in arrow bitmaps, TSpinButton (a TUpDown showing them)
 * and TSpinEdit (an editor beside a spin button). The TSpinEdit checks follow its value through
 * each way it can change: arrow clicks, SetValue, typing, limit changes and switches between
 * numbers and items. They also check how its items round-trip through resource data. ShownSpinEdit
 * puts the control on a shown form, so clicks and key presses reach real widgets.
 */
#include "file-manager/components/SpinControls.h"
#include "file-manager/components/SpinPictures.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// The pictures row by row from the top: "#" black, "." light grey.
const char* const upArrow[] = {
    ".........",
    "....#....",
    "...###...",
    "..#####..",
    ".#######.",
    ".#######.",
    ".........",
};

// Drops alpha, so pixels compare with plain 0xRRGGBB constants.
QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A spin edit on a shown form.
struct ShownSpinEdit {
    ShownSpinEdit()
    {
        form.resize(200, 60);
        spin = new TSpinEdit(&form);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void Up() { QTest::mouseClick(spin->Button()->UpButton(), Qt::LeftButton); }
    void Down() { QTest::mouseClick(spin->Button()->DownButton(), Qt::LeftButton); }
    void Type(const QString& keys)
    {
        // The field is cleared first, then each key goes through the editor's own key handling.
        spin->Editor()->clear();
        QTest::keyClicks(spin->Editor(), keys);
    }
    QString Text() const { return spin->Editor()->text(); }

    QWidget form;
    TSpinEdit* spin = nullptr;
};

} // namespace

TEST(SpinPictures, TheTwoBitmapFilesByteForByte)
{
    // The 16 colours expected in each file's palette, in order.
    const QRgb palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                              0xCCCCCC, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Names are looked up regardless of case: SPUP and SpDown here, SpUp in the button test.
    for (const char* name : {"SPUP", "SpDown"}) {
        SCOPED_TRACE(name);
        const QByteArray b = SpinBitmapResource(QString::fromLatin1(name));
        ASSERT_EQ(b.size(), 130);
        const char* d = b.constData();
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 2), 26u);  // header size
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 6), 4u);   // hot spot
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 8), 3u);
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 10), 74u); // bits
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 14), 12u);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 18), 9u);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 20), 7u);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 22), 1u);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 24), 4u);
        for (int i = 0; i < 16; ++i) {
            // Reassembled as 0xRRGGBB to compare with the table.
            const auto* rgb = reinterpret_cast<const uchar*>(d + 26 + 3 * i);  // blue, green, red
            EXPECT_EQ(QRgb(rgb[2] << 16 | rgb[1] << 8 | rgb[0]), palette[i]) << "colour " << i;
        }

        const QImage picture = LoadSpinBitmap(QString::fromLatin1(name));
        ASSERT_EQ(picture.size(), QSize(9, 7));
        const bool down = QByteArray(name).toUpper() == "SPDOWN";
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // The down picture is the up one upside down: row y of SpDown is row 6 - y of
                // upArrow.
                const char expected = upArrow[down ? 6 - y : y][x];
                ASSERT_EQ(Rgb(picture, x, y), expected == '#' ? 0x000000u : 0xCCCCCCu) << x << "," << y;
            }
    }
    // An unknown name gives empty bytes and a null image rather than an error.
    EXPECT_TRUE(SpinBitmapResource(QStringLiteral("SpLeft")).isEmpty());
    EXPECT_TRUE(LoadSpinBitmap(QStringLiteral("SpLeft")).isNull());
}

TEST(SpinButton, ShowsItsPicturesAsPlainBitmapButtons)
{
    TSpinButton button;
    EXPECT_EQ(button.objectName(), QStringLiteral("SpinButton"));
    EXPECT_EQ(button.size(), QSize(20, 25));
    EXPECT_EQ(button.UpGlyph(), LoadSpinBitmap(QStringLiteral("SpUp")));
    EXPECT_EQ(button.DownGlyph(), LoadSpinBitmap(QStringLiteral("SpDown")));
    EXPECT_EQ(button.UpNumGlyphs(), 1);
    EXPECT_EQ(button.DownNumGlyphs(), 1);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    // Only the picture's triangle is black (no drawn arrow besides): 23 pixels, whose
    // single-pixel row is the top one for the upper button, the bottom one for the lower.
    for (TUpDownBtn* b : {button.UpButton(), button.DownButton()}) {
        const QImage shot = b->grab().toImage();
        int black = 0;
        int top = -1, bottom = -1;
        QVector<int> perRow(shot.height());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Rgb(shot, x, y) == 0) {
                    ++black;
                    ++perRow[y];
                    // top keeps the first black row, bottom the last.
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        EXPECT_EQ(black, 23);
        ASSERT_GE(top, 0);
        // The tip row has 1 pixel and the base row 7; rows of 1, 3, 5, 7 and 7 make the 23.
        EXPECT_EQ(perRow[b == button.UpButton() ? top : bottom], 1);
        EXPECT_EQ(perRow[b == button.UpButton() ? bottom : top], 7);
    }

    // On its own it steps as an up-down control.
    QSignalSpy clicks(&button, &TUpDown::OnClick);
    // With Max 2, the third click leaves Position at 2 but still emits OnClick, hence 3 signals.
    button.SetMax(2);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(button.UpButton(), Qt::LeftButton);
    EXPECT_EQ(button.Position(), 2);
    EXPECT_EQ(clicks.count(), 3);
    QTest::mouseClick(button.DownButton(), Qt::LeftButton);
    EXPECT_EQ(button.Position(), 1);
    // The signal's second argument says which button was clicked.
    EXPECT_EQ(clicks.last().at(1).value<TUDBtnType>(), btPrev);
}

TEST(SpinEdit, DefaultsAndLayout)
{
    ShownSpinEdit s;
    TSpinEdit* spin = s.spin;
    EXPECT_EQ(spin->objectName(), QStringLiteral("SpinEdit"));
    EXPECT_EQ(spin->MinValue(), 0);
    EXPECT_EQ(spin->MaxValue(), 100);
    EXPECT_EQ(spin->Increment(), 1);
    EXPECT_EQ(spin->SpinMode(), smNumbers);
    EXPECT_TRUE(spin->EditorEnabled());
    EXPECT_TRUE(spin->Items().isEmpty());
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_TRUE(spin->Editor()->NumbersOnly());
    EXPECT_FALSE(spin->Editor()->ReadOnly());
    EXPECT_EQ(s.Text(), QStringLiteral("0"));

    // The button pair is 12 pixels wide at the right edge; the editor fills the rest.
    EXPECT_EQ(spin->width(), 100);
    // The editor takes the width less the 12-pixel button: 100 leaves 88.
    EXPECT_EQ(spin->Editor()->geometry(), QRect(0, 0, 88, spin->height()));
    EXPECT_EQ(spin->Button()->geometry(), QRect(88, 0, 12, spin->height()));

    spin->resize(150, 30);
    EXPECT_EQ(spin->Editor()->geometry(), QRect(0, 0, 138, 30));
    EXPECT_EQ(spin->Button()->geometry(), QRect(138, 0, 12, 30));
    // Resizing the editor's height resizes the whole control, and the button with it.
    spin->Editor()->resize(138, 40);
    EXPECT_EQ(spin->height(), 40);
    EXPECT_EQ(spin->Editor()->height(), 40);
    EXPECT_EQ(spin->Button()->height(), 40);
}

TEST(SpinEdit, ArrowsStopAtTheLimitsAndStepByOne)
{
    ShownSpinEdit s;
    s.spin->SetIncrement(5);  // read by no step
    s.spin->SetValue(100);
    // At the upper limit an up click leaves 100; down then steps by 1 although Increment is 5.
    s.Up();
    EXPECT_EQ(s.spin->Value(), 100);
    s.Down();
    EXPECT_EQ(s.spin->Value(), 99);
    EXPECT_EQ(s.Text(), QStringLiteral("99"));
    s.spin->SetValue(0);
    s.Down();
    EXPECT_EQ(s.spin->Value(), 0);
    s.Up();
    EXPECT_EQ(s.spin->Value(), 1);

    // Values outside the limits are refused, not clipped.
    s.spin->SetValue(101);
    s.spin->SetValue(-1);
    // Both out-of-range values were refused, so the earlier 1 stays and the text is untouched.
    EXPECT_EQ(s.spin->Value(), 1);
    EXPECT_EQ(s.Text(), QStringLiteral("1"));
}

TEST(SpinEdit, TypedNumbers)
{
    ShownSpinEdit s;
    s.Type(QStringLiteral("150"));
    // A typed 150, past MaxValue, is pulled back to 100 and the text is rewritten.
    EXPECT_EQ(s.spin->Value(), 100);
    EXPECT_EQ(s.Text(), QStringLiteral("100"));
    s.Type(QStringLiteral("007"));
    // Leading zeros go, because the text is rewritten from the value.
    EXPECT_EQ(s.spin->Value(), 7);
    EXPECT_EQ(s.Text(), QStringLiteral("7"));

    // The keyboard types digits only.
    QTest::keyClicks(s.spin->Editor(), QStringLiteral("a-$ "));
    EXPECT_EQ(s.Text(), QStringLiteral("7"));

    // An emptied field is no number: the value stays.
    s.spin->Editor()->clear();
    EXPECT_EQ(s.spin->Value(), 7);
    EXPECT_EQ(s.Text(), QString());

    // Below the limit: the lower limit.
    s.spin->SetMinValue(10);
    s.Type(QStringLiteral("3"));
    // A typed 3, below MinValue 10, becomes 10.
    EXPECT_EQ(s.spin->Value(), 10);
    EXPECT_EQ(s.Text(), QStringLiteral("10"));
}

TEST(SpinEdit, LimitsMovedPastTheValue)
{
    ShownSpinEdit s;
    s.spin->SetValue(80);
    // Lowering MaxValue below the value pulls the value down with it.
    s.spin->SetMaxValue(50);
    EXPECT_EQ(s.spin->Value(), 50);
    EXPECT_EQ(s.Text(), QStringLiteral("50"));
    s.spin->SetMinValue(60);  // above MaxValue: every value is refused
    EXPECT_EQ(s.spin->Value(), 50);
    s.Up();
    s.Down();
    EXPECT_EQ(s.spin->Value(), 50);
    // 55 is refused like every value, but the typed text is left as it is rather than rewritten.
    s.Type(QStringLiteral("55"));
    EXPECT_EQ(s.spin->Value(), 50);
    EXPECT_EQ(s.Text(), QStringLiteral("55"));
}

TEST(SpinEdit, ItemsMode)
{
    ShownSpinEdit s;
    TSpinEdit* spin = s.spin;
    spin->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Value 2 is set while still in numbers mode; switching to items then shows item 2, "c".
    spin->SetValue(2);
    spin->SetSpinMode(smItems);
    EXPECT_EQ(s.Text(), QStringLiteral("c"));
    s.Up();
    // Up at the last item stays at index 2.
    EXPECT_EQ(spin->Value(), 2);
    s.Down();
    EXPECT_EQ(spin->Value(), 1);
    EXPECT_EQ(s.Text(), QStringLiteral("b"));
    // 3 is past the last index, so it is refused.
    spin->SetValue(3);
    EXPECT_EQ(spin->Value(), 1);

    // The number limits bound numbers only.
    spin->SetMinValue(2);
    // MinValue 2 does not move the item index 1.
    EXPECT_EQ(spin->Value(), 1);

    spin->SetValue(2);
    spin->SetItems({QStringLiteral("x")});
    // Shrinking the list below the value moves the value to the last index, 0.
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(s.Text(), QStringLiteral("x"));
    spin->SetItems({});
    // An empty list keeps value 0 and the old text.
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(s.Text(), QStringLiteral("x"));
    s.Up();
    s.Down();
    EXPECT_EQ(spin->Value(), 0);

    // Back to numbers: the value moves into the limits (2 to 100).
    spin->SetSpinMode(smNumbers);
    EXPECT_EQ(spin->Value(), 2);
    EXPECT_EQ(s.Text(), QStringLiteral("2"));

    // A value too large for the items moves to the last one.
    spin->SetItems({QStringLiteral("p"), QStringLiteral("q")});
    spin->SetValue(40);
    spin->SetSpinMode(smItems);
    EXPECT_EQ(spin->Value(), 1);
    EXPECT_EQ(s.Text(), QStringLiteral("q"));
}

TEST(SpinEdit, ReadOnlySwitching)
{
    ShownSpinEdit s;
    TEdit* editor = s.spin->Editor();
    s.spin->SetItems({QStringLiteral("a")});
    struct Step {
        const char* what;
        bool editorEnabled;
        TSpinMode mode;
        bool readOnly;
    };
    // Read-only is on whenever the mode is items or typing is disabled. Each step sets the mode
    // first, then EditorEnabled.
    const Step steps[] = {
        {"numbers", true, smNumbers, false},
        {"items", true, smItems, true},
        {"back to numbers", true, smNumbers, false},
        {"typing disabled", false, smNumbers, true},
        {"items, typing disabled", false, smItems, true},
        {"numbers again, typing disabled", false, smNumbers, true},
        {"typing enabled in items mode", true, smItems, true},
    };
    for (const Step& step : steps) {
        s.spin->SetSpinMode(step.mode);
        s.spin->SetEditorEnabled(step.editorEnabled);
        EXPECT_EQ(editor->ReadOnly(), step.readOnly) << step.what;
        EXPECT_EQ(s.spin->EditorEnabled(), step.editorEnabled) << step.what;
    }
}

TEST(SpinEdit, ItemsStoredInTheFormData)
{
    TSpinEdit spin;
    qor::TResourceStream nothing;
    // With no items, writing succeeds but adds no entry.
    EXPECT_TRUE(spin.WriteResource(nothing));
    EXPECT_TRUE(nothing.Entries().isEmpty());

    const QStringList items = {QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("четыре")};
    spin.SetItems(items);
    qor::TResourceStream stream;
    ASSERT_TRUE(spin.WriteResource(stream));
    ASSERT_EQ(stream.Entries().size(), 1);
    EXPECT_EQ(stream.Entries()[0].name, QStringLiteral("rnSpinEditItems"));
    // Each item is written as UTF-8 followed by CR LF, with one zero byte at the end; an empty
    // item is an empty line.
    EXPECT_EQ(stream.Entries()[0].data, QByteArray("one\r\ntwo\r\n\r\n") + QStringLiteral("четыре").toUtf8()
                                            + QByteArray("\r\n\0", 3));

    TSpinEdit back;
    // The stream goes through Serialize and Parse before each entry is read back.
    for (const qor::TResource& r : qor::TResourceStream::Parse(stream.Serialize()))
        EXPECT_TRUE(back.ReadResource(r.name, r.data));
    EXPECT_EQ(back.Items(), items);

    struct Case {
        const char* what;
        QByteArray data;
        QStringList items;
    };
    // Reading splits at CR LF, a lone LF or a lone CR, stops at the first zero byte, and needs no
    // zero at all; empty data gives no items.
    const Case cases[] = {
        {"no zero byte", QByteArray("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"bytes after the zero", QByteArray("a\r\n\0garbage", 12), {QStringLiteral("a")}},
        {"bare line ends", QByteArray("a\nb\rc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"empty", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        TSpinEdit spinEdit;
        EXPECT_TRUE(spinEdit.ReadResource(QStringLiteral("rnSpinEditItems"), c.data)) << c.what;
        EXPECT_EQ(spinEdit.Items(), c.items) << c.what;
    }
    // A resource of another name is not taken, so ReadResource returns false.
    EXPECT_FALSE(back.ReadResource(QStringLiteral("rnOther"), QByteArray("x")));

    qor::TResourceStream full(4);
    // WriteResource returns false when the stream made with 4 does not take the entry.
    EXPECT_FALSE(spin.WriteResource(full));
}
