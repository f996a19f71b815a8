/*
 * Builds the dictionary's about box: a white strip with the book picture at the left, a sunken
 * panel holding five wrapped lines of text, and one OK button. The constructor places every widget
 * at fixed pixel bounds inside a 352 by 249 client area. It applies the borderless dialog style
 * last, through AboutFormOnCreate. The OK button is set as both the default button and the cancel
 * button, and in either role it gives cmOk.
 */
#include "small-programs/mereth/AboutBox.h"

#include "small-programs/mereth/Pictures.h"

#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace mereth {

TAboutForm::TAboutForm()
{
    setObjectName(QStringLiteral("AboutForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("Информация о продукте"));
    SetBorderIcons(pm::biSystemMenu);
    SetPosition(pm::poScreenCenter);
    SetClientSize(352, 249);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    pm::SetBoundsLeftTop(Image1, 0, 0, 50, 249);
    pm::SetColor(Image1, pm::clWhite);
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image1->setContentsMargins(0, 9, 0, 0);
    Image1->setPixmap(TransparentPicture(TPicture::Book));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pm::SetBoundsLeftTop(Panel1, 60, 8, 284, 194);

    // Each entry names the member it fills, so the loop below both creates the label and stores
    // it. The tops run down the panel: for example, Label3 starts at 66 and is 64 high, so it ends
    // at 130, just above Label4 at 134.
    const struct {
        QLabel** label;
        const char* name;
        QString text;
        int top;
        int height;
    } lines[] = {
        {&Label1, "Label1", QStringLiteral("Англо-Русский словарь \"Mereth\". Версия 0.40"), 6, 34},
        {&Label2, "Label2", QStringLiteral("Оболочка КОР, версия 0.20"), 42, 18},
        {&Label3, "Label3",
         QStringLiteral("Словарь содержит свыше 60.000 слов. Пользователь может также добавлять новые слова "
                        "в пользовательский словарь во время работы."),
         66, 64},
        {&Label4, "Label4", QStringLiteral("Программа и словарь: разработчики оболочки КОР."), 134, 32},
        {&Label5, "Label5", QStringLiteral("Спасибо всем, кто присылал новые слова."), 166, 24},
    };
    for (const auto& line : lines) {
        auto* label = new QLabel(line.text, Panel1);
        label->setObjectName(QLatin1String(line.name));
        label->setWordWrap(true);
        // The labels are children of Panel1, so these bounds are relative to the panel: 8 pixels
        // in from its left and 268 wide, which leaves 8 pixels free on the right of its 284-pixel
        // width.
        pm::SetBoundsLeftTop(label, 8, line.top, 268, line.height);
        *line.label = label;
    }
    // Label1 only exists once the loop has run, so its bold title font has to be set here rather
    // than in the table.
    QFont title = Label1->font();
    title.setBold(true);
    Label1->setFont(title);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetBoundsLeftTop(bOK, 259, 213, 85, 26);
    SetDefaultButton(bOK);
    SetCancelButton(bOK);
    SetButtonModalResult(bOK, pm::cmOk);

    // Called last, so the border style is set on a form whose widgets are all in place.
    AboutFormOnCreate();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::AboutFormOnCreate()
{
    SetBorderStyle(pm::bsStealthDlg);
}

} // namespace mereth
