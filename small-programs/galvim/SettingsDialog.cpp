#include "small-programs/galvim/SettingsDialog.h"

#include "small-programs/galvim/ButtonPictures.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace galvim {

namespace {

constexpr pm::TColor captionBackground = 206; // dark blue
constexpr int rowHeight = 37;

QLineEdit* field(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFrame(false);
    pm::SetBoundsLeftTop(edit, left, top, width, 22);
    return edit;
}

QFrame* bevel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pm::SetBoundsLeftTop(frame, left, top, width, height);
    frame->lower();
    return frame;
}

qor::TExplorerButton* picture(QWidget* parent, const char* name, TButtonPicture which, int top)
{
    auto* button = new qor::TExplorerButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetFrameInset(1);
    button->SetGlyph(ButtonPicture(which));
    pm::SetBoundsLeftTop(button, 12, top, 34, 34);
    return button;
}

} // namespace

TSettForm::TSettForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("SettForm"));
    setWindowTitle(QStringLiteral("Settings"));
    SetBorderStyle(pm::bsStealthDlg);
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetClientSize(444, 310);

    const TInterfaceTexts defaults = SettingsDefaults();
    edForm = field(this, "edForm", defaults[tlCaption], 8, 8, 428);
    pm::SetColor(edForm, captionBackground);
    pm::SetPenColor(edForm, pm::clWhite);

    // The six button hints, each beside the picture of its button.
    Bevel1 = bevel(this, "Bevel1", 8, 38, 212, 232);
    const int first = 42;
    edAdd = field(this, "edAdd", defaults[tlAddHint], 50, first + 6, 164);
    edDel = field(this, "edDel", defaults[tlDelHint], 50, first + rowHeight + 6, 164);
    edSave = field(this, "edSave", defaults[tlSaveHint], 50, first + 2 * rowHeight + 6, 164);
    edDiscard = field(this, "edDiscard", defaults[tlDiscardHint], 50, first + 3 * rowHeight + 6, 164);
    edSettings = field(this, "edSettings", defaults[tlSettingsHint], 50, first + 4 * rowHeight + 6, 164);
    edExit = field(this, "edExit", defaults[tlExitHint], 50, first + 5 * rowHeight + 6, 164);
    ExplorerButton1 = picture(this, "ExplorerButton1", bpAdd, first);
    ExplorerButton2 = picture(this, "ExplorerButton2", bpDelete, first + rowHeight);
    ExplorerButton3 = picture(this, "ExplorerButton3", bpSave, first + 2 * rowHeight);
    ExplorerButton4 = picture(this, "ExplorerButton4", bpDiscard, first + 3 * rowHeight);
    ExplorerButton5 = picture(this, "ExplorerButton5", bpSettings, first + 4 * rowHeight);
    ExplorerButton6 = picture(this, "ExplorerButton6", bpExit, first + 5 * rowHeight);

    // The two labels and the four column headers.
    Bevel2 = bevel(this, "Bevel2", 224, 38, 212, 232);
    edCaption = field(this, "edCaption", defaults[tlListCaption], 230, first + 6, 200);
    edAbout = field(this, "edAbout", defaults[tlAboutCaption], 230, first + rowHeight + 6, 200);
    edFIO = field(this, "edFIO", defaults[tlNameHeader], 230, first + 2 * rowHeight + 6, 200);
    edMail = field(this, "edMail", defaults[tlMailHeader], 230, first + 3 * rowHeight + 6, 200);
    edTel = field(this, "edTel", defaults[tlPhoneHeader], 230, first + 4 * rowHeight + 6, 200);
    edInfo = field(this, "edInfo", defaults[tlInfoHeader], 230, first + 5 * rowHeight + 6, 200);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetBoundsLeftTop(bOK, 264, 278, 80, 26);
    SetDefaultButton(bOK);
    SetButtonModalResult(bOK, pm::cmOk);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetBoundsLeftTop(bCancel, 352, 278, 84, 26);
    SetCancelButton(bCancel);
    SetButtonModalResult(bCancel, pm::cmCancel);

    QWidget* previous = edForm;
    for (QLineEdit* edit : Fields()) {
        if (edit != edForm)
            setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, bOK);
    setTabOrder(bOK, bCancel);
}

std::array<QLineEdit*, TextLineCount> TSettForm::Fields() const
{
    return {edForm, edAdd, edDel, edSave, edDiscard, edSettings, edExit,
            edCaption, edAbout, edFIO, edMail, edTel, edInfo};
}

TInterfaceTexts TSettForm::Texts() const
{
    TInterfaceTexts texts;
    const auto fields = Fields();
    for (int i = 0; i < TextLineCount; ++i)
        texts[i] = fields[i]->text();
    return texts;
}

} // namespace galvim
