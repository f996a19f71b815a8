// The font dialog: reading and writing font names, emphases and fonts, and what the shown
// dialog offers for the face chosen.
#include "editor/tools/CustomFontDialog.h"

#include "platform/pm/PmFonts.h"
#include "platform/testing/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace editor;

namespace {

// Tests the font dialog through its names of the form size.face.emphasis, its emphasis bitmask,
// its screen-font value and the widgets it exposes. SetFontName fills the name box, the size box
// and the emphasis check boxes, and FontName, Attributes and EditFont read them back, so most
// checks write one way and read another. The shown dialog is checked for the sizes and emphases
// each face offers, and the modal run for how OK and Escape end it. The helper here lists the size
// box's item texts so they can be compared with lists built from plain numbers.
QStringList SizeItems(const TCustomFontDialog& d)
{
    QStringList items;
    for (int i = 0; i < d.SizeBox->count(); ++i)
        items << d.SizeBox->itemText(i);
    return items;
}

QStringList Numbers(std::initializer_list<int> sizes)
{
    QStringList list;
    for (int s : sizes)
        list << QString::number(s);
    return list;
}

} // namespace

TEST(TCustomFontDialog, ReadsBackTheFontNameItWasGiven)
{
    TCustomFontDialog d;
    // A fresh dialog reads as the default size 8 with the default face.
    EXPECT_EQ(d.FontName(), QStringLiteral("8.Helv"));
    d.SetFontName(QStringLiteral("10.Helv.Bold.Italic"));
    EXPECT_EQ(d.NameBox->currentText(), QStringLiteral("Helv"));
    EXPECT_EQ(d.SizeBox->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(d.BoldBox->isChecked());
    EXPECT_TRUE(d.ItalicBox->isChecked());
    // Emphases come back in the dialog's own order, not as written: Bold.Italic reads back as
    // Italic.Bold, and the bitmask agrees.
    EXPECT_EQ(d.FontName(), QStringLiteral("10.Helv.Italic.Bold"));
    EXPECT_EQ(d.Attributes(), unsigned(pm::faItalic | pm::faBold));

    // Each written name and how it reads back: a missing size gives 8, an empty face gives the
    // default face, a size that is no number also gives 8, lowercase emphasis words are taken and
    // written capitalised, and a face name holding a space is kept whole.
    const struct {
        QString written;
        QString read;
    } cases[] = {
        {QStringLiteral("Helv"), QStringLiteral("8.Helv")},
        {QStringLiteral("12."), QStringLiteral("12.Helv")},
        {QStringLiteral("big.Helv"), QStringLiteral("8.Helv")},
        {QString(), QStringLiteral("8.Helv")},
        {QStringLiteral("12.Tms Rmn.bold"), QStringLiteral("12.Tms Rmn.Bold")},
        {QStringLiteral("10.Courier.Underscore.Strikeout.Outline"), QStringLiteral("10.Courier.Outline.Strikeout.Underscore")},
        {QStringLiteral("9.WarpSans Bold"), QStringLiteral("9.WarpSans Bold")},
    };
    for (const auto& c : cases) {
        d.SetFontName(c.written);
        EXPECT_EQ(d.FontName(), c.read) << c.written.toStdString();
    }

    // A face no installed font has leaves name and size as they were.
    d.SetFontName(QStringLiteral("14.Helv"));
    // With Wide the face is unknown, so the earlier size 14 and face stay and no emphasis appears.
    d.SetFontName(QStringLiteral("10.Helv.Wide"));
    EXPECT_EQ(d.FontName(), QStringLiteral("14.Helv"));
    // An unknown face with a known emphasis: size and face stay as they were, but Bold is still
    // taken.
    d.SetFontName(QStringLiteral("10.Nowhere.Bold"));
    EXPECT_EQ(d.FontName(), QStringLiteral("14.Helv.Bold"));
}

TEST(TCustomFontDialog, AttributesAndFonts)
{
    TCustomFontDialog d;
    d.SetFontName(QStringLiteral("10.Helv"));
    // SetAttributes replaces the emphases, and the change shows in both FontName and Attributes.
    d.SetAttributes(pm::faBold | pm::faUnderscore);
    EXPECT_EQ(d.FontName(), QStringLiteral("10.Helv.Bold.Underscore"));
    EXPECT_EQ(d.Attributes(), unsigned(pm::faBold | pm::faUnderscore));

    // The face says bold itself: no suffix, no attribute.
    d.SetFontName(QStringLiteral("9.WarpSans Bold"));
    EXPECT_TRUE(d.BoldBox->isChecked());
    EXPECT_EQ(d.Attributes(), 0u);

    // A size that is no number reads as 0.
    d.SetFontName(QStringLiteral("10.Helv.Italic"));
    // A bad size given to SetFontName falls back to 8, but text typed into the size box that is no
    // number is read as 0.
    d.SizeBox->setEditText(QStringLiteral("big"));
    EXPECT_EQ(d.FontName(), QStringLiteral("0.Helv.Italic"));

    d.SetFontName(QStringLiteral("12.Helv.Italic"));
    // EditFont builds a screen font from the current choice; its Font() carries the italic
    // emphasis into the Qt font.
    const std::optional<TScreenFont> font = d.EditFont();
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->FaceName, QStringLiteral("Helv"));
    EXPECT_EQ(font->PointSize, 12);
    EXPECT_EQ(font->Attributes, unsigned(pm::faItalic));
    EXPECT_TRUE(font->Font().italic());
    d.SetFontName(QStringLiteral("13.Helv")); // a bitmap face in a size it lacks
    EXPECT_FALSE(d.EditFont().has_value());

    // A 20-point screen font with bold set writes back as the name 20.<face>.Bold.
    TScreenFont times = *GetFontFromPointSize(QStringLiteral("Times New Roman"), 20);
    times.Attributes = pm::faBold;
    d.SetEditFont(times);
    EXPECT_EQ(d.FontName(), QStringLiteral("20.Times New Roman.Bold"));
    // An empty font resets the dialog to the system default face at the default screen font's
    // point size, with emphases unchecked.
    d.SetEditFont(std::nullopt);
    EXPECT_EQ(d.FaceText(), SystemDefaultFontName);
    EXPECT_EQ(d.PointSize(), DefaultScreenFont().PointSize);
    EXPECT_FALSE(d.BoldBox->isChecked());
}

