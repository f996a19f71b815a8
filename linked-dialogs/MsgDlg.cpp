/*
 * Builds the message box and the one-line prompt as forms with fixed placement, runs each modally
 * and turns its modal result into the caller's answer. ExecMsgDlg, ExecMsgDlgOwnerColor and
 * AskForGoodOwnerColor all go through ShowMsgDlg and differ only in the owner, whether the owner's
 * colour is taken and which button is the default. ReportFailedStart checks a setting first and
 * then uses the coloured box. Each dialog is held in a unique_ptr for one call, so it is destroyed
 * when its routine returns, whatever its owner.
 */
#include "linked-dialogs/MsgDlg.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qor {

namespace {

// Both dialogs take their button captions from these two keys, so one translation renames the
// buttons of the message box and the prompt alike.
QString OkText()
{
    return Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK"));
}

QString CancelText()
{
    return Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена"));
}

QLabel* NewTextLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LABEL1"));
    // Callers' texts are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The form ties the result to the button, so pressing it ends the modal run with that value;
// ShowMsgDlg and ExecPromptDlg compare the run's result against pm::cmOk.
QPushButton* NewButton(pm::TForm* form, const char* name, const QString& text, int result)
{
    auto* button = new QPushButton(text, form);
    button->setObjectName(QLatin1String(name));
    form->SetButtonModalResult(button, result);
    return button;
}

// A button that keeps the platform's button colour when its dialog is recoloured.
void KeepButtonColour(QPushButton* button)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, pm::ToQColor(pm::clBtnFace));
    button->setPalette(p);
}

} // namespace

TMsgDlg::TMsgDlg(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("MsgDlg"));
    SetTextFit(true);
    SetBorderStyle(pm::bsDialog);
    // The outer size includes the frame, whereas the prompt below sets its client area.
    SetOuterSize(352, 125);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("Внимание!"));

    LABEL1 = NewTextLabel(this);
    // The text starts at x 60, which leaves room for the picture placed at x 4 and 32 wide.
    pm::SetBoundsLeftTop(LABEL1, 60, 4, 280, 75);

    // Both buttons follow the dialog's colour: they set none of their own.
    BOK = NewButton(this, "BOK", OkText(), pm::cmOk);
    pm::SetBoundsLeftTop(BOK, 175, 62, 80, 26);
    // Enter closes the box as OK; ShowMsgDlg moves the default to Cancel for AskForGoodOwnerColor.
    SetDefaultButton(BOK);

    BCANCEL = NewButton(this, "BCANCEL", CancelText(), pm::cmCancel);
    pm::SetBoundsLeftTop(BCANCEL, 260, 62, 80, 26);
    SetCancelButton(BCANCEL);

    PIMG = new TImage(this);
    PIMG->setObjectName(QStringLiteral("PIMG"));
    PIMG->SetAutoSize(true);
    pm::SetBoundsLeftTop(PIMG, 4, 12, 32, 32);
}

TPromptDlg::TPromptDlg(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("PromptDlg"));
    SetTextFit(true);
    SetBorderStyle(pm::bsDialog);
    const QMargins frame = FrameExtent(pm::bsDialog);
    // The client width is 300 less the dialog frame's left and right extents, so the window is 300
    // wide outside whatever the frame; the height of 105 is the client area's alone.
    SetClientSize(300 - frame.left() - frame.right(), 105);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("Диалог"));

    LABEL1 = NewTextLabel(this);
    pm::SetBoundsLeftTop(LABEL1, 8, 8, 275, 20);

    EDRESULT = new QLineEdit(this);
    EDRESULT->setObjectName(QStringLiteral("EDRESULT"));
    pm::SetBoundsLeftTop(EDRESULT, 8, 35, 275, 20);

    BOK = NewButton(this, "BOK", OkText(), pm::cmOk);
    pm::SetBoundsLeftTop(BOK, 120, 65, 80, 24);
    SetDefaultButton(BOK);
    // Unlike the message box's buttons, these keep the platform colour if the prompt is ever
    // recoloured.
    KeepButtonColour(BOK);

    BCANCEL = NewButton(this, "BCANCEL", CancelText(), pm::cmCancel);
    pm::SetBoundsLeftTop(BCANCEL, 205, 65, 80, 24);
    SetCancelButton(BCANCEL);
    KeepButtonColour(BCANCEL);
}

