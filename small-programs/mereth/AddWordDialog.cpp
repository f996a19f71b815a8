/*
 * Builds the add-word dialog: the book picture strip at the left, a note, two labelled line edits
 * for the English word and its Russian translation, and Add and Cancel buttons. Every visible text
 * goes through qor::Translate, with a key and a Russian fallback. The client width grows past 331
 * only when the translated title needs more room; the controls keep their fixed positions either
 * way. The border style is set last, through AddWordFormOnCreate.
 */
#include "small-programs/mereth/AddWordDialog.h"

#include "small-programs/mereth/Pictures.h"

#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/TitleBar.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace mereth {

TAddWordForm::TAddWordForm()
{
    setObjectName(QStringLiteral("AddWordForm"));
    setWindowTitle(qor::Translate("MerethAddWordCaption", "Добавление нового слова в словарь"));
    SetBorderIcons(pm::biSystemMenu);
    SetPosition(pm::poScreenCenter);
    // Wide enough for the title bar to show the whole title.
    SetClientSize(std::max(331, pm::TitleBarWidth(this)), 208);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture strip matches the 208-pixel client height, but its width stays at 50 even when
    // the form is widened for a long title.
    pm::SetBoundsLeftTop(Image1, 0, 0, 50, 208);
    pm::SetColor(Image1, pm::clWhite);
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image1->setContentsMargins(0, 9, 0, 0);
    Image1->setPixmap(TransparentPicture(TPicture::Book));

    Label1 = new QLabel(
        qor::Translate("MerethAddWordNote", "Добавленное слово будет сохранено в пользовательском словаре"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    pm::SetBoundsLeftTop(Label1, 62, 8, 260, 34);

    Label2 = new QLabel(qor::Translate("MerethEnglishWord", "Английское слово"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    pm::SetBoundsLeftTop(Label2, 62, 50, 240, 16);
    edEng1 = new QLineEdit(this);
    edEng1->setObjectName(QStringLiteral("edEng1"));
    pm::SetBoundsLeftTop(edEng1, 62, 68, 240, 22);

    Label3 = new QLabel(qor::Translate("MerethRussianWord", "Русский перевод"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    pm::SetBoundsLeftTop(Label3, 62, 100, 240, 16);
    edRu1 = new QLineEdit(this);
    edRu1->setObjectName(QStringLiteral("edRu1"));
    pm::SetBoundsLeftTop(edRu1, 62, 118, 240, 22);

    bOK = new QPushButton(qor::Translate("MerethAddButton", "Добавить"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    // The buttons end at 322 (bCancel starts at 227 and is 95 wide), which leaves 9 pixels at the
    // right of the minimum 331 width. A wider title only adds room to the right of the buttons.
    // The 8-pixel gap between the buttons comes from bOK ending at 219.
    pm::SetBoundsLeftTop(bOK, 124, 170, 95, 26);
    bCancel = new QPushButton(qor::Translate("dlgCancelButton", "Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetBoundsLeftTop(bCancel, 227, 170, 95, 26);
    // Add is the default button and gives cmOk; Cancel is the cancel button and gives cmCancel.
    SetDefaultButton(bOK);
    SetButtonModalResult(bOK, pm::cmOk);
    SetCancelButton(bCancel);
    SetButtonModalResult(bCancel, pm::cmCancel);

    // Runs after every widget exists, so the style is set on the finished form.
    AddWordFormOnCreate();
}

TAddWordForm::~TAddWordForm() = default;

void TAddWordForm::AddWordFormOnCreate()
{
    SetBorderStyle(pm::bsStealthDlg);
}

} // namespace mereth
