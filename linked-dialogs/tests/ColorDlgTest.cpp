// The linked colour dialog: picks on the wheel and the bar, OK and Cancel.
#include "linked-dialogs/QORColorDlg.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"

#include "controls/ColorWheel.h"
#include "platform/pm/Geometry.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qor;
using linked_testing::Click;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

// A press and release of the left button at a point in the control's PM coordinates.
void PressAt(QWidget* control, pm::TPoint p)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, pm::QtPoint(control, p));
}

QStringList ReadOuts(const TQORColorDlg* dlg)
{
    return {dlg->EDRED->text(), dlg->EDGREEN->text(), dlg->EDBLUE->text()};
}

// Runs ExecColorDlg from a colour the caller holds, with `act` on the dialog.
bool RunColorDialog(pm::TColor& color, std::function<void(TQORColorDlg*)> act)
{
    ModalScript script;
    script.on(QStringLiteral("QORColorDlg"), [&](pm::TForm* form) {
        auto* dlg = qobject_cast<TQORColorDlg*>(form);
        ASSERT_NE(dlg, nullptr);
        act(dlg);
        if (dlg->isVisible())
            dlg->close();
    });
    const bool ok = ExecColorDlg(color);
    EXPECT_EQ(script.pending(), 0);
    return ok;
}

} // namespace

TEST(LinkedColorDlg, OkWithoutAPickGivesBlackWhateverTheCallerHeld)
{
    linked_testing::HomeDrive home;
    pm::TColor color = 0xFF0000;
    EXPECT_TRUE(RunColorDialog(color, [](TQORColorDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Выберите цвет:"));
        EXPECT_EQ(dlg->size(), dlg->ScaledSize(QSize(370, 272).shrunkBy(pm::TForm::FrameExtent(pm::bsDialog))));
        EXPECT_EQ(dlg->BorderIcons(), unsigned(pm::biSystemMenu | pm::biMinimize));
        EXPECT_EQ(dlg->font(), DialogFont());
        EXPECT_EQ(dlg->BOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(dlg->BCANCEL->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(dlg->LRED->text(), QStringLiteral("R:"));
        // The caller's colour is not shown: the dialog opens as always, showing the colour
        // it holds, the one OK gives.
        EXPECT_EQ(ReadOuts(dlg), (QStringList{"0", "0", "0"}));
        EXPECT_EQ(dlg->SHAPE->BrushColor(), 0);
        EXPECT_EQ(dlg->VALUEBAR->Value(), 0.0);
        EXPECT_EQ(dlg->COLORWHEEL->ValueBar(), dlg->VALUEBAR);
        PressKey(dlg, Qt::Key_Return);
    }));
    EXPECT_EQ(color, 0);
}

TEST(LinkedColorDlg, OnlyOkHandsTheColourBack)
{
    linked_testing::HomeDrive home;
    enum How { CancelButton, Escape, Frame };
    const struct {
        const char* what;
        How how;
    } cases[] = {{"Cancel", CancelButton}, {"Escape", Escape}, {"frame", Frame}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pm::TColor color = 0x123456;
        EXPECT_FALSE(RunColorDialog(color, [&](TQORColorDlg* dlg) {
            PressAt(dlg->COLORWHEEL, {156, 80});
            PressAt(dlg->VALUEBAR, {25, 154});
            if (c.how == CancelButton)
                Click(dlg->BCANCEL);
            else if (c.how == Escape)
                PressKey(dlg, Qt::Key_Escape);
            else
                dlg->close();
            EXPECT_FALSE(dlg->isVisible());
        }));
        EXPECT_EQ(color, 0x123456);
    }
}

TEST(LinkedColorDlg, PureRedFromTheWheelsEdgeAndTheBarsTop)
{
    linked_testing::HomeDrive home;
    pm::TColor color = 0;
    EXPECT_TRUE(RunColorDialog(color, [](TQORColorDlg* dlg) {
        // Just right of the disc, level with its centre: hue 0 at full saturation.
        PressAt(dlg->COLORWHEEL, {156, 80});
        // The top row of the bar's gradient: value 1.
        PressAt(dlg->VALUEBAR, {25, 154});
        EXPECT_EQ(ReadOuts(dlg), (QStringList{"255", "0", "0"}));
        EXPECT_EQ(dlg->SHAPE->BrushColor(), 0xFF0000);
        Click(dlg->BOK);
    }));
    EXPECT_EQ(color, 0xFF0000);
}

TEST(LinkedColorDlg, TheSwatchAndReadOutsAlwaysShowWhatOkWouldReturn)
{
    linked_testing::HomeDrive home;
    pm::TColor color = 0;
    pm::TColor expected = -1;
    EXPECT_TRUE(RunColorDialog(color, [&](TQORColorDlg* dlg) {
        const pm::TPoint wheel[] = {{80, 80}, {40, 120}, {120, 30}, {100, 100}};
        const pm::TPoint bar[] = {{25, 100}, {25, 40}, {25, 154}, {25, 5}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            PressAt(dlg->COLORWHEEL, wheel[i]);
            PressAt(dlg->VALUEBAR, bar[i]);
            const uint32_t c = pm::ColorToRGB(dlg->VALUEBAR->SelectedColor());
            EXPECT_EQ(uint32_t(dlg->SHAPE->BrushColor()), c);
            EXPECT_EQ(ReadOuts(dlg), (QStringList{QString::number(c >> 16), QString::number((c >> 8) & 0xFF),
                                                  QString::number(c & 0xFF)}));
        }
        expected = dlg->VALUEBAR->SelectedColor();
        // Digits typed into a read-out change nothing; other characters are not taken.
        dlg->EDRED->clear();
        QTest::keyClicks(dlg->EDRED, QStringLiteral("x255"));
        EXPECT_EQ(dlg->EDRED->text(), QStringLiteral("255"));
        EXPECT_EQ(dlg->VALUEBAR->SelectedColor(), expected);
        Click(dlg->BOK);
    }));
    EXPECT_EQ(color, expected);
}

// A screen reader reads the R, G and B fields by their labels, and names the preview.
TEST(LinkedColorDlg, FieldsAreReadByTheirLabels)
{
    TQORColorDlg dlg(nullptr);
    const std::pair<QWidget*, QLabel*> fields[] = {{dlg.EDRED, dlg.LRED}, {dlg.EDGREEN, dlg.LGREEN}, {dlg.EDBLUE, dlg.LBLUE}};
    for (const auto& [field, label] : fields) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), label->text());
    }
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(dlg.SHAPE)->text(QAccessible::Name).isEmpty());
}

