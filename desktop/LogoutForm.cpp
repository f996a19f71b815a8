/*
 * Builds the logout form in code. A raised bevel covers the form, a lowered frame holds the
 * picture, and a framed question stands above three stacked buttons. A small cancel button sits in
 * the corner. Each showing that is not spontaneous puts in the translated texts. Every button goes
 * through Choose, which records the answer in LogoutChoice and closes the form. Nothing here
 * resets LogoutChoice, so a later showing starts with the previous answer.
 */
#include "desktop/LogoutForm.h"

#include "desktop/FormPictures.h"

#include "controls/XplorBtn.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace wex {

namespace {

qor::TBevel* box(QWidget* parent, const char* name, const QRect& place, qor::TBevel::TBevelStyle style)
{
    auto* bevel = new qor::TBevel(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->SetStyle(style);
    pm::SetBoundsLeftTop(bevel, place.left(), place.top(), place.width(), place.height());
    return bevel;
}

// The three buttons share x 145 and a 190 x 26 size. Their tops of 58, 86 and 114 put them 28
// pixels apart.
QPushButton* logoutButton(QWidget* parent, const QString& caption, const char* name, int top)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(b, 145, top, 190, 26);
    return b;
}

} // namespace

TLogoutForm::TLogoutForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("LogoutForm"));
    SetTextFit(true);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    // No title bar and no sizing border: set before the window first maps, when the window
    // manager reads it.
    SetBorderStyle(pm::bsNone);
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    SetClientSize(385, 167);

    Bevel1 = box(this, "Bevel1", QRect(0, 0, 385, 167), qor::TBevel::bsRaised);
    pm::SetAlign(Bevel1, pm::alClient);
    // The picture is taller than the form: its frame shows what fits.
    Bevel2 = box(this, "Bevel2", QRect(6, 6, 124, 155), qor::TBevel::bsLowered);
    // Parented to the frame, the picture is placed at (2, 2) inside it and clipped by it: 2 + 180
    // = 182 is taller than the frame's 155.
    lnImage1 = new qor::TImage(Bevel2);
    lnImage1->setObjectName(QStringLiteral("lnImage1"));
    // Where the form is fitted to wider fonts the picture keeps its size, in the middle.
    lnImage1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lnImage1->SetPicture(LogoutPicture());
    pm::SetBoundsLeftTop(lnImage1, 2, 2, 120, 180);
    Bevel3 = box(this, "Bevel3", QRect(136, 6, 243, 44), qor::TBevel::bsLowered);
    // The question wraps within its 235 x 38 area inside the third bevel.
    Label1 = new QLabel(QStringLiteral("What would you like to do?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    pm::SetBoundsLeftTop(Label1, 140, 9, 235, 38);

    // These captions differ from the translation fallbacks ("Turn off computer" against "Turn
    // off"), and they are replaced on the first showing.
    bTurnoff = logoutButton(this, QStringLiteral("Turn off computer"), "bTurnoff", 58);
    bSuspend = logoutButton(this, QStringLiteral("Suspend computer"), "bSuspend", 86);
    bStandby = logoutButton(this, QStringLiteral("Standby mode"), "bStandby", 114);
    SetDefaultButton(bTurnoff);

    bCancel = new qor::TExplorerButton(this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->SetGlyph(CancelGlyph());
    // 385 - 33 - 5 = 347 and 167 - 24 - 5 = 138 put the button in the bottom-right corner with a
    // 5-pixel margin.
    pm::SetBoundsLeftTop(bCancel, 385 - 33 - 5, 167 - 24 - 5, 33, 24);
    SetCancelButton(bCancel);

    connect(bCancel, &QAbstractButton::clicked, this, &TLogoutForm::bCancelOnClick);
    connect(bTurnoff, &QAbstractButton::clicked, this, &TLogoutForm::bTurnoffOnClick);
    connect(bSuspend, &QAbstractButton::clicked, this, &TLogoutForm::bSuspendOnClick);
    connect(bStandby, &QAbstractButton::clicked, this, &TLogoutForm::bStandbyOnClick);
}

TLogoutForm::~TLogoutForm() = default;

void TLogoutForm::showEvent(QShowEvent* event)
{
    // The show event of a showing, not the window coming back on the screen.
    if (!event->spontaneous())
        LogoutFormOnShow();
    // The texts are set before the base class handles the show.
    pm::TForm::showEvent(event);
}

void TLogoutForm::LogoutFormOnShow()
{
    Label1->setText(qor::Translate("wexShutdown1", "What would you like to do?"));
    bTurnoff->setText(pm::MnemonicText(qor::Translate("wexShutdown2", "Turn off")));
    bSuspend->setText(pm::MnemonicText(qor::Translate("wexShutdown3", "Suspend")));
    bStandby->setText(pm::MnemonicText(qor::Translate("wexShutdown4", "Standby")));
}

void TLogoutForm::Choose(TLogoutChoice choice)
{
    // The choice is recorded before the form closes, so whoever waits on the close can read it.
    LogoutChoice = choice;
    close();
}

void TLogoutForm::bCancelOnClick()
{
    // Cancel stores 0, the same value the field starts with, so a cancel cannot be told apart from
    // no press at all.
    Choose(lcCancel);
}

void TLogoutForm::bTurnoffOnClick()
{
    Choose(lcTurnOff);
}

void TLogoutForm::bSuspendOnClick()
{
    Choose(lcSuspend);
}

void TLogoutForm::bStandbyOnClick()
{
    Choose(lcStandby);
}

} // namespace wex
