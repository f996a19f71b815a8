/*
 * The shutdown dialog: a form with four radio choices whose OK button carries out the checked one.
 * Log out goes through the system action and shows an error box on failure. Restart starts
 * setboot.exe, and turn off and standby go to NuvapShutdown. The constructor lays out the controls
 * with placeholder texts, then ShutdownFormOnCreate puts in the translated texts and refits the
 * labels. QORSHUTDOWNDLG creates the form, runs it modally and destroys it.
 */
#include "dialogs-library/ShutdownDialog.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryCalls.h"
#include "dialogs-library/ServiceForms.h"
#include "dialogs-library/ShellExecute.h"

#include "platform/pm/PmFonts.h"
#include "platform/os/Sessions.h"
#include "platform/os/SystemActions.h"
#include "settings/Translate.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace qordlgs {

using namespace services;

// Set to the form just before ShowModal and reset to null right after it.
TShutdownForm* ShutdownForm = nullptr;

namespace {

QRadioButton* choice(QWidget* parent, const char* name, int bottom)
{
    auto* rb = new QRadioButton(parent);
    rb->setObjectName(QLatin1String(name));
    // Every choice sits 10 pixels in from the group box's left edge, 220 x 20, at the given
    // bottom.
    pm::SetWindowPos(rb, 10, bottom, 220, 20);
    // In the text colour of every live control: grey would tell the user they are disabled.
    return rb;
}

QPushButton* button(QWidget* parent, const char* name, int left)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so pressing a button does not move the default role away from the button
    // set by SetDefaultButton.
    b->setAutoDefault(false);
    pm::SetWindowPos(b, left, 10, 80, 26);
    return b;
}

} // namespace

TShutdownForm::TShutdownForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("ShutdownForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("Shutdown"));
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    // Four choices: the box and what stands above it are one choice higher than with three.
    constexpr int Up = 25;
    // With Up = 25 the client area is 330 x 235.
    SetClientSize(330, 210 + Up);
    pm::SetColor(this, pm::RGBColor(0xDE, 0xDE, 0xDE));
    SetFormFont(this, QStringLiteral("WarpSans"), 9);

    Bevel1 = NewBevel(this, "Bevel1", BevelShape::RaisedBox);
    pm::SetWindowPos(Bevel1, 0, 0, 330, 210 + Up);
    // The raised bevel fills the client area, and every other control is its child.
    pm::SetAlign(Bevel1, pm::alClient);
    Image1 = NewLabel(Bevel1, "Image1", QString(), 41, 166 + Up, 40, 40);
    Image1->setPixmap(StoredPicture(Picture::Emblem));
    // No width is given, so the label fits its placeholder text; AutoSize refits it once the
    // translated text is in.
    qor1 = NewLabel(Bevel1, "qor1", QStringLiteral("QOR"), 85, 162 + Up);
    qor1->setFont(pm::PmFont(QStringLiteral("Helv"), 26));
    version1 = NewLabel(Bevel1, "version1", QStringLiteral("version 0.20"), 221, 170 + Up);
    version1->setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));

    gBox = new QGroupBox(Bevel1);
    gBox->setObjectName(QStringLiteral("gBox"));
    // Bottom-up positions inside the 248 x 125 box: the four choices sit at bottoms 83, 58, 33 and
    // 7, each 25 apart, with log out at the top.
    pm::SetWindowPos(gBox, 42, 50, 248, 100 + Up);
    rbLogout = choice(gBox, "rbLogout", 58 + Up);
    rbShutdown = choice(gBox, "rbShutdown", 58);
    rbRestart = choice(gBox, "rbRestart", 33);
    rbSuspend = choice(gBox, "rbSuspend", 7);
    // Turn off is checked when the dialog opens.
    rbShutdown->setChecked(true);

    bOK = button(Bevel1, "bOK", 120);
    bCancel = button(Bevel1, "bCancel", 210);
    SetDefaultButton(bOK);
    SetCancelButton(bCancel);
    setTabOrder(gBox, bOK);
    setTabOrder(bOK, bCancel);

    connect(bOK, &QPushButton::clicked, this, &TShutdownForm::bOKOnClick);
    connect(bCancel, &QPushButton::clicked, this, &TShutdownForm::bCancelOnClick);

    // Runs last, once every control it sets a text on exists.
    ShutdownFormOnCreate();
}

void TShutdownForm::ShutdownFormOnCreate()
{
    SetBorderStyle(pm::bsStealth);
    qor1->setText(qor::Translate(QStringLiteral("qorShortName"), QStringLiteral("К О Р")));
    version1->setText(qor::Translate(QStringLiteral("qorVersion"), QStringLiteral("версия x.xx")));
    gBox->setTitle(qor::Translate(QStringLiteral("wexLogoutAsk"), QStringLiteral("What do you want to do?")));
    rbLogout->setText(qor::Translate(QStringLiteral("wexLogoutLeave"), QStringLiteral("Log out")));
    rbShutdown->setText(qor::Translate(QStringLiteral("wexLogoutTurnoff"), QStringLiteral("Turn off")));
    rbRestart->setText(qor::Translate(QStringLiteral("wexLogoutRestart"), QStringLiteral("Reboot")));
    rbSuspend->setText(qor::Translate(QStringLiteral("wexLogoutSuspend"), QStringLiteral("Suspend")));
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
    // Translations can differ in length from the placeholders, so both labels are refitted and
    // keep their left and bottom edges.
    AutoSize(qor1);
    AutoSize(version1);
}

void TShutdownForm::bOKOnClick()
{
    // The radio buttons exclude one another, so exactly one branch runs; the last else covers
    // rbSuspend.
    if (rbLogout->isChecked()) {
        // The session asks each program to close, then ends; outside one there is none to leave.
        QString error;
        if (!os2::PerformSystemAction(os2::SystemAction::LogOut, QStringLiteral("QORSHUTDOWNDLG"), &error)) {
            ShowErrorBox(qor::Translate(QStringLiteral("wexLogoutFailed"), QStringLiteral("Cannot log out:")) + u' '
                             + error,
                         qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Error")));
            // A failed log out leaves the dialog open, since the modal result below is never set,
            // so the user can choose again.
            return;
        }
    } else if (rbRestart->isChecked())
        ShellExecuteSession(QStringLiteral("setboot.exe"), QString(), QStringLiteral("/B"), true, os2::SSF_FGBG_BACK,
                            os2::SSF_CONTROL_INVISIBLE, os2::SSF_RELATED_INDEPENDENT);
    else if (rbShutdown->isChecked())
        NuvapShutdown(QStringLiteral("turnoff"));
    else
        // The choice labelled "Suspend" asks for the standby state.
        NuvapShutdown(QStringLiteral("standby"));
    // Reached for every choice except a failed log out; turn off and standby report their own
    // start failures in an error box before this.
    SetModalResult(pm::cmOk);
}

void TShutdownForm::bCancelOnClick()
{
    SetModalResult(pm::cmCancel);
}

} // namespace qordlgs

extern "C" uint16_t QORSHUTDOWNDLG()
{
    return qordlgs::Guarded<uint16_t>(0, [] {
        // The unique_ptr destroys the form when the lambda returns, after ShutdownForm has been
        // reset.
        auto form = std::make_unique<qordlgs::TShutdownForm>();
        qordlgs::ShutdownForm = form.get();
        form->ShowModal();
        qordlgs::ShutdownForm = nullptr;
        return uint16_t(0);
    });
}