// By keys alone: Tab reaches the wheel, the bar, the three read-outs and both buttons in
// that order; Up on the wheel gives full saturation at hue 0, Page Up the full value, and
// Space on OK hands the colour back. No mouse event.
TEST(LinkedColorDlg, KeysAlonePickAColourAndPressOk)
{
    linked_testing::HomeDrive home;
    pm::TColor color = 0;
    EXPECT_TRUE(RunColorDialog(color, [](TQORColorDlg* dlg) {
        const QList<QWidget*> order = {dlg->COLORWHEEL, dlg->VALUEBAR, dlg->EDRED, dlg->EDGREEN,
                                       dlg->EDBLUE,     dlg->BOK,      dlg->BCANCEL};
        for (int i = 0; i < 10 && dlg->focusWidget() != dlg->COLORWHEEL; ++i)
            PressKey(dlg, Qt::Key_Tab);
        for (QWidget* stop : order) {
            ASSERT_EQ(dlg->focusWidget(), stop) << stop->objectName().toStdString();
            PressKey(dlg, Qt::Key_Tab);
        }
        ASSERT_EQ(dlg->focusWidget(), dlg->COLORWHEEL) << "the round closes";
        for (int i = 0; i < 20; ++i) {
            PressKey(dlg, Qt::Key_Up);
            PressKey(dlg, Qt::Key_PageUp);
        }
        EXPECT_EQ(ReadOuts(dlg), (QStringList{"255", "0", "0"}));
        for (int i = 0; i < 5; ++i)
            PressKey(dlg, Qt::Key_Tab);
        ASSERT_EQ(dlg->focusWidget(), dlg->BOK);
        PressKey(dlg, Qt::Key_Space);
    }));
    EXPECT_EQ(color, 0xFF0000);
}
