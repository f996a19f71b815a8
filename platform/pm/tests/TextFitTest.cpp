/*
 * Checks text fitting for forms laid out in design pixels. A dialog that opts in is scaled by the
 * ratio between its design font and the face that draws it. Labels too narrow for their text widen
 * into free room, while pictures, auto-sized labels and check boxes keep or reach their natural
 * size. DesignForm builds each dialog and places its controls in design coordinates before it is
 * shown; showing the form applies the fit, so geometry is compared only after show.
 */
#include "platform/pm/Form.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/TextFit.h"
#include "platform/testing/FormLayoutCheck.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pm;

namespace {

// A dialog laid out in pixels for the design font, as the library's forms are.
struct DesignForm {
    // Passing false builds the same dialog without opting in, as the last test needs.
    explicit DesignForm(bool fit = true)
    {
        form.setFont(PmFont(QStringLiteral("WarpSans"), 9));
        form.SetTextFit(fit);
        form.SetBorderStyle(bsDialog);
        form.SetClientSize(300, 100);
    }
    // Places the label by left and bottom in a 16-pixel-high box; with the 100-high client, a
    // bottom of 60 gives a top of 100 - 60 - 16 = 24, as the unfitted form shows.
    QLabel* label(const QString& text, int left, int bottom, int width, Qt::Alignment align = Qt::AlignLeft)
    {
        auto* l = new QLabel(text, &form);
        l->setAlignment(align | Qt::AlignVCenter);
        SetWindowPos(l, left, bottom, width, 16);
        return l;
    }
    QPushButton* button(int left, int bottom, int width = 80)
    {
        auto* b = new QPushButton(QStringLiteral("OK"), &form);
        SetWindowPos(b, left, bottom, width, 26);
        return b;
    }
    // Faults can only be judged on a shown form, since showing is what applies the fit.
    QStringList shownFaults()
    {
        form.show();
        return qor::testing::LayoutFaults(&form);
    }
    TForm form;
};

} // namespace

TEST(TextFit, DesignFontIsNarrowerThanTheFaceThatStandsForIt)
{
    for (const QFont& font : {PmFont(QStringLiteral("WarpSans"), 9), PmFont(QStringLiteral("WarpSans Bold"), 9),
                              PmFont(QStringLiteral("Helv"), 8)}) {
        const TFontScale scale = FontScale(font);
        EXPECT_GT(scale.x, 1.0) << font.toString().toStdString();
        EXPECT_GE(scale.y, 1.0);
    }
}

