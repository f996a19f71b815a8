/*
 * Builds the colour dialog: a colour wheel drives a value bar, and each change of the bar repaints
 * the swatch and rewrites the three number fields from the bar's colour. The ordinary constructor
 * sets up the window and then calls CreateComponents; the TDialogBuild constructor sets only the
 * form's window data and creates no controls. RunColorDlg runs a dialog modally and reads the
 * bar's colour only after OK; ExecColorDlg builds one over the main form and destroys it on
 * return.
 */
#include "linked-dialogs/QORColorDlg.h"

#include "controls/ColorWheel.h"
#include "platform/pm/Placement.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <memory>

namespace qor {

namespace {

// The class library's default height of labels and edit fields.
constexpr int DefaultHeight = 20;

// Every label stands at x 250, 30 wide; R, G and B sit at 95, 125 and 155, each 5 below the top of
// its field.
QLabel* NewLabel(QWidget* form, const char* name, const char* caption, int top)
{
    auto* label = new QLabel(QLatin1String(caption), form);
    label->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(label, 250, top, 30, DefaultHeight);
    return label;
}

} // namespace

TQORColorDlg::TQORColorDlg(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("QORColorDlg"));
    SetTextFit(true);
    SetBorderStyle(pm::bsDialog);
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    setFont(DialogFont());
    setWindowTitle(Translate(QStringLiteral("dlgChooseColor"), QStringLiteral("Выберите цвет:")));
    // This is the outer size, frame included; the TDialogBuild constructor sets the client area
    // instead.
    SetOuterSize(370, 272);
    SetPosition(pm::poScreenCenter);
    CreateComponents();
}

TQORColorDlg::TQORColorDlg(QWidget* Owner, TDialogBuild) : pm::TForm(Owner)
{
    // The library's form data: no border icons, the size by the client area.
    setObjectName(QStringLiteral("ColorForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("ColorForm"));
    SetBorderIcons(0);
    SetClientSize(362, 246);
    SetPosition(pm::poScreenCenter);
}

TQORColorDlg::~TQORColorDlg() = default;

void TQORColorDlg::CreateComponents()
{
    COLORWHEEL = new TColorWheel(this);
    COLORWHEEL->setObjectName(QStringLiteral("COLORWHEEL"));
    pm::SetBoundsLeftTop(COLORWHEEL, 16, 16, 160, 160);

    VALUEBAR = new TValueBar(this);
    VALUEBAR->setObjectName(QStringLiteral("VALUEBAR"));
    pm::SetBoundsLeftTop(VALUEBAR, 180, 16, 50, 160);
    // The wheel is tied to the bar, and the bar's changes reach the swatch and the fields through
    // the handler set next.
    COLORWHEEL->SetValueBar(VALUEBAR);
    VALUEBAR->OnChange = [this](QObject* sender) { ValueBarOnChange(sender); };

    SHAPE = new TShape(this);
    SHAPE->setObjectName(QStringLiteral("SHAPE"));
    pm::SetBoundsLeftTop(SHAPE, 250, 16, 90, 60);

    // Not translated.
    LRED = NewLabel(this, "LRED", "R:", 95);
    LGREEN = NewLabel(this, "LGREEN", "G:", 125);
    LBLUE = NewLabel(this, "LBLUE", "B:", 155);

    QLineEdit** const edits[] = {&EDRED, &EDGREEN, &EDBLUE};
    const char* const names[] = {"EDRED", "EDGREEN", "EDBLUE"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(names[i]));
        // The fields stand at tops 90, 120 and 150.
        pm::SetBoundsLeftTop(edit, 280, 90 + 30 * i, 60, DefaultHeight);
        // Numbers only.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        // Each field passes itself to the handler; setText in ValueBarOnChange emits textChanged
        // too, so each change of the bar calls EditOnChange once per field.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditOnChange(edit); });
        *edits[i] = edit;
    }
    // Each field is read by the label beside it.
    LRED->setBuddy(EDRED);
    LGREEN->setBuddy(EDGREEN);
    LBLUE->setBuddy(EDBLUE);
    SHAPE->setAccessibleName(Translate(QStringLiteral("accColorPreview"), QStringLiteral("Выбранный цвет")));

    BEVEL = new TBevel(this);
    BEVEL->setObjectName(QStringLiteral("BEVEL"));
    BEVEL->SetShape(TBevel::bsTopLine);
    pm::SetBoundsLeftTop(BEVEL, 16, 190, 325, 8);

    BOK = new QPushButton(Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    pm::SetBoundsLeftTop(BOK, 170, 205, 80, 28);
    SetButtonModalResult(BOK, pm::cmOk);
    SetDefaultButton(BOK);

    // Escape closes it as Cancel, as every dialog.
    BCANCEL = new QPushButton(Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")), this);
    BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
    pm::SetBoundsLeftTop(BCANCEL, 260, 205, 80, 28);
    SetButtonModalResult(BCANCEL, pm::cmCancel);
    SetCancelButton(BCANCEL);

    // It opens showing the colour OK would give: the swatch and the read-outs as the bar holds it.
    ValueBarOnChange(VALUEBAR);
}

void TQORColorDlg::ValueBarOnChange(QObject*)
{
    // The channels are taken from C as the shifts lay them out: C = 0x123456 gives red 18, green
    // 52 and blue 86.
    const uint32_t C = pm::ColorToRGB(VALUEBAR->SelectedColor());
    SHAPE->SetBrushColor(pm::TColor(C));
    EDRED->setText(QString::number((C >> 16) & 0xFF));
    EDGREEN->setText(QString::number((C >> 8) & 0xFF));
    EDBLUE->setText(QString::number(C & 0xFF));
}

void TQORColorDlg::EditOnChange(QObject*)
{
}

bool RunColorDlg(TQORColorDlg& Dialog, pm::TColor& Color)
{
    bool Result = false;
    if (Dialog.ShowModal() == pm::cmOk) {
        // Only OK writes Color; otherwise it keeps the caller's value and the result stays false.
        Color = Dialog.VALUEBAR->SelectedColor();
        Result = true;
    }
    return Result;
}

bool ExecColorDlg(pm::TColor& Color)
{
    // The dialog is destroyed when the routine returns, after its colour has been read.
    auto dialog = std::make_unique<TQORColorDlg>(ApplicationMainForm());
    return RunColorDlg(*dialog, Color);
}

} // namespace qor