namespace {

// The box over Owner, in Owner's colour when `colour` says so; Cancel its default button
// when `cancelByDefault` says so.
uint16_t ShowMsgDlg(QWidget* Owner, const QString& Text, const QString& Caption, const QImage* Glyph, bool colour,
                    bool cancelByDefault = false)
{
    auto dialog = std::make_unique<TMsgDlg>(Owner);
    // Both the default and the focus move to Cancel: with the default alone, Enter or Space typed
    // by habit could still reach OK.
    if (cancelByDefault) {
        dialog->SetDefaultButton(dialog->BCANCEL);
        dialog->BCANCEL->setFocus();
    }
    dialog->setWindowTitle(ShortText(Caption));
    // The box takes the window's colour, and its buttons follow it.
    if (colour && Owner)
        pm::SetColor(dialog.get(), pm::ColorOf(Owner));
    // The names a message holds show as names are shown everywhere.
    dialog->LABEL1->setText(ShortText(os2::ShownText(Text)));
    // The blank lines that set a question apart are not read: the reader starts at its words.
    dialog->LABEL1->setAccessibleName(dialog->LABEL1->text().trimmed());
    if (Glyph && !Glyph->isNull())
        dialog->PIMG->SetPicture(*Glyph);
    // Any other result, including Escape through the cancel button, gives 1.
    return dialog->ShowModal() == pm::cmOk ? 0 : 1;
}

} // namespace

uint16_t ExecMsgDlg(const QString& Text, const QString& Caption, const QImage* Glyph)
{
    return ShowMsgDlg(ApplicationMainForm(), Text, Caption, Glyph, false);
}

uint16_t ExecMsgDlgOwnerColor(QWidget* Owner, const QString& Text, const QString& Caption, const QImage* Glyph)
{
    return ShowMsgDlg(Owner, Text, Caption, Glyph, true);
}

uint16_t AskForGoodOwnerColor(QWidget* Owner, const QString& Text, const QString& Caption, const QImage* Glyph)
{
    return ShowMsgDlg(Owner, Text, Caption, Glyph, true, true);
}

bool ReportFailedStart(QWidget* Owner, const QString& Exe, uint32_t rc, const QImage* Glyph)
{
    // Only the exact value 1 shows the box; any other value, a missing key included, returns false
    // without showing anything.
    if (ReadConfigInt(QStringLiteral("general.cfg"), QStringLiteral("execerrors")) != 1)
        return false;
    // The "\r\n" puts the error code on a line of its own below the program's name; with rc 5 the
    // second line ends in " 5".
    const QString text = Translate(QStringLiteral("dlgRunErrorProgram"), QStringLiteral("Программа:")) + u' '
        + os2::ShownName(Exe) + QStringLiteral("\r\n")
        + Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")) + u' ' + QString::number(rc);
    // What the user answers is ignored: the return only says that the box was shown.
    ExecMsgDlgOwnerColor(Owner, text, Translate(QStringLiteral("dlgRunErrorCaption"), QStringLiteral("Ошибка запуска")),
                         Glyph);
    return true;
}

QString ExecPromptDlg(const QString& Prompt, const QString& Caption)
{
    const QString prompt = ShortText(Prompt);
    const QString caption = ShortText(Caption);
    auto dialog = std::make_unique<TPromptDlg>(ApplicationMainForm());
    dialog->setWindowTitle(caption);
    dialog->LABEL1->setText(prompt);
    // The field takes the focus so typing goes straight into it.
    dialog->EDRESULT->setFocus();
    QString Result;
    // Result stays empty unless OK closed the prompt.
    if (dialog->ShowModal() == pm::cmOk)
        Result = ShortText(dialog->EDRESULT->text());
    return Result;
}

} // namespace qor
