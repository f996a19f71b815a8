#include "linked-dialogs/MsgDlg.h"

#include "platform/pm/Placement.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qor {

namespace {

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
    SetOuterSize(352, 125);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("Внимание!"));

    LABEL1 = NewTextLabel(this);
    pm::SetBoundsLeftTop(LABEL1, 60, 4, 280, 75);

    // Both buttons follow the dialog's colour: they set none of their own.
    BOK = NewButton(this, "BOK", OkText(), pm::cmOk);
    pm::SetBoundsLeftTop(BOK, 175, 62, 80, 26);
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
    KeepButtonColour(BOK);

    BCANCEL = NewButton(this, "BCANCEL", CancelText(), pm::cmCancel);
    pm::SetBoundsLeftTop(BCANCEL, 205, 65, 80, 24);
    SetCancelButton(BCANCEL);
    KeepButtonColour(BCANCEL);
}

uint16_t ExecMsgDlg(const QString& Text, const QString& Caption, const QImage* Glyph)
{
    const QString text = ShortText(Text);
    const QString caption = ShortText(Caption);
    auto dialog = std::make_unique<TMsgDlg>(ApplicationMainForm());
    dialog->setWindowTitle(caption);
    dialog->LABEL1->setText(text);
    if (Glyph && !Glyph->isNull())
        dialog->PIMG->SetPicture(*Glyph);
    uint16_t Result = 1;
    if (dialog->ShowModal() == pm::cmOk)
        Result = 0;
    return Result;
}

QString ExecPromptDlg(const QString& Prompt, const QString& Caption)
{
    const QString prompt = ShortText(Prompt);
    const QString caption = ShortText(Caption);
    auto dialog = std::make_unique<TPromptDlg>(ApplicationMainForm());
    dialog->setWindowTitle(caption);
    dialog->LABEL1->setText(prompt);
    dialog->EDRESULT->setFocus();
    QString Result;
    if (dialog->ShowModal() == pm::cmOk)
        Result = ShortText(dialog->EDRESULT->text());
    return Result;
}

} // namespace qor