TEST(TextFit, ScaledOnceLabelsGrowIntoFreeRoom)
{
    // Texts that fill their design boxes: wider than the boxes with the font in use.
    const QString capacity = QStringLiteral("Capacity: 264212084 Kb");
    struct Case {
        const char* what;
        Qt::Alignment align;
        bool blockLeft;  // a control right before the label
        bool blockRight; // a control right after it
    } cases[] = {
        {"left aligned, room right", Qt::AlignLeft, false, false},
        {"left aligned, room left only", Qt::AlignLeft, false, true},
        {"right aligned, room left", Qt::AlignRight, false, false},
        {"right aligned, room right only", Qt::AlignRight, true, false},
        {"centred, room both sides", Qt::AlignHCenter, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignForm f;
        // Half the text's width makes each box too narrow by design; a left of 100 - width/2 + 50
        // centres the box on x = 150, the middle of the 300-wide form.
        const int width = QFontMetrics(f.form.font()).horizontalAdvance(capacity) / 2;
        QLabel* label = f.label(capacity, 100 - width / 2 + 50, 60, width, c.align);
        // The blocking buttons reach to 2 pixels of the label's edges as placed before show, so
        // any growth has to go to the other side.
        QPushButton* before = c.blockLeft ? f.button(0, 55, label->x() - 2) : nullptr;
        QPushButton* after = c.blockRight ? f.button(label->x() + width + 2, 55, 300 - label->x() - width - 2) : nullptr;
        EXPECT_TRUE(f.shownFaults().isEmpty()) << f.shownFaults().join(u'\n').toStdString();
        EXPECT_EQ(f.form.size(), f.form.ScaledSize(QSize(300, 100)));
        if (before) {
            EXPECT_LE(before->geometry().right(), label->x());
        }
        if (after) {
            EXPECT_GE(after->x(), label->geometry().right());
        }
        // Shown again, nothing is scaled twice.
        const QRect grown = label->geometry();
        // Hiding and showing again must not apply the scale a second time to the grown geometry or
        // to the form.
        f.form.hide();
        f.form.show();
        EXPECT_EQ(label->geometry(), grown);
        EXPECT_EQ(f.form.size(), f.form.ScaledSize(QSize(300, 100)));
    }
}

TEST(TextFit, PicturesAndAutoSizedLabelsKeepTheirSizeNeighboursKeepTouching)
{
    DesignForm f;
    auto* icon = new QLabel(&f.form);
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    icon->setPixmap(picture);
    SetWindowPos(icon, 10, 50, 32, 32);
    auto* box = new QFrame(&f.form); // a square without text: drawn at its own size
    SetWindowPos(box, 250, 50, 40, 40);
    QLabel* autoSized = f.label(QStringLiteral("Name:"), 50, 70, 10);
    autoSized->resize(autoSized->sizeHint());
    QPushButton* ok = f.button(130, 10);
    QPushButton* cancel = f.button(210, 10);
    f.shownFaults();

    EXPECT_EQ(icon->size(), QSize(32, 32));
    // The icon's design centre is 10 + 32 / 2 = 26; only its position scales, within a pixel of
    // rounding.
    EXPECT_NEAR(icon->geometry().center().x(), f.form.ScaledX(26), 1);
    EXPECT_EQ(box->size(), QSize(40, 40));
    EXPECT_EQ(autoSized->size(), autoSized->sizeHint());
    EXPECT_EQ(autoSized->x(), f.form.ScaledX(50));
    // Bottom 10 and height 26 give a design top of 100 - 10 - 26 = 64; OK ends at design 210 where
    // Cancel starts, so once scaled they must still touch.
    EXPECT_EQ(ok->geometry(), f.form.ScaledRect(QRect(130, 100 - 10 - 26, 80, 26)));
    EXPECT_EQ(ok->geometry().right() + 1, cancel->x());
    // Sizes given once the form is shown are design sizes too.
    f.form.SetClientSize(320, 100);
    EXPECT_EQ(f.form.size(), f.form.ScaledSize(QSize(320, 100)));
}

TEST(TextFit, LabelUnderAControlEndsBeforeItAndCheckBoxesGrow)
{
    DesignForm f;
    auto* message = new QLabel(QStringLiteral("Cannot create the folder."), &f.form);
    message->setWordWrap(true);
    // A top of 24 plus a height of 60 ends at 84, past the button's top at 64.
    SetBoundsLeftTop(message, 60, 24, 230, 60); // runs under the button, as the design has it
    QPushButton* ok = f.button(130, 10);
    auto* check = new QCheckBox(QStringLiteral("Использовать авторизацию (рекомендуется)"), &f.form);
    // A 40-pixel box is far too narrow for this long text, so the check box has to grow to its
    // size hint.
    SetBoundsLeftTop(check, 10, 2, 40, 20);
    const QStringList faults = f.shownFaults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_LT(message->geometry().bottom(), ok->y());
    EXPECT_GE(check->width(), check->sizeHint().width());
}

TEST(TextFit, FormsThatDoNotOptInAreLeftAlone)
{
    DesignForm f(false);
    // With fitting on, this label would be widened; here geometry stays as designed and ScaledX is
    // the identity.
    QLabel* label = f.label(QStringLiteral("Capacity: 264212084 Kb"), 10, 60, 60);
    f.form.show();
    EXPECT_EQ(f.form.size(), QSize(300, 100));
    EXPECT_EQ(label->geometry(), QRect(10, 100 - 60 - 16, 60, 16));
    EXPECT_EQ(f.form.ScaledX(100), 100);
}