TEST(TCustomFontDialog, TheShownDialogOffersWhatTheFaceHas)
{
    TCustomFontDialog d;
    d.SetFontName(QStringLiteral("10.Helv"));
    d.show();
    // Showing the dialog sets its title and makes OK the default button.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select a font"));
    EXPECT_EQ(d.DefaultButton(), d.OKButton);
    // A bitmap face: its own sizes, and no outline emphasis.
    EXPECT_EQ(SizeItems(d), Numbers({8, 10, 12, 14, 18, 24}));
    EXPECT_FALSE(d.OutlineBox->isEnabled());

    // An outline face scales: every even size from 4 to 46.
    d.SetFontName(QStringLiteral("12.Helvetica"));
    // 22 items because the even sizes from 4 to 46 number (46 - 4) / 2 + 1 = 22.
    EXPECT_EQ(SizeItems(d).first(), QStringLiteral("4"));
    EXPECT_EQ(SizeItems(d).last(), QStringLiteral("46"));
    EXPECT_EQ(SizeItems(d).size(), 22);
    EXPECT_TRUE(d.OutlineBox->isEnabled());
    // Changing the face keeps the written size 12 chosen among the new items.
    EXPECT_EQ(d.SizeBox->currentText(), QStringLiteral("12"));

    // Unchecking bold of a face that says bold switches to the plain face.
    d.SetFontName(QStringLiteral("9.WarpSans Bold"));
    EXPECT_TRUE(d.BoldBox->isChecked());
    // A real click on the check box, so the dialog's own toggle handling runs.
    QTest::mouseClick(d.BoldBox, Qt::LeftButton);
    // The face name drops its bold word, and the name reads back with no emphasis.
    EXPECT_EQ(d.FaceText(), QStringLiteral("WarpSans"));
    EXPECT_EQ(d.FontName(), QStringLiteral("9.WarpSans"));

    // The screen's default font: its size, fixed, and no emphasis to choose.
    d.SetFontName(QStringLiteral("30.") + SystemDefaultFontName);
    // Although 30 was written, the default font keeps its own size and the size box is disabled.
    EXPECT_FALSE(d.SizeBox->isEnabled());
    EXPECT_EQ(d.SizeBox->currentText(), QString::number(DefaultScreenFont().PointSize));
    // All five emphasis boxes are disabled; the box text in the message names the one that failed.
    for (QCheckBox* box : {d.ItalicBox, d.BoldBox, d.OutlineBox, d.StrikeoutBox, d.UnderscoreBox})
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    d.hide();
}

TEST(TCustomFontDialog, OkAndCancelEndTheModalRunAndTheChoiceStays)
{
    TCustomFontDialog d;
    d.SetFontName(QStringLiteral("12.Helv"));
    // A zero timer fires once ShowModal's loop is running, so the clicks reach the dialog while it
    // is modal.
    QTimer::singleShot(0, &d, [&d] {
        QTest::mouseClick(d.ItalicBox, Qt::LeftButton);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    // The 5-second timer ends the run with the opposite result, so a dialog that ignores the
    // clicks fails the check instead of hanging the test.
    QTimer::singleShot(5000, &d, [&d] { d.SetModalResult(pm::cmCancel); });
    EXPECT_EQ(d.ShowModal(), pm::cmOk);
    // OK keeps the italic picked during the run.
    EXPECT_EQ(d.FontName(), QStringLiteral("12.Helv.Italic"));

    // Escape in the name box cancels the run.
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(d.NameBox, Qt::Key_Escape); });
    QTimer::singleShot(5000, &d, [&d] { d.SetModalResult(pm::cmOk); });
    EXPECT_EQ(d.ShowModal(), pm::cmCancel);
    // Cancel does not undo the earlier choice: the name is still the one OK confirmed.
    EXPECT_EQ(d.FontName(), QStringLiteral("12.Helv.Italic"));
}
