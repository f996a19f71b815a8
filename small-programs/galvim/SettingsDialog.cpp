/*
 * Builds the settings dialog. It has a caption field, then six rows that each pair a button
 * picture and its hint field with a field for one of the six other texts, and OK and Cancel
 * buttons that end it with cmOk or cmCancel. All thirteen fields start with the English defaults.
 * Fields() lists the fields in TTextLine order, and Texts(), NameForReaders and the tab order all
 * index by it, so that order ties each field to its text.
 */
#include "small-programs/galvim/SettingsDialog.h"

#include "small-programs/galvim/ButtonPictures.h"

#include "controls/XplorBtn.h"
#include "settings/Translate.h"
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

// Every field is frameless and 22 pixels tall, placed by its top-left corner.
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
    // Lowering the frame puts it beneath the fields and pictures placed over it, so it cannot hide
    // them.
    frame->lower();
    return frame;
}

qor::TExplorerButton* picture(QWidget* parent, const char* name, TButtonPicture which, int top)
{
    auto* button = new qor::TExplorerButton(parent);
    button->setObjectName(QLatin1String(name));
    // A picture of a button of the main window: a click on it does nothing, so the keys
    // pass it by.
    button->setFocusPolicy(Qt::NoFocus);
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

    // The six button hints, each beside the picture of its button; then the two labels
    // and the four column headers.
    Bevel1 = bevel(this, "Bevel1", 8, 38, 212, 232);
    Bevel2 = bevel(this, "Bevel2", 224, 38, 212, 232);
    const struct {
        QLineEdit** field;
        const char* name;
        qor::TExplorerButton** button;
        const char* buttonName;
        TButtonPicture picture;
    } hints[] = {
        {&edAdd, "edAdd", &ExplorerButton1, "ExplorerButton1", bpAdd},
        {&edDel, "edDel", &ExplorerButton2, "ExplorerButton2", bpDelete},
        {&edSave, "edSave", &ExplorerButton3, "ExplorerButton3", bpSave},
        {&edDiscard, "edDiscard", &ExplorerButton4, "ExplorerButton4", bpDiscard},
        {&edSettings, "edSettings", &ExplorerButton5, "ExplorerButton5", bpSettings},
        {&edExit, "edExit", &ExplorerButton6, "ExplorerButton6", bpExit},
    };
    const struct {
        QLineEdit** field;
        const char* name;
    } others[] = {
        {&edCaption, "edCaption"}, {&edAbout, "edAbout"}, {&edFIO, "edFIO"},
        {&edMail, "edMail"},       {&edTel, "edTel"},     {&edInfo, "edInfo"},
    };
    // Row i starts at 42 + 37i, so the sixth row starts at 227. Each field sits 6 pixels lower so
    // it is centred beside the 34-pixel picture. defaults[tlAddHint + i] and
    // defaults[tlListCaption + i] rely on the six hints, and the six other texts, each being
    // consecutive in TTextLine.
    for (int i = 0; i < 6; ++i) {
        const int top = 42 + i * rowHeight;
        *hints[i].field = field(this, hints[i].name, defaults[tlAddHint + i], 50, top + 6, 164);
        *hints[i].button = picture(this, hints[i].buttonName, hints[i].picture, top);
        *others[i].field = field(this, others[i].name, defaults[tlListCaption + i], 230, top + 6, 200);
    }

    // This runs only after the loop, because it reads the fields and pictures the loop creates.
    NameForReaders();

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

    // The tab order follows Fields(), starting at edForm, and then goes on to OK and Cancel.
    QWidget* previous = edForm;
    for (QLineEdit* edit : Fields()) {
        if (edit != edForm)
            setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, bOK);
    setTabOrder(bOK, bCancel);
}

void TSettForm::NameForReaders()
{
    // Each picture is named as the button it shows is named in the session's language;
    // each field by the text it sets, which its own contents do not tell.
    const TInterfaceTexts language = LanguageTexts();
    // One call translates the five descriptions. In the hint and header ones, %1 is filled with
    // the text in the session's language, so each field is named after the button or column it
    // changes.
    const QStringList what = qor::TranslateAll({
        {QStringLiteral("GalvimFieldCaption"), QStringLiteral("Заголовок окна")},
        {QStringLiteral("GalvimFieldHint"), QStringLiteral("Подсказка кнопки «%1»")},
        {QStringLiteral("GalvimFieldListCaption"), QStringLiteral("Надпись над списком")},
        {QStringLiteral("GalvimFieldAboutCaption"), QStringLiteral("Надпись «О программе»")},
        {QStringLiteral("GalvimFieldHeader"), QStringLiteral("Заголовок столбца «%1»")},
    });
    const std::array<qor::TExplorerButton*, 6> pictures = {ExplorerButton1, ExplorerButton2, ExplorerButton3,
                                                           ExplorerButton4, ExplorerButton5, ExplorerButton6};
    const auto fields = Fields();
    fields[tlCaption]->setAccessibleName(what.at(0));
    for (int i = 0; i < 6; ++i) {
        // A picture's name is its button's hint in the session's language, not the text in the
        // dialog's field, which the user may edit.
        pictures[i]->setAccessibleName(language[tlAddHint + i]);
        fields[tlAddHint + i]->setAccessibleName(what.at(1).arg(language[tlAddHint + i]));
    }
    fields[tlListCaption]->setAccessibleName(what.at(2));
    fields[tlAboutCaption]->setAccessibleName(what.at(3));
    // The four headers run from tlNameHeader to tlInfoHeader, which are consecutive in TTextLine.
    for (int i = tlNameHeader; i <= tlInfoHeader; ++i)
        fields[i]->setAccessibleName(what.at(4).arg(language[i]));
}

std::array<QLineEdit*, TextLineCount> TSettForm::Fields() const
{
    // This order must match TTextLine, because Texts() returns field i as text i.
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
