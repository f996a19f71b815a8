// One form that places each component of the set, shown offscreen as a program would.
#include "file-manager/components/HintComponents.h"
#include "file-manager/components/SpinControls.h"

#include "controls/SectionBar.h"

#include "platform/pm/Placement.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// Compares with the alpha masked off, over the inclusive area; QRect's right() and bottom() are
// inclusive, hence the <= loops.
int CountColour(const QImage& image, const QRect& area, QRgb rgb)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

} // namespace

TEST(ComponentsForm, ShowsEachComponent)
{
    // The hint origin is application-wide state, so it is set before any hint component is made.
    SetApplicationHintOrigin(hoBelow);
    QWidget form;
    form.setGeometry(100, 300, 320, 160);
    pm::SetColor(&form, pm::clLtGray);

    // A section bar along the top: "Open" with a red picture, "Copy" disabled (its
    // picture checkered), "Delete" with text only.
    QImage red(12, 12, QImage::Format_RGB32);
    red.fill(0xFFFF0000);
    qor::TImageList images;
    images.Add(red);
    auto* bar = new qor::TCoolBar2(&form);
    bar->SetImages(&images);
    for (const char* text : {"Open", "Copy", "Delete"}) {
        qor::TCoolSection2* s = bar->Sections()->Add();
        s->SetText(QString::fromLatin1(text));
        // Sections 0 and 1 use image 0, the red square; section 2 gets -1, meaning no image.
        s->SetImageIndex(s->Index() < 2 ? 0 : -1);
    }
    bar->Sections()->Items(1)->SetDisabled(true);

    auto* spinButton = new TSpinButton(&form);
    pm::SetWindowPos(spinButton, 10, 10, 20, 25);
    auto* spinEdit = new TSpinEdit(&form);
    pm::SetWindowPos(spinEdit, 40, 10, 100, spinEdit->height());
    spinEdit->SetMaxValue(10);

    auto* help = new QPushButton(QStringLiteral("Help"), &form);
    pm::SetWindowPos(help, 160, 10, 60, 25);
    help->setToolTip(QStringLiteral("Shows the help"));
    TBalloonHint hint(&form);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();

    // Each section cell is taken as 61×49 pixels starting at x 0, 62 and 124. The enabled picture
    // shows over 100 of its 144 red pixels, the disabled one's checkered picture between 40 and
    // 100, and the text-only one none.
    EXPECT_GT(CountColour(shot, QRect(0, 0, 61, 49), 0xFF0000), 100) << "the first section's picture";
    const QRect disabled(62, 0, 61, 49);
    const int checkered = CountColour(shot, disabled, 0xFF0000);
    EXPECT_GT(checkered, 40);
    EXPECT_LT(checkered, 100);
    EXPECT_EQ(CountColour(shot, QRect(124, 0, 61, 49), 0xFF0000), 0);

    // Each arrow glyph has 23 black pixels, and nothing else in the spin button is black.
    EXPECT_EQ(CountColour(shot, spinButton->geometry(), 0x000000), 2 * 23) << "the two arrows";

    EXPECT_EQ(spinEdit->Editor()->text(), QStringLiteral("0"));
    QTest::mouseClick(spinEdit->Button()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spinEdit->Editor()->text(), QStringLiteral("1"));

    // The button's hint in a balloon above the pointer.
    const QPoint pos(30, 12);
    // A ToolTip help event sent straight to the button asks for the hint as hovering would.
    QHelpEvent event(QEvent::ToolTip, pos, help->mapToGlobal(pos));
    QApplication::sendEvent(help, &event);
    THintWindow* shown = ShownHintWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<TBalloonHintWindow*>(shown), nullptr);
    EXPECT_EQ(shown->Caption(), QStringLiteral("Shows the help"));
    // ScreenRect is in pm screen coordinates, compared here with the pointer converted the same
    // way.
    EXPECT_EQ(shown->ScreenRect().Bottom, pm::PmScreenPoint(help->mapToGlobal(pos)).y);
}
