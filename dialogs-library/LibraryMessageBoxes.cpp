/*
 * Builds the message box form by hand at fixed positions and runs it modally for ordinals 2 and 3.
 * runMessageBox creates a fresh TMsgForm on each call and points MsgForm at it for the run. It
 * fills in the caption, text and icon, then shows either Cancel alone, relabelled as OK, or the
 * hidden OK button beside Cancel. The exports turn short strings into QString and pass 0, for the
 * OK box, or 1, for OK/Cancel, to Guarded.
 */
#include "dialogs-library/LibraryMessageBoxes.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/Components.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace qordlgs {

using namespace dialogs;

TMsgForm* MsgForm = nullptr;

TMsgForm::TMsgForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("MsgForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("MsgForm"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    pm::SetColor(this, pm::clDlgWindow);
    SetClientSize(342, 99);

    // Cancel carries cmCancel and is both the default and the cancel button, so Enter, Esc and a
    // click all end a one-button box in the same way.
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetWindowPos(bCancel, 252, 10, 80, 26);
    SetButtonModalResult(bCancel, pm::cmCancel);
    SetDefaultButton(bCancel);
    SetCancelButton(bCancel);

    MsgLab = new QLabel(QStringLiteral("MsgLab"), this);
    MsgLab->setObjectName(QStringLiteral("MsgLab"));
    pm::SetWindowPos(MsgLab, 56, 38, 276, 51);
    MsgLab->setWordWrap(true);
    MsgLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pm::SetColor(MsgLab, pm::clDlgWindow);

    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 10, 48, 40, 40);
    pm::SetColor(pBox, pm::clDlgWindow);
    // pBoxOnPaint reads IconHandle at paint time, so the handle that runMessageBox sets after
    // construction is the one drawn.
    pBox->OnPaint = [this](TPaintBox* sender, pm::TCanvas& canvas, const pm::TRect& rect) {
        pBoxOnPaint(sender, canvas, rect);
    };

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetWindowPos(bOK, 167, 10, 80, 26);
    SetButtonModalResult(bOK, pm::cmOk);
    // OK stays hidden unless runMessageBox asks for two buttons; the tab order after this puts it
    // second.
    bOK->hide();

    setTabOrder(bCancel, bOK);
    MsgFormOnCreate();
}

void TMsgForm::MsgFormOnCreate()
{
    SetBorderStyle(pm::bsStealthDlg);
}

void TMsgForm::pBoxOnPaint(TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect&)
{
    PaintIconBox(canvas, Sender, pm::ColorOf(this), IconHandle);
}

namespace {

enum class Buttons { Ok, OkCancel };

uint16_t runMessageBox(const QString& Text, const QString& Caption, uint32_t Icon, Buttons buttons)
{
    auto form = std::make_unique<TMsgForm>();
    // The previous MsgForm is restored on every way out, including a throw from ShowModal.
    const auto restore = qScopeGuard([outer = MsgForm] { MsgForm = outer; });
    MsgForm = form.get();
    form->setWindowTitle(Caption);
    // The names a message holds show as names are shown everywhere.
    form->MsgLab->setText(os2::ShownText(Text));
    if (buttons == Buttons::Ok) {
        form->bCancel->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    } else {
        form->bOK->setVisible(true);
        form->bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
        form->bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
    }
    // Set before ShowModal, so the first paint already has the icon; 0 draws none.
    form->IconHandle = Icon;
    // The button with the first tab position has the focus, so Enter presses Cancel.
    form->bCancel->setFocus();
    const int result = form->ShowModal();
    // Only an OK/Cancel box closed with cmOk answers 0. Cancel, Esc or the frame give 1, and a
    // one-button box always gives 1 here, which MessageBoxOk drops.
    return buttons == Buttons::OkCancel && result == pm::cmOk ? 0 : 1;
}

} // namespace

uint16_t MessageBoxOk(const QString& Text, const QString& Caption, uint32_t Icon)
{
    // The form's answer is thrown away: with one button there is nothing to choose.
    runMessageBox(Text, Caption, Icon, Buttons::Ok);
    return 0;
}

uint16_t MessageBoxOkCancel(const QString& Text, const QString& Caption, uint32_t Icon)
{
    return runMessageBox(Text, Caption, Icon, Buttons::OkCancel);
}

} // namespace qordlgs

extern "C" uint16_t QORMESSAGEBOXOK(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon)
{
    return qordlgs::Guarded<uint16_t>(0, [&] {
        return qordlgs::MessageBoxOk(qordlgs::FromShort(Text), qordlgs::FromShort(Caption), Icon);
    });
}

extern "C" uint16_t QORMESSAGEBOX(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon)
{
    // 1 is handed to Guarded here, matching the Cancel answer, where the OK box hands it 0.
    return qordlgs::Guarded<uint16_t>(1, [&] {
        return qordlgs::MessageBoxOkCancel(qordlgs::FromShort(Text), qordlgs::FromShort(Caption), Icon);
    });
}
